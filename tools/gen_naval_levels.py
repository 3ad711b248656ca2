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
# The ships patrol small loops beside the stations where the player heaves to (the e2e scripts'
# stops): a loop's near edge passes about 20 m abeam of its station, so a broadside from a ship
# lying still there meets it on every lap.
MISE = [Island(-10, 122, 150, 50, 16, 0, 1), Island(36, 52, 15, 42, 9, 0, 2),
        Island(-78, 2, 15, 11, 4, 30, 3)]
ZATOKA = [Island(-62, 10, 26, 112, 14, 4, 4), Island(62, 5, 26, 112, 14, -4, 5),
          Island(0, 140, 130, 42, 18, 0, 6)]

OSTROVY = [Island(-50, 70, 56, 40, 17, 20, 7), Island(52, -78, 14, 16, 9, -30, 8),
           Island(-88, -45, 26, 20, 8, 10, 9), Island(38, 52, 10, 10, 7, 45, 10)]

LEVELS = [
    {
        "scene": "piratiocean mise", "level": 31,
        "about": "A cape off a mainland coast with a lighthouse and a harbour town: two cutters "
                 "patrol the open water south of it and a tower guards the cape.",
        "islands": MISE,
        "start": (0, -80, 0),
        "towers": [(*world.shore(MISE, 0, 25, 1, 0), 120, 60)],
        "ships": [("EnemySloop", world.ellipse_route(-34, -35, 12, 16), 3.5, 0),
                  ("EnemySloop", world.ellipse_route(34, -35, 12, 16), 3.5, 30)],
        "sun": -35,
        "dress": {"palms": [((0, 86), 60, 14), ((-78, 2), 12, 4), ((36, 60), 16, 5)],
                  "rocks": [((0, 82), 70, 12), ((36, 30), 16, 5), ((-78, 2), 16, 4)],
                  "lighthouse": (37, 44), "town": (-45, 84, 0),
                  "piers": [(-51, 40, 3), (-38, 40, 2)]},
    },
    {
        "scene": "piratiocean zatoka", "level": 32,
        "about": "A bay between two arms of land with a fort and piers at its head: a tower on "
                 "each arm at the bay's mouth, two cutters and a brig inside.",
        "islands": ZATOKA,
        "start": (0, -140, 0),
        "towers": [(*world.shore(ZATOKA, 0, -55, -1, 0), 120, 60),
                   (*world.shore(ZATOKA, 0, -55, 1, 0), 140, 70)],
        "ships": [("EnemySloop", world.ellipse_route(-28, -10, 8, 16), 3.5, 0),
                  ("EnemySloop", world.ellipse_route(28, -10, 8, 16), 3.5, 30),
                  ("EnemyBrig", world.ellipse_route(29, 55, 8, 18), 3.0, 10)],
        "sun": 30,
        "dress": {"palms": [((-56, 0), 26, 10), ((56, 0), 26, 10), ((0, 104), 60, 10)],
                  "rocks": [((-44, -40), 26, 8), ((44, -40), 26, 8), ((0, 98), 50, 8)],
                  "fort": (0, 114, 0), "piers": [(-20, 70, 3), (20, 70, 3)]},
    },
    {
        "scene": "piratiocean ostrovy", "level": 33,
        "about": "An archipelago: a fort on the largest island, two towers on the gun island, "
                 "one on the north islet; a cutter, two brigs sharing a loop and a frigate "
                 "among them.",
        "islands": OSTROVY,
        "start": (0, -130, 0),
        # The stations: (0, -86) heading north, (24, -48) heading 56 degrees, (17, 0) heading
        # 291 degrees; a broadside's line from each runs along (cos h, -sin h).
        "towers": [(*world.shore(OSTROVY, 0, -86, 1, 0), 140, 70),
                   (*world.shore(OSTROVY, 24.3, -48, 0.559, -0.829), 140, 70),
                   (*world.shore(OSTROVY, 16.9, 0.3, 0.358, 0.934), 160, 80)],
        "ships": [("EnemySloop", world.ellipse_route(-28, -86, 8, 16), 4.0, 0),
                  ("EnemyBrig", world.ellipse_route(7.7, -25.2, 9, 9), 3.0, 0),
                  ("EnemyBrig", world.ellipse_route(7.7, -25.2, 9, 9), 3.0, 28),
                  ("EnemyFrigate", world.ellipse_route(27, 26, 9, 9), 2.5, 0)],
        "sun": 55,
        "dress": {"palms": [((-50, 70), 44, 16), ((52, -78), 14, 5), ((-88, -45), 18, 5),
                            ((38, 52), 9, 3)],
                  "rocks": [((-50, 70), 52, 10), ((52, -78), 18, 6), ((-88, -45), 22, 5),
                            ((38, 52), 12, 4)],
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
    for i, (x, z, sections) in enumerate(dress.get("piers", [])):
        p = world.pier(islands, f"Jetty {i + 1}", x, z, 0, 1, sections)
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
