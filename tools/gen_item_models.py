#!/usr/bin/env python3
"""Writes the models of every item the shop sells, from the tables and rules below:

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

Every model is made of the renderer's primitive shapes and plain colours. Within a family the
models differ in shape, colour and size, and a later shop index (a dearer item) is longer, brighter
and carries more gold and gems. The weapons' and ships' root objects carry a shape of their own
(the weapon builder hides a placeholder's first renderer); the crew and ammunition roots are
empty groups standing on the floor.

Usage:  gen_item_models.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import math
import pathlib
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent

# ---------------------------------------------------------------- palette

IRON = [0.42, 0.43, 0.46]
STEEL = [0.7, 0.74, 0.78]
BRIGHT = [0.86, 0.89, 0.93]
BLUED = [0.42, 0.52, 0.68]
BLACK_STEEL = [0.2, 0.21, 0.25]
DAMASK = [0.56, 0.58, 0.62]
BRONZE = [0.7, 0.44, 0.2]
COPPER = [0.76, 0.4, 0.24]
BRASS = [0.82, 0.67, 0.3]
SILVER = [0.84, 0.85, 0.9]
GOLD = [0.98, 0.76, 0.2]
ROSE_GOLD = [0.9, 0.58, 0.45]

WOOD_PALE = [0.74, 0.58, 0.38]
WOOD = [0.55, 0.36, 0.2]
WOOD_DARK = [0.33, 0.2, 0.11]
WOOD_RED = [0.5, 0.2, 0.13]
WOOD_BLACK = [0.13, 0.1, 0.09]
DECK = [0.8, 0.66, 0.45]

LEATHER = [0.4, 0.24, 0.13]
LEATHER_BLACK = [0.12, 0.1, 0.1]
LEATHER_RED = [0.55, 0.12, 0.1]
LEATHER_BLUE = [0.16, 0.24, 0.5]
LEATHER_GREEN = [0.18, 0.38, 0.2]
LEATHER_TAN = [0.66, 0.48, 0.3]

RUBY = [0.9, 0.08, 0.15]
SAPPHIRE = [0.15, 0.35, 0.95]
EMERALD = [0.1, 0.8, 0.35]
AMETHYST = [0.65, 0.25, 0.9]
TOPAZ = [1.0, 0.6, 0.1]
DIAMOND = [0.85, 0.95, 1.0]
GEMS = [RUBY, SAPPHIRE, EMERALD, AMETHYST, TOPAZ, DIAMOND]

STRING_CREAM = [0.92, 0.88, 0.76]
STRING_WHITE = [0.97, 0.97, 0.95]
STRING_BLACK = [0.1, 0.1, 0.1]
STRING_RED = [0.8, 0.15, 0.12]
STRING_GOLD = [1.0, 0.85, 0.35]

# Most primitives a model may have, by folder: the carousel draws every item of a category.
MAX_PARTS = {"weapons": 25, "ships": 40, "crew": 25, "ammo": 25}

# ---------------------------------------------------------------- building blocks


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def part(name, shape, size, color, pos=(0, 0, 0), rot=(0, 0, 0), glow=0.0, children=None):
    """One primitive: a MeshFilter of `shape` and `size` (metres) with a plain-coloured renderer at
    `pos` (metres), turned by Euler degrees `rot`. A `glow` above 0 makes it shine in its own
    colour (gems, lantern light)."""
    o = {"name": name}
    t = {}
    if any(pos):
        t["position"] = list(pos)
    if any(rot):
        t["rotation"] = list(rot)
    # The renderer's round shapes take their diameter from x alone (and a height from y): an
    # egg or a flattened ball is a unit ball scaled by its object, an oval cylinder or capsule
    # a round one squeezed along z.
    size = list(size)
    if shape == "Sphere" and not size[0] == size[1] == size[2]:
        t["scale"], size = size, [1, 1, 1]
    elif shape in ("Cylinder", "Capsule") and size[0] != size[2]:
        t["scale"], size = [1, 1, round(size[2] / size[0], 4)], [size[0], size[1], size[0]]
    if t:
        o["transform"] = t
    fields = {"color": list(color)}
    if glow:
        fields["emission"] = list(color)
        fields["emissionIntensity"] = glow
    o["components"] = [{"type": "MeshFilter", "fields": {"shape": shape, "size": size}},
                       {"type": "MeshRenderer", "fields": fields}]
    if children:
        o["children"] = children
    return o


def group(name, children):
    """An object with no shape of its own holding `children`."""
    return {"name": name, "children": children}


def root(name, shape, size, color, children):
    return part(name, shape, size, color, children=children)


def chain_xy(start, angle, segments, width, depth, color, name, shape="Box"):
    """Boxes laid end to end in the x-y plane from `start`, the first pointing `angle` degrees
    from +y towards -x; each segment is (length, turn in degrees before it). Returns the parts
    and the end point."""
    x, y = start
    out = []
    for k, (length, turn) in enumerate(segments):
        angle += turn
        dx, dy = -math.sin(math.radians(angle)), math.cos(math.radians(angle))
        w = width[k] if isinstance(width, (list, tuple)) else width
        # Each segment reaches a little into the next, so the bend shows no gap.
        size = [w, length * 1.08, depth] if shape == "Box" else [w, length * 1.08, w]
        out.append(part(f"{name}{k + 1}", shape, size, color,
                        (x + dx * length / 2, y + dy * length / 2, 0), (0, 0, angle)))
        x, y = x + dx * length, y + dy * length
    return out, (x, y)


def chain_yz(start, angle, segments, width, color, name):
    """Cylinders laid end to end in the y-z plane from `start` (y, z), the first pointing
    `angle` degrees from +y towards +z (a negative length runs towards -y). Returns the parts
    and the end point."""
    y, z = start
    out = []
    for k, (length, turn) in enumerate(segments):
        angle += turn
        sign = 1 if length > 0 else -1
        length = abs(length)
        dy, dz = math.cos(math.radians(angle)) * sign, math.sin(math.radians(angle))
        out.append(part(f"{name}{k + 1}", "Cylinder", [width, length * 1.06, width], color,
                        (0, y + dy * length / 2, z + dz * length / 2),
                        (angle * sign, 0, 0)))
        y, z = y + dy * length, z + dz * length
    return out, (y, z)


def count_parts(o):
    own = sum(1 for c in o.get("components", []) if c["type"] == "MeshFilter")
    return own + sum(count_parts(c) for c in o.get("children", []))


# ---------------------------------------------------------------- swords

# Blade styles, in the order the shop cycles through them.
SWORD_STYLES = ["broad", "slim", "long", "tapered", "curved", "falchion"]
# (blade metal, guard metal, grip leather); a sword takes entry (index * 5) % len.
SWORD_LOOKS = [
    (IRON, IRON, LEATHER), (STEEL, BRASS, LEATHER_BLACK), (STEEL, BRONZE, LEATHER_RED),
    (BRIGHT, IRON, LEATHER_BLUE), (DAMASK, COPPER, LEATHER_TAN), (BLUED, SILVER, LEATHER_BLACK),
    (STEEL, BLACK_STEEL, LEATHER_GREEN), (BLACK_STEEL, BRASS, LEATHER_RED),
    (BRIGHT, BRONZE, LEATHER), (DAMASK, SILVER, LEATHER_BLUE), (BLUED, GOLD, LEATHER_BLACK),
    (STEEL, ROSE_GOLD, LEATHER_TAN), (BRIGHT, GOLD, LEATHER_RED),
]
# Cross-guard shapes, cycled with a stride of their own.
GUARDS = ["straight", "swept", "disc", "straight", "knuckle", "swept", "straight"]


def sword(i, count):
    tier = i / (count - 1)
    style = SWORD_STYLES[i % len(SWORD_STYLES)]
    blade_c, guard_c, grip_c = SWORD_LOOKS[(i * 5) % len(SWORD_LOOKS)]
    if tier > 0.8:
        guard_c = GOLD
    guard = GUARDS[(i // 2 + i) % len(GUARDS)]
    if style == "slim":
        guard = "knuckle" if guard == "swept" else guard
    if style == "curved" and guard == "disc":
        guard = "straight"
    gems = 0 if tier < 0.25 else 1 if tier < 0.55 else 2 if tier < 0.8 else 3
    gem = GEMS[i % len(GEMS)]

    two_handed = style == "long"
    grip_len = 0.28 if two_handed else 0.18 + 0.02 * (i % 2)
    length = {"broad": 0.6, "slim": 0.72, "long": 0.86, "tapered": 0.66, "curved": 0.64,
              "falchion": 0.58}[style] * (1 + 0.3 * tier)
    width = {"broad": 0.085, "slim": 0.026, "long": 0.055, "tapered": 0.07, "curved": 0.05,
             "falchion": 0.075}[style] * (1 + 0.15 * tier)
    thick = 0.014
    g0 = grip_len / 2  # top of the grip, where the guard sits
    guard_w = (0.16 + 0.1 * ((i * 3) % 5) / 4) * (1 + 0.25 * tier)
    kids = []
    # Grip wraps: rings round the grip.
    wraps = 2 + i % 3
    for k in range(wraps):
        y = -g0 + grip_len * (k + 1) / (wraps + 1)
        kids.append(part(f"Wrap{k + 1}", "Cylinder", [0.041, 0.012, 0.041],
                         mix(grip_c, [0, 0, 0], 0.4) if tier < 0.6 else guard_c, (0, y, 0)))
    # Guard.
    gy = g0 + 0.015
    if guard == "straight":
        kids.append(part("Guard", "Box", [guard_w, 0.03, 0.045], guard_c, (0, gy, 0)))
        if tier > 0.4:
            for s in (-1, 1):
                kids.append(part("QuillonEnd" + ("L" if s < 0 else "R"), "Sphere",
                                 [0.04, 0.04, 0.04], guard_c, (s * guard_w / 2, gy, 0)))
    elif guard == "swept":
        for s in (-1, 1):
            kids.append(part("Quillon" + ("L" if s < 0 else "R"), "Box",
                             [guard_w / 2 + 0.02, 0.026, 0.04], guard_c,
                             (s * guard_w / 4, gy + 0.02, 0), (0, 0, s * 22)))
    elif guard == "disc":
        kids.append(part("Guard", "Cylinder", [0.1 + 0.04 * tier, 0.022, 0.1 + 0.04 * tier],
                         guard_c, (0, gy, 0)))
    else:  # knuckle: a bow from the guard down to the pommel
        kids.append(part("Guard", "Box", [guard_w * 0.8, 0.026, 0.04], guard_c, (0, gy, 0)))
        kids.append(part("Knuckle", "Cylinder", [0.018, grip_len + 0.04, 0.018], guard_c,
                         (guard_w * 0.35, 0, 0)))
        kids.append(part("KnuckleFoot", "Box", [guard_w * 0.35, 0.016, 0.016], guard_c,
                         (guard_w * 0.175, -g0 - 0.01, 0)))
        kids.append(part("Cup", "Sphere", [0.07, 0.05, 0.06], guard_c, (0, gy + 0.01, 0)))
    # Blade.
    b0 = gy + 0.015
    fuller_c = mix(blade_c, [0.1, 0.1, 0.12], 0.35)
    if style in ("broad", "long", "slim"):
        body = length - width / 2
        kids.append(part("Blade", "Box", [width, body, thick], blade_c, (0, b0 + body / 2, 0)))
        kids.append(part("Tip", "Box", [width / math.sqrt(2)] * 2 + [thick], blade_c,
                         (0, b0 + body, 0), (0, 0, 45)))
        if style != "slim":
            kids.append(part("Fuller", "Box", [width * 0.22, body * 0.75, thick + 0.004],
                             fuller_c, (0, b0 + body * 0.42, 0)))
    elif style == "tapered":
        widths = [width, width * 0.78, width * 0.56]
        y = b0
        for k, w in enumerate(widths):
            seg = length * (0.42, 0.27, 0.18)[k]
            kids.append(part(f"Blade{k + 1}", "Box", [w, seg + 0.004, thick], blade_c,
                             (0, y + seg / 2, 0)))
            y += seg
        kids.append(part("Tip", "Box", [widths[-1] / math.sqrt(2)] * 2 + [thick], blade_c,
                         (0, y, 0), (0, 0, 45)))
        kids.append(part("Ridge", "Box", [0.008, length * 0.8, thick + 0.006], BRIGHT,
                         (0, b0 + length * 0.4, 0)))
    elif style == "curved":
        n = 5
        segs = [(length / n, 0 if k == 0 else -5 - 2 * k) for k in range(n)]
        widths = [width * (1 + 0.08 * k) for k in range(n)]
        parts, end = chain_xy((0, b0), 0, segs, widths, thick, blade_c, "Blade")
        kids += parts
        kids.append(part("Tip", "Box", [widths[-1] / math.sqrt(2)] * 2 + [thick], blade_c,
                         (end[0], end[1], 0), (0, 0, 45 - 40)))
    else:  # falchion: a cleaver-like blade that widens towards a clipped point
        kids.append(part("Blade", "Box", [width * 0.8, length * 0.55, thick], blade_c,
                         (0, b0 + length * 0.275, 0)))
        kids.append(part("Belly", "Box", [width * 1.15, length * 0.4, thick], blade_c,
                         (width * 0.17, b0 + length * 0.7, 0)))
        kids.append(part("Tip", "Box", [width * 0.82] * 2 + [thick], blade_c,
                         (width * 0.17, b0 + length * 0.9, 0), (0, 0, 45)))
        kids.append(part("Spine", "Box", [0.008, length * 0.9, thick + 0.006], mix(blade_c, IRON, 0.6),
                         (-width * 0.38, b0 + length * 0.46, 0)))
    # Pommel and gems.
    pommel = ["sphere", "box", "sphere", "gem"][(i + i // 6) % 4]
    if gems >= 1:
        pommel = "gem"
    if pommel == "sphere":
        kids.append(part("Pommel", "Sphere", [0.055] * 3, guard_c, (0, -g0 - 0.02, 0)))
    elif pommel == "box":
        kids.append(part("Pommel", "Box", [0.045, 0.045, 0.045], guard_c, (0, -g0 - 0.025, 0),
                         (0, 0, 45)))
    else:
        kids.append(part("Pommel", "Sphere", [0.06] * 3, guard_c, (0, -g0 - 0.025, 0)))
        kids.append(part("PommelGem", "Sphere", [0.035] * 3, gem, (0, -g0 - 0.025, 0.02),
                         glow=0.4 if gems else 0))
    if gems >= 2:
        kids.append(part("GuardGem", "Sphere", [0.032] * 3, gem, (0, gy, 0.022), glow=0.5))
        kids.append(part("GuardGemBack", "Sphere", [0.032] * 3, gem, (0, gy, -0.022), glow=0.5))
    if gems >= 3:
        kids.append(part("Inlay", "Box", [width * 0.3, length * 0.3, thick + 0.005], GOLD,
                         (0, b0 + length * 0.2, 0)))
    look = {"broad": "broad", "slim": "slim", "long": "long two-handed", "tapered": "tapered",
            "curved": "curved", "falchion": "cleaver-like"}[style]
    about = f"a {look} blade, a {guard} guard" + (f" and {gems} gem" + "s" * (gems > 1) if gems else "")
    return root_weapon("Sword", i, count, about,
                       root("", "Cylinder", [0.036, grip_len, 0.036], grip_c, kids))


# ---------------------------------------------------------------- axes

AXE_STYLES = ["single", "bearded", "double", "long", "crescent", "hatchet"]
# (head metal, haft wood, band metal)
AXE_LOOKS = [
    (IRON, WOOD, IRON), (STEEL, WOOD_PALE, LEATHER), (STEEL, WOOD_DARK, BRASS),
    (BLACK_STEEL, WOOD_RED, STEEL), (BRIGHT, WOOD, BRONZE), (DAMASK, WOOD_BLACK, SILVER),
    (BLUED, WOOD_PALE, COPPER), (BRIGHT, WOOD_DARK, GOLD),
]


def axe(i, count):
    tier = i / (count - 1)
    style = AXE_STYLES[i % len(AXE_STYLES)]
    head_c, haft_c, band_c = AXE_LOOKS[(i * 3) % len(AXE_LOOKS)]
    if tier > 0.8:
        band_c = GOLD
    edge_c = mix(head_c, [1, 1, 1], 0.45)
    haft = {"long": 0.95, "hatchet": 0.5}.get(style, 0.68) * (1 + 0.2 * tier)
    top = haft - 0.1  # the head sits near the haft's end
    size = 1 + 0.35 * tier
    kids = [part("Haft", "Cylinder", [0.036, haft, 0.036], haft_c, (0, haft / 2 - 0.1, 0))]
    kids.append(part("Eye", "Box", [0.06, 0.1 * size, 0.05], head_c, (0, top, 0)))

    def bit(side, tag, reach, tall, beard=False, crescent=False):
        s = 1 if side > 0 else -1
        kids.append(part(f"Cheek{tag}", "Box", [reach, tall * 0.6, 0.024], head_c,
                         (s * (0.03 + reach / 2), top, 0)))
        edge_x = s * (0.03 + reach)
        if crescent:
            # Four segments bow out past the edge and back; their ends are the horns above and
            # below the cheek, a broad bevel fills the middle.
            seg = tall * 0.34
            bulge = seg * (math.sin(math.radians(24)) + math.sin(math.radians(8)))
            start = (edge_x - s * bulge * 0.8, top - tall * 0.68)
            parts, _ = chain_xy(start, 0, [(seg, -s * 24 if k == 0 else s * 16)
                                           for k in range(4)], 0.03, 0.016, edge_c,
                                f"Edge{tag}")
            kids.extend(parts)
            kids.append(part(f"Bevel{tag}", "Box", [reach * 0.55, tall * 0.95, 0.02], head_c,
                             (edge_x - s * reach * 0.2, top, 0)))
        else:
            kids.append(part(f"Edge{tag}", "Box", [0.028, tall, 0.016], edge_c,
                             (edge_x, top - (0.04 if beard else 0), 0)))
            if beard:
                kids.append(part(f"Beard{tag}", "Box", [reach * 0.7, 0.03, 0.022], head_c,
                                 (s * (0.03 + reach * 0.6), top - tall * 0.42, 0), (0, 0, -s * 35)))
            kids.append(part(f"Bevel{tag}", "Box", [reach * 0.45, tall * 0.75, 0.02], head_c,
                             (s * (0.03 + reach * 0.75), top, 0)))

    reach = 0.13 * size
    tall = 0.16 * size
    if style == "single":
        bit(1, "", reach, tall)
        kids.append(part("Poll", "Box", [0.05, 0.07 * size, 0.045], head_c, (-0.045, top, 0)))
    elif style == "bearded":
        bit(1, "", reach, tall * 1.2, beard=True)
    elif style == "double":
        bit(1, "R", reach * 0.9, tall * 1.1)
        bit(-1, "L", reach * 0.9, tall * 1.1)
    elif style == "long":
        bit(1, "", reach * 1.1, tall * 1.3, beard=i % 2 == 1)
        kids.append(part("Spike", "Capsule", [0.025, 0.14, 0.025], head_c, (0, top + 0.09, 0)))
    elif style == "crescent":
        bit(1, "", reach, tall * 1.3, crescent=True)
        kids.append(part("BackSpike", "Capsule", [0.026, 0.13, 0.026], head_c,
                         (-0.08, top, 0), (0, 0, 90)))
    else:  # hatchet
        bit(1, "", reach * 0.8, tall * 0.8)
        kids.append(part("Hammer", "Box", [0.06, 0.06, 0.06], head_c, (-0.055, top, 0)))
    bands = 1 + (i % 3) + (1 if tier > 0.5 else 0)
    for k in range(bands):
        y = top - 0.1 - 0.05 * k
        kids.append(part(f"Band{k + 1}", "Cylinder", [0.042, 0.018, 0.042], band_c, (0, y, 0)))
    kids.append(part("Knob", "Sphere", [0.048] * 3, band_c, (0, -0.1, 0)))
    if tier > 0.55:
        kids.append(part("Gem", "Sphere", [0.035] * 3, GEMS[i % len(GEMS)], (0, top, 0.027),
                         glow=0.5))
    about = {"single": "a single bit with a flat poll", "bearded": "a bearded bit",
             "double": "two bits", "long": "a long haft and a top spike",
             "crescent": "a crescent edge and a back spike",
             "hatchet": "a short haft and a hammer poll"}[style]
    return root_weapon("Axe", i, count, about,
                       root("", "Cylinder", [0.042, 0.2, 0.042],
                            LEATHER if style != "hatchet" else haft_c, kids))


# ---------------------------------------------------------------- maces

MACE_HEADS = ["round", "flanged", "spiked", "square", "studded", "flanged", "spiked", "diamond"]
# (head metal, shaft, grip)
MACE_LOOKS = [
    (IRON, WOOD, LEATHER), (STEEL, STEEL, LEATHER_BLACK), (BRONZE, WOOD_DARK, LEATHER),
    (BLACK_STEEL, BLACK_STEEL, LEATHER_RED), (BRIGHT, WOOD_PALE, LEATHER_BLUE),
    (COPPER, WOOD_RED, LEATHER_TAN), (DAMASK, IRON, LEATHER_GREEN), (SILVER, WOOD_BLACK,
                                                                      LEATHER_RED),
    (BLUED, STEEL, LEATHER_BLACK), (GOLD, WOOD_DARK, LEATHER_RED),
]


def mace(i, count):
    tier = i / (count - 1)
    head = MACE_HEADS[i % len(MACE_HEADS)]
    head_c, shaft_c, grip_c = MACE_LOOKS[(i * 7) % len(MACE_LOOKS)]
    trim_c = GOLD if tier > 0.75 else BRASS if tier > 0.4 else mix(head_c, [0, 0, 0], 0.3)
    shaft = (0.5 + 0.08 * (i % 3)) * (1 + 0.3 * tier)
    top = shaft - 0.1
    r = (0.07 + 0.012 * (i % 4)) * (1 + 0.3 * tier)  # head radius
    kids = [part("Shaft", "Cylinder", [0.034, shaft, 0.034], shaft_c, (0, shaft / 2 - 0.1, 0)),
            part("Collar", "Cylinder", [0.05, 0.03, 0.05], trim_c, (0, top - r - 0.01, 0))]
    hy = top
    if head == "round":
        kids.append(part("Head", "Sphere", [2 * r] * 3, head_c, (0, hy, 0)))
        kids.append(part("Band", "Cylinder", [2 * r + 0.012, 0.025, 2 * r + 0.012], trim_c,
                         (0, hy, 0)))
        kids.append(part("Crown", "Sphere", [r * 0.6] * 3, trim_c, (0, hy + r, 0)))
    elif head == "flanged":
        kids.append(part("Core", "Cylinder", [r * 0.8, 2.2 * r, r * 0.8], head_c, (0, hy, 0)))
        flanges = 3 + (i % 2)  # each box makes two flanges
        for k in range(flanges):
            kids.append(part(f"Flange{k + 1}", "Box", [2.3 * r, 2 * r, 0.018], head_c,
                             (0, hy, 0), (0, 180 * k / flanges, 0)))
        kids.append(part("Crown", "Sphere", [r * 0.7] * 3, trim_c, (0, hy + 1.1 * r, 0)))
    elif head in ("spiked", "studded"):
        kids.append(part("Head", "Sphere", [2 * r] * 3, head_c, (0, hy, 0)))
        spike_c = mix(head_c, [1, 1, 1], 0.3) if head == "spiked" else trim_c
        if head == "spiked":
            span = 2 * r + 0.07 + 0.04 * tier
            dirs = [(0, 0, 90), (0, 90, 90), (45, 0, 0), (45, 90, 0), (45, 180, 0),
                    (45, 270, 0), (0, 0, 0)]
            for k, d in enumerate(dirs):
                kids.append(part(f"Spike{k + 1}", "Capsule", [0.024, span, 0.024], spike_c,
                                 (0, hy, 0), d))
        else:
            for k in range(8):
                a = math.radians(45 * k)
                kids.append(part(f"Stud{k + 1}", "Sphere", [0.045] * 3, spike_c,
                                 (round(r * math.cos(a), 4), hy, round(r * math.sin(a), 4))))
            kids.append(part("Crown", "Sphere", [0.05] * 3, spike_c, (0, hy + r, 0)))
    elif head == "square":
        s = 1.7 * r
        kids.append(part("Head", "Box", [s, s * 1.1, s], head_c, (0, hy, 0)))
        for k, (x, z) in enumerate([(1, 0), (-1, 0), (0, 1), (0, -1)]):
            kids.append(part(f"Boss{k + 1}", "Box", [0.05, 0.05, 0.05], trim_c,
                             (x * s / 2, hy, z * s / 2), (45, 0, 45)))
        kids.append(part("Cap", "Box", [s * 0.6, 0.03, s * 0.6], trim_c, (0, hy + s * 0.57, 0)))
    else:  # diamond: a cube stood on its corner, ringed with a band
        s = 1.5 * r
        kids.append(part("Head", "Box", [s, s, s], head_c, (0, hy, 0), (45, 0, 45)))
        kids.append(part("Band", "Cylinder", [s * 1.25, 0.03, s * 1.25], trim_c, (0, hy, 0)))
        kids.append(part("Spike", "Capsule", [0.026, 0.16, 0.026], trim_c, (0, hy + s * 0.9, 0)))
    kids.append(part("Pommel", "Sphere", [0.05] * 3, trim_c, (0, -0.11, 0)))
    if tier > 0.5:
        kids.append(part("Gem", "Sphere", [0.03] * 3, GEMS[(i + 2) % len(GEMS)],
                         (0, top - r - 0.01, 0.026), glow=0.5))
    about = {"round": "a round head with a band", "flanged": "a flanged head",
             "spiked": "a spiked ball", "square": "a square head with bosses",
             "studded": "a studded ball", "diamond": "a head stood on its corner"}[head]
    return root_weapon("Mace", i, count, about,
                       root("", "Cylinder", [0.04, 0.2, 0.04], grip_c, kids))


# ---------------------------------------------------------------- bows

BOW_STYLES = ["short", "long", "recurve", "flat", "recurve", "long", "horn"]
# (limb wood, string, grip wrap, tips)
BOW_LOOKS = [
    (WOOD_PALE, STRING_CREAM, LEATHER, WOOD_DARK), (WOOD, STRING_WHITE, LEATHER_BLACK, IRON),
    (WOOD_DARK, STRING_CREAM, LEATHER_RED, BRASS), (WOOD_RED, STRING_BLACK, LEATHER_TAN, BRONZE),
    (WOOD_BLACK, STRING_RED, LEATHER_RED, SILVER), ([0.76, 0.44, 0.22], STRING_WHITE,
                                                    LEATHER_GREEN, LEATHER_BLACK),
    ([0.3, 0.42, 0.26], STRING_CREAM, LEATHER_TAN, STEEL), (WOOD_BLACK, STRING_GOLD, GOLD, GOLD),
]


def bow(i, count):
    tier = i / (count - 1)
    style = BOW_STYLES[i % len(BOW_STYLES)]
    wood, string, wrap, tip_c = BOW_LOOKS[(i * 3) % len(BOW_LOOKS)]
    if tier > 0.85:
        tip_c = GOLD
    half = {"short": 0.42, "long": 0.64, "recurve": 0.5, "flat": 0.52, "horn": 0.44}[style]
    half *= 1 + 0.15 * tier
    width = {"flat": 0.05, "long": 0.032}.get(style, 0.036)
    grip = 0.07
    limb = half - grip
    n = 4
    if style == "recurve":
        turns = [6, 10, 10, -34]
    elif style == "horn":
        turns = [-8, 18, 16, 12]
    elif style == "long":
        turns = [3, 4, 5, 6]
    else:
        turns = [5, 8, 9, 10]
    segs = [limb / n] * n
    kids = []
    for side, tag in ((1, "Upper"), (-1, "Lower")):
        parts, end = chain_yz((side * grip, 0), 0, [(side * s, t) for s, t in zip(segs, turns)],
                              width, wood, f"{tag}Limb")
        kids += parts
        if style == "horn":  # dark horn bellies on the limbs' middle
            for p in parts[1:3]:
                p["components"][1]["fields"]["color"] = mix(wood, [0.1, 0.08, 0.06], 0.6)
        kids.append(part(f"{tag}Tip", "Sphere", [width * 1.25] * 3, tip_c, (0, end[0], end[1])))
        tip = end
    kids.append(part("String", "Box", [0.006, 2 * abs(tip[0]), 0.006], string, (0, 0, tip[1])))
    kids.append(part("Rest", "Box", [0.02, 0.03, 0.03], tip_c, (0.02, grip + 0.01, -0.005)))
    if tier > 0.45:
        kids.append(part("Inlay", "Cylinder", [0.048, 0.02, 0.048], tip_c, (0, grip, 0)))
        kids.append(part("InlayLow", "Cylinder", [0.048, 0.02, 0.048], tip_c, (0, -grip, 0)))
    if tier > 0.7:
        kids.append(part("Gem", "Sphere", [0.03] * 3, GEMS[i % len(GEMS)], (0, 0, -0.024),
                         glow=0.5))
    about = {"short": "a short bow", "long": "a longbow", "recurve": "a recurve bow with curled "
             "tips", "flat": "a flat-limbed bow", "horn": "a horn bow with dark bellies"}[style]
    r = root("", "Cylinder", [0.046, 2 * grip, 0.046], wrap, kids)
    name = f"Bow{i + 1:02d}"
    r["name"] = name
    header = (f"Bow model {i + 1} of {count} (shop bow index {i}): {about}. The grip sits at the "
              "model's origin, the limbs run along local y and the string is on the +z side.")
    return name, header, r


def root_weapon(family, i, count, about, r):
    name = f"{family}{i + 1:02d}"
    r["name"] = name
    header = (f"{family} model {i + 1} of {count} (shop {family.lower()} index {i}): {about}. "
              "The grip sits at the model's origin and the weapon points along its local +y; "
              "the holder's placeholder sets where and how it is held.")
    return name, header, r


# ---------------------------------------------------------------- guns


def pistol():
    kids = [
        part("Stock", "Box", [0.045, 0.06, 0.16], WOOD_RED, (0, 0.07, 0.05)),
        part("Barrel", "Cylinder", [0.032, 0.26, 0.032], BLACK_STEEL, (0, 0.09, 0.2), (90, 0, 0)),
        part("Muzzle", "Cylinder", [0.042, 0.025, 0.042], BRASS, (0, 0.09, 0.33), (90, 0, 0)),
        part("Lock", "Box", [0.05, 0.04, 0.06], STEEL, (0, 0.09, 0.03)),
        part("Hammer", "Box", [0.012, 0.05, 0.016], STEEL, (0, 0.12, 0.0), (-30, 0, 0)),
        part("TriggerGuard", "Box", [0.012, 0.008, 0.06], BRASS, (0, 0.015, 0.06)),
        part("Trigger", "Box", [0.008, 0.03, 0.008], BRASS, (0, 0.03, 0.05)),
        part("ButtCap", "Sphere", [0.055, 0.045, 0.055], BRASS, (0, -0.065, -0.01)),
        part("Band", "Cylinder", [0.04, 0.016, 0.04], BRASS, (0, 0.09, 0.14), (90, 0, 0)),
    ]
    return "Gun01", ("Pistol (shop gun index 0): a flintlock with a red wooden stock and brass "
                     "fittings; the grip sits at the model's origin and the barrel points along "
                     "local +z. The rig carries one in the hand and one holstered and switches "
                     "them on."), root("Gun01", "Capsule", [0.045, 0.15, 0.045], WOOD_RED, kids)


def musket():
    kids = [
        part("Fore", "Box", [0.05, 0.05, 0.7], WOOD, (0, 0.055, 0.35)),
        part("Butt", "Box", [0.045, 0.11, 0.28], WOOD, (0, 0.01, -0.19), (-8, 0, 0)),
        part("ButtPlate", "Box", [0.05, 0.12, 0.02], BRASS, (0, -0.01, -0.335), (-8, 0, 0)),
        part("Barrel", "Cylinder", [0.03, 1.0, 0.03], IRON, (0, 0.085, 0.5), (90, 0, 0)),
        part("Muzzle", "Cylinder", [0.038, 0.03, 0.038], BRASS, (0, 0.085, 1.0), (90, 0, 0)),
        part("Ramrod", "Cylinder", [0.01, 0.6, 0.01], WOOD_DARK, (0, 0.03, 0.5), (90, 0, 0)),
        part("Lock", "Box", [0.058, 0.045, 0.09], STEEL, (0, 0.07, 0.05)),
        part("Hammer", "Box", [0.012, 0.05, 0.016], STEEL, (0, 0.1, 0.02), (-30, 0, 0)),
        part("TriggerGuard", "Box", [0.012, 0.008, 0.08], BRASS, (0, 0.0, 0.04)),
        part("Band1", "Cylinder", [0.06, 0.02, 0.06], BRASS, (0, 0.07, 0.4), (90, 0, 0)),
        part("Band2", "Cylinder", [0.06, 0.02, 0.06], BRASS, (0, 0.07, 0.62), (90, 0, 0)),
        part("Sight", "Box", [0.008, 0.018, 0.01], BRASS, (0, 0.105, 0.96)),
    ]
    return "Gun02", ("Musket (shop gun index 1): a long flintlock with a brass-banded stock and a "
                     "ramrod; the grip sits at the model's origin and the barrel points along "
                     "local +z. The rig carries one in the hand and one holstered and switches "
                     "them on."), root("Gun02", "Box", [0.045, 0.11, 0.09], WOOD, kids)


# ---------------------------------------------------------------- ships

# Per shop index: masts, hull wood, strake, sail, flag; length grows from 6 m to 14 m.
SHIPS = [
    ("sloop", 1, WOOD, [0.85, 0.75, 0.35], [0.95, 0.93, 0.85], [0.85, 0.15, 0.1]),
    ("cutter", 1, WOOD_PALE, [0.2, 0.35, 0.6], [0.75, 0.25, 0.18], [0.95, 0.95, 0.95]),
    ("schooner", 2, WOOD_DARK, [0.95, 0.95, 0.9], [0.93, 0.86, 0.68], [0.15, 0.3, 0.75]),
    ("brigantine", 2, WOOD_RED, [0.1, 0.1, 0.1], [0.16, 0.16, 0.18], [0.1, 0.1, 0.1]),
    ("brig", 2, WOOD, [0.15, 0.45, 0.3], [0.9, 0.9, 0.82], [0.2, 0.65, 0.3]),
    ("frigate", 3, WOOD_DARK, [0.9, 0.75, 0.2], [0.86, 0.3, 0.22], [0.95, 0.8, 0.2]),
    ("man-of-war", 3, WOOD_BLACK, [0.85, 0.8, 0.6], [0.96, 0.95, 0.9], [0.6, 0.1, 0.55]),
    ("galleon", 3, WOOD_RED, GOLD, [0.48, 0.2, 0.55], GOLD),
]


def ship(i):
    kind, masts, hull_c, strake_c, sail_c, flag_c = SHIPS[i]
    n = len(SHIPS)
    length = 6 + 8 * i / (n - 1)  # stern to stem
    W = length * (0.34 - 0.012 * i)
    L = length - W / 2  # the hull's box; the pointed prow adds W / 2
    top = 0.55 + 0.07 * i  # freeboard: the deck's height above the waterline
    dark = mix(hull_c, [0, 0, 0], 0.3)
    # Under the hull's box a V of two planks runs down to the keel.
    vee = 26
    plank = W * 0.56
    drop = math.sin(math.radians(vee)) * plank
    kids = []
    for side, tag in ((1, "L"), (-1, "R")):
        kids.append(part(f"Bilge{tag}", "Box", [plank, 0.12, L * 0.94], dark,
                         (side * (W / 2 - math.cos(math.radians(vee)) * plank / 2), -top - drop / 2,
                          -0.05), (0, 0, side * vee)))
    kids += [
        part("Keel", "Box", [0.16, 0.3, L * 0.92], WOOD_BLACK, (0, -top - drop + 0.05, -0.05)),
        # The prow rises a little above the deck, as the stern does.
        part("Prow", "Box", [W / math.sqrt(2), 2 * top + 0.35, W / math.sqrt(2)], hull_c,
             (0, 0.17, L / 2), (0, 45, 0)),
        part("Stem", "Box", [0.14, 2 * top + 0.9, 0.3], dark,
             (0, 0.1, L / 2 + W / 2 - 0.05), (-14, 0, 0)),
        part("Transom", "Box", [W * 1.02, 2 * top + 0.5, 0.3], dark, (0, 0.25, -L / 2)),
        part("Strake", "Box", [W + 0.04, 0.14, L * 0.98], strake_c, (0, top - 0.1, 0)),
        part("Deck", "Box", [W * 0.92, 0.06, L], DECK, (0, top + 0.02, 0)),
        part("Rudder", "Box", [0.1, 2 * top + drop * 0.8, 0.4], WOOD_DARK,
             (0, -drop * 0.4, -L / 2 - 0.3)),
    ]
    for side, tag in ((1, "L"), (-1, "R")):
        kids.append(part(f"Rail{tag}", "Box", [0.08, 0.3, L * 0.98], strake_c,
                         (side * (W / 2 - 0.04), top + 0.15, 0)))
    bow_z = L / 2 + W / 2
    sprit = 1.6 + 0.3 * i
    lift = 20  # the bowsprit's rise above the horizontal
    sprit_dir = (math.sin(math.radians(lift)), math.cos(math.radians(lift)))  # (y, z)
    sprit_foot = (top + 0.3, bow_z - 0.4)
    sprit_tip = (sprit_foot[0] + sprit_dir[0] * sprit, sprit_foot[1] + sprit_dir[1] * sprit)
    kids.append(part("Bowsprit", "Cylinder", [0.12, sprit, 0.12], WOOD_DARK,
                     (0, (sprit_foot[0] + sprit_tip[0]) / 2, (sprit_foot[1] + sprit_tip[1]) / 2),
                     (90 - lift, 0, 0)))
    castle_h = 0.55 + 0.06 * i
    if i >= 2:
        aft = L * 0.26
        kids.append(part("Aftcastle", "Box", [W * 0.96, castle_h, aft], hull_c,
                         (0, top + castle_h / 2, -L / 2 + aft / 2)))
        kids.append(part("AftRail", "Box", [W * 0.98, 0.12, aft + 0.04], strake_c,
                         (0, top + castle_h + 0.06, -L / 2 + aft / 2)))
    if i >= 5:
        fore = L * 0.17
        kids.append(part("Forecastle", "Box", [W * 0.9, castle_h * 0.7, fore], hull_c,
                         (0, top + castle_h * 0.35, L / 2 - fore / 2)))
    if i >= 6:
        kids.append(part("SternLantern", "Sphere", [0.32, 0.4, 0.32], [1, 0.8, 0.35],
                         (0, top + castle_h + 0.45, -L / 2 - 0.05), glow=1.5))
        kids.append(part("Windows", "Box", [W * 0.7, 0.26, 0.32], [1, 0.78, 0.4],
                         (0, top + castle_h * 0.5, -L / 2 - 0.02), glow=0.8))
    # Masts: their feet along the deck, the main one the tallest.
    spots = {1: [0.1], 2: [0.2, -0.14], 3: [0.28, 0.0, -0.26]}[masts]
    heights = {1: [1.0], 2: [0.9, 1.0], 3: [0.86, 1.0, 0.74]}[masts]
    names = {1: ["Main"], 2: ["Fore", "Main"], 3: ["Fore", "Main", "Mizzen"]}[masts]
    mast_h = length * (0.92 - 0.025 * i)
    for k, (z, hk, tag) in enumerate(zip(spots, heights, names)):
        h = mast_h * hk
        mz = z * L
        kids.append(part(f"{tag}Mast", "Cylinder", [0.14 + 0.014 * i, h, 0.14 + 0.014 * i],
                         WOOD_DARK, (0, top + h / 2, mz)))
        square = kind not in ("sloop", "cutter", "schooner") and tag != "Mizzen"
        if square:
            sail_w = W * 1.45 * (0.9 if hk < 1 else 1.0)
            low_h = h * 0.34
            low_y = top + 1.1 + 0.05 * i + low_h / 2
            kids.append(part(f"{tag}Yard", "Cylinder", [0.1, sail_w + 0.4, 0.1], WOOD_DARK,
                             (0, low_y + low_h / 2, mz + 0.12), (0, 0, 90)))
            kids.append(part(f"{tag}Course", "Box", [sail_w, low_h, 0.08], sail_c,
                             (0, low_y, mz + 0.2)))
            if i >= 3:
                up_h = h * 0.25
                up_y = low_y + low_h / 2 + 0.2 + up_h / 2
                kids.append(part(f"{tag}Topsail", "Box", [sail_w * 0.76, up_h, 0.08], sail_c,
                                 (0, up_y, mz + 0.18)))
        else:  # fore-and-aft sail: a tall sail behind the mast with a boom under it
            s_len = L * (0.4 if masts == 1 else 0.26)
            s_h = h * 0.68
            kids.append(part(f"{tag}Boom", "Cylinder", [0.09, s_len + 0.25, 0.09], WOOD_DARK,
                             (0, top + 0.95, mz - s_len / 2), (90, 0, 0)))
            kids.append(part(f"{tag}Sail", "Box", [0.07, s_h, s_len], sail_c,
                             (0, top + 1.05 + s_h / 2, mz - s_len / 2 - 0.08)))
        kids.append(part(f"{tag}Flag", "Box", [0.04, 0.4 + 0.05 * i, 0.8 + 0.08 * i], flag_c,
                         (0, top + h + 0.1, mz - 0.45 - 0.04 * i)))
        if tag == "Main" and i >= 4:
            kids.append(part("CrowsNest", "Cylinder", [0.75, 0.32, 0.75], WOOD,
                             (0, top + h * 0.8, mz)))
    # A jib along the stay from the bowsprit's tip to high on the fore mast.
    fore_z = spots[0] * L
    head = (top + mast_h * heights[0] * 0.7, fore_z + 0.15)
    dy, dz = head[0] - sprit_tip[0], head[1] - sprit_tip[1]
    stay = math.hypot(dy, dz)
    tilt = math.degrees(math.atan2(dz, dy))  # from +y towards +z
    jib_w = stay * 0.2
    # Centred a little behind and below the stay's middle, so its front edge follows the stay.
    ny, nz = dz / stay, -dy / stay  # the stay's normal, pointing down and back
    kids.append(part("Jib", "Box", [0.06, stay * 0.82, jib_w], sail_c,
                     (0, (sprit_tip[0] + head[0]) / 2 + ny * jib_w / 2,
                      (sprit_tip[1] + head[1]) / 2 + nz * jib_w / 2), (tilt, 0, 0)))
    # Cannons through both sides under a dark band of gun ports.
    guns = [0, 0, 1, 1, 2, 3, 3, 4][i]
    if guns:
        kids.append(part("GunDeck", "Box", [W + 0.06, 0.3, L * 0.62], [0.12, 0.08, 0.06],
                         (0, top - 0.36, 0.05)))
    for g in range(guns):
        z = (g - (guns - 1) / 2) * (L * 0.5 / max(guns, 1)) + 0.05
        kids.append(part(f"Cannon{g + 1}", "Cylinder", [0.17, W + 0.8, 0.17], BLACK_STEEL,
                         (0, top - 0.36, z), (0, 0, 90)))
    if i == len(SHIPS) - 1:
        kids.append(part("Figurehead", "Sphere", [0.42, 0.55, 0.42], GOLD,
                         (0, top + 0.1, bow_z + 0.05), glow=0.3))
    r = root(f"Ship{i + 1:02d}", "Box", [W, 2 * top, L], hull_c, kids)
    header = (f"Ship model {i + 1} of {n} (shop ship index {i}): a {kind}, {length:.1f} m long, "
              f"with {masts} mast" + "s" * (masts > 1) + (f" and {2 * guns} cannons" if guns
                                                           else "") +
              ". The waterline is y = 0, the bow points along +z and the origin is the middle of "
              "the hull on the waterline.")
    return r["name"], header, r


# ---------------------------------------------------------------- crew

SKIN = [[0.96, 0.8, 0.66], [0.86, 0.64, 0.48], [0.65, 0.44, 0.3], [0.45, 0.3, 0.2],
        [0.93, 0.74, 0.6], [0.76, 0.55, 0.38]]
HAIR = [[0.1, 0.07, 0.05], [0.45, 0.28, 0.12], [0.72, 0.3, 0.1], [0.8, 0.7, 0.45],
        [0.6, 0.6, 0.6], [0.22, 0.14, 0.08]]
COATS = [[0.6, 0.1, 0.1], [0.15, 0.22, 0.5], [0.2, 0.4, 0.25], [0.45, 0.3, 0.15],
         [0.12, 0.12, 0.14], [0.5, 0.18, 0.45], [0.85, 0.6, 0.2], [0.3, 0.5, 0.6],
         [0.55, 0.55, 0.5], [0.7, 0.35, 0.15], [0.9, 0.88, 0.8], [0.25, 0.15, 0.35]]
TROUSERS = [[0.3, 0.25, 0.2], [0.15, 0.15, 0.2], [0.85, 0.82, 0.72], [0.35, 0.2, 0.12],
            [0.2, 0.3, 0.45], [0.5, 0.15, 0.12]]
HATS = ["tricorn", "bandana", "cap", "none", "tricorn", "bandana", "none", "cap", "bandana",
        "tricorn"]
BANDANAS = [[0.8, 0.1, 0.1], [0.1, 0.3, 0.7], [0.95, 0.95, 0.9], [0.2, 0.6, 0.3],
            [0.9, 0.7, 0.1]]
ITEMS = ["cutlass", "spyglass", "lantern", "hook", "none", "cutlass", "bottle", "spyglass",
         "lantern", "parrot", "hook"]
BEARDS = ["full", "none", "goatee", "none", "long", "full", "stubble"]


def pirate(i, count):
    tier = i / (count - 1)
    skin = SKIN[(i * 5) % len(SKIN)]
    hair = HAIR[(i * 7 + 1) % len(HAIR)]
    coat = COATS[(i * 5) % len(COATS)]
    shirt = [[0.95, 0.93, 0.86], [0.85, 0.8, 0.7], [0.7, 0.2, 0.2], [0.25, 0.35, 0.6],
             [0.9, 0.9, 0.9], [0.2, 0.2, 0.2]][(i * 5 + 1) % 6]
    legs_c = TROUSERS[(i * 5 + 2) % len(TROUSERS)]
    hat = "captain" if i >= count - 3 else HATS[i % len(HATS)]
    item = ITEMS[(i * 4 + i // 11) % len(ITEMS)]
    beard = BEARDS[(i * 3) % len(BEARDS)]
    patch = i % 4 == 2
    peg = i % 5 == 3
    stout = i % 3 == 1
    long_coat = i % 2 == 0 or tier > 0.6
    s = 0.96 + 0.06 * ((i * 7) % 5) / 4  # height factor around 1.75 m
    trim = GOLD if tier > 0.6 else BRASS

    def at(x, y, z):
        return (x, round(y * s, 4), z)

    w = 0.44 if stout else 0.38  # shoulders
    kids = []
    # Legs, boots (or a peg), belt.
    for side, tag in ((1, "L"), (-1, "R")):
        x = side * 0.095
        if peg and side < 0:
            kids.append(part("LegR", "Capsule", [0.16, 0.45 * s, 0.16], legs_c,
                             at(x, 0.66, 0)))
            kids.append(part("Peg", "Cylinder", [0.05, 0.5 * s, 0.05], WOOD, at(x, 0.25, 0)))
        else:
            kids.append(part(f"Leg{tag}", "Capsule", [0.16, 0.8 * s, 0.16], legs_c,
                             at(x, 0.48, 0)))
            kids.append(part(f"Boot{tag}", "Box", [0.13, 0.14, 0.24], LEATHER_BLACK,
                             at(x, 0.07, 0.04)))
    # Body.
    body_c = coat
    # A long coat reaches down over the thighs.
    low = 0.68 if long_coat else 0.89
    kids.append(part("Torso", "Box", [w, (1.45 - low) * s, 0.26 + 0.06 * stout], body_c,
                     at(0, (1.45 + low) / 2, 0)))
    # The shirt shows down the open front of the coat.
    kids.append(part("Shirt", "Box", [0.14, 0.5 * s, 0.02], shirt,
                     at(0, 1.18, 0.13 + 0.03 * stout)))
    captain = hat == "captain"
    kids.append(part("Belt", "Box", [w + 0.02, 0.09 if captain else 0.07, 0.28 + 0.06 * stout],
                     [0.72, 0.1, 0.12] if captain else LEATHER, at(0, 0.93, 0)))
    if not captain:  # a captain wears a sash and no buckle
        kids.append(part("Buckle", "Box", [0.07, 0.06, 0.02], trim,
                         at(0, 0.93, 0.15 + 0.03 * stout)))
    if tier > 0.6:
        for side, tag in ((1, "L"), (-1, "R")):
            kids.append(part(f"Epaulette{tag}", "Box", [0.12, 0.04, 0.14], trim,
                             at(side * (w / 2 - 0.02), 1.45, 0)))
    # Arms: the right arm holds the item forward, the left hangs.
    arm_c = shirt if i % 3 == 1 else coat  # some work in their shirt sleeves
    sh_y = 1.38
    kids.append(part("ArmL", "Capsule", [0.11, 0.6 * s, 0.11], arm_c,
                     at(w / 2 + 0.05, sh_y - 0.28, 0), (0, 0, 8)))
    kids.append(part("HandL", "Sphere", [0.1] * 3, skin, at(w / 2 + 0.09, sh_y - 0.6, 0)))
    # The right forearm reaches forward; upper arm hangs.
    kids.append(part("ArmR", "Capsule", [0.11, 0.34 * s, 0.11], arm_c,
                     at(-w / 2 - 0.05, sh_y - 0.15, 0)))
    kids.append(part("ForearmR", "Capsule", [0.1, 0.32 * s, 0.1], arm_c,
                     at(-w / 2 - 0.05, sh_y - 0.3, 0.13), (-75, 0, 0)))
    hand = at(-w / 2 - 0.05, sh_y - 0.33, 0.3)
    if item == "hook":
        kids.append(part("Hook", "Capsule", [0.028, 0.14, 0.028], STEEL,
                         (hand[0], hand[1] + 0.05, hand[2] + 0.01)))
        kids.append(part("HookCurl", "Capsule", [0.028, 0.1, 0.028], STEEL,
                         (hand[0], hand[1] + 0.12, hand[2] + 0.045), (70, 0, 0)))
    else:
        kids.append(part("HandR", "Sphere", [0.1] * 3, skin, hand))
    if item == "cutlass":
        blade = [0.92, 0.93, 0.95] if tier > 0.3 else STEEL
        kids += [part("CutlassBlade", "Box", [0.05, 0.6, 0.012], blade,
                      (hand[0], hand[1] + 0.36, hand[2] + 0.02), (0, 0, -6)),
                 part("CutlassGuard", "Box", [0.12, 0.025, 0.04], trim,
                      (hand[0], hand[1] + 0.06, hand[2] + 0.01))]
    elif item == "spyglass":
        kids += [part("Spyglass", "Cylinder", [0.05, 0.36, 0.05], BRASS,
                      (hand[0], hand[1] + 0.02, hand[2] + 0.1), (90, 0, 0)),
                 part("SpyglassLens", "Cylinder", [0.065, 0.08, 0.065], LEATHER,
                      (hand[0], hand[1] + 0.02, hand[2] + 0.3), (90, 0, 0))]
    elif item == "lantern":
        kids += [part("Lantern", "Box", [0.12, 0.16, 0.12], [1, 0.78, 0.3],
                      (hand[0], hand[1] - 0.14, hand[2]), glow=1.4),
                 part("LanternCap", "Box", [0.15, 0.04, 0.15], IRON,
                      (hand[0], hand[1] - 0.05, hand[2]))]
    elif item == "bottle":
        kids += [part("Bottle", "Cylinder", [0.07, 0.16, 0.07], [0.2, 0.45, 0.2],
                      (hand[0], hand[1] + 0.07, hand[2])),
                 part("BottleNeck", "Cylinder", [0.03, 0.08, 0.03], [0.2, 0.45, 0.2],
                      (hand[0], hand[1] + 0.18, hand[2]))]
    elif item == "parrot":  # on the left shoulder
        kids += [part("Parrot", "Capsule", [0.1, 0.2, 0.1], [0.1, 0.7, 0.25],
                      at(w / 2 - 0.04, 1.55, 0)),
                 part("ParrotHead", "Sphere", [0.09] * 3, [0.9, 0.15, 0.1],
                      at(w / 2 - 0.04, 1.67, 0.02)),
                 part("ParrotBeak", "Box", [0.03, 0.03, 0.05], [1, 0.8, 0.1],
                      at(w / 2 - 0.04, 1.66, 0.07))]
    # Head and face.
    head_y = 1.6
    kids.append(part("Head", "Sphere", [0.24, 0.26, 0.24], skin, at(0, head_y, 0)))
    if beard not in ("full", "long"):  # a big beard hides the nose
        kids.append(part("Nose", "Sphere", [0.05, 0.05, 0.06],
                         mix(skin, [0.6, 0.2, 0.15], 0.15), at(0, head_y - 0.01, 0.12)))
    for side, tag in ((1, "L"), (-1, "R")):
        if patch and side < 0:
            kids.append(part("EyePatch", "Box", [0.07, 0.06, 0.03], LEATHER_BLACK,
                             at(-0.05, head_y + 0.03, 0.105)))
            kids.append(part("PatchStrap", "Box", [0.25, 0.015, 0.25], LEATHER_BLACK,
                             at(0, head_y + 0.04, 0), (0, 0, -20)))
        else:
            kids.append(part(f"Eye{tag}", "Sphere", [0.035] * 3, [0.08, 0.06, 0.05],
                             at(side * 0.05, head_y + 0.03, 0.105)))
    if beard == "full":
        kids.append(part("Beard", "Sphere", [0.22, 0.18, 0.16], hair, at(0, head_y - 0.08, 0.05)))
    elif beard == "long":
        kids.append(part("Beard", "Capsule", [0.15, 0.24, 0.1], hair, at(0, head_y - 0.15, 0.08)))
    elif beard == "goatee":
        kids.append(part("Beard", "Box", [0.06, 0.08, 0.05], hair, at(0, head_y - 0.1, 0.1)))
    elif beard == "stubble":
        kids.append(part("Beard", "Sphere", [0.23, 0.14, 0.2], mix(hair, skin, 0.5),
                         at(0, head_y - 0.06, 0.03)))
    # Hats.
    crown_y = head_y + 0.1
    if hat in ("tricorn", "captain"):
        # Three upturned brims make a triangle with a corner to the front; the captain's is
        # larger, black and plumed.
        big = hat == "captain"
        hat_c = [0.07, 0.06, 0.08] if big else [[0.12, 0.1, 0.1], [0.3, 0.2, 0.12],
                                                [0.15, 0.18, 0.35]][i % 3]
        k = 1.25 if big else 1.0
        kids.append(part("HatCrown", "Cylinder", [0.25, 0.12, 0.25], hat_c,
                         at(0, crown_y + 0.04, 0)))
        for n, a in enumerate((180, 60, 300)):
            kids.append(part(f"HatBrim{n + 1}", "Box", [0.4 * k, 0.1 * k, 0.035], hat_c,
                             at(round(0.115 * k * math.sin(math.radians(a)), 4),
                                crown_y + 0.03 * k, round(0.115 * k * math.cos(math.radians(a)), 4)),
                             (0, a, 0)))
        if big:
            kids.append(part("Feather", "Capsule", [0.06, 0.34, 0.02],
                             [[0.95, 0.95, 0.95], [0.85, 0.15, 0.15], [0.2, 0.6, 0.9]][i % 3],
                             at(0.13, crown_y + 0.16, -0.06), (0, 0, -35)))
    elif hat == "bandana":
        band = BANDANAS[i % len(BANDANAS)]
        kids.append(part("Bandana", "Sphere", [0.255, 0.16, 0.255], band, at(0, crown_y - 0.02, -0.005)))
        kids.append(part("BandanaKnot", "Box", [0.05, 0.1, 0.04], band, at(0, crown_y - 0.08, -0.12),
                         (25, 0, 0)))
    elif hat == "cap":
        cap = [[0.6, 0.15, 0.12], [0.2, 0.25, 0.45], [0.3, 0.3, 0.3]][i % 3]
        kids.append(part("Cap", "Sphere", [0.25, 0.18, 0.25], cap, at(0, crown_y, 0)))
        kids.append(part("CapTop", "Sphere", [0.08] * 3, cap, at(0, crown_y + 0.09, -0.03)))
    else:
        kids.append(part("Hair", "Sphere", [0.25, 0.16, 0.25], hair, at(0, crown_y - 0.02, -0.01)))
    name = f"Pirate{i + 1:02d}"
    items = {"none": "empty-handed", "parrot": "with a parrot"}.get(item, f"holding a {item}")
    looks = [hat.replace("none", "bare-headed").replace("captain", "captain's hat")]
    if beard != "none":
        looks.append(f"{beard} beard")
    if patch:
        looks.append("eye patch")
    if peg:
        looks.append("peg leg")
    header = (f"Crew model {i + 1} of {count} (shop crew index {i}): {', '.join(looks)}, "
              f"{items}. A standing figure about 1.75 m tall, feet on y = 0, facing +z.")
    return name, header, group(name, kids)


# ---------------------------------------------------------------- ammunition


def arrow_parts(tag, x, z, lean, length, shaft_c, fletch_c, head_c, base_y):
    """One arrow standing point-down from `base_y`: shaft, fletching and nock-end; `lean` tilts
    it about z (degrees). Only the shaft and fletching are drawn, the head is hidden below."""
    dx = -math.sin(math.radians(lean))
    dy = math.cos(math.radians(lean))
    mid = (x + dx * length / 2, base_y + dy * length / 2, z)
    fl = (x + dx * (length - 0.07), base_y + dy * (length - 0.07), z)
    out = [part(f"{tag}Shaft", "Cylinder", [0.014, length, 0.014], shaft_c, mid, (0, 0, lean)),
           part(f"{tag}Fletch", "Box", [0.045, 0.11, 0.006], fletch_c, fl, (0, 45, lean)),
           part(f"{tag}Vane", "Box", [0.045, 0.11, 0.006], fletch_c, fl, (0, -45, lean))]
    if head_c is not None:
        tip = (x + dx * 0.02, base_y + dy * 0.02, z)
        out.append(part(f"{tag}Head", "Box", [0.03, 0.03, 0.008], head_c, tip, (0, 0, 45 + lean)))
    return out


def quiver():
    kids = [part("Quiver", "Cylinder", [0.16, 0.5, 0.16], LEATHER, (0, 0.25, 0)),
            part("Rim", "Cylinder", [0.175, 0.04, 0.175], LEATHER_TAN, (0, 0.49, 0)),
            part("Bottom", "Cylinder", [0.175, 0.04, 0.175], LEATHER_TAN, (0, 0.02, 0)),
            part("Strap", "Box", [0.04, 0.5, 0.19], LEATHER_BLACK, (0, 0.26, 0), (0, 0, 12))]
    spots = [(-0.03, -0.03, 6), (0.035, -0.02, -7), (0.0, 0.04, 2), (-0.04, 0.03, 11),
             (0.04, 0.035, -12)]
    for k, (x, z, lean) in enumerate(spots):
        kids += arrow_parts(f"Arrow{k + 1}", x, z, lean, 0.68 + 0.02 * (k % 2), WOOD_PALE,
                            [0.95, 0.95, 0.92] if k % 2 else [0.55, 0.65, 0.3], None, 0.08)
    return ("Arrow", "Ammunition model \"Arrow\": a leather quiver of five arrows with white and "
            "green fletching, resting on y = 0.", group("Arrow", kids))


def red_sheaf():
    kids = [part("Tie", "Cylinder", [0.1, 0.05, 0.1], [0.85, 0.7, 0.3], (0, 0.3, 0)),
            part("TieLow", "Cylinder", [0.09, 0.04, 0.09], [0.85, 0.7, 0.3], (0, 0.14, 0))]
    spots = [(0, 0, 0), (0.03, 0.02, -6), (-0.03, -0.02, 6), (0.02, -0.03, -3),
             (-0.02, 0.03, 4)]
    for k, (x, z, lean) in enumerate(spots):
        kids += arrow_parts(f"Arrow{k + 1}", x, z, lean, 0.72, WOOD_DARK, [0.9, 0.08, 0.08],
                            STEEL if k < 2 else None, 0.0)
    return ("Red Arrow", "Ammunition model \"Red Arrow\": a sheaf of five dark arrows with red "
            "fletching tied with golden cord, resting on y = 0.", group("Red Arrow", kids))


def throwing_star():
    cy = 0.13 + 0.07 / math.sqrt(2)  # the lowest point touches the floor
    c = (0, cy, 0)
    kids = [part("Hub", "Cylinder", [0.1, 0.03, 0.1], BLACK_STEEL, c, (90, 0, 0)),
            part("Hole", "Cylinder", [0.035, 0.034, 0.035], [0.05, 0.05, 0.05], c, (90, 0, 0))]
    for k in range(4):
        a = 90 * k
        dx, dy = -math.sin(math.radians(a)), math.cos(math.radians(a))
        kids.append(part(f"Blade{k + 1}", "Box", [0.06, 0.12, 0.014], STEEL,
                         (dx * 0.07, cy + dy * 0.07, 0), (0, 0, a)))
        kids.append(part(f"Point{k + 1}", "Box", [0.07, 0.07, 0.012], BRIGHT,
                         (dx * 0.13, cy + dy * 0.13, 0), (0, 0, a + 45)))
        kids.append(part(f"Edge{k + 1}", "Box", [0.04, 0.04, 0.016], STEEL,
                         (-math.sin(math.radians(a + 45)) * 0.07,
                          cy + math.cos(math.radians(a + 45)) * 0.07, 0), (0, 0, a)))
    return ("Throwing knife", "Ammunition model \"Throwing knife\": a four-pointed throwing star "
            "standing on a point on y = 0, its face towards +z.", group("Throwing knife", kids))


def bullet_box():
    kids = [part("Box", "Box", [0.36, 0.14, 0.24], WOOD, (0, 0.07, 0)),
            part("Inside", "Box", [0.32, 0.02, 0.2], WOOD_DARK, (0, 0.13, 0)),
            part("Lid", "Box", [0.38, 0.025, 0.25], WOOD_DARK, (0, 0.22, -0.16), (-60, 0, 0)),
            part("Band", "Box", [0.37, 0.03, 0.25], BRASS, (0, 0.05, 0)),
            part("Clasp", "Box", [0.04, 0.05, 0.02], BRASS, (0, 0.1, 0.125))]
    k = 0
    for row, z in enumerate((-0.05, 0.03)):
        for col in range(4):
            kids.append(part(f"Ball{k + 1}", "Sphere", [0.06] * 3, [0.38, 0.39, 0.42],
                             (-0.11 + 0.073 * col + 0.03 * row, 0.16, z)))
            k += 1
    for n in range(3):  # paper cartridges leaning on the box
        kids.append(part(f"Cartridge{n + 1}", "Cylinder", [0.035, 0.12, 0.035],
                         [0.9, 0.85, 0.7], (-0.09 + 0.09 * n, 0.06, 0.15), (80, 0, 0)))
    return ("Bullet", "Ammunition model \"Bullet\": an open wooden box of lead balls with paper "
            "cartridges before it, resting on y = 0.", group("Bullet", kids))


# ---------------------------------------------------------------- the models


def models():
    """Every model: (folder, name, header, root object)."""
    out = []
    for family, make, count in (("Sword", sword, 52), ("Axe", axe, 30), ("Mace", mace, 40),
                                ("Bow", bow, 17)):
        for i in range(count):
            out.append(("weapons",) + make(i, count))
    out.append(("weapons",) + pistol())
    out.append(("weapons",) + musket())
    for i in range(len(SHIPS)):
        out.append(("ships",) + ship(i))
    for i in range(30):
        out.append(("crew",) + pirate(i, 30))
    for make in (quiver, throwing_star, red_sheaf, bullet_box):
        out.append(("ammo",) + make())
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


def render(header, obj):
    note = header + " Written by tools/gen_item_models.py: edit the tool, not this file."
    lines = ["// " + line for line in textwrap.wrap(note, 96)]
    lines += ["{", "  \"objects\": ["]
    _object(obj, "    ", lines)
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content = pathlib.Path(args[0]) if args else ROOT / "content"
    differs = False
    for folder, name, header, obj in models():
        parts = count_parts(obj)
        if parts > MAX_PARTS[folder]:
            raise SystemExit(f"{folder}/{name}: {parts} parts, more than {MAX_PARTS[folder]}")
        out = content / "prefabs" / folder / f"{name}.json"
        textual = render(header, obj)
        if check:
            if not out.exists() or out.read_text(encoding="utf-8") != textual:
                print(f"{out} differs from what the tool writes")
                differs = True
        else:
            out.parent.mkdir(parents=True, exist_ok=True)
            out.write_text(textual, encoding="utf-8")
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
