#!/usr/bin/env python3
"""Writes the small glTF models the model importer's tests load (tests/fixtures/models/):

- tiny.gltf: a blocky figure skinned over the whole humanoid rig. Its "body" mesh has two parts:
  limbs and torso in the "cloth" material (an external texture tiny_albedo.png, a roughness map,
  metallic 0.1, roughness 0.6) and the head in the "skin" material (an embedded texture and an
  external normal map tiny_normal.png). Each limb is a square tube with a ring of vertices on
  every joint: a ring at a bone's start and at a limb's tip belongs wholly to one bone, a ring
  between two bones is shared half and half. A static "hat" (a box) sits above the head at its
  own node, turned a quarter round y.
- tiny_renamed.gltf: the same figure whose left arm joints are named "ArmUpper.L", "ArmLower.L"
  and "Hand.L" (a model from a rig with other names), with one joint more, "ponytail" under the
  head, that the game's rig does not have; a small box hangs from it.

Usage:  gen_test_models.py [--check] [out-dir]
  out-dir   defaults to tests/fixtures/models/ next to the tools folder
  --check   compare instead of writing; exit status 1 when a file differs
"""

import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402
import gltf_writer as gw  # noqa: E402

OUT = content_files.ROOT / "tests" / "fixtures" / "models"

# Limb chains: the bones whose joints carry a ring, then where the tip ring sits below the last
# joint, and the tube's half width.
LIMBS = (
    (("upperArmL", "forearmL", "handL"), (0.0, -0.1, 0.0), 0.04),
    (("upperArmR", "forearmR", "handR"), (0.0, -0.1, 0.0), 0.04),
    (("thighL", "shinL", "footL"), (0.0, -0.08, 0.0), 0.06),
    (("thighR", "shinR", "footR"), (0.0, -0.08, 0.0), 0.06),
)

RENAMED = {"upperArmL": "ArmUpper.L", "forearmL": "ArmLower.L", "handL": "Hand.L"}


class Builder:
    """Vertices and triangles of one primitive, with the triangles' fronts worked out from the
    part's centre so every face points outwards."""

    def __init__(self):
        self.positions, self.normals, self.uvs = [], [], []
        self.joints, self.weights, self.indices = [], [], []

    def vertex(self, p, n, uv, influences):
        joints = [j for j, _ in influences] + [0] * (4 - len(influences))
        weights = [w for _, w in influences] + [0.0] * (4 - len(influences))
        self.positions.append(p)
        self.normals.append(n)
        self.uvs.append(uv)
        self.joints.append(tuple(joints))
        self.weights.append(tuple(weights))
        return len(self.positions) - 1

    def triangle(self, a, b, c, centre):
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        out = [(pa[i] + pb[i] + pc[i]) / 3 - centre[i] for i in range(3)]
        if sum(n[i] * out[i] for i in range(3)) < 0:
            b, c = c, b
        self.indices.extend((a, b, c))

    def primitive(self, material):
        return gw.Primitive(positions=self.positions, normals=self.normals, uvs=self.uvs,
                            joints=self.joints, weights=self.weights, indices=self.indices,
                            material=material)


def square_ring(centre, half):
    return [(centre[0] + dx * half, centre[1], centre[2] + dz * half)
            for dx, dz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def add_tube(b, rings):
    """A closed square tube through `rings`: (centre, half width, influences) from top down."""
    first = len(b.positions)
    for k, (centre, half, influences) in enumerate(rings):
        for i, p in enumerate(square_ring(centre, half)):
            normal = (p[0] - centre[0], 0.0, p[2] - centre[2])
            b.vertex(p, normal, (i / 4, k / (len(rings) - 1)), influences)
    for k in range(len(rings) - 1):
        for i in range(4):
            a, c = first + 4 * k + i, first + 4 * k + (i + 1) % 4
            centre = rings[k][0]
            b.triangle(a, c, c + 4, (centre[0], b.positions[a][1] - 0.01, centre[2]))
            b.triangle(a, c + 4, a + 4, (centre[0], b.positions[a][1] - 0.01, centre[2]))
    for k, outward in ((0, 1.0), (len(rings) - 1, -1.0)):
        r = first + 4 * k
        centre = rings[k][0]
        inside = (centre[0], centre[1] - 0.01 * outward, centre[2])
        b.triangle(r, r + 1, r + 2, inside)
        b.triangle(r, r + 2, r + 3, inside)


def add_box(b, centre, size, influences):
    h = [s / 2 for s in size]
    for axis in range(3):
        for sign in (-1.0, 1.0):
            normal = [0.0, 0.0, 0.0]
            normal[axis] = sign
            u_axis, v_axis = [a for a in range(3) if a != axis]
            corners = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = list(centre)
                p[axis] += sign * h[axis]
                p[u_axis] += du * h[u_axis]
                p[v_axis] += dv * h[v_axis]
                corners.append(b.vertex(tuple(p), tuple(normal),
                                        ((du + 1) / 2, (1 - dv) / 2), influences))
            b.triangle(corners[0], corners[1], corners[2], centre)
            b.triangle(corners[0], corners[2], corners[3], centre)


def figure(names, extra_joint):
    """The figure's document. `names` maps our bone names to the joint names written."""
    doc = gw.Document()
    index = {bone: i for i, bone in enumerate(gw.HUMANOID_BONES)}
    world = gw.humanoid_bind_positions()
    cloth = doc.add_material("cloth", base_color=(0.9, 0.85, 0.8, 1.0),
                             base_color_texture="tiny_albedo.png",
                             roughness_texture="tiny_rough.png", metallic=0.1, roughness=0.6)
    skin = doc.add_material("skin", base_color=(1.0, 0.8, 0.7, 1.0),
                            base_color_texture=gw.png(2, 2, [(250, 200, 170, 255)] * 3 +
                                                      [(200, 60, 60, 255)]),
                            normal_texture="tiny_normal.png", roughness=0.8)

    body = Builder()
    for chain, tip, half in LIMBS:
        rings = [(world[chain[0]], half, [(index[chain[0]], 1.0)])]
        for parent, child in zip(chain, chain[1:]):
            rings.append((world[child], half, [(index[parent], 0.5), (index[child], 0.5)]))
        end = world[chain[-1]]
        rings.append((tuple(end[i] + tip[i] for i in range(3)), half,
                      [(index[chain[-1]], 1.0)]))
        add_tube(body, rings)
    add_box(body, (0.0, 1.25, 0.0), (0.34, 0.45, 0.2), [(index["spine2"], 1.0)])
    head = Builder()
    add_box(head, (0.0, world["head"][1] + 0.1, 0.0), (0.2, 0.24, 0.22), [(index["head"], 1.0)])
    extra = None
    if extra_joint:
        extra = Builder()
        add_box(extra, (0.0, world["head"][1] + 0.05, -0.18), (0.06, 0.06, 0.06), [(18, 1.0)])

    root = doc.add_node("tiny")
    rig = {}
    for bone, parent, local in gw.HUMANOID_RIG:
        rig[bone] = doc.add_node(names.get(bone, bone), translation=local,
                                 parent=rig[parent] if parent else root)
    joints = [rig[b] for b in gw.HUMANOID_BONES]
    if extra_joint:
        joints.append(doc.add_node("ponytail", translation=(0.0, 0.05, -0.18),
                                   parent=rig["head"]))
    parts = [body.primitive(cloth), head.primitive(skin)]
    if extra:
        parts.append(extra.primitive(cloth))
    mesh = doc.add_mesh("body", parts)
    skin_index = doc.add_skin("tiny", joints, skeleton=rig["root"])
    doc.add_node("body", mesh=mesh, skin=skin_index, parent=root)

    hat = Builder()
    add_box(hat, (0.0, 0.0, 0.0), (0.3, 0.06, 0.1), [(0, 1.0)])
    hat_mesh = doc.add_mesh("hat", [gw.Primitive(positions=hat.positions, normals=hat.normals,
                                                 uvs=hat.uvs, indices=hat.indices,
                                                 material=cloth)])
    # A quarter turn about y: (0, sin 45°, 0, cos 45°).
    doc.add_node("hat", translation=(0.0, 1.9, 0.0), rotation=(0.0, 0.7071068, 0.0, 0.7071068),
                 mesh=hat_mesh, parent=root)
    return doc


def checker(size, a, b):
    return gw.png(size, size, [a if (x + y) % 2 == 0 else b
                               for y in range(size) for x in range(size)])


def files():
    out = figure({}, False).files("tiny.gltf")
    out += figure(RENAMED, True).files("tiny_renamed.gltf")
    out.append(("tiny_albedo.png", checker(4, (200, 120, 60, 255), (90, 60, 160, 255))))
    out.append(("tiny_rough.png", checker(2, (0, 150, 0, 255), (0, 100, 0, 255))))
    out.append(("tiny_normal.png", gw.png(1, 1, [(128, 128, 255, 255)])))
    return out


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--check"]
    flags = [a for a in sys.argv[1:] if a == "--check"]
    sys.exit(content_files.run(flags + (args or [str(OUT)]), files()))
