"""The naval prefabs (content/prefabs/naval/): the player's ship rigs, the enemy ships, the shore
tower, the cannon balls of both sides and the effects of a sea fight.

A player ship rig is an empty root holding the sailing ship ("Ship": the hull's body, collider,
`Controller`, the shop's ship model, the cannon spawn points and the fire shown when it sinks)
and its follow camera. The HUD's `lode` list names the eight rigs of a scene; the one the shop
equipped is switched on, so only its camera and its ship are ever live.
"""

import math
import pathlib
import re
import json

import scene_nodes

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent

# ---------------------------------------------------------------- building blocks


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None,
         layer=None, active=True):
    """An object, placing first (the order the naval pieces are written in)."""
    return scene_nodes.node(name, comps, children, pos, rot, scale, tag, layer, active)


def mesh(shape, size, color, emission=None, glow=0.0):
    fields = {"color": list(color[:3])}
    if emission:
        fields["emission"] = list(emission[:3])
        fields["emissionIntensity"] = glow
    return [{"type": "MeshFilter", "fields": {"shape": shape, "size": [round(v, 3) for v in size]}},
            {"type": "MeshRenderer", "fields": fields}]


def part(name, shape, size, color, pos=None, rot=None, **extra):
    return node(name, pos, rot, comps=mesh(shape, size, color, **extra))


def particles(**fields):
    return {"type": "ParticleSystem", "fields": fields}


def sound(clip=None, loop=False, play=False, volume=None, spatial=True):
    fields = {"playOnAwake": play}
    if clip:
        fields["clip"] = clip
    if loop:
        fields["loop"] = True
    if volume is not None:
        fields["volume"] = volume
    if spatial:
        fields["spatial"] = True
        fields["minDistance"] = 4
        fields["maxDistance"] = 120
    return {"type": "AudioSource", "fields": fields}


def prefab_ref(name):
    return {"prefab": f"naval/{name}"}


# Colours of the fight: hull timber, stone, iron and the pirates' black.
IRON = [0.16, 0.16, 0.18]
IRON_DARK = [0.09, 0.09, 0.1]
STONE = [0.62, 0.58, 0.5]
STONE_DARK = [0.45, 0.42, 0.37]
TIMBER = [0.42, 0.27, 0.15]
PIRATE_BLACK = [0.08, 0.07, 0.07]
BONE = [0.94, 0.92, 0.84]
FLAME = [1.0, 0.55, 0.15]
SMOKE = [0.32, 0.3, 0.29]

SHOT_SOUNDS = ["cannon_shot"]
HIT_SOUNDS = ["explosion_small", "explosion"]

# ---------------------------------------------------------------- effects

# name: (header, root children)
EFFECTS = {}


def _effect(name, header, *systems, rot=(-90, 0, 0)):
    kids = [node(f"Particles{i}" if i else "Particles", rot=rot, comps=[s])
            for i, s in enumerate(systems)]
    EFFECTS[name] = (header, node(name, children=kids))


_effect("FX_Splash",
        "A cannon ball falling into the sea: a white column of spray thrown up that falls back.",
        particles(looping=False, duration=0.2, emissionRate=0, burst=48, lifetime=1.3,
                  startSpeed=7, spread=18, startSize=0.35, endSize=0.1,
                  startColor=[0.92, 0.97, 1.0, 0.95], endColor=[0.8, 0.9, 1.0, 0],
                  gravityModifier=1, maxParticles=64),
        particles(looping=False, duration=0.2, emissionRate=0, burst=20, lifetime=0.9,
                  startSpeed=2.5, spread=80, startSize=0.5, endSize=0.9,
                  startColor=[0.85, 0.93, 1.0, 0.7], endColor=[0.85, 0.93, 1.0, 0],
                  gravityModifier=0.3, maxParticles=32))
_effect("FX_Hit",
        "A ball striking timber or stone: a flash of sparks and splinters.",
        particles(looping=False, duration=0.15, emissionRate=0, burst=36, lifetime=0.7,
                  startSpeed=6, spread=70, startSize=0.25, endSize=0.05,
                  startColor=[1.0, 0.85, 0.4, 1], endColor=[1.0, 0.4, 0.1, 0], intensity=2.5,
                  additive=True, gravityModifier=0.6, maxParticles=48),
        particles(looping=False, duration=0.15, emissionRate=0, burst=14, lifetime=1.0,
                  startSpeed=4, spread=60, startSize=0.2, endSize=0.15,
                  startColor=TIMBER + [1], endColor=TIMBER + [0], gravityModifier=1,
                  maxParticles=16))
_effect("FX_HitSmoke",
        "A ball striking home: a puff of grey smoke with a few sparks.",
        particles(looping=False, duration=0.2, emissionRate=0, burst=18, lifetime=1.6,
                  startSpeed=2, spread=60, startSize=0.8, endSize=2.2,
                  startColor=[0.45, 0.43, 0.4, 0.8], endColor=[0.5, 0.48, 0.45, 0],
                  gravityModifier=-0.05, maxParticles=24),
        particles(looping=False, duration=0.1, emissionRate=0, burst=16, lifetime=0.5,
                  startSpeed=5, spread=80, startSize=0.18, endSize=0.04,
                  startColor=[1.0, 0.8, 0.35, 1], endColor=[1.0, 0.4, 0.1, 0], intensity=2.5,
                  additive=True, maxParticles=16))
_effect("FX_Explosion",
        "A powder blast: an orange fireball, flying embers and a rising cloud of smoke.",
        particles(looping=False, duration=0.2, emissionRate=0, burst=40, lifetime=0.8,
                  startSpeed=5, spread=180, startSize=1.2, endSize=0.3,
                  startColor=[1.0, 0.7, 0.25, 1], endColor=[0.9, 0.25, 0.05, 0], intensity=3,
                  additive=True, maxParticles=48),
        particles(looping=False, duration=0.2, emissionRate=0, burst=24, lifetime=1.4,
                  startSpeed=9, spread=60, startSize=0.2, endSize=0.05,
                  startColor=[1.0, 0.8, 0.3, 1], endColor=[1.0, 0.3, 0.05, 0], intensity=2.5,
                  additive=True, gravityModifier=1, maxParticles=32),
        particles(looping=False, duration=0.4, emissionRate=0, burst=24, lifetime=3,
                  startSpeed=2.5, spread=40, startSize=1.5, endSize=4,
                  startColor=[0.3, 0.28, 0.26, 0.85], endColor=[0.4, 0.38, 0.36, 0],
                  gravityModifier=-0.08, maxParticles=32))
_effect("FX_MuzzleSmoke",
        "A cannon's shot: a short flash at the muzzle and a white cloud of powder smoke.",
        particles(looping=False, duration=0.1, emissionRate=0, burst=12, lifetime=0.25,
                  startSpeed=6, spread=20, startSize=0.6, endSize=0.2,
                  startColor=[1.0, 0.85, 0.45, 1], endColor=[1.0, 0.5, 0.1, 0], intensity=3,
                  additive=True, maxParticles=16),
        particles(looping=False, duration=0.2, emissionRate=0, burst=22, lifetime=2.2,
                  startSpeed=2.2, spread=30, startSize=0.9, endSize=3.0,
                  startColor=[0.92, 0.9, 0.86, 0.75], endColor=[0.9, 0.88, 0.85, 0],
                  gravityModifier=-0.04, maxParticles=32), rot=(0, 0, 0))
_effect("FX_Fire",
        "A ship or tower on fire: flames licking up and a column of black smoke, for as long as "
        "it is shown.",
        particles(looping=True, duration=1, emissionRate=40, lifetime=0.9, startSpeed=2.5,
                  spread=20, startSize=1.1, endSize=0.2, startColor=[1.0, 0.62, 0.2, 1],
                  endColor=[0.9, 0.2, 0.05, 0], intensity=2.5, additive=True,
                  gravityModifier=-0.2, maxParticles=64),
        particles(looping=True, duration=1, emissionRate=14, lifetime=4, startSpeed=3,
                  spread=12, startSize=1.2, endSize=4.5, startColor=[0.12, 0.11, 0.1, 0.85],
                  endColor=[0.3, 0.29, 0.28, 0], gravityModifier=-0.05, maxParticles=64))

# ---------------------------------------------------------------- cannon balls


def ball(name, cislo, enemy):
    """A cannon ball. The player's fly level on their own (`cislo` 0 left, 1 right, 2 ahead);
    the enemy's are thrown by their cannon and fall under gravity (`cislo` 3 moves nothing)."""
    body = {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": enemy,
                                            "isKinematic": not enemy, "drag": 0.05}}
    flight = {"cislo": cislo, "enemyProjectile": enemy,
              "partikl": [prefab_ref("FX_Splash"), prefab_ref("FX_Hit"),
                          prefab_ref("FX_HitSmoke"), prefab_ref("FX_Explosion")],
              "klipy": ["splash"] + HIT_SOUNDS,
              "partiklPirateKanon": prefab_ref("FX_HitSmoke")}
    return node(name, comps=[
        *mesh("Sphere", [0.36, 0.36, 0.36], IRON_DARK if enemy else IRON),
        body,
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.4}},
        {"type": "moveProjektil", "fields": flight},
        sound(volume=0.9),
    ])


BALLS = {
    "BallLeft": ("The player's ball of the left broadside: flies 20 m/s along the ship's left "
                 "for its 3 s.", ball("BallLeft", 0, False)),
    "BallRight": ("The player's ball of the right broadside: flies 20 m/s along the ship's "
                  "right for its 3 s.", ball("BallRight", 1, False)),
    "BallFront": ("The player's ball of the bow guns: flies 20 m/s ahead of the ship for its "
                  "3 s.", ball("BallFront", 2, False)),
    "EnemyBall": ("An enemy ship's or tower's ball: thrown by its cannon, it falls under "
                  "gravity and splashes where it meets the sea.", ball("EnemyBall", 3, True)),
}

# ---------------------------------------------------------------- ship models


def ship_model(index):
    """(header text, root box size, cannon positions) of the shop's ship model `index` (0..7)."""
    text = (ROOT / "content" / "prefabs" / "ships" / f"Ship{index + 1:02}.json").read_text(
        encoding="utf-8")
    header = " ".join(l[3:] for l in text.splitlines() if l.startswith("//"))
    root = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))["objects"][0]
    size = next(c["fields"]["size"] for c in root["components"] if c["type"] == "MeshFilter")
    cannons = []

    def walk(o):
        for ch in o.get("children", []):
            if ch["name"].startswith("Cannon"):
                cannons.append(ch.get("transform", {}).get("position", [0, 0, 0]))
            walk(ch)
    walk(root)
    kind = re.search(r": an? ([a-z-]+),", header)
    return (kind.group(1) if kind else "ship"), size, cannons


# ---------------------------------------------------------------- the player's ship rigs

# Hull body per ship index: mass (kg-like units), drag, angular drag. A heavier hull turns and
# gathers way slower, and the drag sets the top speed a little under its `maxSpeed`.
HULLS = [(1.4, 0.9, 2.4), (1.5, 0.9, 2.4), (1.7, 0.9, 2.5), (1.9, 0.9, 2.6),
         (2.1, 0.85, 2.7), (2.3, 0.85, 2.8), (2.5, 0.8, 2.9), (2.7, 0.8, 3.0)]

# The follow camera's start behind and above the ship (FollowShip's distance 10 x 1.5, height 14).
CAMERA_START = (0, 14, -15)


def crew_member(model):
    """A sailor of the ship's crew: the character model `model` over a humanoid rig, idling."""
    return {"prefab": "HumanoidRig", "name": "Model", "components": [
        {"type": "ClipPlayer", "fields": {"defaultClip": "idle"}},
        {"type": "ModelRenderer", "fields": {"model": f"models/characters/{model}.gltf"}}]}


def player_ship(index):
    """The rig of shop ship `index`: "PlayerShipNN" with "Ship" and "Camera"."""
    name = f"PlayerShip{index + 1:02}"
    kind, size, cannon_spots = ship_model(index)
    beam, depth, length = size
    ship = f"{name}/Ship"
    # One cannon per side for every gun of the model (a deck gun amidships on the small ones).
    zs = sorted(p[2] for p in cannon_spots) or [0.0]
    gun_y = max((p[1] for p in cannon_spots), default=0.3) + 0.35
    side_x = beam / 2 + 0.45
    spawns = []
    for k, z in enumerate(zs):
        suffix = "" if k == 0 else str(k)
        spawns.append(node(f"spawn{suffix}", pos=(side_x, gun_y, z), rot=(0, 90, 0),
                           comps=[sound(volume=0.8)]))
        spawns.append(node(f"spawn{suffix}l", pos=(-side_x, gun_y, z), rot=(0, -90, 0),
                           comps=[sound(volume=0.8)]))
    for k, x in ((1, -0.45), (2, 0.45)):
        spawns.append(node(f"spawn{k}f", pos=(x, gun_y + 0.2, length / 2 + 1.6),
                           comps=[sound(volume=0.8)]))
    mass, drag, angular = HULLS[index]
    controller = {
        "numberCannons": len(zs),
        "Projectil": [prefab_ref("BallLeft"), prefab_ref("BallRight"), prefab_ref("BallFront")],
        "klipy": SHOT_SOUNDS,
        "Partikl": prefab_ref("FX_MuzzleSmoke"),
        "ohen": f"{ship}/Fire",
        "voda": {"path": ship, "component": "AudioSource"},
        "otaceniLodi": 30,
        "camState": "ThirdPerson",
    }
    deck_y = depth / 2
    crew = [node("Helmsman", pos=(0, deck_y, -length / 2 + 0.9),
                 children=[crew_member("crew_b")]),
            node("Gunner", pos=(side_x - 0.9, deck_y, zs[0] + 0.6), rot=(0, 90, 0),
                 children=[crew_member("crew_c")])]
    ship_obj = node("Ship", tag="Player", comps=[
        {"type": "Rigidbody", "fields": {"mass": mass, "drag": drag, "angularDrag": angular,
                                         "useGravity": False}},
        {"type": "BoxCollider", "fields": {"size": [round(beam, 3), round(depth + 1.4, 3),
                                                    round(length + 1.0, 3)],
                                           "center": [0, 0.1, 0]}},
        {"type": "Controller", "fields": controller},
        sound("ambient_sea", loop=True, volume=0.5),
    ], children=[
        {"prefab": f"ships/Ship{index + 1:02}", "name": "Model"},
        node("SpawnPoints", children=spawns),
        node("Crew", children=crew),
        node("Fire", pos=(0, deck_y + 0.4, 0), active=False,
             children=[{"prefab": "naval/FX_Fire", "name": "Flames"}]),
    ])
    camera = node("Camera", pos=CAMERA_START, rot=(38, 0, 0), tag="MainCamera", comps=[
        {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 600,
                                      "backgroundColor": [0.58, 0.78, 0.94]}},
        {"type": "AudioListener"},
        {"type": "FollowShip", "fields": {"target": ship}},
    ])
    header = (f"The player's ship of shop index {index} (a {kind}, model ships/Ship{index + 1:02}) "
              f"with its follow camera: {len(zs)} cannon(s) a side and two bow guns. Switched on "
              "by the naval HUD when it is the equipped ship.")
    return name, header, node(name, children=[ship_obj, camera])


# ---------------------------------------------------------------- cannons, ships, tower


def cannon(name, pos, yaw, cislo, reach, speed, barrel=1.4):
    """An enemy cannon: its barrel, its firing range (a trigger sphere of radius `reach`) and
    `Towercanon` firing along its local axis `cislo` (0 right, 2 left)."""
    side = 1 if cislo == 0 else -1
    return node(name, pos=pos, rot=(0, yaw, 0), comps=[
        {"type": "Towercanon", "fields": {"cislo": cislo, "klipy": SHOT_SOUNDS,
                                          "shooting_speed": speed,
                                          "Cannon_ball": prefab_ref("EnemyBall")}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": reach}},
        sound(volume=0.9),
    ], children=[
        part("Barrel", "Cylinder", [0.4, barrel, 0.4], IRON, pos=(side * barrel / 2, 0, 0),
             rot=(0, 0, 90)),
        part("Carriage", "Box", [0.7, 0.35, 0.6], TIMBER, pos=(0, -0.3, 0)),
    ])


# Enemy ship kinds: prefab name, shop model, health, gold, cannon reach, shot force, header.
ENEMY_SHIPS = {
    "EnemySloop": (1, 80, 30, 28, 1300, "a quick pirate cutter"),
    "EnemyBrig": (4, 120, 50, 32, 1500, "a pirate brig"),
    "EnemyFrigate": (5, 160, 80, 36, 1700, "a heavy pirate frigate"),
}


def enemy_ship(name):
    model, health, gold, reach, force, what = ENEMY_SHIPS[name]
    _, size, spots = ship_model(model)
    beam, depth, length = size
    gun_y = max((p[1] for p in spots), default=0.3) + 0.4
    root = name
    mast_top = depth + 6
    flag = node("PirateFlag", pos=(0, mast_top, -0.2), children=[
        part("Cloth", "Box", [0.05, 1.0, 1.6], PIRATE_BLACK, pos=(0, 0, -0.8)),
        part("Skull", "Sphere", [0.07, 0.36, 0.36], BONE, pos=(0.03, 0.08, -0.8)),
    ])
    header = (f"An enemy ship: {what} on the model ships/Ship{model + 1:02}, {health} hit points, "
              f"{gold} gold, a cannon on each side that fires while the player's ship is within "
              f"{reach} m. The scene gives its path; sinking stops it and sets it on fire.")
    return header, node(root, tag="Enemy", comps=[
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "BoxCollider", "fields": {"size": [round(beam, 3), round(depth + 1.6, 3),
                                                    round(length + 0.8, 3)],
                                           "center": [0, 0.2, 0]}},
        {"type": "enemyship", "fields": {"health": health, "goldyZaShip": gold,
                                         "ohen": f"{root}/Fire",
                                         "kanony": [f"{root}/CannonL", f"{root}/CannonR"]}},
        {"type": "SplineFollower", "fields": {"speed": 3, "orientToPath": True}},
    ], children=[
        {"prefab": f"ships/Ship{model + 1:02}", "name": "Model"},
        flag,
        cannon("CannonL", (-beam / 2 - 0.2, gun_y, 0.3), 0, 2, reach, force),
        cannon("CannonR", (beam / 2 + 0.2, gun_y, 0.3), 0, 0, reach, force),
        node("Fire", pos=(0, depth / 2 + 0.5, 0), active=False,
             children=[{"prefab": "naval/FX_Fire", "name": "Flames"}]),
    ])


TOWER_HEIGHT = 9.0


def tower():
    """A round stone tower on the shore with four cannons on its top, one to each side."""
    h = TOWER_HEIGHT
    root = "Tower"
    kids = [
        # The base reaches below the shore so that level-flying balls strike it from the sea
        # (down to 8 m under its foot, below the sea, however steep the shore it stands on).
        node("Base", pos=(0, (h - 8) / 2, 0), tag="Enemy", comps=[
            *mesh("Cylinder", [5.2, h + 8, 5.2], STONE),
            {"type": "BoxCollider", "fields": {"size": [5.0, h + 8, 5.0]}}]),
        part("Plinth", "Cylinder", [6.4, 1.6, 6.4], STONE_DARK, pos=(0, 0.2, 0)),
        part("Band", "Cylinder", [5.6, 0.4, 5.6], STONE_DARK, pos=(0, h - 1.2, 0)),
        node("Top", pos=(0, h + 0.4, 0), tag="Enemy", comps=[
            *mesh("Cylinder", [6.4, 0.8, 6.4], STONE_DARK),
            {"type": "BoxCollider", "fields": {"size": [6, 0.8, 6]}}]),
        part("Door", "Box", [1.2, 2.0, 0.3], TIMBER, pos=(0, 1.8, -2.55)),
        part("FlagPole", "Cylinder", [0.12, 3.5, 0.12], TIMBER, pos=(0, h + 2.5, 0)),
        part("Flag", "Box", [0.05, 1.0, 1.6], PIRATE_BLACK, pos=(0, h + 3.6, -0.82)),
    ]
    for i in range(8):
        a = i * math.pi / 4
        kids.append(part(f"Merlon{i}", "Box", [0.9, 0.9, 0.9], STONE,
                         pos=(2.8 * math.sin(a), h + 1.25, 2.8 * math.cos(a)),
                         rot=(0, math.degrees(a), 0)))
    cannons = []
    for i, yaw in enumerate((0, 90, 180, 270)):
        # Local right of a cannon turned `yaw` points outwards: (cos yaw, 0, -sin yaw).
        r = math.radians(yaw)
        out = (math.cos(r), -math.sin(r))
        cannons.append(cannon(f"Cannon{i}", (2.3 * out[0], h + 1.2, 2.3 * out[1]), yaw, 0, 46,
                              1500, barrel=1.6))
    fires = [node(f"Fire{i}", pos=p, active=False,
                  children=[{"prefab": "naval/FX_Fire", "name": "Flames"}])
             for i, p in enumerate([(0, h + 1, 0), (1.5, h * 0.5, -2.2), (-1.8, 2.5, 1.4)])]
    tower_fields = {
        "health": 120, "goldyZaShip": 60,
        "poziceDel": [f"{root}/Cannon{i}" for i in range(4)],
        "ohen": [f"{root}/Fire{i}" for i in range(3)],
        "klipy": HIT_SOUNDS,
        "partikly": f"{root}/Fire0",
    }
    header = ("A shore tower: a round stone tower with four cannons on its top, one to each side, "
              "firing while the player's ship is within 46 m; 120 hit points and 60 gold (the "
              "scene may change both). Its colliders are tagged \"Enemy\".")
    return header, node(root, comps=[{"type": "enemytower", "fields": tower_fields},
                                     sound(volume=1.0)], children=kids + cannons + fires)


def prefabs():
    """Every naval prefab: {name under content/prefabs/naval/: (header, root object)}."""
    out = {}
    for index in range(8):
        name, header, root = player_ship(index)
        out[name] = (header, root)
    for name in ENEMY_SHIPS:
        out[name] = enemy_ship(name)
    out["Tower"] = tower()
    out.update(BALLS)
    out.update(EFFECTS)
    return out
