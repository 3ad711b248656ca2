"""Low plants standing on y = 0: bushes, ferns, grass tufts and reeds. None of them is solid."""

import math

from nature_props.kit import (
    BERRY, BUSH, FERN, GRASS, REED, REED_HEAD, jitter, mix, part, prop, rng,
)


def bush(i):
    """Bushes 01..03: three or four leaf balls; the third carries red berries."""
    name = f"Bush{i + 1:02d}"
    r = rng(name)
    green = jitter(r, mix(BUSH, [0.4, 0.55, 0.2], 0.3 * i))
    s = 1.1 + 0.3 * i
    kids = []
    for k, (x, z, d) in enumerate(((0, 0, 1.0), (0.45, 0.2, 0.75), (-0.4, 0.25, 0.7),
                                   (0.05, -0.4, 0.65))[: 3 + (i > 0)]):
        w = s * d
        kids.append(part(f"Leaves{k + 1}", "Sphere", [w, w * 0.8, w],
                         mix(green, [0.05, 0.12, 0.04], 0.12 * (k % 2)),
                         (x * s, w * 0.34, z * s)))
    if i == 2:
        for k in range(4):
            a = math.radians(90 * k + 30)
            kids.append(part(f"Berry{k + 1}", "Sphere", [0.12, 0.12, 0.12], BERRY,
                             (math.sin(a) * s * 0.42, s * 0.55, math.cos(a) * s * 0.42)))
    return name, "A leafy bush about a metre high.", prop(name, kids)


def fern(i):
    """Ferns 01..02: six or eight fronds arching out of one spot."""
    name = f"Fern{i + 1:02d}"
    r = rng(name)
    green = jitter(r, FERN)
    n = 6 + 2 * i
    length = 0.9 + 0.3 * i
    kids = []
    for k in range(n):
        yaw = 360 * k / n + r.uniform(-10, 10)
        lift = -(35 + r.uniform(-8, 8))  # pointing up and out
        cx = math.sin(math.radians(yaw)) * math.cos(math.radians(lift)) * length / 2
        cy = -math.sin(math.radians(lift)) * length / 2
        cz = math.cos(math.radians(yaw)) * math.cos(math.radians(lift)) * length / 2
        kids.append(part(f"Frond{k + 1}", "Box", [0.26, 0.03, length],
                         mix(green, [0.6, 0.7, 0.3], 0.1 * (k % 3)), (cx, cy + 0.02, cz),
                         (lift, yaw, 0)))
    return name, "A fern of arching fronds, knee-high.", prop(name, kids)


def grass_tuft(i):
    """Grass tufts 01..02: a handful of thin blades."""
    name = f"GrassTuft{i + 1:02d}"
    r = rng(name)
    kids = []
    for k in range(5 + i):
        h = r.uniform(0.35, 0.6)
        yaw, tilt = r.uniform(0, 360), r.uniform(8, 22)
        off = math.radians(tilt)
        kids.append(part(f"Blade{k + 1}", "Box", [0.06, h, 0.02],
                         jitter(r, mix(GRASS, [0.7, 0.7, 0.35], 0.25 * i), 0.1),
                         (math.sin(math.radians(yaw)) * math.sin(off) * h / 2, h / 2 * math.cos(off),
                          math.cos(math.radians(yaw)) * math.sin(off) * h / 2), (tilt, yaw, 0)))
    return name, "A tuft of grass blades.", prop(name, kids)


def reeds(i):
    """Reeds 01..02: tall stalks for pond edges, some with brown heads."""
    name = f"Reeds{i + 1:02d}"
    r = rng(name)
    kids = []
    for k in range(6 + 2 * i):
        h = r.uniform(1.2, 1.9)
        x, z = r.uniform(-0.5, 0.5), r.uniform(-0.5, 0.5)
        tilt, yaw = r.uniform(0, 8), r.uniform(0, 360)
        kids.append(part(f"Stalk{k + 1}", "Cylinder", [0.04, h, 0.04], jitter(r, REED, 0.1),
                         (x, h / 2, z), (tilt, yaw, 0)))
        if k % 2 == 0:
            kids.append(part(f"Head{k + 1}", "Capsule", [0.09, 0.3, 0.09], REED_HEAD,
                             (x + math.sin(math.radians(yaw)) * math.sin(math.radians(tilt)) * h,
                              h * 0.98, z + math.cos(math.radians(yaw)) * math.sin(math.radians(tilt)) * h),
                             (tilt, yaw, 0)))
    return name, "A clump of reeds for the edge of a pond.", prop(name, kids)
