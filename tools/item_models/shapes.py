"""Colours and building blocks of the item models: primitive parts, groups, and chains of
segments that bend (curved blades, bow limbs, crescent edges)."""

import math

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
