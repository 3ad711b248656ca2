"""The scene "NatureShowcase": a small stretch of coast to look at the props, the terrain and
the water together. A hillside with a crag, a dirt path from the beach up to a clearing and on
into pine woods, a pond with reeds, palms and shore rocks on the beach, a jetty into the sea."""

import math

from nature_props.kit import rng

# The ground: samples 1 m apart over x -60..60, z -40..80 (the terrain object's origin is its
# south-west corner).
ORIGIN = (-60.0, 0.0, -40.0)
SAMPLES = (121, 121)
SPACING = 1.0
POND = (-18.0, 12.0)
POND_LEVEL = 0.1
PATH = [(4, -12), (3, -2), (-3, 9), (-2, 22), (7, 33), (12, 48), (8, 62)]
POND_PATH = [(-3, 9), (-10, 11.5)]
CLEARING = (-2, 22)


def _smooth(a, b, v):
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def height(x, z):
    """Ground height at world (x, z)."""
    land = (1.2 + 0.8 * math.sin(x * 0.09) * math.cos(z * 0.07) + 0.45 * math.sin(x * 0.23 + z * 0.17)
            + 9 * math.exp(-((x + 32) ** 2 + (z - 58) ** 2) / 500)
            + 5 * math.exp(-((x - 38) ** 2 + (z - 45) ** 2) / 300)
            + 7 * math.exp(-((x - 30) ** 2 + (z - 26) ** 2) / 55))
    # The pond: a hollow in a low rise, so its banks stand above the water all round.
    d2 = (x - POND[0]) ** 2 + (z - POND[1]) ** 2
    land += 1.2 * math.exp(-d2 / 120) - 3.4 * math.exp(-d2 / 22)
    shore = _smooth(-24, -6, z)
    return -3.5 + (land + 3.5) * shore


def _dist_to_path(x, z, pts):
    best = 1e9
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.hypot(x - ax - dx * t, z - az - dz * t))
    return best


def _local(p):
    return [round(p[0] - ORIGIN[0], 3), round(p[1] - ORIGIN[2], 3)]


def _place(r, count, kinds, ok, area, tries=4000, sink=0.05, spread=(0.85, 1.15)):
    """Up to `count` prefab instances of `kinds` at random spots of `area` where ok(x, z)."""
    out = []
    x0, x1, z0, z1 = area
    for _ in range(tries):
        if len(out) >= count:
            break
        x, z = r.uniform(x0, x1), r.uniform(z0, z1)
        if not ok(x, z) or any(math.hypot(x - a, z - b) < d for a, b, d in _taken):
            continue
        kind = r.choice(kinds)
        s = round(r.uniform(*spread), 2)
        _taken.append((x, z, 2.2 if kind.startswith(("Pine", "Broad", "Birch", "Palm", "Dead")) else 1.0))
        t = {"position": [round(x, 2), round(height(x, z) - sink, 2), round(z, 2)],
             "rotation": [0, round(r.uniform(0, 360), 1), 0]}
        if s != 1:
            t["scale"] = [s, s, s]
        out.append({"prefab": f"world/nature/{kind}", "transform": t})
    return out


_taken = []


def scene():
    """(header, objects) of the showcase scene."""
    _taken.clear()
    r = rng("showcase")
    nx, nz = SAMPLES
    heights = [round(height(ORIGIN[0] + i * SPACING, ORIGIN[2] + k * SPACING), 3)
               for k in range(nz) for i in range(nx)]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [14, 9, -34], "rotation": [12, -14, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "farClipPlane": 400,
                                                      "backgroundColor": [0.55, 0.72, 0.9]}}]},
        {"name": "Sun", "transform": {"rotation": [48, 25, 0]},
         "components": [{"type": "Light", "fields": {"type": "Directional",
                                                     "color": [1, 0.95, 0.84],
                                                     "intensity": 1.1, "shadows": True}}]},
        {"name": "Terrain", "transform": {"position": list(ORIGIN)},
         "components": [
             {"type": "HeightfieldCollider",
              "fields": {"samplesX": nx, "samplesZ": nz, "spacing": [SPACING, SPACING],
                         "heights": heights}},
             {"type": "TerrainMesh", "fields": {
                 "strokes": [
                     {"points": [_local(p) for p in PATH], "width": 2.8, "layer": "Path",
                      "softness": 0.5},
                     {"points": [_local(p) for p in POND_PATH], "width": 1.8, "layer": "Path",
                      "softness": 0.6}],
                 "discs": [{"center": _local(CLEARING), "radius": 6, "layer": "DryGrass",
                            "softness": 0.7},
                           {"center": _local(POND), "radius": 6, "layer": "Sand",
                            "softness": 0.6}]}}]},
        {"name": "Sea", "transform": {"position": [0, 0, -70]},
         "components": [{"type": "WaterSurface", "fields": {"size": [400, 120], "resolution": 120}}]},
        {"name": "Pond", "transform": {"position": [POND[0], POND_LEVEL, POND[1]]},
         "components": [{"type": "WaterSurface", "fields": {
             "size": [11, 11], "resolution": 24, "opacity": 0.8,
             "deepColor": [0.08, 0.24, 0.24], "shallowColor": [0.14, 0.38, 0.36],
             "waves": [{"amplitude": 0.03, "wavelength": 3, "speed": 0.6, "direction": 30},
                       {"amplitude": 0.02, "wavelength": 1.7, "speed": 0.5, "direction": 100}]}}]},
    ]

    def land(x, z, margin=2.5, low=0.9):
        return (height(x, z) > low and _dist_to_path(x, z, PATH) > margin
                and _dist_to_path(x, z, POND_PATH) > margin
                and math.hypot(x - POND[0], z - POND[1]) > 8.5
                and math.hypot(x - CLEARING[0], z - CLEARING[1]) > 5)

    props = []
    # Pier: from the beach into the sea.
    for k in range(3):
        props.append({"prefab": "world/nature/Pier01",
                      "transform": {"position": [16, 0, -11 - 6 * k]}})
    props += _place(r, 7, ["Palm01", "Palm02"], lambda x, z: 0.3 < height(x, z) < 1.4
                    and _dist_to_path(x, z, PATH) > 2.5 and abs(x - 16) > 3,
                    (-45, 45, -13, -4), sink=0.1, spread=(0.9, 1.1))
    props += _place(r, 8, ["ShoreRock01", "ShoreRock02"], lambda x, z: -0.6 < height(x, z) < 0.2
                    and abs(x - 16) > 3, (-50, 50, -16, -8), sink=0.2)
    props += _place(r, 28, ["Pine01", "Pine02", "Pine03", "Pine04"], lambda x, z: land(x, z),
                    (-58, 58, 34, 78))
    props += _place(r, 18, ["Broadleaf01", "Broadleaf02", "Broadleaf03", "Birch01", "Birch02"],
                    lambda x, z: land(x, z), (-58, 58, 0, 40))
    props += _place(r, 1, ["DeadTree01"], lambda x, z: land(x, z), (-20, 10, 25, 40))
    props += _place(r, 6, ["Boulder01", "Boulder02", "Boulder03", "RockCluster01", "RockCluster02"],
                    lambda x, z: land(x, z, 2), (-50, 50, -2, 70), sink=0.15)
    props += _place(r, 4, ["Boulder02", "Boulder03", "RockCluster01"],
                    lambda x, z: height(x, z) > 3, (20, 40, 16, 36), sink=0.2)
    props += _place(r, 22, ["Bush01", "Bush02", "Bush03", "Fern01", "Fern02"],
                    lambda x, z: land(x, z, 1.8), (-55, 55, -2, 60), sink=0.02)
    props += _place(r, 40, ["GrassTuft01", "GrassTuft02"], lambda x, z: land(x, z, 1.6),
                    (-40, 40, -4, 40), sink=0.02)
    props += _place(r, 3, ["FallenLog01", "Stump01", "Stump02"], lambda x, z: land(x, z, 2),
                    (-15, 20, 5, 35), sink=0.05, spread=(1, 1))
    # Reeds round the pond's edge.
    for k in range(7):
        a = 2 * math.pi * k / 7 + 0.3
        x, z = POND[0] + math.cos(a) * 4.4, POND[1] + math.sin(a) * 4.4
        props.append({"prefab": f"world/nature/Reeds0{1 + k % 2}",
                      "transform": {"position": [round(x, 2), round(height(x, z) - 0.1, 2),
                                                 round(z, 2)],
                                    "rotation": [0, round(a * 57.3, 1), 0]}})
    header = ("A stretch of coast to look at the nature props, the terrain and the water "
              "together: a hillside with a crag, a dirt path from the beach up to a clearing and "
              "on into pine woods, a pond with reeds, palms and shore rocks on the beach, and a "
              "jetty into the sea.")
    return header, objects + props
