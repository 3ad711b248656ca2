"""The forest valley's plan (its named points, path, pond, ridge and colours), its ground (one
height function every piece stands on) and the building blocks its pieces are made of; used by
tools/gen_level_les.py, which assembles the scene from them."""

import math

from scene_nodes import node as obj
from surfaces import surface

# ---------------------------------------------------------------- the plan

SEED = 23
SIZE = 150.0  # metres, square
SPACING = 1.5  # metres between height samples
SAMPLES = int(SIZE / SPACING) + 1
ORIGIN = (-SIZE / 2, -SIZE / 2)  # world x, z of the heightfield's first sample
FLOOR = 2.0  # metres: the valley floor's mean height

# Named points of the path, south to north (world x, z).
POINTS = {
    "start": (0.0, -58.0),
    "meadow": (-4.0, -45.0),
    "log hop": (-4.0, -32.0),
    "stone steps": (1.0, -21.0),
    "beam south": (4.0, -5.0),
    "beam north": (4.0, 7.0),
    "crate cut": (0.0, 22.0),
    "lever yard": (0.0, 34.0),
    "gate": (0.0, 43.0),
    "shop glade": (-3.0, 51.0),
    "map stone": (2.0, 56.0),
    "exit": (0.0, 63.0),
}
PATH = [POINTS[n] for n in ("start", "meadow", "log hop", "stone steps", "beam south",
                            "beam north", "crate cut", "lever yard", "gate", "shop glade",
                            "map stone", "exit")]
PATH_WIDTH = 3.2
# Side paths: to the pond's shore and into the shop glade.
SIDE_PATHS = [[(3.0, -14.0), (12.0, -12.0), (18.0, -10.0)],
              [(-3.0, 51.0), (-8.0, 51.5)]]

POND = (28.0, -6.0)  # centre, world x, z
POND_RADIUS = 12.0
RIDGE_Z = 43.0  # the ridge across the valley, with the gate in its notch
GATE_HALF_GAP = 4.0
STREAM_DEPTH = 2.6

# Sun, light and the look of the ground.
SUN_ROTATION = [50, 35, 0]
GRASS = [0.33, 0.55, 0.2, 1]
TRUNK = [0.42, 0.29, 0.17]
BARK_DARK = [0.3, 0.2, 0.12]
STONE = [0.55, 0.53, 0.5]
WOOD = [0.62, 0.45, 0.26]
PLANK = [0.55, 0.38, 0.2]
# The surface each colour above is painted with (tools/surfaces.py), with a tint over the
# texture's own colours; other colours stay plain. Solids stand still and tile their maps in
# world space; the rest (crates, door leaves, props that move) carry theirs on their own uv.
SURFACE_OF = {
    tuple(TRUNK): ("bark", (1, 1, 1)),
    tuple(BARK_DARK): ("bark", (0.72, 0.68, 0.66)),
    tuple(STONE): ("rock", (1, 1, 1)),
    tuple(WOOD): ("planks", (1, 0.96, 0.9)),
    tuple(PLANK): ("planks", (0.9, 0.84, 0.78)),
    (0.35, 0.35, 0.38): ("metal", (0.5, 0.5, 0.54)),
    (0.8, 0.82, 0.86): ("metal", (0.8, 0.82, 0.86)),
    (0.72, 0.2, 0.14): ("cloth", (0.78, 0.22, 0.16)),
}


# ---------------------------------------------------------------- the ground


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def _segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)
    t = min(1.0, max(0.0, t))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(p[0] - cx, p[1] - cz), (cx, cz)


def path_distance(x, z):
    """Distance from (x, z) to the nearest path, and the nearest point on it."""
    best, near = 1e9, (x, z)
    for line in [PATH] + SIDE_PATHS:
        for a, b in zip(line, line[1:]):
            d, c = _segment_distance((x, z), a, b)
            if d < best:
                best, near = d, c
    return best, near


def stream_z(x):
    """The dry stream bed's centre line: it winds from the west towards the pond."""
    return 1.0 + 2.0 * math.sin((x - 4.0) / 9.0)


def ridge_z(x):
    """The ridge's crest line: it bends a little either side of the gate."""
    return RIDGE_Z + 2.5 * math.sin(x / 13.0) * smoothstep(6.0, 20.0, abs(x))


def rolling(x, z):
    """The broad swell of the valley floor."""
    return FLOOR + 0.8 * math.sin(x / 23.0 + 0.4) + 0.6 * math.cos(z / 19.0)


def ground(x, z):
    """Height of the ground (world metres) at world (x, z): rolling floor, hills at the rim and
    in the woods, the path laid flat into it, the ridge with its gate notch, the stream bed and
    the pond."""
    h = rolling(x, z)
    h += 0.35 * math.sin(x / 5.3 + 1.1) * math.cos(z / 6.1) + 0.25 * math.sin((x - z) / 7.7)
    # The rim: a rounded square of hills with bays and spurs, rising to the valley's edge.
    rim = (abs(x) ** 4 + abs(z) ** 4) ** 0.25 + 4.0 * math.sin(math.atan2(z, x) * 5 + 0.7)
    h += 11.0 * smoothstep(54.0, 76.0, rim)
    for hx, hz, height, radius in HILLOCKS:
        h += height * math.exp(-((x - hx) ** 2 + (z - hz) ** 2) / (radius * radius))
    # The path and the clearings on it: laid into the swell, without the bumps, fading out
    # into the ground beside them.
    d, (px, pz) = path_distance(x, z)
    flat = 1.0 - smoothstep(PATH_WIDTH / 2 + 0.5, PATH_WIDTH / 2 + 5, d)
    for name, radius in CLEARINGS:
        cx, cz = POINTS[name]
        inside = 1.0 - smoothstep(radius, radius + 6, math.hypot(x - cx, z - cz))
        if inside > flat:
            flat, px, pz = inside, cx, cz
    h += (rolling(px, pz) - h) * flat
    # The ridge across the valley, cut open at the gate.
    notch = smoothstep(GATE_HALF_GAP, GATE_HALF_GAP + 5.0, abs(x - POINTS["gate"][0]))
    crest = 6.0 + 1.5 * math.sin(x / 7.0)
    fade = 1 - smoothstep(60, 72, abs(x))
    h += crest * math.exp(-((z - ridge_z(x)) / 3.2) ** 2) * notch * fade
    # The dry stream bed, from the western woods towards the pond, running out before its shore
    # (so the pond's water stays inside its banks).
    depth = STREAM_DEPTH * smoothstep(-48.0, -36.0, x) * (1.0 - smoothstep(5.0, 13.0, x))
    h -= depth * (1.0 - smoothstep(1.8, 4.6, abs(z - stream_z(x))))
    r = math.hypot(x - POND[0], z - POND[1])
    h -= 3.4 * (1.0 - smoothstep(POND_RADIUS * 0.45, POND_RADIUS * 1.1, r))
    return h


# Level ground around named points of the path: point, radius in metres.
CLEARINGS = [("start", 7.0), ("lever yard", 7.0), ("shop glade", 6.0), ("exit", 5.0)]

# Wooded mounds: world x, z, height, radius. Two of them flank the crate cut.
HILLOCKS = [
    (-22.0, -40.0, 3.0, 9.0), (24.0, -44.0, 2.5, 10.0), (-30.0, 10.0, 3.5, 11.0),
    (-9.5, 22.0, 3.2, 6.0), (9.0, 22.0, 3.2, 6.0), (26.0, 24.0, 4.0, 10.0),
    (-24.0, 58.0, 3.0, 10.0), (24.0, 60.0, 3.5, 9.0),
]


def heights():
    """The heightfield's samples, row by row (z outer, x inner), in the object's local heights."""
    out = []
    for iz in range(SAMPLES):
        for ix in range(SAMPLES):
            out.append(round(ground(ORIGIN[0] + ix * SPACING, ORIGIN[1] + iz * SPACING), 2))
    return out


def at(name, dy=0.0):
    """The world position of a named point of the plan, on the ground (plus `dy`)."""
    x, z = POINTS[name] if isinstance(name, str) else name
    return [x, round(ground(x, z) + dy, 3), z]


def on_ground(x, z, dy=0.0):
    return [round(x, 3), round(ground(x, z) + dy, 3), round(z, 3)]


def local(p):
    """World x, z to the terrain object's local x, z."""
    return [round(p[0] - ORIGIN[0], 2), round(p[1] - ORIGIN[1], 2)]


# ---------------------------------------------------------------- building blocks


def mesh(shape, size, color, world_uv=False, **renderer):
    fields = {"color": [round(c, 3) for c in color]}
    if tuple(color) in SURFACE_OF:
        name, tint = SURFACE_OF[tuple(color)]
        fields = surface(name, tint, mesh_uv=not world_uv)
    fields.update(renderer)
    size = [round(s, 3) for s in size]
    return [{"type": "MeshFilter", "fields": {"shape": shape, "size": size}},
            {"type": "MeshRenderer", "fields": fields}]


def box_collider(size, center=None, trigger=False):
    fields = {"size": [round(s, 3) for s in size]}
    if center is not None:
        fields["center"] = [round(c, 3) for c in center]
    if trigger:
        fields["isTrigger"] = True
    return {"type": "BoxCollider", "fields": fields}


def trigger(name, pos, size, tag=None, rot=None):
    """An invisible trigger volume standing on the ground at `pos` (its base)."""
    return obj(name, [box_collider(size, [0, size[1] / 2, 0], trigger=True)], pos=pos, rot=rot,
               tag=tag)


def solid(name, pos, size, color, rot=None, shape="Box", layer=None, children=None):
    """A visible solid block centred at `pos`."""
    return obj(name, mesh(shape, size, color, world_uv=True) + [box_collider(size)], children,
               pos=pos, rot=rot, layer=layer)
