"""Palette and helpers of the nature props: colliders hung on parts, seeded variation, and the
rounding every file uses. The primitive parts themselves come from item_models.shapes."""

import random

from item_models.shapes import mix, part  # noqa: F401  (re-exported for the families)

# ---------------------------------------------------------------- palette

BARK = [0.4, 0.27, 0.16]
BARK_DARK = [0.27, 0.18, 0.11]
BARK_GREY = [0.46, 0.42, 0.38]
BARK_BIRCH = [0.9, 0.88, 0.82]
BARK_PALM = [0.58, 0.45, 0.3]
DEAD_WOOD = [0.52, 0.47, 0.4]
WOOD_CUT = [0.78, 0.63, 0.42]
PLANK = [0.6, 0.45, 0.3]
PLANK_DARK = [0.38, 0.27, 0.17]

PINE = [0.16, 0.36, 0.2]
PINE_DARK = [0.11, 0.27, 0.16]
LEAF = [0.3, 0.52, 0.2]
LEAF_LIGHT = [0.45, 0.63, 0.24]
LEAF_YELLOW = [0.62, 0.66, 0.24]
BIRCH_LEAF = [0.52, 0.7, 0.3]
PALM_LEAF = [0.28, 0.56, 0.22]
BUSH = [0.25, 0.45, 0.18]
FERN = [0.3, 0.55, 0.22]
GRASS = [0.45, 0.62, 0.26]
REED = [0.56, 0.6, 0.3]
REED_HEAD = [0.42, 0.28, 0.16]
BERRY = [0.75, 0.12, 0.15]

ROCK = [0.52, 0.5, 0.47]
ROCK_DARK = [0.38, 0.37, 0.36]
ROCK_WARM = [0.58, 0.53, 0.46]
ROCK_WET = [0.3, 0.31, 0.32]
MOSS = [0.33, 0.45, 0.2]


def rng(name):
    """A random source seeded by a prop's name, so every prop is the same on every run."""
    return random.Random("ridgeblade-nature-" + name)


def jitter(r, color, amount=0.06):
    """`color` a little lighter or darker, and a little warmer or cooler."""
    k = 1 + r.uniform(-amount, amount)
    warm = r.uniform(-amount, amount) * 0.5
    return [min(1, max(0, color[0] * k + warm)), min(1, max(0, color[1] * k)),
            min(1, max(0, color[2] * k - warm))]


def r3(v):
    return [round(x, 3) for x in v]


def with_components(o, *components):
    """Adds components (colliders) after a part's mesh and renderer."""
    o["components"] = o["components"] + list(components)
    return o


def capsule(radius, height, center=(0, 0, 0), direction=1):
    return {"type": "CapsuleCollider",
            "fields": {"center": r3(center), "radius": round(radius, 3),
                       "height": round(height, 3), "direction": direction}}


def box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"center": r3(center), "size": r3(size)}}


def sphere(radius, center=(0, 0, 0)):
    return {"type": "SphereCollider", "fields": {"center": r3(center), "radius": round(radius, 3)}}


def prop(name, children, components=None):
    """A prop's root: an empty object standing on the ground at its origin."""
    o = {"name": name}
    if components:
        o["components"] = components
    o["children"] = children
    return o
