"""The naval scenes' world: the sea floor and the land rising from it (one heightfield per
scene), the open sea, the sun, props on the shores, the fort or harbour, the towers, the enemy
ships' routes and the player's ship rigs.

Each level is a table (LEVELS): its islands, its props, its towers and its enemy ships with
their routes. Heights come from one function of the islands, so props stand on the ground the
collider has.
"""

import math

from naval_levels.parts import ROOT, node, part, mesh, STONE, STONE_DARK, TIMBER

# The sea floor and the land: a grid of GRID x GRID samples SPACING metres apart, its corner at
# (ORIGIN, ORIGIN).
GRID = 81
SPACING = 4.0
ORIGIN = -160.0
FLOOR = -9.0
SEA_SIZE = 1600
NEAR_SEA = 380

SAND = [0.86, 0.78, 0.56]
GRASS = [0.36, 0.56, 0.26]
TILE = [0.7, 0.32, 0.2]
PLASTER = [0.92, 0.86, 0.74]


class Island:
    """An elliptical island: centre, half-axes (m), top height (m), heading of its long axis
    (degrees) and a seed for its wavy coast."""

    def __init__(self, x, z, rx, rz, top, heading=0.0, seed=0):
        self.x, self.z, self.rx, self.rz, self.top = x, z, rx, rz, top
        self.heading, self.seed = math.radians(heading), seed

    def height(self, x, z):
        c, s = math.cos(self.heading), math.sin(self.heading)
        dx, dz = x - self.x, z - self.z
        u, v = (dx * c - dz * s) / self.rx, (dx * s + dz * c) / self.rz
        d = math.hypot(u, v)
        a = math.atan2(v, u)
        # A coast that wanders in and out, the same every run.
        d *= 1 + 0.07 * math.sin(3 * a + self.seed) + 0.04 * math.sin(7 * a + 2 * self.seed)
        t = min(1.0, max(0.0, (1.15 - d) / 0.75))
        t = t * t * (3 - 2 * t)
        # Low beaches at the water, hills in the middle.
        return FLOOR + (self.top - FLOOR) * t


def ground(islands, x, z):
    h = max([FLOOR] + [i.height(x, z) for i in islands])
    # Sink everything at the edge of the grid, so the land never ends in a cut.
    edge = min(x - ORIGIN, z - ORIGIN, ORIGIN + (GRID - 1) * SPACING - x,
               ORIGIN + (GRID - 1) * SPACING - z)
    if edge < 24:
        h = FLOOR + (h - FLOOR) * max(0.0, edge / 24)
    return h


def heights(islands):
    return [round(ground(islands, ORIGIN + ix * SPACING, ORIGIN + iz * SPACING), 2)
            for iz in range(GRID) for ix in range(GRID)]


def terrain(islands):
    """The sea floor and the land: one heightfield, tagged "Ground" (balls splash on it)."""
    return node("Land", pos=(ORIGIN, 0, ORIGIN), tag="Ground", comps=[
        {"type": "HeightfieldCollider", "fields": {"samplesX": GRID, "samplesZ": GRID,
                                                   "spacing": [SPACING, SPACING],
                                                   "heights": heights(islands)}},
        {"type": "TerrainMesh", "fields": {"sandColor": SAND, "grassColor": GRASS,
                                           "rockColor": STONE_DARK, "sandHeight": 1.3,
                                           "sandBlend": 1.2, "dryGrassHeight": 12,
                                           "rockSlope": 34}},
    ])


# The waves of the open sea: a long swell, a cross sea and a chop (amplitude m, wavelength m,
# speed m/s, heading degrees, phase degrees).
WAVES = [(0.32, 22, 3.2, 20, 0), (0.18, 11, 2.3, 75, 40), (0.07, 6.5, 1.6, -35, 110)]


def waves(scale=1.0, count=3):
    return [{"amplitude": round(a * scale, 3), "wavelength": w, "speed": s, "direction": d,
             "phase": p} for a, w, s, d, p in WAVES[:count]]


def sea():
    deep, shallow = [0.05, 0.22, 0.34, 1], [0.12, 0.42, 0.52, 1]
    return [
        # The sea round the action, fine enough for the chop; beyond it, a little lower, a
        # still sea runs out to the horizon in the same colours.
        node("Sea", comps=[{"type": "WaterSurface", "fields": {
            "size": [NEAR_SEA, NEAR_SEA], "resolution": 128, "waves": waves(),
            "deepColor": deep, "shallowColor": shallow, "crestStart": 0.62, "opacity": 0.88}}]),
        node("Open sea", pos=(0, -0.4, 0), comps=[{"type": "WaterSurface", "fields": {
            "size": [SEA_SIZE, SEA_SIZE], "resolution": 8, "waves": [],
            "deepColor": deep, "shallowColor": [0.08, 0.3, 0.42, 1], "crestStart": 0.95,
            "opacity": 1.0}}]),
        # The sea's volume below the surface: enemy balls that fall into it splash.
        node("SeaVolume", pos=(0, -5.3, 0), tag="Ground", comps=[
            {"type": "BoxCollider", "fields": {"isTrigger": True,
                                               "size": [NEAR_SEA * 2, 10, NEAR_SEA * 2]}}]),
    ]


def sun(yaw, pitch=42, color=(1.0, 0.93, 0.8)):
    return node("Sun", rot=(pitch, yaw, 0), comps=[
        {"type": "Light", "fields": {"type": "Directional", "color": list(color),
                                     "intensity": 1.2, "shadows": True}}])


def shore(islands, x, z, dx, dz, inland=1.0, dry=1.2):
    """The first point from (x, z) along (dx, dz) (a unit step) where the land is `dry` metres
    above the sea, moved `inland` metres further: where a tower on the coast stands."""
    for k in range(400):
        if ground(islands, x + dx * k, z + dz * k) > dry:
            return (round(x + dx * (k + inland), 1), round(z + dz * (k + inland), 1))
    raise ValueError(f"no shore from ({x}, {z}) along ({dx}, {dz})")


def on_ground(islands, x, z, lift=0.0):
    return (x, round(ground(islands, x, z) + lift, 2), z)


# ---------------------------------------------------------------- props


def have(prefab):
    """True when the prefab exists (the shore props come from the nature prop tool)."""
    return (ROOT / "content" / "prefabs" / f"{prefab}.json").exists()


def prop(islands, prefab, name, x, z, yaw=0, scale=None, sink=0.2):
    o = {"prefab": prefab, "name": name,
         "transform": {"position": list(on_ground(islands, x, z, -sink)),
                       "rotation": [0, yaw, 0]}}
    if scale:
        o["transform"]["scale"] = [scale] * 3
    return o


PALMS = ["world/nature/Palm01", "world/nature/Palm02"]
ROCKS = ["world/nature/ShoreRock01", "world/nature/ShoreRock02", "world/nature/Boulder01"]


def scatter(islands, centre, radius, count, seed, kind):
    """`count` palms or rocks around `centre`, kept to dry land (palms) or the waterline
    (rocks), deterministic from `seed`."""
    out = []
    names = [n for n in (PALMS if kind == "palm" else ROCKS) if have(n)]
    if not names:
        return out
    k = 0
    tries = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        a = (seed * 2.399 + tries * 2.39996) % (2 * math.pi)
        r = radius * math.sqrt(((seed * 0.618 + tries * 0.7548) % 1.0))
        x, z = centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)
        h = ground(islands, x, z)
        if kind == "palm" and not 0.6 < h < 7:
            continue
        if kind == "rock" and not -1.8 < h < 0.6:
            continue
        out.append(prop(islands, names[k % len(names)], f"{kind.title()} {len(out) + 1}",
                        round(x, 1), round(z, 1), yaw=(tries * 47) % 360,
                        scale=round(0.85 + 0.3 * ((tries * 0.37) % 1.0), 2),
                        sink=0.3 if kind == "palm" else 0.6))
        k += 1
    return out


PIER = "world/nature/Pier01"
PIER_SECTION = 6.0  # metres along its z


def pier(islands, name, x, z, dx, dz, sections):
    """A jetty of `sections` pier sections running out to sea from the shore met going from
    the sea point (x, z) towards the land along (dx, dz)."""
    if not have(PIER):
        return None
    sx, sz = shore(islands, x, z, dx, dz, inland=-1.0, dry=0.3)
    yaw = math.degrees(math.atan2(-dx, -dz))
    kids = [{"prefab": PIER, "name": f"Section {k + 1}",
             "transform": {"position": [0, 0, PIER_SECTION * (k + 0.5)]}}
            for k in range(sections)]
    return node(name, pos=(sx, 0, sz), rot=(0, round(yaw, 1), 0), children=kids)


# ---------------------------------------------------------------- fort and harbour


def fort(islands, name, x, z, yaw, size=22):
    """A square stone fort: four curtain walls with a gate to the sea, corner bastions and a
    keep, standing on the ground at (x, z)."""
    base = ground(islands, x, z) - 1
    h = 5.0
    half = size / 2
    kids = []
    for i, (wx, wz, w, d) in enumerate([(0, half, size, 1.6), (-half, 0, 1.6, size),
                                        (half, 0, 1.6, size)]):
        kids.append(node(f"Wall{i}", pos=(wx, h / 2, wz), comps=[
            *mesh("Box", [w, h, d], STONE),
            {"type": "BoxCollider", "fields": {"size": [w, h, d]}}]))
    for side in (-1, 1):
        kids.append(node(f"GateWall{side + 1}", pos=(side * (half + 2.5) / 2, h / 2, -half),
                         comps=[*mesh("Box", [half - 2.5, h, 1.6], STONE),
                                {"type": "BoxCollider", "fields": {"size": [half - 2.5, h, 1.6]}}]))
    kids.append(part("Gate", "Box", [5, 3.6, 0.5], TIMBER, pos=(0, 1.8, -half)))
    kids.append(part("Lintel", "Box", [6, 1.2, 1.8], STONE_DARK, pos=(0, h - 0.6, -half)))
    for i, (bx, bz) in enumerate([(-half, -half), (half, -half), (-half, half), (half, half)]):
        kids.append(node(f"Bastion{i}", pos=(bx, h / 2 + 0.6, bz), comps=[
            *mesh("Cylinder", [5, h + 1.2, 5], STONE_DARK),
            {"type": "BoxCollider", "fields": {"size": [4.4, h + 1.2, 4.4]}}]))
        kids.append(part(f"BastionRoof{i}", "Cylinder", [5.6, 0.5, 5.6], STONE,
                         pos=(bx, h + 1.45, bz)))
    kids.append(part("Keep", "Box", [8, 8, 8], STONE, pos=(0, 4, 2)))
    kids.append(part("KeepRoof", "Box", [9, 0.6, 9], STONE_DARK, pos=(0, 8.3, 2)))
    kids.append(part("Banner", "Box", [0.05, 1.4, 2.2], [0.08, 0.07, 0.07], pos=(0, 10.5, 1.0)))
    kids.append(part("BannerPole", "Cylinder", [0.12, 4, 0.12], TIMBER, pos=(0, 9.5, 2)))
    return node(name, pos=(x, round(base, 2), z), rot=(0, yaw, 0), children=kids)


def harbour_town(islands, name, x, z, yaw):
    """A row of warehouses and houses behind a quay."""
    base = ground(islands, x, z) - 0.5
    kids = [part("Quay", "Box", [34, 1.6, 6], STONE_DARK, pos=(0, 0.3, -5))]
    for i, (hx, w, hh, roof) in enumerate([(-12, 7, 4, TILE), (-3.5, 6, 5, [0.45, 0.3, 0.2]),
                                           (4.5, 7, 4.2, TILE), (12.5, 6, 3.6, TILE)]):
        kids.append(node(f"House{i}", pos=(hx, hh / 2 + 0.5, 2), comps=[
            *mesh("Box", [w, hh, 6], PLASTER),
            {"type": "BoxCollider", "fields": {"size": [w, hh, 6]}}]))
        kids.append(part(f"Roof{i}", "Box", [w + 0.6, 0.5, 6.8], roof, pos=(hx, hh + 0.8, 2)))
        kids.append(part(f"Door{i}", "Box", [1.2, 2.2, 0.2], TIMBER, pos=(hx, 1.6, -1.05)))
    for i in range(4):
        kids.append(part(f"Crate{i}", "Box", [1.2, 1.2, 1.2], TIMBER,
                         pos=(-10 + i * 6.5, 1.7, -5.5), rot=(0, i * 23, 0)))
    return node(name, pos=(x, round(base, 2), z), rot=(0, yaw, 0), children=kids)


def lighthouse(islands, name, x, z):
    base = ground(islands, x, z) - 0.5
    return node(name, pos=(x, round(base, 2), z), children=[
        part("Shaft", "Cylinder", [3, 12, 3], PLASTER, pos=(0, 6, 0)),
        part("Stripe", "Cylinder", [3.1, 1.5, 3.1], [0.75, 0.2, 0.16], pos=(0, 8, 0)),
        part("Lamp", "Cylinder", [2, 1.6, 2], [1, 0.9, 0.6], pos=(0, 12.8, 0),
             emission=[1, 0.85, 0.5], glow=2.0),
        part("Cap", "Cylinder", [2.6, 0.7, 2.6], [0.75, 0.2, 0.16], pos=(0, 13.9, 0)),
    ])


def ellipse_route(cx, cz, rx, rz, count=10, turn=0.0, wobble=0.0):
    """Points of a closed route round an ellipse (counter-clockwise seen from above)."""
    pts = []
    t0 = math.radians(turn)
    for i in range(count):
        a = 2 * math.pi * i / count
        r = 1 + wobble * math.sin(3 * a)
        ux, uz = rx * r * math.cos(a), rz * r * math.sin(a)
        # A gentle rise and fall along the way, so the hull pitches as it rides the swell.
        y = 0.25 * (1 if i % 2 else -1)
        pts.append([round(cx + ux * math.cos(t0) - uz * math.sin(t0), 2), y,
                    round(cz + ux * math.sin(t0) + uz * math.cos(t0), 2)])
    return pts
