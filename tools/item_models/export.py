"""Turns an item's part tree (tools/item_models/shapes.py) into one glTF model: every primitive
part becomes triangles of its shape, every shaped part (a blade, an axe bit, a bow limb) the
surface its builder makes, all gathered per material into one mesh on one node named like the
item. Colours of the palette are sRGB, as the writer takes them (it stores them linear).
"""

import gltf_writer as gw
from item_models import mesh as M
from item_models.shapes import (
    IRON, STEEL, BRIGHT, BLUED, BLACK_STEEL, DAMASK, BRONZE, COPPER, BRASS, SILVER, GOLD,
    ROSE_GOLD, STRING_CREAM, STRING_WHITE, STRING_BLACK, STRING_RED, STRING_GOLD,
)

METALS = {tuple(c) for c in (IRON, STEEL, BRIGHT, BLUED, BLACK_STEEL, DAMASK, BRONZE, COPPER,
                             BRASS, SILVER, GOLD, ROSE_GOLD)}
CORDS = {tuple(c) for c in (STRING_CREAM, STRING_WHITE, STRING_BLACK, STRING_RED, STRING_GOLD)}
# The metals' brushed relief, shared with every metal surface of the game.
METAL_NORMAL = "../../textures/metal_normal.png"
# Parts marked with a surface ("surface": "planks") are painted with that surface's textures
# (content/textures/), their colour a tint over them.
TEXTURE_DIR = "../../textures/"


def kind_of(color, glow):
    """What a part of this colour is made of: metal, gem, cord or a matt surface."""
    if glow:
        return "gem"
    c = tuple(color)
    if c in METALS or tuple(round(v, 3) for v in c) in METALS:
        return "metal"
    if c in CORDS:
        return "cord"
    return "matt"


def shaped(name, color, build, pos=(0, 0, 0), rot=(0, 0, 0), glow=0.0):
    """A part drawn by `build(mesh, key, frame)` instead of a primitive shape."""
    o = {"name": name, "shaped": build, "color": list(color), "glow": glow}
    if any(pos) or any(rot):
        o["transform"] = {"position": list(pos), "rotation": list(rot)}
    return o


def _frame(o):
    t = o.get("transform", {})
    return M.Frame(t.get("position", (0, 0, 0)), t.get("rotation", (0, 0, 0)),
                   t.get("scale", (1, 1, 1)))


def build_mesh(obj, uv_per_metre=M.UV_PER_METRE):
    """The item's triangles, keyed by (kind, colour): kind is a part's surface when it names
    one, else what its colour is made of."""
    out = M.Mesh(uv_per_metre)

    def walk(o, parent):
        frame = parent.then(_frame(o))
        if "shaped" in o:
            kind = o.get("surface") or kind_of(o["color"], o["glow"])
            o["shaped"](out, (kind, tuple(o["color"])), frame)
        for c in o.get("components", []):
            if c["type"] == "MeshFilter":
                fields = next(x["fields"] for x in o["components"] if x["type"] == "MeshRenderer")
                key = (o.get("surface") or kind_of(fields["color"],
                                                   fields.get("emissionIntensity", 0)),
                       tuple(fields["color"]))
                size = c["fields"]["size"]
                segments = 8 if max(size) < 0.06 else 12
                M.PRIMITIVES[c["fields"]["shape"]](out, key, frame, size, segments)
        for child in o.get("children", []):
            walk(child, frame)
    walk(obj, M.Frame())
    return out


def document(name, obj, uv_per_metre=M.UV_PER_METRE):
    """The glTF document of an item's part tree (its textures repeat uv_per_metre times a
    metre)."""
    doc = gw.Document()
    materials = {}
    prims = []
    for (kind, color), positions, normals, uvs, indices in build_mesh(obj, uv_per_metre).parts():
        key = (kind, color)
        if key not in materials:
            if kind == "metal":
                materials[key] = doc.add_material(f"metal {len(materials)}", color + (1.0,),
                                                  normal_texture=METAL_NORMAL, metallic=0.3,
                                                  roughness=0.35, normal_scale=0.6)
            elif kind == "gem":
                materials[key] = doc.add_material(f"gem {len(materials)}", color + (1.0,),
                                                  metallic=0.0, roughness=0.12)
            elif kind == "cord":
                materials[key] = doc.add_material(f"cord {len(materials)}", color + (1.0,),
                                                  metallic=0.0, roughness=0.9)
            elif kind == "matt":
                materials[key] = doc.add_material(f"surface {len(materials)}", color + (1.0,),
                                                  metallic=0.0, roughness=0.72)
            else:  # a named surface: its base colour, normal and roughness textures
                materials[key] = doc.add_material(
                    f"{kind} {len(materials)}", color + (1.0,),
                    base_color_texture=f"{TEXTURE_DIR}{kind}_albedo.png",
                    normal_texture=f"{TEXTURE_DIR}{kind}_normal.png",
                    roughness_texture=f"{TEXTURE_DIR}{kind}_rough.png", metallic=0.0,
                    roughness=1.0)
        prims.append(gw.Primitive(positions=positions, normals=normals, uvs=uvs,
                                  indices=indices, material=materials[key]))
    m = doc.add_mesh(name, prims)
    doc.add_node(name, mesh=m)
    return doc
