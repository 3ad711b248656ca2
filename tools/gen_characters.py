#!/usr/bin/env python3
"""Writes the game's characters as skinned glTF models, content/models/characters/<name>.gltf
with a .bin beside it, from the looks in tools/characters/kinds.py:

- hero_modular: the modular hero;
- ranger, warden: the integrated hero's two selectable characters (the menu's "Ranger" and
  "Warden");
- guard, archer, king, mummy: the enemy kinds;
- crew_a, crew_b, crew_c: ship's crew.

Each is one mesh over the humanoid rig (the bones and bind pose of the engine's rig, feet on
y = 0, facing +z, arms hanging along -y), skinned with smooth weights across the joints, painted
with vertex colours, in two materials: "cloth" (matte: skin, cloth, leather) and "metal" (shiny:
armour, buckles, the crown).

Usage:  gen_characters.py [--check] [content-dir]
  content-dir  defaults to content/ next to the tools folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gltf_writer as gw  # noqa: E402
from characters import kinds  # noqa: E402
from characters.mesh import Builder  # noqa: E402

# Most triangles a character may have: sixty of them on screen must stay cheap.
MAX_TRIANGLES = 6500

MATERIALS = {"cloth": {"roughness": 0.85, "metallic": 0.0},
             "metal": {"roughness": 0.35, "metallic": 0.85}}


def r4(v):
    return tuple(round(c, 4) for c in v)


def document(name, builder):
    """The glTF document of one character."""
    doc = gw.Document()
    root = doc.add_node(name)
    joints = gw.add_humanoid_rig(doc, parent=root)
    skin = gw.add_humanoid_skin(doc, joints, name)
    prims = []
    for mat_name in sorted(builder.surfaces):
        s = builder.surfaces[mat_name]
        mat = doc.add_material(mat_name, **MATERIALS[mat_name])
        prims.append(gw.Primitive(
            positions=[r4(p) for p in s.positions],
            normals=[r4(n) for n in s.normals],
            colors=[r4(c) for c in s.colors],
            joints=[tuple(j) for j in s.joints],
            weights=[tuple(round(w, 4) for w in ws) for ws in s.weights],
            indices=[i for t in s.indices for i in t], material=mat))
    mesh = doc.add_mesh(name, prims)
    doc.add_node(name + "_body", mesh=mesh, skin=skin, parent=root)
    return doc


def characters():
    """(name, builder) of every character."""
    out = []
    for name, make in kinds.KINDS:
        b = Builder()
        make(b)
        b.finish()
        tris = b.triangle_count()
        if tris > MAX_TRIANGLES:
            raise SystemExit(f"characters/{name}: {tris} triangles, more than {MAX_TRIANGLES}")
        out.append((name, b))
    return out


def main(argv):
    files = []
    for name, b in characters():
        files += [("models/characters/" + f, data)
                  for f, data in document(name, b).files(name + ".gltf")]
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
