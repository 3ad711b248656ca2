#!/usr/bin/env python3
"""Writes the nature and shore props every outdoor level is dressed with, from the families in
tools/nature_props/ (trees.py, rocks.py, plants.py, wood.py; kit.py holds the palette and the
collider helpers, the parts come from tools/item_models/shapes.py):

- content/prefabs/world/nature/: Pine01..04, Broadleaf01..03, Birch01..02, DeadTree01,
  Palm01..02 (trees, a capsule collider on each trunk); Boulder01..03, RockCluster01..02,
  ShoreRock01..02 (rocks with box colliders); Bush01..03, Fern01..02, GrassTuft01..02,
  Reeds01..02 (plants, not solid); FallenLog01, Stump01..02 (solid) and Pier01, a 6 m jetty
  section along z with its deck at y = 1.
  Every prop stands on the ground at its origin; a level sinks it a few centimetres into a slope.
- content/scenes/NatureShowcase.json: a stretch of coast that shows them on a terrain with a path,
  a pond and the sea (see nature_props/showcase.py).

Usage:  gen_nature_props.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import sys
import textwrap

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402
import gen_item_models  # noqa: E402
from item_models.shapes import count_parts  # noqa: E402
from nature_props import plants, rocks, showcase, trees, wood  # noqa: E402

TOOL = "tools/gen_nature_props.py"
# Most primitives one prop may have: a wood of them must stay cheap to draw.
MAX_PARTS = 16


def props():
    """Every prop: (name, header, root object)."""
    out = [trees.pine(i) for i in range(4)]
    out += [trees.broadleaf(i) for i in range(3)]
    out += [trees.birch(i) for i in range(2)]
    out.append(trees.dead_tree())
    out += [trees.palm(i) for i in range(2)]
    out += [rocks.boulder(i) for i in range(3)]
    out += [rocks.rock_cluster(i) for i in range(2)]
    out += [rocks.shore_rock(i) for i in range(2)]
    out += [plants.bush(i) for i in range(3)]
    out += [plants.fern(i) for i in range(2)]
    out += [plants.grass_tuft(i) for i in range(2)]
    out += [plants.reeds(i) for i in range(2)]
    out.append(wood.fallen_log())
    out += [wood.stump(i) for i in range(2)]
    out.append(wood.pier())
    return out


# What must be solid: the hero walks round trees and rocks and stands on logs and the jetty; the
# low plants are walked through.
SOLID = ("Pine", "Broadleaf", "Birch", "DeadTree", "Palm", "Boulder", "RockCluster", "ShoreRock",
         "FallenLog", "Stump", "Pier")
COLLIDERS = ("BoxCollider", "SphereCollider", "CapsuleCollider")


def count_colliders(o):
    own = sum(1 for c in o.get("components", []) if c["type"] in COLLIDERS)
    return own + sum(count_colliders(c) for c in o.get("children", []))


def _compact(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def render_scene(header, objects):
    """The scene file: one object a line, the terrain's heights one grid row a line (the
    HeightfieldCollider comes first on its object)."""
    note = header + f" Written by {TOOL}: edit the tool, not this file."
    lines = ["// " + line for line in textwrap.wrap(note, 96)]
    lines += ["{", "  \"objects\": ["]
    for n, o in enumerate(objects):
        comma = "," if n + 1 < len(objects) else ""
        heights = None
        for c in o.get("components", []):
            if c["type"] == "HeightfieldCollider":
                heights = c["fields"].pop("heights")
        text = _compact(o)
        if heights is not None:
            nx = o["components"][0]["fields"]["samplesX"]
            rows = ",\n".join("      " + _compact(heights[k:k + nx])[1:-1]
                               for k in range(0, len(heights), nx))
            marker = '"spacing": '
            at = text.index(marker)
            end = text.index("]", at) + 1
            text = text[:end] + ', "heights": [\n' + rows + "\n    ]" + text[end:]
            for c in o["components"]:
                if c["type"] == "HeightfieldCollider":
                    c["fields"]["heights"] = heights
        lines.append("    " + text + comma)
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def main(argv):
    files = []
    for name, header, obj in props():
        parts = count_parts(obj)
        if parts > MAX_PARTS:
            raise SystemExit(f"world/nature/{name}: {parts} parts, more than {MAX_PARTS}")
        solid = count_colliders(obj) > 0
        if solid != name.startswith(SOLID):
            raise SystemExit(f"world/nature/{name}: " + (
                "a plant must not be solid" if solid else "needs a collider"))
        files.append((f"prefabs/world/nature/{name}.json",
                      gen_item_models.render(header, obj, TOOL)))
    header, objects = showcase.scene()
    files.append(("scenes/NatureShowcase.json", render_scene(header, objects)))
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
