"""Writes glTF 2.0 models (a .gltf JSON file with a .bin buffer beside it) from plain Python lists.

The content tools build characters, weapons and props with it; the game's model importer reads the
result. Same input, same bytes: the JSON keeps a fixed key order and the buffer packs little-endian
32-bit floats.

    import gltf_writer as gw

    doc = gw.Document()
    skin_mat = doc.add_material("skin", base_color=(0.8, 0.6, 0.5, 1),
                                base_color_texture="../../textures/skin_albedo.png",
                                normal_texture="../../textures/skin_normal.png",
                                roughness_texture="../../textures/skin_rough.png",
                                roughness=0.7, metallic=0.0)
    root = doc.add_node("ranger")
    rig = gw.add_humanoid_rig(doc, parent=root)         # {"root": node, "hips": node, ...}
    body = doc.add_mesh("body", [gw.Primitive(positions=..., normals=..., uvs=..., joints=...,
                                             weights=..., indices=..., material=skin_mat)])
    skin = doc.add_skin("ranger", [rig[name] for name in gw.HUMANOID_BONES],
                        skeleton=rig["root"])
    doc.add_node("body", mesh=body, skin=skin, parent=root)
    for name, data in doc.files("ranger.gltf"):        # ("ranger.gltf", str), ("ranger.bin", bytes)
        ...

Coordinates are the game's own: metres, x right, y up, z forward (a character faces +z with its
left hand at -x), rotations quaternions (x, y, z, w) in that frame, and triangles wound like the
game's meshes (cross(b - a, c - a) points out of the surface). glTF's frame is the mirror image of
ours (a model faces +z with its right side at -x), so the writer mirrors x and reverses each
triangle on the way out and the game's importer does the same on the way in: a model written here
comes back exactly as it was given, and a model from any other glTF tool arrives the right way
round. Colours (material base colours, vertex colours) are given as they look on screen (sRGB
0..1, like the game's materials); the file holds them linear, as glTF wants, and the importer
turns them back. A vertex has up to four joints (indices into its skin's joint list) whose weights
add up to 1. Texture paths are URIs relative to the .gltf file. The roughness texture is written as
the glTF metallic-roughness texture: the importer reads roughness from its green channel and
metalness from its blue one, so a grey map gives both the same value (scaled by the factors).
"""

import base64
import json
import math
import re
import struct
import zlib

# The humanoid rig's bones, parents first: (name, parent name, bind position relative to the
# parent in metres). The bind pose has no rotation. The game's rig keeps the same table.
HUMANOID_RIG = (
    ("root", None, (0.0, 0.0, 0.0)),
    ("hips", "root", (0.0, 0.95, 0.0)),
    ("spine", "hips", (0.0, 0.12, 0.0)),
    ("spine2", "spine", (0.0, 0.2, 0.0)),
    ("neck", "spine2", (0.0, 0.2, 0.0)),
    ("head", "neck", (0.0, 0.1, 0.0)),
    ("upperArmL", "spine2", (-0.19, 0.17, 0.0)),
    ("forearmL", "upperArmL", (0.0, -0.28, 0.0)),
    ("handL", "forearmL", (0.0, -0.26, 0.0)),
    ("upperArmR", "spine2", (0.19, 0.17, 0.0)),
    ("forearmR", "upperArmR", (0.0, -0.28, 0.0)),
    ("handR", "forearmR", (0.0, -0.26, 0.0)),
    ("thighL", "hips", (-0.1, -0.04, 0.0)),
    ("shinL", "thighL", (0.0, -0.44, 0.0)),
    ("footL", "shinL", (0.0, -0.42, 0.0)),
    ("thighR", "hips", (0.1, -0.04, 0.0)),
    ("shinR", "thighR", (0.0, -0.44, 0.0)),
    ("footR", "shinR", (0.0, -0.42, 0.0)),
)

# The bone names in rig order: a skin over the whole rig lists its joints in this order, so a
# vertex's joint index is the bone's index here.
HUMANOID_BONES = tuple(name for name, _, _ in HUMANOID_RIG)

_FLOAT = 5126
_UBYTE = 5121
_USHORT = 5123
_UINT = 5125
_ARRAY_BUFFER = 34962
_ELEMENT_ARRAY_BUFFER = 34963
_SIZES = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def png(width, height, pixels):
    """The bytes of an RGBA PNG image: `pixels` holds width × height (r, g, b, a) tuples of
    0..255, row by row from the top."""
    if len(pixels) != width * height:
        raise ValueError(f"{len(pixels)} pixels for a {width} × {height} image")
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for r, g, b, a in pixels[y * width:(y + 1) * width]:
            raw.extend((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def humanoid_bind_positions():
    """Model-space bind position of each rig bone, by name (metres)."""
    world = {}
    for name, parent, local in HUMANOID_RIG:
        base = world[parent] if parent else (0.0, 0.0, 0.0)
        world[name] = tuple(b + l for b, l in zip(base, local))
    return world


def add_humanoid_rig(doc, parent=None):
    """Adds the rig's joint nodes in their bind pose under `parent`; returns {bone name: node}."""
    nodes = {}
    for name, bone_parent, local in HUMANOID_RIG:
        nodes[name] = doc.add_node(name, translation=local,
                                   parent=nodes[bone_parent] if bone_parent else parent)
    return nodes


def add_humanoid_skin(doc, rig, name="rig"):
    """Adds a skin over the whole rig (joints in HUMANOID_BONES order) and returns its index."""
    return doc.add_skin(name, [rig[b] for b in HUMANOID_BONES], skeleton=rig["root"])


class Primitive:
    """One drawn part of a mesh: triangles with one material.

    positions, normals: lists of (x, y, z) in the game's frame; uvs: (u, v) with v = 0 the top row
    of the image;
    colors: (r, g, b) or (r, g, b, a); joints: (j0, j1, j2, j3) skin joint indices; weights:
    (w0, w1, w2, w3); indices: flat list, three per triangle, wound so that cross(b - a, c - a)
    points out of the surface.
    Every given attribute has one entry per position.
    """

    def __init__(self, positions, indices, normals=None, uvs=None, colors=None, joints=None,
                 weights=None, material=None):
        self.positions = positions
        self.indices = indices
        self.normals = normals
        self.uvs = uvs
        self.colors = colors
        self.joints = joints
        self.weights = weights
        self.material = material


def _linear(c):
    """An sRGB channel (0..1) as linear light; alpha is not a colour and stays as it is."""
    c = min(max(float(c), 0.0), 1.0)
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _linear_color(rgba):
    return tuple(_linear(c) for c in rgba[:3]) + tuple(rgba[3:])


def _mirror_point(v):
    """A point or direction of the game's frame in glTF's (x mirrored)."""
    return (-v[0], v[1], v[2])


def _mirror_rotation(q):
    """A rotation of the game's frame in glTF's: mirroring x turns the y and z parts round."""
    return (q[0], -q[1], -q[2], q[3])


def _mat_mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def _trs_matrix(t, r, s):
    x, y, z, w = r
    rot = [
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)],
    ]
    m = [[rot[row][col] * s[col] for col in range(3)] + [t[row]] for row in range(3)]
    m.append([0.0, 0.0, 0.0, 1.0])
    return m


def _inverse(m):
    """Inverse of a 4x4 matrix by Gauss-Jordan elimination with partial pivoting."""
    n = 4
    a = [list(map(float, row)) + [1.0 if i == j else 0.0 for j in range(n)]
         for i, row in enumerate(m)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        if abs(a[pivot][col]) < 1e-12:
            raise ValueError("a joint's bind transform cannot be inverted (zero scale?)")
        a[col], a[pivot] = a[pivot], a[col]
        p = a[col][col]
        a[col] = [v / p for v in a[col]]
        for r in range(n):
            if r != col and a[r][col] != 0.0:
                f = a[r][col]
                a[r] = [v - f * pv for v, pv in zip(a[r], a[col])]
    return [row[n:] for row in a]


def _f32(v):
    """The value as the buffer stores it (a 32-bit float), for min/max that match the data."""
    return struct.unpack("<f", struct.pack("<f", float(v)))[0]


def _num(v):
    """A JSON number without float noise from the arithmetic (stable across runs)."""
    r = round(float(v), 7)
    return 0.0 if r == 0 else r


class Document:
    """A glTF 2.0 document under construction: add materials, meshes, nodes and skins, then ask
    for its files."""

    def __init__(self):
        self._materials = []
        self._meshes = []
        self._nodes = []
        self._parents = []
        self._skins = []
        self._images = []
        self._textures = []
        self._accessors = []
        self._views = []
        self._buffer = bytearray()

    # ------------------------------------------------------------------ building

    def add_material(self, name, base_color=(1.0, 1.0, 1.0, 1.0), base_color_texture=None,
                     normal_texture=None, roughness_texture=None, metallic=0.0, roughness=1.0,
                     normal_scale=1.0, double_sided=False):
        """Adds a material; returns its index. A texture is a URI relative to the .gltf file, or
        the bytes of a PNG image to embed in the file."""
        color = list(_linear_color(base_color)) + [1.0] * (4 - len(base_color))
        pbr = {"baseColorFactor": [_num(c) for c in color],
               "metallicFactor": _num(metallic), "roughnessFactor": _num(roughness)}
        if base_color_texture:
            pbr["baseColorTexture"] = {"index": self._texture(base_color_texture)}
        if roughness_texture:
            pbr["metallicRoughnessTexture"] = {"index": self._texture(roughness_texture)}
        mat = {"name": name, "pbrMetallicRoughness": pbr}
        if normal_texture:
            mat["normalTexture"] = {"index": self._texture(normal_texture)}
            if normal_scale != 1.0:
                mat["normalTexture"]["scale"] = _num(normal_scale)
        if double_sided:
            mat["doubleSided"] = True
        self._materials.append(mat)
        return len(self._materials) - 1

    def add_mesh(self, name, primitives):
        """Adds a mesh of `Primitive`s; returns its index."""
        out = []
        for i, p in enumerate(primitives):
            out.append(self._primitive(name, i, p))
        self._meshes.append({"name": name, "primitives": out})
        return len(self._meshes) - 1

    def add_node(self, name, translation=(0.0, 0.0, 0.0), rotation=(0.0, 0.0, 0.0, 1.0),
                 scale=(1.0, 1.0, 1.0), mesh=None, skin=None, parent=None):
        """Adds a node (local TRS relative to `parent`, a node index or None for a scene root);
        returns its index."""
        if parent is not None and not 0 <= parent < len(self._nodes):
            raise ValueError(f"node '{name}': parent {parent} is not a node yet")
        if skin is not None and mesh is None:
            raise ValueError(f"node '{name}': a skin needs a mesh on the same node")
        translation = _mirror_point(translation)
        rotation = _mirror_rotation(rotation)
        node = {"name": name}
        if any(v != 0 for v in translation):
            node["translation"] = [_num(v) for v in translation]
        if tuple(rotation) != (0.0, 0.0, 0.0, 1.0):
            node["rotation"] = [_num(v) for v in rotation]
        if any(v != 1 for v in scale):
            node["scale"] = [_num(v) for v in scale]
        if mesh is not None:
            node["mesh"] = mesh
        if skin is not None:
            node["skin"] = skin
        node["_trs"] = (tuple(translation), tuple(rotation), tuple(scale))
        self._nodes.append(node)
        self._parents.append(parent)
        if parent is not None:
            self._nodes[parent].setdefault("children", []).append(len(self._nodes) - 1)
        return len(self._nodes) - 1

    def add_skin(self, name, joints, skeleton=None):
        """Adds a skin over `joints` (node indices; a vertex's joint index is a place in this
        list). The inverse bind matrices come from the joints' current (bind pose) transforms."""
        if not joints:
            raise ValueError(f"skin '{name}' has no joints")
        matrices = []
        for j in joints:
            inv = _inverse(self._world(j))
            matrices.append([inv[r][c] for c in range(4) for r in range(4)])  # column-major
        skin = {"name": name, "joints": list(joints),
                "inverseBindMatrices": self._accessor(matrices, _FLOAT, "MAT4", None)}
        if skeleton is not None:
            skin["skeleton"] = skeleton
        self._skins.append(skin)
        return len(self._skins) - 1

    # ------------------------------------------------------------------ output

    def files(self, gltf_name):
        """The document's files: [(gltf_name, JSON text), (<stem>.bin, bytes)]."""
        if not gltf_name.endswith(".gltf"):
            raise ValueError(f"'{gltf_name}' should end in .gltf")
        bin_name = gltf_name.rsplit("/", 1)[-1][:-5] + ".bin"
        nodes = [{k: v for k, v in n.items() if k != "_trs"} for n in self._nodes]
        doc = {"asset": {"version": "2.0", "generator": "Ridgeblade content tools"},
               "scene": 0,
               "scenes": [{"nodes": [i for i, p in enumerate(self._parents) if p is None]}],
               "nodes": nodes}
        for key, items in (("meshes", self._meshes), ("materials", self._materials),
                           ("skins", self._skins), ("textures", self._textures),
                           ("images", self._images)):
            if items:
                doc[key] = items
        if self._textures:
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497,
                                "wrapT": 10497}]
        if self._views:
            doc["accessors"] = self._accessors
            doc["bufferViews"] = self._views
            doc["buffers"] = [{"uri": bin_name, "byteLength": len(self._buffer)}]
        text = json.dumps(doc, indent=1, ensure_ascii=True)
        # Lists of numbers on one line each: readable diffs without a line per number.
        text = re.sub(r"\[\s+([-+0-9.,e\s]+?)\s+\]",
                      lambda m: "[" + " ".join(m.group(1).split()) + "]", text) + "\n"
        files = [(gltf_name, text)]
        if self._views:
            files.append((gltf_name[:-5] + ".bin", bytes(self._buffer)))
        return files

    def write(self, path):
        """Writes the files next to each other at `path` (a .gltf path)."""
        import pathlib
        out = pathlib.Path(path)
        out.parent.mkdir(parents=True, exist_ok=True)
        for name, data in self.files(out.name):
            target = out.parent / name
            if isinstance(data, bytes):
                target.write_bytes(data)
            else:
                target.write_text(data, encoding="utf-8")

    # ------------------------------------------------------------------ internals

    def _world(self, node):
        m = _trs_matrix(*self._nodes[node]["_trs"])
        parent = self._parents[node]
        while parent is not None:
            m = _mat_mul(_trs_matrix(*self._nodes[parent]["_trs"]), m)
            parent = self._parents[parent]
        return m

    def _texture(self, uri):
        if isinstance(uri, bytes):  # PNG bytes: embedded in the file as a data URI
            uri = "data:image/png;base64," + base64.b64encode(uri).decode("ascii")
        for i, t in enumerate(self._textures):
            if self._images[t["source"]]["uri"] == uri:
                return i
        self._images.append({"uri": uri})
        self._textures.append({"sampler": 0, "source": len(self._images) - 1})
        return len(self._textures) - 1

    def _primitive(self, mesh_name, index, p):
        where = f"mesh '{mesh_name}' primitive {index}"
        count = len(p.positions)
        if count == 0:
            raise ValueError(f"{where} has no positions")
        if len(p.indices) % 3 != 0:
            raise ValueError(f"{where}: {len(p.indices)} indices is not whole triangles")
        if any(not 0 <= i < count for i in p.indices):
            raise ValueError(f"{where}: an index is outside its {count} vertices")
        positions = [_mirror_point(v) for v in p.positions]
        attrs = {"POSITION": self._accessor(positions, _FLOAT, "VEC3", _ARRAY_BUFFER, True)}

        def add(key, values, width, ctype=_FLOAT):
            if values is None:
                return
            if len(values) != count:
                raise ValueError(f"{where}: {key} has {len(values)} entries for {count} positions")
            attrs[key] = self._accessor(values, ctype, width, _ARRAY_BUFFER)

        normals = None
        if p.normals is not None:
            normals = []
            for n in p.normals:
                length = math.sqrt(sum(c * c for c in n)) or 1.0
                normals.append(_mirror_point(tuple(c / length for c in n)))
        add("NORMAL", normals, "VEC3")
        add("TEXCOORD_0", p.uvs, "VEC2")
        if p.colors is not None:
            add("COLOR_0", [_linear_color(c) for c in p.colors],
                "VEC4" if len(p.colors[0]) == 4 else "VEC3")
        if (p.joints is None) != (p.weights is None):
            raise ValueError(f"{where}: joints and weights come together")
        if p.joints is not None:
            top = max(max(j) for j in p.joints)
            add("JOINTS_0", p.joints, "VEC4", _UBYTE if top < 256 else _USHORT)
            weights = []
            for w in p.weights:
                total = sum(w)
                if total <= 0:
                    raise ValueError(f"{where}: a vertex has no joint weight")
                weights.append(tuple(v / total for v in w))
            add("WEIGHTS_0", weights, "VEC4")
        # Mirroring turns each triangle inside out: reverse it to keep its front.
        indices = []
        for t in range(0, len(p.indices), 3):
            indices.extend((p.indices[t], p.indices[t + 2], p.indices[t + 1]))
        prim = {"attributes": attrs,
                "indices": self._accessor([(i,) for i in indices],
                                          _USHORT if count <= 65535 else _UINT, "SCALAR",
                                          _ELEMENT_ARRAY_BUFFER),
                "mode": 4}
        if p.material is not None:
            if not 0 <= p.material < len(self._materials):
                raise ValueError(f"{where}: material {p.material} does not exist")
            prim["material"] = p.material
        return prim

    def _accessor(self, values, ctype, kind, target, bounds=False):
        width = _SIZES[kind]
        fmt = {_FLOAT: "f", _UBYTE: "B", _USHORT: "H", _UINT: "I"}[ctype]
        flat = []
        for v in values:
            if len(v) != width:
                raise ValueError(f"a {kind} value has {len(v)} components")
            flat.extend(v)
        data = struct.pack(f"<{len(flat)}{fmt}", *(float(x) if fmt == "f" else int(x)
                                                  for x in flat))
        while len(self._buffer) % 4:
            self._buffer.append(0)
        view = {"buffer": 0, "byteOffset": len(self._buffer), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self._buffer.extend(data)
        self._views.append(view)
        acc = {"bufferView": len(self._views) - 1, "componentType": ctype,
               "count": len(values), "type": kind}
        if bounds:
            acc["min"] = [min(_f32(v[c]) for v in values) for c in range(width)]
            acc["max"] = [max(_f32(v[c]) for v in values) for c in range(width)]
        self._accessors.append(acc)
        return len(self._accessors) - 1
