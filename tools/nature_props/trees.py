"""Trees standing on y = 0 with their trunk at the origin: pines, broadleaf trees, birches, a dead
tree and palms. Every tree has a capsule collider on its trunk; crowns are not solid."""

import math

from nature_props.kit import (
    BARK, BARK_BIRCH, BARK_DARK, BARK_GREY, BARK_PALM, BIRCH_LEAF, DEAD_WOOD, LEAF, LEAF_LIGHT,
    LEAF_YELLOW, PALM_LEAF, PINE, PINE_DARK, capsule, jitter, mix, part, prop, rng,
    with_components,
)


def _lean(angle, yaw, length):
    """Offset of the far end of a part of `length` leaning `angle` degrees from up towards the
    compass direction `yaw` (degrees from +z towards +x)."""
    a, y = math.radians(angle), math.radians(yaw)
    return (math.sin(a) * math.sin(y) * length, math.cos(a) * length,
            math.sin(a) * math.cos(y) * length)


def _trunk(name, radius, height, color, shape="Cylinder"):
    t = part(name, shape, [radius * 2, height, radius * 2], color, (0, height / 2, 0))
    return with_components(t, capsule(radius, height))


def pine(i):
    """Pines 01..04: a straight trunk under three stacked cones, taller and darker with i."""
    name = f"Pine{i + 1:02d}"
    r = rng(name)
    height = 7 + 1.6 * i + r.uniform(-0.4, 0.4)
    trunk_r = 0.16 + 0.03 * i
    green = jitter(r, mix(PINE, PINE_DARK, i / 3))
    kids = [_trunk("Trunk", trunk_r, height * 0.55, jitter(r, BARK_DARK))]
    tiers = 3
    for k in range(tiers):
        # Lower tiers are wider; each overlaps the one above.
        h = height * (0.46 - 0.07 * k)
        base = height * (0.2 + 0.24 * k)
        width = height * (0.42 - 0.09 * k) * r.uniform(0.92, 1.08)
        shade = mix(green, [0.45, 0.6, 0.3], 0.08 * k)
        kids.append(part(f"Crown{k + 1}", "Cone", [width, h, width], shade,
                         (0, base + h / 2, 0), (0, r.uniform(0, 360), 0)))
    return name, f"A pine about {height:.0f} m tall: a trunk under three cones.", prop(name, kids)


def broadleaf(i):
    """Broadleaf trees 01..03: a short trunk forking into a rounded crown of four leaf balls."""
    name = f"Broadleaf{i + 1:02d}"
    r = rng(name)
    height = 6 + 1.3 * i
    trunk_h = height * 0.5
    trunk_r = 0.22 + 0.05 * i
    leaf = jitter(r, [LEAF, LEAF_LIGHT, LEAF_YELLOW][i % 3], 0.05)
    bark = jitter(r, BARK)
    kids = [_trunk("Trunk", trunk_r, trunk_h, bark)]
    for k, yaw in enumerate((40 + r.uniform(-15, 15), 220 + r.uniform(-15, 15))):
        length = height * 0.3
        dx, dy, dz = _lean(35, yaw, length)
        kids.append(part(f"Bough{k + 1}", "Cylinder", [trunk_r * 1.1, length, trunk_r * 1.1],
                         bark, (dx / 2, trunk_h * 0.85 + dy / 2, dz / 2), (35, yaw, 0)))
    crown_y = trunk_h + height * 0.22
    balls = [((0, 0.12, 0), 1.0)] + [
        ((math.sin(math.radians(a)) * 0.32, -0.05 + 0.08 * n, math.cos(math.radians(a)) * 0.32),
         0.72 + 0.05 * n)
        for n, a in enumerate((r.uniform(0, 60), r.uniform(120, 180), r.uniform(240, 300)))]
    for k, ((ox, oy, oz), s) in enumerate(balls):
        d = height * 0.55 * s
        kids.append(part(f"Leaves{k + 1}", "Sphere", [d, d * 0.78, d],
                         mix(leaf, [0.1, 0.2, 0.05], 0.1 * (k % 2)),
                         (ox * height, crown_y + oy * height, oz * height)))
    return name, f"A broadleaf tree about {height:.0f} m tall with a rounded crown.", prop(name, kids)


def birch(i):
    """Birches 01..02: a slender white trunk with dark bands and a tall, light crown."""
    name = f"Birch{i + 1:02d}"
    r = rng(name)
    height = 8 + 1.5 * i
    trunk_h = height * 0.72
    trunk_r = 0.12 + 0.02 * i
    kids = [_trunk("Trunk", trunk_r, trunk_h, BARK_BIRCH)]
    for k in range(2):
        y = trunk_h * (0.25 + 0.3 * k) + r.uniform(-0.2, 0.2)
        kids.append(part(f"Band{k + 1}", "Cylinder", [trunk_r * 2.1, 0.12, trunk_r * 2.1],
                         [0.16, 0.15, 0.14], (0, y, 0)))
    leaf = jitter(r, BIRCH_LEAF, 0.05)
    for k, (ox, oy, s) in enumerate(((0, 0.78, 1.0), (0.09, 0.62, 0.8), (-0.1, 0.66, 0.75))):
        w = height * 0.32 * s
        kids.append(part(f"Leaves{k + 1}", "Sphere", [w, w * 1.5, w * 0.9],
                         mix(leaf, [0.9, 0.9, 0.5], 0.06 * k), (ox * height, oy * height, 0)))
    return name, f"A birch about {height:.0f} m tall: white bark, a light crown.", prop(name, kids)


def dead_tree():
    """A grey, leafless tree with a broken top and three bare branches."""
    name = "DeadTree01"
    r = rng(name)
    height = 6.5
    kids = [_trunk("Trunk", 0.24, height * 0.7, DEAD_WOOD),
            part("Top", "Cylinder", [0.3, height * 0.3, 0.3], BARK_GREY,
                 (0.2, height * 0.82, 0), (0, 0, -12))]
    for k, (y, angle, yaw, length) in enumerate(((0.45, 55, 30, 2.2), (0.6, 48, 160, 1.8),
                                                  (0.75, 40, 280, 1.5))):
        dx, dy, dz = _lean(angle, yaw + r.uniform(-10, 10), length)
        kids.append(part(f"Branch{k + 1}", "Cylinder", [0.12, length, 0.12], DEAD_WOOD,
                         (dx / 2, height * y + dy / 2, dz / 2), (angle, yaw, 0)))
    return name, "A dead tree: a grey trunk with a broken top and three bare branches.", \
        prop(name, kids)


def palm(i):
    """Palms 01..02: a curved trunk leaning away from the sea, fronds drooping from the top, and
    coconuts."""
    name = f"Palm{i + 1:02d}"
    r = rng(name)
    segments = 5
    seg_len = 1.45 + 0.25 * i
    kids = []
    x = y = 0.0
    angle = 4
    for k in range(segments):
        dx, dy, dz = _lean(angle, 90, seg_len)
        w = 0.36 - 0.03 * k
        seg = part(f"Trunk{k + 1}", "Cylinder", [w, seg_len * 1.06, w],
                   mix(BARK_PALM, [0.3, 0.22, 0.15], 0.12 * (k % 2)),
                   (x + dx / 2, y + dy / 2, dz / 2), (angle, 90, 0))
        if k == 0:
            with_components(seg, capsule(w / 2, seg_len * 1.06))
        kids.append(seg)
        x, y = x + dx, y + dy
        angle += 5 + 2 * i
    top = (x, y, 0)
    fronds = 7
    for k in range(fronds):
        yaw = 360 * k / fronds + r.uniform(-12, 12)
        droop = 28 + r.uniform(-8, 10)
        length = 3.2 + 0.3 * i
        fx = math.sin(math.radians(yaw)) * math.cos(math.radians(droop)) * length / 2
        fy = -math.sin(math.radians(droop)) * length / 2
        fz = math.cos(math.radians(yaw)) * math.cos(math.radians(droop)) * length / 2
        kids.append(part(f"Frond{k + 1}", "Box", [0.8, 0.05, length],
                         jitter(r, PALM_LEAF, 0.08),
                         (top[0] + fx, top[1] + 0.15 + fy, top[2] + fz), (droop, yaw, 0)))
    for k in range(3):
        a = math.radians(120 * k + 20)
        kids.append(part(f"Coconut{k + 1}", "Sphere", [0.26, 0.26, 0.26], [0.36, 0.25, 0.12],
                         (top[0] + math.sin(a) * 0.22, top[1] - 0.15, math.cos(a) * 0.22)))
    height = y + 0.5
    return name, f"A palm about {height:.0f} m tall, its trunk curving along +x.", prop(name, kids)
