#!/usr/bin/env python3
"""Writes the models of every item the shop sells, from the tables and rules of each family in
tools/item_models/ (weapons.py, ships.py, crew.py, ammo.py; shapes.py holds the palette and the
building blocks):

- content/prefabs/weapons/: Sword01..52, Axe01..30, Mace01..40, Bow01..17, Gun01..02. The grip
  sits at the model's origin and the weapon points along local +y (a gun's barrel along +z), so
  the hero rig's hand and holster placeholders hold them as they are. A bow's limbs run along y
  with the string on the +z side.
- content/prefabs/ships/: Ship01..08. The waterline is y = 0, the bow points along +z and the
  origin is the middle of the hull on the waterline; they grow from a 6 m sloop to a 14 m galleon.
- content/prefabs/crew/: Pirate01..30, standing figures about 1.75 m tall, feet on y = 0,
  facing +z.
- content/prefabs/ammo/: "Arrow", "Throwing knife", "Red Arrow" and "Bullet" (the shop knows
  ammunition by these names), resting on y = 0.
- content/prefabs/world/: Crate and Barrel, solid props for the levels, standing on y = 0.

Weapons and ammunition are shaped models: content/models/items/<name>.gltf (+ .bin), the name in
lower case with underscores for spaces, drawn by a ModelRenderer on the prefab's root object;
their blades, bits, limbs, vanes and stars are built by tools/item_models/blades.py and every
part becomes triangles in tools/item_models/export.py. Ships and crew are made of the renderer's
primitive shapes and plain colours. Within a family the
models differ in shape, colour and size, and a later shop index (a dearer item) is longer, brighter
and carries more gold and gems. The weapons' and ships' root objects carry a shape of their own
(the weapon builder hides a placeholder's first renderer); the crew and ammunition roots are
empty groups standing on the floor.

Usage:  gen_item_models.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import sys
import textwrap

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402
import surfaces  # noqa: E402
from item_models import ammo, crew, export, props, ships, weapons  # noqa: E402
from item_models.shapes import count_parts  # noqa: E402

# Folders whose items are shaped glTF models (content/models/items/) drawn by a ModelRenderer
# on the prefab's root; the others stay trees of primitive parts.
MODEL_FOLDERS = ("weapons", "ammo", "world")
# The solid a world prop stands as: (collider type, fields), its base on y = 0.
PROP_COLLIDERS = {
    "Crate": ("BoxCollider", {"center": [0, props.CRATE_SIZE / 2, 0],
                              "size": [props.CRATE_SIZE] * 3}),
    "Barrel": ("CapsuleCollider", {"center": [0, 0.45, 0], "radius": 0.33, "height": 0.9}),
}
# The ships' timbers and canvas (tools/surfaces.py), carried on each part's own uv since the
# ships sail: boards run along every hull strake, the weave across every sail.
SHIP_SURFACES = (
    (("Bilge", "Strake", "Deck", "Keel", "Prow", "Stem", "Transom", "Forecastle", "Aftcastle",
      "GunDeck", "Rail", "AftRail", "Rudder"), "planks", False),
    (("Course", "Topsail", "Sail", "Jib", "Flag"), "cloth", False),
)

# Most primitives a model may have, by folder: the carousel draws every item of a category.
MAX_PARTS = {"weapons": 25, "ships": 40, "crew": 25, "ammo": 25, "world": 30}

# ---------------------------------------------------------------- the models


def models():
    """Every model: (folder, name, header, root object)."""
    out = []
    for make, count in ((weapons.sword, 52), (weapons.axe, 30), (weapons.mace, 40),
                        (weapons.bow, 17)):
        for i in range(count):
            out.append(("weapons",) + make(i, count))
    out.append(("weapons",) + weapons.pistol())
    out.append(("weapons",) + weapons.musket())
    for i in range(len(ships.SHIPS)):
        out.append(("ships",) + ships.ship(i))
    for i in range(30):
        out.append(("crew",) + crew.pirate(i, 30))
    for make in (ammo.quiver, ammo.throwing_star, ammo.red_sheaf, ammo.bullet_box):
        out.append(("ammo",) + make())
    for make in (props.crate, props.barrel):
        out.append(("world",) + make())
    return out


# ---------------------------------------------------------------- writing


def _num(v):
    v = round(v, 3)
    if v == int(v):
        return str(int(v))
    return repr(v)


def _value(v):
    if isinstance(v, list):
        return "[" + ", ".join(_value(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ", ".join(f"{json.dumps(k)}: {_value(x)}" for k, x in v.items()) + "}"
    if isinstance(v, float) or (isinstance(v, int) and not isinstance(v, bool)):
        return _num(v)
    return json.dumps(v, ensure_ascii=False)


def _object(o, pad, out):
    head = f"{pad}{{\"name\": {json.dumps(o['name'], ensure_ascii=False)}"
    if "transform" in o:
        head += f", \"transform\": {_value(o['transform'])}"
    rest = [k for k in ("components", "children") if k in o]
    if not rest:
        out.append(head + "}")
        return
    out.append(head + ",")
    for n, key in enumerate(rest):
        out.append(f"{pad}  \"{key}\": [")
        items = o[key]
        for k, item in enumerate(items):
            if key == "components":
                out.append(f"{pad}    {_value(item)}")
            else:
                _object(item, pad + "    ", out)
            if k + 1 < len(items):
                out[-1] += ","
        out.append(f"{pad}  ]" + ("," if n + 1 < len(rest) else ""))
    out.append(f"{pad}}}")


def render(header, obj, tool="tools/gen_item_models.py"):
    """The text of a one-object prefab file: `header` as a comment, then the object."""
    note = header + f" Written by {tool}: edit the tool, not this file."
    lines = ["// " + line for line in textwrap.wrap(note, 96)]
    lines += ["{", "  \"objects\": ["]
    _object(obj, "    ", lines)
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def model_file(name):
    """The content path of an item's model: its name in lower case, spaces as underscores."""
    return "models/items/" + name.lower().replace(" ", "_") + ".gltf"


def model_prefab(name, obj):
    """The prefab of a shaped item: its root object draws the item's model (a world prop
    stands as a solid too)."""
    out = {"name": obj["name"]}
    out["components"] = [{"type": "ModelRenderer", "fields": {"model": model_file(name)}}]
    if name in PROP_COLLIDERS:
        kind, fields = PROP_COLLIDERS[name]
        out["components"].append({"type": kind, "fields": fields})
    return out


def main(argv):
    files = []
    for folder, name, header, obj in models():
        parts = count_parts(obj)
        if parts > MAX_PARTS[folder]:
            raise SystemExit(f"{folder}/{name}: {parts} parts, more than {MAX_PARTS[folder]}")
        if folder in MODEL_FOLDERS:
            path = model_file(name)
            uv = props.UV_PER_METRE if folder == "world" else export.M.UV_PER_METRE
            files += export.document(obj["name"], obj, uv).files(path)
            header += f" It draws the model {path}, written by the same tool."
            obj = model_prefab(name, obj)
        elif folder == "ships":
            surfaces.dress(obj, SHIP_SURFACES, 2.0, mesh_uv=True)
        files.append((f"prefabs/{folder}/{name}.json", render(header, obj)))
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
