#!/usr/bin/env python3
"""Writes content/scenes/1_les.json: the forest valley of the main campaign, the scene of its
level numbers 1-7, played with the integrated hero.

The valley is 150 m square, walled by wooded hills. A dirt path runs from the start clearing in
the south to the exit arch in the north, and on the way it asks the hero for each thing he can
do on foot:

    start clearing   the hero, a sign to read, a meal
    meadow           open ground to walk and run on, a star, gold
    log hop          a fallen trunk across the path to jump over
    stone steps      two flat boulders to jump onto, a star on the higher one
    beam crossing    a balance beam (layer 23) over a dry stream bed, a star above its middle
    crate cut        two crates close a pass between rock outcrops: push one out of the pass
    lever gate       a ridge crosses the valley; its gate opens once both levers are pulled
    shop glade       the sword merchant's stall (shop trigger)
    map stone        the stone that opens the valley map (map marker volume)
    exit arch        the level's exit volume

A pond lies east of the beam, where the dry stream bed runs out. Trees, rocks, bushes, logs,
grass and reeds are strewn by a seeded scatter that keeps clear of the path, the pond and the
places above. The stars ("HVEZDA"), pickups (tagged "Takes"), the shop trigger, the map marker
("MAPA ...") and the exit ("EndGame ...") carry the names the hero and the level controller
react to; until their handling is built they are only there to be seen.

The level is assembled from named pieces (functions below) placed at named points of PATH; the
ground is a heightfield whose heights come from one function (`ground`, in tools/les_plan.py with
the plan and the building blocks), so every piece stands on the ground it is placed on. The
scatter draws from the nature kit (content/prefabs/world/nature/, written by
tools/gen_nature_props.py): rerun this tool when the kit changes.

Usage:  gen_level_les.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import math
import random
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402
from scene_nodes import node as obj, prefab  # noqa: E402

# The plan, the ground and the building blocks (tools/les_plan.py).
from les_plan import (  # noqa: E402
    SEED, SIZE, SPACING, SAMPLES, ORIGIN, FLOOR, POINTS, PATH, PATH_WIDTH, SIDE_PATHS, POND,
    POND_RADIUS, SUN_ROTATION, GRASS, TRUNK, BARK_DARK, STONE, WOOD, PLANK, path_distance,
    stream_z, ridge_z, ground, heights, at, on_ground, local, mesh, box_collider, trigger, solid,
)

ROOT = content_files.ROOT
SCENE = "1_les"

NATURE = sorted(p.stem for p in (ROOT / "content" / "prefabs" / "world" / "nature").glob("*.json"))


# ---------------------------------------------------------------- scenery


def sun():
    return obj("Sun", [{"type": "Light", "fields": {"type": "Directional",
                                                    "color": [1, 0.93, 0.8], "intensity": 1.15,
                                                    "shadows": True}}], rot=SUN_ROTATION)


def terrain():
    """The valley floor: the heightfield the hero stands on, drawn with its paths painted on."""
    strokes = [{"points": [local(p) for p in PATH], "width": PATH_WIDTH, "layer": "Path",
                "softness": 0.45}]
    strokes += [{"points": [local(p) for p in line], "width": 2.2, "layer": "Path",
                 "softness": 0.5} for line in SIDE_PATHS]
    # The stream bed's pebbles and sand.
    bed = [[x, stream_z(x)] for x in range(-42, 14, 4)]
    strokes.append({"points": [local(p) for p in bed], "width": 3.0, "layer": "Sand",
                    "softness": 0.8})
    discs = [
        {"center": local(POINTS["start"]), "radius": 6.0, "layer": "Path", "softness": 0.6},
        {"center": local(POINTS["lever yard"]), "radius": 7.0, "layer": "DryGrass",
         "softness": 0.7},
        {"center": local(POINTS["shop glade"]), "radius": 5.5, "layer": "Path",
         "softness": 0.7},
        {"center": local(POINTS["exit"]), "radius": 5.0, "layer": "Path", "softness": 0.6},
        {"center": local(POND), "radius": POND_RADIUS * 1.05, "layer": "Sand",
         "softness": 0.35},
    ]
    comps = [{"type": "HeightfieldCollider", "fields": {
        "samplesX": SAMPLES, "samplesZ": SAMPLES, "spacing": [SPACING, SPACING],
        "heights": heights()}}]
    comps.append({"type": "TerrainMesh", "fields": {
        "grassColor": GRASS, "rockSlope": 34, "sandHeight": 0.2, "dryGrassHeight": 11,
        "variation": 0.6, "variationScale": 20, "seed": SEED, "strokes": strokes,
        "discs": discs}})
    return obj("Terrain", comps, pos=[ORIGIN[0], 0, ORIGIN[1]])


def water_level():
    """The pond's still level: half a metre below the valley floor."""
    return round(FLOOR - 0.5, 2)


def pond():
    """The pond east of the beam, with the trigger volume the hero's swimming answers to."""
    y = water_level()
    size = round(POND_RADIUS * 2.3, 2)
    comps = [{"type": "WaterSurface", "fields": {
        "size": [size, size], "resolution": 48,
        "waves": [{"amplitude": 0.04, "wavelength": 4.0, "speed": 0.7, "direction": 30},
                  {"amplitude": 0.025, "wavelength": 2.3, "speed": 0.5, "direction": -50}],
        "deepColor": [0.07, 0.22, 0.26, 1], "shallowColor": [0.16, 0.4, 0.38, 1],
        "opacity": 0.85}}]
    return [
        obj("Pond", comps, pos=[POND[0], y, POND[1]]),
        # Inside the shore (its corners reach the pond's rim, not the dry bank), its top a
        # little above the still level, so wading in counts as entering the water.
        obj("WaterTrigger", [box_collider([POND_RADIUS * 1.4, 3.0, POND_RADIUS * 1.4],
                                          [0, -1.3, 0], trigger=True)],
            pos=[POND[0], y, POND[1]]),
    ]


def bounds():
    """Invisible walls at the rim of the valley, beyond the hill tops."""
    half, high = SIZE / 2, 40.0
    walls = []
    for name, pos, size in [("north", [0, 15, half], [SIZE, high, 1]),
                            ("south", [0, 15, -half], [SIZE, high, 1]),
                            ("east", [half, 15, 0], [1, high, SIZE]),
                            ("west", [-half, 15, 0], [1, high, SIZE])]:
        walls.append(obj(f"Valley edge {name}", [box_collider(size)], pos=pos))
    return walls


# ---------------------------------------------------------------- nature

# Props of the nature kit by kind: prefab names under content/prefabs/world/nature/ that start
# with one of the words.
KIT_WORDS = {
    "tree": ("Pine", "Broadleaf", "Birch"),
    "rock": ("Boulder", "RockCluster"),
    "bush": ("Bush", "Fern"),
    "log": ("FallenLog", "Stump"),
    "grass": ("GrassTuft",),
    "reeds": ("Reeds",),
}
KINDS = {kind: [n for n in NATURE if n.startswith(words)] for kind, words in KIT_WORDS.items()}


def prop(kind, index, x, z, rng, dy=0.0):
    """One nature prop standing on the ground at (x, z), turned and sized by `rng`."""
    yaw = rng.uniform(0, 360)
    scale = rng.uniform(0.85, 1.25)
    kit = KINDS[kind][rng.randrange(len(KINDS[kind]))]
    return prefab(f"world/nature/{kit}", pos=on_ground(x, z, dy), rot=[0, yaw, 0],
                  scale=[scale] * 3, rename=f"{kind.capitalize()} {index}")


# Places the scatter keeps clear of: world x, z, radius.
KEEP_CLEAR = [
    (*POINTS["start"], 8.0), (*POINTS["stone steps"], 7.0), (*POINTS["crate cut"], 5.0),
    (*POINTS["lever yard"], 9.0), (*POINTS["gate"], 7.0), (*POINTS["shop glade"], 7.0),
    (*POINTS["map stone"], 5.0), (*POINTS["exit"], 7.0), (4.0, 1.0, 9.0),
]


def clear_of_plan(x, z, margin):
    if path_distance(x, z)[0] < PATH_WIDTH / 2 + margin:
        return False
    if math.hypot(x - POND[0], z - POND[1]) < POND_RADIUS * 1.15 + margin * 0.5:
        return False
    if -46 < x < 14 and abs(z - stream_z(x)) < 4.5 + margin * 0.3:
        return False
    if abs(z - ridge_z(x)) < 3.0 and abs(x) < 12:
        return False
    return all(math.hypot(x - cx, z - cz) > r for cx, cz, r in KEEP_CLEAR)


def scatter(kind, count, spacing, margin, rng, inner=70.0):
    """`count` props of `kind` at least `spacing` apart, clear of the plan by `margin`."""
    placed, tries = [], 0
    while len(placed) < count and tries < count * 60:
        tries += 1
        x, z = rng.uniform(-inner, inner), rng.uniform(-inner, inner)
        if not clear_of_plan(x, z, margin):
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < spacing * spacing for px, pz in placed):
            continue
        placed.append((x, z))
    return [prop(kind, i, x, z, rng) for i, (x, z) in enumerate(placed)]


# Short cuts players take between the path's bends (world x, z, radius in metres): no boulder
# of the scatter lies on them, so cutting the corner never turns into an accidental vault.
SHORT_CUTS = [(10.6, 8.1, 2.0)]  # from the stream bed's dry end west to the crate cut


def off_short_cuts(props):
    def on_cut(o):
        x, _, z = o["transform"]["position"]
        return any((x - cx) ** 2 + (z - cz) ** 2 < r * r for cx, cz, r in SHORT_CUTS)
    return [o for o in props if not on_cut(o)]


def forest(rng):
    """The woods: trees thick on the slopes, rocks, bushes along the path's edges, a few logs,
    tufts of grass in the open and reeds round the pond."""
    objects = scatter("tree", 170, 4.6, 4.0, rng)
    objects += off_short_cuts(scatter("rock", 45, 6.0, 2.5, rng))
    objects += scatter("bush", 90, 3.0, 1.2, rng, inner=60.0)
    objects += scatter("log", 12, 12.0, 3.0, rng, inner=55.0)
    objects += scatter("grass", 160, 1.5, 0.4, rng, inner=55.0)
    reeds = []
    for i in range(16):
        angle = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / 16
        r = POND_RADIUS * rng.uniform(0.82, 0.98)
        reeds.append(prop("reeds", i, POND[0] + r * math.cos(angle), POND[1] + r * math.sin(angle),
                          rng, dy=-0.1))
    return [obj("Forest", None, objects), obj("Pond reeds", None, reeds)]


# ---------------------------------------------------------------- the path's pieces
# (Each returns a list of objects. Pieces marked "later" carry the names and tags the hero and
# the level controller react to, so that a later change only adds behaviour: stars, the map
# marker, pickups and the exit do nothing until their handling exists. The shop stall offers the
# shop already.)


def start_clearing():
    x, z = POINTS["start"]
    return [
        prefab("world/Sign", pos=on_ground(x + 2.6, z + 2.0), rot=[0, -20, 0], rename="Text",
               overrides=[{"component": "SkriptNaText", "fields": {"texxt":
                   "Follow the path north: jump the fallen trunk, cross the beam, push a crate "
                   "out of the pass and pull both levers to open the gate in the ridge."}}]),
        prefab("world/Food", pos=on_ground(x - 1.5, z + 6.0)),  # later: pickups
    ]


def meadow():
    x, z = POINTS["meadow"]
    return [
        star(on_ground(x + 1.0, z + 2.0, 1.0)),
        prefab("world/Gold", pos=on_ground(x - 0.8, z + 8.0)),
        prefab("world/Gold", pos=on_ground(x + 0.9, z - 6.0)),
    ]


def star(pos):
    """A star pickup ("HVEZDA"; later: counted by the hero)."""
    return obj("HVEZDA", mesh("Sphere", [0.45, 0.45, 0.45], [1, 0.85, 0.1],
                              emission=[0.9, 0.7, 0.1], emissionIntensity=1.4) +
               [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.8}}],
               pos=pos)


def log_hop():
    """A fallen trunk across the path: too long to walk round, low enough to jump."""
    x, z = POINTS["log hop"]
    length = 7.0
    y = ground(x, z)
    return [obj("Fallen trunk", [box_collider([length, 0.55, 0.55], [0, 0.27, 0])], [
        obj("Bark", mesh("Cylinder", [0.55, length, 0.55], BARK_DARK), pos=[0, 0.27, 0],
            rot=[0, 0, 90]),
        obj("Root plate", mesh("Cylinder", [1.6, 0.3, 1.6], TRUNK), pos=[length / 2, 0.6, 0],
            rot=[0, 0, 90]),
    ], pos=[x, y, z], rot=[0, 8, 0])]


def stone_steps():
    """Two flat boulders beside the path, 0.6 m and 1.15 m high, a star on the higher."""
    x, z = POINTS["stone steps"]
    low = (x + 3.2, z)
    high = (x + 5.6, z + 1.6)
    out = []
    for name, (sx, sz), top, size in [("Step stone low", low, 0.6, [2.2, 2.2]),
                                      ("Step stone high", high, 1.15, [2.4, 2.6])]:
        base = min(ground(sx + dx, sz + dz) for dx in (-1.2, 1.2) for dz in (-1.2, 1.2))
        height = top + ground(sx, sz) - base + 0.3
        out.append(solid(name, [sx, base - 0.3 + height / 2, sz], [size[0], height, size[1]],
                         STONE, rot=[0, 12, 0]))
    out.append(star([high[0], ground(*high) + 1.15 + 1.0, high[1]]))
    return out


def balance_beam():
    """A squared log on layer 23 over the dry stream bed, end stones under both ends, and a star
    above its middle."""
    (sx, sz), (nx, nz) = POINTS["beam south"], POINTS["beam north"]
    ys, yn = ground(sx, sz), ground(nx, nz)
    length = math.hypot(nx - sx, nz - sz) + 1.0
    pitch = -math.degrees(math.atan2(yn - ys, nz - sz))
    mid = [(sx + nx) / 2, (ys + yn) / 2 + 0.15, (sz + nz) / 2]
    out = [obj("Balance beam", mesh("Box", [0.35, 0.3, length], WOOD) +
               [box_collider([0.35, 0.3, length])], pos=mid, rot=[pitch, 0, 0], layer=23)]
    for name, (x, z) in [("Beam stone south", (sx, sz - 0.4)),
                         ("Beam stone north", (nx, nz + 0.4))]:
        out.append(obj(name, mesh("Sphere", [1.1, 0.5, 0.9], STONE), pos=on_ground(x, z, 0.05)))
    out.append(star([mid[0], mid[1] + 1.1, mid[2]]))
    return out


def crate(name, pos):
    """A pushable crate: tagged "Push" on layer 13, a body, a solid box and a trigger box 0.8 m
    larger that tells the hero it is in reach. Taller than the hero's highest vault probe
    (1.8 m), so a running hero stops at it instead of vaulting over the pass."""
    s = 1.2
    tall = 2.1
    return obj(name, [
        # Heavy, so bumping into it barely moves it: the push button is the way to move it.
        # Upright on the sloping path, so its face stands plumb for the hero's wall probes.
        {"type": "Rigidbody", "fields": {"mass": 150, "drag": 4, "angularDrag": 4,
                                         "constraints": 80}},  # no tipping (x, z)
        box_collider([s, tall, s], [0, tall / 2, 0]),
        box_collider([s + 0.8, tall + 0.8, s + 0.8], [0, tall / 2, 0], trigger=True),
    ], [
        obj("Boards", mesh("Box", [s, tall, s], PLANK), pos=[0, tall / 2, 0]),
        obj("Band middle", mesh("Box", [s + 0.04, 0.12, s + 0.04], BARK_DARK),
            pos=[0, tall / 2, 0]),
        obj("Band top", mesh("Box", [s + 0.04, 0.12, s + 0.04], BARK_DARK),
            pos=[0, tall - 0.12, 0]),
        obj("Band bottom", mesh("Box", [s + 0.04, 0.12, s + 0.04], BARK_DARK), pos=[0, 0.12, 0]),
    ], pos=pos, tag="Push", layer=13)


def crate_cut():
    """A pass 2.8 m wide between two rock outcrops on the mounds either side, closed by two
    crates side by side: push one of them out of the pass to get through."""
    x, z = POINTS["crate cut"]
    out = []
    for name, dx in [("Outcrop west", -3.9), ("Outcrop east", 3.9)]:
        base = ground(x + dx, z) - 0.5
        out.append(solid(name, [x + dx, base + 2.2, z], [5.0, 4.4, 5.0], STONE))
    out.append(crate("Crate", on_ground(x - 0.61, z - 1.2, 0.02)))
    out.append(crate("Crate", on_ground(x + 0.61, z - 1.2, 0.02)))
    return out


def lever(x, z, group):
    """A lever ("Switch", with an animation component, so the level controller pulls it)."""
    gx, gy, gz = group
    return obj("Switch", [
        box_collider([2.2, 2, 2.2], [0, 1, 0], trigger=True),
        {"type": "ClipPlayer", "fields": {"playAutomatically": False}},
        {"type": "AudioSource", "fields": {"clip": "lever_pull", "playOnAwake": False,
                                           "spatial": True}},
    ], [
        obj("Base", mesh("Box", [0.4, 0.3, 0.3], [0.35, 0.35, 0.38]), pos=[0, 0.15, 0]),
        obj("Handle", mesh("Cylinder", [0.06, 0.8, 0.06], [0.55, 0.35, 0.18]),
            pos=[0, 0.55, 0.1], rot=[25, 0, 0]),
        obj("Knob", mesh("Sphere", [0.14, 0.14, 0.14], [0.8, 0.15, 0.1]), pos=[0, 0.92, 0.27]),
    ], pos=[x - gx, ground(x, z) - gy, z - gz])


def lever_gate():
    """The gate in the ridge's notch and the two levers in the yard before it. The gate is a
    door on a body: its trigger volume ("Unlock", a child, so the door hears it) is switched on
    by the lever counter once both levers are pulled; from then on it swings open whenever the
    hero comes near."""
    yx, yz = POINTS["lever yard"]
    group = at("lever yard")
    gx, gz = POINTS["gate"]
    gy = ground(gx, gz)
    half = 1.6
    gate = obj("Gate", [
        {"type": "OpenDoor", "fields": {"doorOpenAngle": -90, "smooth": 1.5}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
    ], [
        obj("Leaf", mesh("Box", [2 * half, 2.4, 0.14], PLANK) +
            [box_collider([2 * half, 2.4, 0.14])],
            [obj(f"Brace {i}", mesh("Box", [2 * half - 0.1, 0.16, 0.06], BARK_DARK),
                 pos=[0, y, -0.09]) for i, y in enumerate((-0.8, 0.0, 0.8))],
            pos=[half, 1.25, 0]),
        # Square about the hinge, so it covers the same ground however far the gate has swung.
        obj("Unlock", [box_collider([8, 2.6, 8], [0, 1.3, 0], trigger=True)], active=False),
    ], pos=[gx - half, gy, gz])
    out = [obj("Gate levers", [
        {"type": "skriptNaPaky", "fields": {"pocetPakMax": 2, "prodleva": 1,
                                            "objNaAktivaci": "Gate/Unlock"}},
        {"type": "AudioSource", "fields": {"clip": "door_open", "playOnAwake": False}},
    ], [lever(yx - 4.5, yz + 1.0, group), lever(yx + 4.5, yz + 1.0, group)], pos=group), gate]
    # Posts either side of the gate and a palisade closing the notch up to the ridge's flanks.
    for side in (-1, 1):
        px = gx + side * (half + 0.25)
        out.append(solid(f"Gate post {'west' if side < 0 else 'east'}",
                         [px, gy + 1.5, gz], [0.45, 3.4, 0.45], TRUNK, shape="Cylinder"))
        stakes = []
        for i in range(12):
            sx = px + side * (0.55 + i * 0.5)
            sy = ground(sx, gz)
            stakes.append(obj(f"Stake {i}", mesh("Cylinder", [0.42, 2.8, 0.42], TRUNK),
                              pos=[sx - px, sy - gy + 1.2, 0]))
        width = 12 * 0.5 + 0.3
        out.append(obj(f"Palisade {'west' if side < 0 else 'east'}",
                       [box_collider([width, 3.2, 0.5], [side * (0.3 + width / 2), 1.6, 0])],
                       stakes, pos=[px, gy, gz]))
    return out


def shop_glade():
    """The sword merchant's stall: inside its trigger the hero's shop button shows."""
    x, z = POINTS["shop glade"]
    sx, sz = x - 5.5, z + 0.5
    y = ground(sx, sz)
    return [obj("Sword stall", None, [
        solid("Counter", [0, 0.5, 0], [2.6, 1.0, 0.9], WOOD),
        obj("Blade", mesh("Box", [0.08, 0.04, 1.1], [0.8, 0.82, 0.86]), pos=[0, 1.04, 0],
            rot=[0, 70, 0]),
        obj("Canopy", mesh("Box", [3.2, 0.1, 1.9], [0.72, 0.2, 0.14]), pos=[0, 2.45, 0.2],
            rot=[-8, 0, 0]),
        obj("Pole west", mesh("Cylinder", [0.1, 2.5, 0.1], TRUNK), pos=[-1.5, 1.25, -0.6]),
        obj("Pole east", mesh("Cylinder", [0.1, 2.5, 0.1], TRUNK), pos=[1.5, 1.25, -0.6]),
    ], pos=[sx, y, sz], rot=[0, 90, 0]),
        trigger("SHOP TRIGGER sword", [sx + 1.6, y, sz], [2.6, 2.5, 3.2])]


def map_stone():
    """A standing stone with the valley carved on it; later: entering it opens the map."""
    x, z = POINTS["map stone"]
    sx, sz = x + 3.2, z
    return [solid("Map stone", on_ground(sx, sz, 1.1), [1.0, 2.4, 0.5], STONE, rot=[0, -70, 0]),
            trigger("MAPA stone", on_ground(sx - 1.0, sz), [3.0, 2.5, 3.0])]


def exit_arch():
    """Two posts and a lintel where the path leaves the valley; later: the level's exit."""
    x, z = POINTS["exit"]
    y = ground(x, z)
    return [obj("Exit arch", None, [
        solid("Post west", [-2.4, 1.7, 0], [0.5, 3.4, 0.5], TRUNK, shape="Cylinder"),
        solid("Post east", [2.4, 1.7, 0], [0.5, 3.4, 0.5], TRUNK, shape="Cylinder"),
        obj("Lintel", mesh("Cylinder", [0.45, 5.6, 0.45], BARK_DARK), pos=[0, 3.45, 0],
            rot=[0, 0, 90]),
    ], pos=[x, y, z]), trigger("EndGame exit", [x, y, z], [5.0, 3.0, 1.6])]


# ---------------------------------------------------------------- the climbing crag
# East of the meadow, off the path but in sight of it: a crag to climb with a ruined wall on
# it. Coming up from the start clearing the hero vaults a fallen trunk (knee-high) and a broken
# wall (waist-high), reaches the crag's south face, climbs its ledge, shimmies along it into
# the inner corner where a wing of rock comes forward, turns round the corner onto the wing's
# ledge, climbs to the wing's lip and pulls up over it. On the wing a ruined wall runs along its
# east edge and on past its end: running south along it and off the end the hero runs along
# the wall before it drops to the ground. West of the ledge the face is a climbable wall face
# up to the top; a rock ramp on the east leads down from the wing.
#
# Holds lie on layer 9 and are named what they are ("climbObject", "climbObjectTop",
# "climbWall"). Each is a unit box scaled along its local x to its length, its origin on its
# top front edge (where the hands hold), +z into the rock, the lip standing 0.12 m proud of the
# face so that a hanging hero clears the rock.

CRAG = (8.0, -44.0)  # world x, z of the south face's foot, where the climb starts
CRAG_TOP = 4.6  # metres above the foot: the tops of the face and the wing
LEDGE = 2.9  # height of the first ledges above the foot
LIP = 0.12  # how far a ledge stands out of the rock
CLIMB_LAYER = 9
ROCK_DARK = [0.45, 0.43, 0.41]
LEDGE_STONE = [0.62, 0.58, 0.52]


def hold(name, pos, yaw, length, height=0.15, depth=0.3):
    """A hold: `pos` its grip line's middle (world), turned by `yaw`, `length` long."""
    return obj(name, [box_collider([1, height, depth], [0, -height / 2, depth / 2])],
               [obj("Lip", mesh("Box", [1, height, depth], LEDGE_STONE),
                    pos=[0, -height / 2, depth / 2])],
               pos=[round(c, 3) for c in pos], rot=[0, yaw, 0], scale=[round(length, 3), 1, 1],
               layer=CLIMB_LAYER)


def climbing_crag(objects):
    """The crag, its holds, the vaults before it and the ruined wall on it. Clears the forest
    scatter off its ground (the scatter itself stays as it was drawn)."""
    ox, oz = CRAG
    g = ground(ox + 0.5, oz - 0.3)  # the foot of the face where the hero stands
    top = g + CRAG_TOP

    def rock(name, x0, x1, z0, z1, height, rot=None, color=STONE):
        """A block of rock over [x0, x1] x [z0, z1], rising `height` above the foot, sunk into
        the ground at its lowest corner."""
        base = min(ground(x, z) for x in (x0, x1) for z in (z0, z1)) - 0.5
        h = g + height - base
        return solid(name, [(x0 + x1) / 2, base + h / 2, (z0 + z1) / 2],
                     [x1 - x0, h, z1 - z0], color, rot=rot)

    face_z = oz  # the south face
    wing_x = ox + 3.0  # the wing's west face (the inner corner's second face)
    out = [
        # The south face, and the wing coming forward at its east end.
        rock("Crag face", ox - 3.5, wing_x, face_z, face_z + 4.5, CRAG_TOP),
        rock("Crag wing", wing_x, wing_x + 3.0, face_z - 6.0, face_z + 4.5, CRAG_TOP),
        # Boulders at the crag's feet and shoulders, so it reads as rock and not as blocks.
        rock("Crag boulder west", ox - 5.2, ox - 3.3, face_z + 0.5, face_z + 3.0, 2.2,
             rot=[0, 14, 6], color=ROCK_DARK),
        rock("Crag shoulder", ox - 3.6, ox + 1.0, face_z + 1.5, face_z + 4.4, CRAG_TOP + 0.5,
             rot=[0, -4, 0], color=ROCK_DARK),
        rock("Wing boulder", wing_x + 2.6, wing_x + 4.2, face_z + 1.0, face_z + 3.6, 2.0,
             rot=[0, -18, -5], color=ROCK_DARK),
        # The ledge along the south face into the corner, and round it on the wing.
        hold("climbObject", [(ox - 0.8 + wing_x - LIP) / 2, g + LEDGE, face_z - LIP], 0,
             wing_x - LIP - (ox - 0.8)),
        hold("climbObject", [wing_x - LIP, g + LEDGE, face_z - 2.7], 90, 5.8),
        # The wing's lip, to pull up over.
        hold("climbObjectTop", [wing_x - LIP, top, face_z - 2.95], 90, 5.3),
        # West of the ledge the face itself can be climbed to the top.
        obj("climbWall", [box_collider([1, CRAG_TOP - 0.3, 0.1], [0, -(CRAG_TOP - 0.3) / 2, 0.05])],
            pos=[ox - 2.1, top, face_z - 0.02], scale=[2.2, 1, 1], layer=CLIMB_LAYER),
    ]
    # The ruined wall along the wing's east edge, running on past its south end: broken
    # courses of stone, highest at the crag.
    wall_x = wing_x + 3.0 - 0.35
    courses = [(face_z + 4.5, face_z + 0.5, 3.2), (face_z + 0.5, face_z - 3.5, 2.8),
               (face_z - 3.5, face_z - 7.5, 2.5), (face_z - 7.5, face_z - 11.0, 2.1)]
    for i, (z1, z0, height) in enumerate(courses):
        # Each course stands on the ground and reaches `height` above the wing's top.
        base = min(ground(wall_x, z) for z in (z0, z1)) - 0.5
        h = top + height - base
        out.append(solid(f"Ruin wall {i}", [wall_x, base + h / 2, (z0 + z1) / 2],
                         [0.7, h, z1 - z0 + 0.05], ROCK_DARK))
    # A ramp of rock down from the wing's top to the east.
    length = 9.0
    drop = CRAG_TOP + 0.3
    pitch = math.degrees(math.atan2(drop, length))
    run = math.hypot(length, drop)
    rx = wing_x + 2.2 + length / 2
    out.append(solid("Crag ramp", [rx + 0.4, g + CRAG_TOP / 2 - 0.55, face_z - 1.0],
                     [run, 0.8, 3.0], ROCK_DARK, rot=[0, 0, -pitch]))
    # Before the crag: a fallen trunk across the way (knee-high) and a broken wall
    # (waist-high), to vault on the run.
    tx, tz = ox + 0.5, face_z - 9.0
    out.append(obj("Crag trunk", [box_collider([3.0, 0.8, 0.6], [0, 0.4, 0])], [
        obj("Bark", mesh("Cylinder", [0.8, 3.0, 0.8], BARK_DARK), pos=[0, 0.4, 0], rot=[0, 0, 90]),
    ], pos=on_ground(tx, tz, -0.02)))
    wz = face_z - 5.0
    wy = ground(ox + 0.5, wz)
    out.append(obj("Crag ruin", [box_collider([3.2, 1.3, 0.5], [0, 0.65, 0])], [
        obj("Course low", mesh("Box", [3.2, 0.7, 0.5], STONE), pos=[0, 0.35, 0]),
        obj("Course high", mesh("Box", [2.3, 0.6, 0.46], ROCK_DARK), pos=[-0.3, 1.0, 0],
            rot=[0, 0, 3]),
    ], pos=[ox + 0.5, round(wy - 0.02, 3), wz]))

    # Boulders of the nature kit at the crag's feet and on its back, clear of the way up, the
    # wing's top and the ramp.
    for i, (kit, x, z, yaw, size, on_top) in enumerate([
            ("Boulder01", ox - 3.9, face_z - 0.9, 30, 1.3, False),
            ("Boulder03", ox - 5.6, face_z + 0.2, 110, 1.1, False),
            ("RockCluster01", ox - 3.4, face_z - 4.6, 200, 1.0, False),
            ("Boulder02", ox - 2.5, face_z + 3.4, 75, 1.2, True),
            ("RockCluster02", ox + 1.0, face_z + 3.6, 160, 1.1, True),
            ("Boulder01", wing_x + 12.0, face_z - 3.2, 250, 1.0, False)]):
        pos = [round(x, 3), round(top if on_top else ground(x, z), 3), round(z, 3)]
        out.append(prefab(f"world/nature/{kit}", pos=pos, rot=[0, yaw, 0], scale=[size] * 3,
                          rename=f"Crag rock {i}"))
    # The forest scatter keeps off the crag's ground.
    def inside(o):
        p = o.get("transform", {}).get("position")
        return p and ox - 8 < p[0] < wing_x + 14 and face_z - 14 < p[2] < face_z + 7
    for group in objects:
        if group.get("name") in ("Forest",):
            group["children"] = [c for c in group["children"] if not inside(c)]
    return [obj("Climbing crag", None, out)]


# ---------------------------------------------------------------- enemies

# Patrols (world x, z of their points, walked in a loop) of the valley's enemies, by kind. The
# way up to the gate teaches moving (trunk, steps, beam, crate cut, levers) and is left to it;
# beyond the gate a guard walks the path, a guard and an archer flank the shop glade, and the
# king with his guard keeps east of the map stone. The king's death ends the level.
PATROLS = [
    ("Guard", "Gate guard", [(-6.0, 47.0), (6.0, 48.0)]),
    ("Guard", "Glade guard", [(-11.0, 46.0), (-11.0, 55.0)]),
    ("Archer", "Glade archer", [(9.0, 47.0), (9.0, 52.0)]),
    ("Guard", "King's guard", [(10.0, 55.0), (16.0, 60.0)]),
    ("King", "King", [(14.0, 58.0), (12.0, 61.0)]),
]


def enemies():
    """The navigation mesh the enemies walk on, and the valley's patrols: guards and archers
    along the path, and the king (`King` set) near the exit."""
    out = [obj("Navigation", [{"type": "NavSceneSettings",
                               "fields": {"agentRadius": 0.4, "cellSize": 0.3}}])]
    squads = []
    for kind, name, points in PATROLS:
        group = f"Enemies/{name} points"
        squads.append(obj(f"{name} points", None,
                          [obj(chr(ord("A") + i), None, pos=on_ground(x, z))
                           for i, (x, z) in enumerate(points)]))
        overrides = [{"object": "States", "component": "PatrolState",
                      "fields": {"patrolPointsGroup": group}}]
        if kind == "King":
            overrides.append({"component": "ExampleGotHitComponent", "fields": {"King": True}})
        x, z = points[0]
        squads.append(prefab(f"enemies/{kind}", pos=on_ground(x, z), rename=name,
                             overrides=overrides))
    out.append(obj("Enemies", None, squads))
    return out


# ---------------------------------------------------------------- shots


CINEMATIC_LAYER = 21  # the layer of cinematic triggers and arrow-aimed targets


def valley_shot():
    """The level's projectile camera, and one walk-in cinematic shot: on the side path to the
    pond, a trigger across it plays, once, a view from high over the pond up the whole valley
    to the ridge and the exit arch in the north (off the main path, so a run straight up the
    valley never sees it)."""
    x, z = 14.0, -11.2  # on the side path, short of the shore
    y = ground(x, z)
    eye = [42.0, round(y + 24.0, 3), -24.0]
    shot = obj("Cinematic", [{"type": "Camera", "fields": {"fieldOfView": 55, "farClipPlane": 400,
                                                          "depth": 2}}],
               pos=[round(eye[0] - x, 3), round(eye[1] - y, 3), round(eye[2] - z, 3)],
               rot=[16, 323, 0])
    walk_in = obj("Cinematic valley",
                  [box_collider([1.5, 3.0, PATH_WIDTH + 3.0], [0, 1.5, 0], trigger=True),
                   {"type": "CinematicCameraScript",
                    "fields": {"Cinematic": "Cinematic valley/Cinematic", "TimeCinematic": 5,
                               "PlayerEnter": True}}],
                  [shot], pos=[x, round(y, 3), z], layer=CINEMATIC_LAYER)
    return [prefab("projectiles/ProjectileCamera"), walk_in]


# ---------------------------------------------------------------- hero and HUD


def hero():
    """The integrated hero at the start, facing up the path, and its HUD (the level controller,
    the touch controls and every panel of the level)."""
    return [prefab("HeroIntegrated", pos=at("start", 0.05)), prefab("HeroIntegratedHud")]


# ---------------------------------------------------------------- the scene

HEADER = (
    "The main campaign's forest valley, levels 1-7 (written by tools/gen_level_les.py; edit "
    "the tool, not this file). From the start clearing in the south a dirt path leads over a "
    "meadow, a fallen trunk to jump, two step stones, a balance beam over the stream bed by the "
    "pond, a pass blocked by two crates to push, and a gate in the ridge that two levers open, "
    "to the sword merchant, the map stone and the exit arch in the north.")


def scene():
    rng = random.Random(SEED)
    objects = [sun(), terrain()] + pond() + bounds()
    for piece in (start_clearing, meadow, log_hop, stone_steps, balance_beam, crate_cut,
                  lever_gate, shop_glade, map_stone, exit_arch):
        objects += piece()
    objects += forest(rng)
    objects += climbing_crag(objects)
    objects += enemies()
    objects += valley_shot()
    objects.append(obj("Music", [{"type": "AudioSource", "fields": {"clip": "ambient_forest",
                                                                    "loop": True}}]))
    objects += hero()
    return {"objects": objects}


def render(doc):
    """The menu tool's scene layout, with the terrain's heights one row of samples a line."""
    text = ui.render(HEADER, doc)
    key = '"heights": ['
    start = text.index(key) + len(key)
    end = text.index("]", start)
    values = text[start:end].split(", ")
    rows = [", ".join(values[i:i + SAMPLES]) for i in range(0, len(values), SAMPLES)]
    return text[:start] + "\n    " + ",\n    ".join(rows) + "\n   " + text[end:]


def main(argv):
    return content_files.run(argv, [(f"scenes/{SCENE}.json", render(scene()))])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
