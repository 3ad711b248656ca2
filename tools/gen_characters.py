#!/usr/bin/env python3
"""Writes the game's characters as skinned glTF models, content/models/characters/<name>.gltf
with a .bin beside it, from the looks in tools/characters/kinds.py:

- hero_modular: the modular hero;
- ranger, warden: the integrated hero's two selectable characters (the menu's "Ranger" and
  "Warden");
- guard, archer, king, mummy: the enemy kinds;
- crew_a, crew_b, crew_c: ship's crew.

and the scene content/scenes/CharacterLineup.json that shows them side by side, idling.

Each is one mesh over the humanoid rig (the bones and bind pose of the engine's rig, feet on
y = 0, facing +z, arms hanging along -y), skinned with smooth weights across the joints, painted
with vertex colours, in two materials: "cloth" (matte: skin, cloth, leather) and "metal" (shiny:
armour, buckles, the crown).

Usage:  gen_characters.py [--check] [content-dir]
  content-dir  defaults to content/ next to the tools folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import pathlib
import sys
import textwrap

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


# ---------------------------------------------------------------- the lineup

# The lineup stands in two rows, the heroes and enemies in front and the crew behind on a low
# stage, each back place in a gap of the front row as the camera sees it so that every face
# shows: metres between neighbours, the back row's distance behind the front one, its stage's
# height, and the camera's distance from the front row.
SPACING = 0.82
BACK = 1.0
STAGE = 0.4
CAMERA = 4.6
FRONT_ROW = 6
def lineup():
    """The lineup scene: every character on its own humanoid rig, idling, in two rows on a lawn
    under a low sun, the camera at head height close enough to read the faces."""
    # (The scene lists them in the order of kinds.KINDS.)
    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0, 1.5, CAMERA], "rotation": [4, 180, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 36, "farClipPlane": 120,
                                                      "backgroundColor": [0.56, 0.72, 0.9]}}]},
        {"name": "Sun", "transform": {"rotation": [38, 155, 0]},
         "components": [{"type": "Light", "fields": {"type": "Directional",
                                                     "color": [1, 0.95, 0.86],
                                                     "intensity": 1.15, "shadows": True}}]},
        {"name": "Lawn", "transform": {"position": [0, -0.05, 0]},
         "components": [{"type": "MeshFilter", "fields": {"shape": "Box", "size": [30, 0.1, 20]}},
                        {"type": "MeshRenderer", "fields": {"color": [0.34, 0.5, 0.26]}}]},
        {"name": "Stage", "transform": {"position": [0, STAGE / 2, -BACK]},
         "components": [{"type": "MeshFilter",
                         "fields": {"shape": "Box", "size": [5 * SPACING, STAGE, 0.8]}},
                        {"type": "MeshRenderer", "fields": {"color": [0.5, 0.36, 0.22]}}]},
    ]
    # Places across, in steps of SPACING from the middle: the front row's, and the gaps between
    # them (the middle one left open when the back row is one short of filling them all).
    front = [(FRONT_ROW - 1) / 2 - i for i in range(FRONT_ROW)]
    gaps = [(a + b) / 2 for a, b in zip(front, front[1:])]
    back_count = len(kinds.KINDS) - FRONT_ROW
    if back_count < len(gaps):
        gaps.remove(min(gaps, key=abs))
    rows = ((kinds.KINDS[:FRONT_ROW], front), (kinds.KINDS[FRONT_ROW:], gaps))
    for row, (members, places) in enumerate(rows):
        # The camera looks along -z: the first of a row stands on the screen's left (+x).
        widen = (CAMERA + BACK * row) / CAMERA
        for (name, _), place in zip(members, places):
            x = place * SPACING * widen
            objects.append({
                "prefab": "HumanoidRig", "name": name,
                "transform": {"position": [round(x, 3), STAGE * row, -BACK * row + 0.0]},
                "components": [
                    {"type": "ClipPlayer", "fields": {"defaultClip": "idle"}},
                    {"type": "ModelRenderer",
                     "fields": {"model": f"models/characters/{name}.gltf"}}]})
    header = ("Every character of the game side by side, idling on its humanoid rig: the "
              "modular hero, the two selectable heroes (ranger, warden) and the enemy kinds "
              "(guard, archer, king) in front, the mummy and three of the ship's crew behind on "
              "a stage. "
              "Written by "
              "tools/gen_characters.py: edit the tool, not this file.")
    lines = ["// " + line for line in textwrap.wrap(header, 96)]
    lines += ["{", '  "objects": [']
    for n, o in enumerate(objects):
        comma = "," if n + 1 < len(objects) else ""
        lines.append("    " + json.dumps(o, separators=(", ", ": ")) + comma)
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def main(argv):
    files = []
    for name, b in characters():
        files += [("models/characters/" + f, data)
                  for f, data in document(name, b).files(name + ".gltf")]
    files.append(("scenes/CharacterLineup.json", lineup()))
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
