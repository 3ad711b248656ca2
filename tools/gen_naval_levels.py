#!/usr/bin/env python3
"""Writes the naval levels: the prefabs of content/prefabs/naval/ (the player's ship rigs for
shop ships 0-7, three enemy ship kinds, the shore tower, the cannon balls of both sides, the
splash, hit, explosion, muzzle-smoke and fire effects, and the naval HUD) and the three naval
scenes of content/scenes/:

- "piratiocean mise" (level 31): a cape off a mainland coast with a lighthouse and a harbour
  town; two cutters and one tower on the cape.
- "piratiocean zatoka" (level 32): a bay between two arms of land with a fort at its head and
  piers; two cutters and a brig in the bay, a tower on each arm.
- "piratiocean ostrovy" (level 33): an archipelago with a fort on the largest island; a cutter,
  two brigs and a frigate among the islands, three towers.

Each scene holds the open sea, the sea floor and the land (a heightfield drawn by TerrainMesh),
palms and shore rocks, the enemy ships on their routes (spline paths), the towers, the sun, the
eight player-ship rigs (the HUD switches on the one the shop equipped) and the HUD.

Usage:  gen_naval_levels.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402
from naval_levels import hud, parts, world  # noqa: E402
from naval_levels.world import Island  # noqa: E402

# ---------------------------------------------------------------- the levels

# Each level: scene name, level number, what it is, the islands, the player's start (x, z,
# heading), the towers (x, z, health, gold), the enemy ships (kind, route points, speed, start
# distance along the route), the sun's heading and the shore dressing.
LEVELS = [
    {
        "scene": "piratiocean mise", "level": 31,
        "about": "A cape off a mainland coast: two cutters patrol the open water in front of it "
                 "and a tower guards the cape's tip.",
        "islands": [Island(-10, 135, 150, 55, 16, 0, 1), Island(62, 70, 20, 50, 9, -12, 2),
                    Island(-78, 2, 15, 11, 4, 30, 3)],
        "start": (0, -70, 0),
        "towers": [(60, 26, 120, 60)],
        "ships": [("EnemySloop", world.ellipse_route(-22, -8, 38, 24), 3.0, 0),
                  ("EnemySloop", world.ellipse_route(22, 18, 30, 20, turn=25), 3.5, 40)],
        "sun": -35,
        "dress": {"palms": [((0, 86), 60, 14), ((-78, 2), 12, 4), ((60, 60), 16, 5)],
                  "rocks": [((0, 82), 70, 12), ((62, 35), 16, 5), ((-78, 2), 16, 4)],
                  "lighthouse": (64, 52), "town": (-45, 91, 0),
                  "piers": [(-50, 80, 0, 14), (-36, 80, 0, 12)]},
    },
    {
        "scene": "piratiocean zatoka", "level": 32,
        "about": "A bay between two arms of land with a fort and piers at its head: two cutters "
                 "and a brig sail in the bay, a tower stands on each arm at the bay's mouth.",
        "islands": [Island(-98, 20, 38, 112, 14, 6, 4), Island(98, 15, 38, 112, 14, -6, 5),
                    Island(0, 140, 130, 42, 18, 0, 6)],
        "start": (0, -125, 0),
        "towers": [(-62, -40, 120, 60), (62, -46, 140, 70)],
        "ships": [("EnemySloop", world.ellipse_route(0, -35, 30, 20), 3.5, 0),
                  ("EnemySloop", world.ellipse_route(-10, 30, 28, 22, turn=-20), 3.5, 30),
                  ("EnemyBrig", world.ellipse_route(12, 60, 36, 16), 3.0, 10)],
        "sun": 30,
        "dress": {"palms": [((-80, 0), 40, 10), ((80, 0), 40, 10), ((0, 104), 60, 10)],
                  "rocks": [((-62, -20), 30, 8), ((62, -20), 30, 8), ((0, 98), 50, 8)],
                  "fort": (0, 112, 0), "piers": [(-22, 94, 0, 16), (22, 94, 0, 16)]},
    },
    {
        "scene": "piratiocean ostrovy", "level": 33,
        "about": "An archipelago: a fort on the largest island, three towers on the smaller "
                 "ones, a cutter, two brigs and a frigate sailing between them.",
        "islands": [Island(-50, 70, 56, 40, 17, 20, 7), Island(72, 62, 30, 22, 10, -30, 8),
                    Island(-88, -45, 26, 20, 8, 10, 9), Island(58, -52, 28, 19, 9, 45, 10),
                    Island(5, 5, 15, 11, 5, 0, 11)],
        "start": (0, -120, 0),
        "towers": [(52, 46, 140, 70), (-72, -32, 140, 70), (40, -42, 160, 80)],
        "ships": [("EnemySloop", world.ellipse_route(0, -60, 40, 22), 4.0, 0),
                  ("EnemyBrig", world.ellipse_route(-30, 0, 30, 28, turn=15), 3.0, 20),
                  ("EnemyBrig", world.ellipse_route(40, 8, 26, 30, turn=-10), 3.0, 60),
                  ("EnemyFrigate", world.ellipse_route(10, 45, 34, 20), 2.5, 0)],
        "sun": 55,
        "dress": {"palms": [((-50, 70), 44, 16), ((70, 60), 20, 6), ((-85, -45), 18, 5),
                            ((55, -50), 18, 5), ((5, 5), 10, 3)],
                  "rocks": [((-50, 70), 52, 10), ((70, 60), 26, 6), ((-85, -45), 22, 5),
                            ((55, -50), 24, 5), ((5, 5), 14, 4)],
                  "fort": (-52, 62, 200)},
    },
]

SHIPS = 8


def dressing(islands, dress):
    out = []
    for i, (centre, radius, count) in enumerate(dress.get("palms", [])):
        for p in world.scatter(islands, centre, radius, count, 11 + i, "palm"):
            p["name"] = f"{p['name']} ({i + 1})"
            out.append(p)
    for i, (centre, radius, count) in enumerate(dress.get("rocks", [])):
        for p in world.scatter(islands, centre, radius, count, 31 + i, "rock"):
            p["name"] = f"{p['name']} ({i + 1})"
            out.append(p)
    for i, (x, z, yaw, length) in enumerate(dress.get("piers", [])):
        p = world.pier(islands, f"Pier {i + 1}", x, z, yaw, length)
        if p:
            out.append(p)
    if "lighthouse" in dress:
        out.append(world.lighthouse(islands, "Lighthouse", *dress["lighthouse"]))
    if "town" in dress:
        out.append(world.harbour_town(islands, "Harbour town", *dress["town"]))
    if "fort" in dress:
        out.append(world.fort(islands, "Fort", *dress["fort"]))
    return out


def scene(level):
    islands = level["islands"]
    objects = [world.sun(level["sun"])] + world.sea() + [world.terrain(islands)]
    objects.append(parts.node("Shore", children=dressing(islands, level["dress"])))
    towers = []
    for i, (x, z, health, gold) in enumerate(level["towers"]):
        towers.append({"prefab": "naval/Tower", "name": f"Tower {i + 1}",
                       "transform": {"position": list(world.on_ground(islands, x, z, -0.3)),
                                     "rotation": [0, (i * 37) % 90, 0]},
                       "overrides": [{"component": "enemytower",
                                      "fields": {"health": health, "goldyZaShip": gold}}]})
    objects.append(parts.node("Towers", children=towers))
    routes, ships = [], []
    for i, (kind, points, speed, start) in enumerate(level["ships"]):
        route = f"Route {i + 1}"
        routes.append(parts.node(route, comps=[{"type": "SplinePath",
                                                "fields": {"points": points, "closed": True}}]))
        ships.append({"prefab": f"naval/{kind}", "name": f"Enemy ship {i + 1}",
                      "transform": {"position": points[0]},
                      "overrides": [{"component": "SplineFollower",
                                     "fields": {"path": f"Routes/{route}", "speed": speed,
                                                "distance": start}}]})
    objects.append(parts.node("Routes", children=routes))
    objects.append(parts.node("Enemy ships", children=ships))
    x, z, heading = level["start"]
    rigs = [f"PlayerShip{k + 1:02}" for k in range(SHIPS)]
    for name in rigs:
        objects.append({"prefab": f"naval/{name}", "active": False,
                        "transform": {"position": [x, 0, z], "rotation": [0, heading, 0]}})
    objects.append({"prefab": "naval/NavalHud",
                    "overrides": [{"component": "guiskriptLode", "fields": {"lode": rigs}}]})
    objects.append(parts.node("Objectives", comps=[{"type": "objectivesShips", "fields": {
        "lode": {"path": hud.HUD, "component": "guiskriptLode"},
        "ShipsToDestroy": len(level["ships"]), "TowersToDestroy": len(level["towers"])}}]))
    objects.append(parts.node("Surf", comps=[parts.sound("ambient_sea", loop=True, play=True,
                                                         volume=0.6, spatial=False)]))
    return {"objects": objects}


def header_of(level):
    return (f"Naval level {level['level']} (written by tools/gen_naval_levels.py; edit the tool, "
            f"not this file). {level['about']}")


def files():
    out = []
    for name, (header, root) in parts.prefabs().items():
        out.append((f"prefabs/naval/{name}.json", ui.render(header, {"objects": [root]})))
    out.append(("prefabs/naval/NavalHud.json", ui.render(hud.HEADER,
                                                         {"objects": [hud.naval_hud()]})))
    for level in LEVELS:
        out.append((f"scenes/{level['scene']}.json", ui.render(header_of(level), scene(level))))
    return out


def main(argv):
    return content_files.run(argv, files())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
