"""Wood on the ground and by the water: a fallen log, stumps and a jetty section."""

import math

from nature_props.kit import (
    BARK, BARK_DARK, MOSS, PLANK, PLANK_DARK, WOOD_CUT, box, capsule, jitter, mix, part, prop,
    rng, with_components,
)


def fallen_log():
    """A fallen log along x with cut ends, a broken branch and moss; solid."""
    name = "FallenLog01"
    r = rng(name)
    length, radius = 4.2, 0.32
    bark = jitter(r, BARK)
    log = part("Log", "Cylinder", [radius * 2, length, radius * 2], bark, (0, radius * 0.9, 0),
               (0, 0, 90))
    with_components(log, capsule(radius, length))
    kids = [
        log,
        part("EndA", "Cylinder", [radius * 1.8, 0.02, radius * 1.8], WOOD_CUT,
             (length / 2 + 0.005, radius * 0.9, 0), (0, 0, 90)),
        part("EndB", "Cylinder", [radius * 1.8, 0.02, radius * 1.8], WOOD_CUT,
             (-length / 2 - 0.005, radius * 0.9, 0), (0, 0, 90)),
        part("Branch", "Cylinder", [0.1, 0.8, 0.1], BARK_DARK, (0.6, radius * 1.6, 0.25),
             (30, 20, 0)),
        part("Moss", "Sphere", [1.3, 0.16, 0.5], MOSS, (-0.7, radius * 1.75, 0)),
    ]
    return name, "A fallen log about 4 m long lying along x.", prop(name, kids)


def stump(i):
    """Stumps 01..02: a short cut trunk with roots; solid."""
    name = f"Stump{i + 1:02d}"
    r = rng(name)
    radius = 0.32 + 0.12 * i
    height = 0.5 + 0.15 * i
    bark = jitter(r, mix(BARK, BARK_DARK, 0.4 * i))
    body = part("Stump", "Cylinder", [radius * 2, height, radius * 2], bark, (0, height / 2, 0))
    with_components(body, capsule(radius, height + 0.01))
    kids = [body,
            part("Cut", "Cylinder", [radius * 1.85, 0.03, radius * 1.85], WOOD_CUT,
                 (0, height + 0.01, 0))]
    for k in range(3):
        yaw = 120 * k + r.uniform(-20, 20)
        a = math.radians(yaw)
        kids.append(part(f"Root{k + 1}", "Box", [0.16, 0.14, radius * 1.5], bark,
                         (math.sin(a) * radius, 0.05, math.cos(a) * radius), (-14, yaw, 0)))
    return name, "A tree stump with three roots.", prop(name, kids)


def pier():
    """A jetty section 6 m long and 2.4 m wide along +z: a deck of planks at y = 1 on four
    posts going down to y = -2 (set the origin at the water line of the sea, or at the ground),
    solid to walk on. Sections join end to end every 6 m."""
    name = "Pier01"
    r = rng(name)
    length, width, deck_y = 6.0, 2.4, 1.0
    kids = []
    planks = 8
    for k in range(planks):
        z = -length / 2 + (k + 0.5) * length / planks
        kids.append(part(f"Plank{k + 1}", "Box", [width, 0.08, length / planks - 0.04],
                         jitter(r, PLANK, 0.07), (0, deck_y, z)))
    for side in (-1, 1):
        kids.append(part(f"Beam{'L' if side < 0 else 'R'}", "Box", [0.16, 0.2, length],
                         PLANK_DARK, (side * (width / 2 - 0.15), deck_y - 0.14, 0)))
        for end in (-1, 1):
            kids.append(part(f"Post{'L' if side < 0 else 'R'}{'A' if end < 0 else 'B'}",
                             "Cylinder", [0.24, 3.3, 0.24], PLANK_DARK,
                             (side * (width / 2 - 0.15), deck_y - 1.45, end * (length / 2 - 0.3))))
    kids.append(part("Bollard", "Cylinder", [0.2, 0.5, 0.2], PLANK_DARK,
                     (width / 2 - 0.15, deck_y + 0.25, length / 2 - 0.3)))
    return name, "A wooden jetty section 6 m long along z, its deck at y = 1.", \
        prop(name, kids, [box([width, 0.1, length], (0, deck_y - 0.01, 0))])
