#!/usr/bin/env python3
"""Writes the shop's scenes: content/scenes/predvyber.json (the weapon categories),
predvyber2.json (ships and crew) and shop.json (one item carousel per category, the item
panels and the buy, select and back buttons).

Every item the shop sells is a row of the tables below: its name on screen, its model (a prefab
under content/prefabs/), its price, what it does (damage, hit points, skill bonus, count) and
the hero level it needs. Items of one category are listed in shop index order, the order of
the saved ownership arrays. The screens are drawn with the main menu's building blocks (see
tools/gen_menu_scenes.py) so the shop has the look of the rest of the game.

Usage:  gen_shop_scenes.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402

# ---------------------------------------------------------------- the items

# Looks a player steps through on an owned item by tapping it: tints over the model's colours.
LOOKS = [[1, 1, 1, 1], [1.0, 0.86, 0.55, 1], [0.7, 0.85, 1.0, 1], [1.0, 0.62, 0.55, 1]]


def _names(first, second, count):
    """`count` distinct names, each word of `first` with each of `second`, in order."""
    out = []
    for b in second:
        for a in first:
            out.append(f"{a} {b}")
            if len(out) == count:
                return out
    raise ValueError("not enough names")


STEELS = ["Iron", "Oak", "Bronze", "Steel", "Ember", "Frost", "Raven", "Storm", "Dusk",
          "Ridge", "Wolf", "Sun", "Moon"]


def weapon_rows(model, count, nouns, base_damage, damage_step, owned_free=()):
    """(name, model, price, damage, level) for a weapon family: price and damage grow with the
    index (the second item costs the 20 gold a new player has), one hero level more every four
    items."""
    names = _names(STEELS, nouns, count)
    rows = []
    for k in range(count):
        price = 0 if k in owned_free else 20 + 30 * (k - 1) + 4 * (k - 1) ** 2
        rows.append((names[k], f"weapons/{model}{k + 1:02}", price,
                     base_damage + damage_step * k, 1 + k // 4))
    return rows


BOWS = weapon_rows("Bow", 17, ["Bow", "Longbow"], 0, 2, owned_free=(0,))
AXES = weapon_rows("Axe", 30, ["Axe", "Hatchet", "Cleaver"], 12, 2, owned_free=(0,))
# Sword 46 is the combat tutorial's, every player's from the start.
SWORDS = weapon_rows("Sword", 52, ["Sword", "Blade", "Sabre", "Edge"], 10, 2,
                     owned_free=(0, 46))
MACES = weapon_rows("Mace", 40, ["Mace", "Hammer", "Maul", "Club"], 14, 2, owned_free=(0,))
GUNS = [("Flintlock Pistol", "weapons/Gun01", 0, 30, 1),
        ("Long Musket", "weapons/Gun02", 900, 55, 4)]

# (name, model, price, count carried is read from the store, level)
AMMUNITION = [("Arrow", "ammo/Arrow", 10, 1), ("Throwing knife", "ammo/Throwing knife", 15, 1),
              ("Red Arrow", "ammo/Red Arrow", 30, 2), ("Bullet", "ammo/Bullet", 20, 1)]

# (name, model, price, hit points, speed, cannon damage, reload seconds, level)
SHIPS = [
    ("Gull Sloop", 0, 150, 10, 40, 2.0, 1),
    ("Cutter Wren", 600, 200, 12, 45, 1.9, 2),
    ("Brig Osprey", 1200, 260, 12, 55, 1.8, 3),
    ("Corvette Heron", 2000, 320, 13, 65, 1.7, 4),
    ("Frigate Kestrel", 3000, 400, 14, 75, 1.6, 5),
    ("Frigate Albatross", 4500, 480, 14, 90, 1.5, 6),
    ("Galleon Stormcrow", 6500, 560, 15, 105, 1.35, 7),
    ("Galleon Sea Dragon", 9000, 650, 16, 120, 1.2, 8),
]

CREW_FIRST = ["Salty", "One-Eye", "Red", "Old", "Black", "Lucky", "Mad", "Silent", "Long",
              "Grim"]
CREW_SECOND = ["Pete", "Mara", "Tom"]
CREW = [(n, 0 if k == 0 else 40 + 30 * k + 3 * k * k, 1 + k, 1 + k // 3)
        for k, n in enumerate(_names(CREW_FIRST, CREW_SECOND, 30))]

# The categories in "vyber" order: carousel object name, title, layout.
CATEGORIES = ["0Bows", "1Axes", "2Swords", "3Maces", "4Ammunition", "5Ships", "6Crew", "7Guns"]
TITLES = ["Bows", "Axes", "Swords", "Maces", "Ammunition", "Ships", "Crew", "Guns"]

# The source the screens' buttons click on (and the shop rings a purchase on).
CLICK_SOURCE = {"type": "AudioSource", "fields": {"playOnAwake": False}}

SHOP = "Shop"
CAROUSELS = "Carousels"
CAMERA = "ShopCamera"


def item(name, model, fields, child_transform=None):
    """An item of a carousel: a holder with the shop's data and the model inside it, turned
    and scaled for the carousel (the holder itself is placed by the carousel's layout)."""
    model_obj = {"prefab": model, "name": "Model"}
    if child_transform:
        model_obj["transform"] = child_transform
    fields = dict(fields)
    fields.setdefault("Materials", LOOKS)
    return {"name": name, "components": [{"type": "ItemsManager", "fields": fields}],
            "children": [model_obj]}


# Weapons are shown a third larger than in the hand, so they read on the turn table.
WEAPON_SCALE = 1.35


def weapon_items(rows, lift=-0.6, rotation=None):
    out = []
    for name, model, price, damage, level in rows:
        t = {"position": [0, lift, 0], "scale": [WEAPON_SCALE] * 3}
        if rotation:
            t["rotation"] = rotation
        out.append(item(name, model, {"Locked": price > 0, "ItemData": damage, "value": price,
                                      "AvailableAtLvl": level}, t))
    return out


def category_items(index):
    if index == 0:
        return weapon_items(BOWS, lift=0)
    if index == 1:
        return weapon_items(AXES)
    if index == 2:
        return weapon_items(SWORDS)
    if index == 3:
        return weapon_items(MACES)
    if index == 4:
        return [item(n, m, {"Locked": True, "value": p, "AvailableAtLvl": lvl,
                            "Materials": []}, {"position": [0, -0.25, 0]})
                for n, m, p, lvl in AMMUNITION]
    if index == 5:
        return [item(n, f"ships/Ship{k + 1:02}",
                     {"Locked": p > 0, "value": p, "ItemData": life, "ShipData2": speed,
                      "ShipData3": damage, "ShipData4": rate, "AvailableAtLvl": lvl},
                     {"rotation": [0, 215, 0], "scale": [0.2, 0.2, 0.2]})
                for k, (n, p, life, speed, damage, rate, lvl) in enumerate(SHIPS)]
    if index == 6:
        return [item(n, f"crew/Pirate{k + 1:02}",
                     {"Locked": p > 0, "value": p, "ItemData": bonus, "AvailableAtLvl": lvl})
                for k, (n, p, bonus, lvl) in enumerate(CREW)]
    return weapon_items(GUNS, lift=0, rotation=[0, 0, 90])


# Carousel layouts: (type, radius, root height, camera position, camera pitch, rotate item).
# Linear carousels run to the screen's left along +x (the camera looks down -z); circular ones
# stand with their centre between the camera and the front item, so neighbours curve towards
# the player.
LAYOUTS = {
    0: ("Linear", 1.8, 0.95, [0.6, 1.4, 2.7], 12, True),
    1: ("Linear", 1.8, 0.75, [0.6, 1.4, 2.7], 12, True),
    2: ("Linear", 1.6, 0.75, [0.6, 1.4, 2.7], 12, True),
    3: ("Linear", 1.8, 0.75, [0.6, 1.4, 2.7], 12, True),
    4: ("Circular", 2.6, 0.3, [0.5, 1.0, 2.1], 14, True),
    5: ("Circular", 4.0, 0.05, [0.9, 1.6, 3.7], 14, False),
    6: ("Linear", 2.6, 0.0, [0.75, 1.5, 3.6], 8, False),
    7: ("Linear", 2.2, 0.5, [0.55, 1.05, 2.3], 12, True),
}


def carousel(index):
    kind, radius, height, cam, pitch, rotate = LAYOUTS[index]
    name = CATEGORIES[index]
    if kind == "Circular":
        transform = {"position": [0, height, radius], "rotation": [0, 180, 0]}
    else:
        transform = {"position": [0, height, 0]}
    manager = {
        "GlobalVariables": {"path": SHOP, "component": "GameManagerSelector"},
        "Onclick": "ChangeMaterial",
        "LockMaterial": [0.16, 0.12, 0.11, 1],
        "SelectionSpeed": 6, "DragSpeed": 10,
        "RotateItem": rotate, "RotationItem": 3, "RotationVector": [0, 1, 0],
    }
    editor = {
        "Type": kind, "Radius": radius, "LinearVector": [1, 0, 0],
        "MenuCamera": {"path": CAMERA, "component": "Camera"},
        "CameraPosition": cam, "CameraRotation": [pitch, 180, 0],
    }
    return {"name": name, "active": False, "transform": transform,
            "components": [{"type": "SelectorManager", "fields": manager},
                           {"type": "SelectorEditor", "fields": editor}],
            "children": category_items(index)}


def stage():
    """The turn-table stage the front item stands on, under a warm key light."""
    floor = [0.2, 0.12, 0.09]
    return {"name": "Stage", "children": [
        {"name": "Floor", "transform": {"position": [0, -0.05, -2]}, "components": [
            {"type": "MeshFilter", "fields": {"shape": "Box", "size": [40, 0.1, 40]}},
            {"type": "MeshRenderer", "fields": {"color": floor}}]},
        {"name": "TurnTable", "transform": {"position": [0, 0.04, 0]}, "components": [
            {"type": "MeshFilter", "fields": {"shape": "Cylinder", "size": [1.6, 0.08, 1.6]}},
            {"type": "MeshRenderer", "fields": {"color": [0.55, 0.3, 0.14]}}]},
        {"name": "TurnTableRim", "transform": {"position": [0, 0.02, 0]}, "components": [
            {"type": "MeshFilter", "fields": {"shape": "Cylinder", "size": [1.75, 0.04, 1.75]}},
            {"type": "MeshRenderer", "fields": {"color": [0.93, 0.62, 0.26],
                                                "emission": [0.93, 0.62, 0.26],
                                                "emissionIntensity": 0.4}}]},
        {"name": "BackWall", "transform": {"position": [0, 4, -9]}, "components": [
            {"type": "MeshFilter", "fields": {"shape": "Box", "size": [40, 10, 0.2]}},
            {"type": "MeshRenderer", "fields": {"color": [0.3, 0.14, 0.11]}}]},
        {"name": "Key", "transform": {"rotation": [40, 150, 0]}, "components": [
            {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.9, 0.78],
                                         "intensity": 1.2, "shadows": True}}]},
        {"name": "Rim", "transform": {"rotation": [25, -20, 0]}, "components": [
            {"type": "Light", "fields": {"type": "Directional", "color": [0.6, 0.7, 1.0],
                                         "intensity": 0.45}}]},
    ]}


def shop_camera():
    return {"name": CAMERA, "transform": {"position": [0.55, 1.1, 2.2], "rotation": [3, 180, 0]},
            "components": [{"type": "Camera", "fields": {
                "backgroundColor": ui.NIGHT[:3], "depth": 10, "fieldOfView": 50}}]}


def to_all(method, argument=None):
    """A press that reaches every carousel; only the one of the shown category acts."""
    return [ui.call(method, argument, target=f"{CAROUSELS}/{c}", component="SelectorManager")
            for c in CATEGORIES]


def gm(method, argument=None):
    return ui.call(method, argument, target=SHOP, component="GameManagerSelector")


def details_panel():
    return ui.obj("Details", [ui.rect([0, 0], [1, 0.86])], [
        ui.label("TextItemSelected", [0.06, 0.8], [0.94, 0.97], "", 36, ui.GOLD, bold=True),
        ui.label("ItemDataSelected", [0.08, 0.66], [0.94, 0.78], "", 28, ui.CREAM,
                 align="MiddleLeft"),
        ui.label("ItemDataSelected2", [0.08, 0.55], [0.94, 0.66], "", 26, ui.CREAM,
                 align="MiddleLeft"),
        ui.label("ItemDataSelected3", [0.08, 0.44], [0.94, 0.55], "", 26, ui.CREAM,
                 align="MiddleLeft"),
        ui.label("ItemDataSelected4", [0.08, 0.33], [0.94, 0.44], "", 26, ui.CREAM,
                 align="MiddleLeft"),
        ui.label("ItemPrice", [0.06, 0.19], [0.94, 0.31], "", 30, ui.GOLD, bold=True),
        ui.label("ItemData", [0.06, 0.1], [0.94, 0.19], "", 22, ui.AMBER),
        ui.label("ItemDataError", [0.06, 0.0], [0.94, 0.1], "", 24, [1.0, 0.55, 0.45, 1],
                 bold=True),
    ])


def settings_panel():
    path = f"{SHOP}/Panel/Settings"
    return ui.obj("Settings", [ui.rect([0, 0], [1, 0.86])], [
        ui.label("Caption", [0.06, 0.72], [0.94, 0.86], "Graphics quality", 30, ui.CREAM),
        _quality_slider(path),
        ui.label("Percent", [0.74, 0.52], [0.94, 0.68], "60%", 30, ui.GOLD, bold=True),
        ui.label("Hint", [0.06, 0.2], [0.94, 0.46],
                 "Lower quality draws fewer shadows and details on weak machines.", 22,
                 ui.MUTED),
    ], active=False)


def _quality_slider(path):
    """Quality levels 0..5; the slider hands its value to the shop state."""
    return ui.slider("QualitySlider", [0.1, 0.56], [0.72, 0.64], f"{path}/QualitySlider", 3,
                     [ui.call("OnQualitySliderChange", target=SHOP,
                              component="GameManagerSelector", dynamic=True)],
                     lo=0, hi=5, whole=True)


def shop_canvas():
    panel = f"{SHOP}/Panel"
    fields = {
        "Bow": [f"{CAROUSELS}/0Bows/{n}" for n, *_ in BOWS],
        "Axe": [f"{CAROUSELS}/1Axes/{n}" for n, *_ in AXES],
        "Sword": [f"{CAROUSELS}/2Swords/{n}" for n, *_ in SWORDS],
        "Mace": [f"{CAROUSELS}/3Maces/{n}" for n, *_ in MACES],
        "Ships": [f"{CAROUSELS}/5Ships/{s[0]}" for s in SHIPS],
        "Pirates": [f"{CAROUSELS}/6Crew/{c[0]}" for c in CREW],
        "Guns": [f"{CAROUSELS}/7Guns/{g[0]}" for g in GUNS],
        "objSYbranema": [f"{CAROUSELS}/{c}" for c in CATEGORIES],
        "SelectButton": f"{SHOP}/Select",
        "more": f"{SHOP}/More",
        "QualitySlider": {"path": f"{panel}/Settings/QualitySlider", "component": "Slider"},
        "percentLabel": {"path": f"{panel}/Settings/Percent", "component": "Text"},
        "itemy": [f"{panel}/Details", f"{panel}/Settings"],
        "TurnTable": True, "Speed": 10,
    }
    for key in ("Bow", "Axe", "Sword", "Mace", "Ships", "Pirates", "Guns"):
        fields[key] = [{"path": p, "component": "ItemsManager"} for p in fields[key]]
    tabs = [
        ui.button("PrevPanel", [0.03, 0.87], [0.17, 0.98], "\u25C0", [gm("prev")], size=24,
                  color=ui.BUTTON_DARK, radius=12),
        ui.label("PanelTitle", [0.18, 0.87], [0.82, 0.98], "Item  \u00B7  Settings", 22,
                 ui.MUTED),
        ui.button("NextPanel", [0.83, 0.87], [0.97, 0.98], "\u25B6", [gm("next")], size=24,
                  color=ui.BUTTON_DARK, radius=12),
    ]
    fields["purchaseSound"] = ui.REWARD_SOUND
    canvas = ui.canvas_root(SHOP, [{"type": "GameManagerSelector", "fields": fields},
                                   CLICK_SOURCE], [
        ui.frame("TopBar", [0.015, 0.885], [0.985, 0.975], ui.PANEL, radius=20, children=[
            ui.label("ItemDataVyber", [0.02, 0], [0.4, 1], "Shop", 34, ui.GOLD,
                     align="MiddleLeft", bold=True),
            ui.label("TextLevel", [0.5, 0], [0.66, 1], "LVL 1", 28, ui.CREAM, bold=True),
            ui.disc("Coin", [0.7, 0.05], [0.76, 0.95], ui.GOLD, 44),
            ui.label("Mark", [0.7, 0.1], [0.76, 0.9], "\u2605", 18, ui.AMBER, shadow=False),
            ui.label("TotalCoins", [0.77, 0], [0.98, 1], "0 gold", 28, ui.GOLD,
                     align="MiddleLeft", bold=True),
        ]),
        ui.frame("Panel", [0.015, 0.17], [0.36, 0.86], [0.14, 0.09, 0.06, 0.88],
                 children=tabs + [details_panel(), settings_panel()]),
        ui.button("PrevItem", [0.4, 0.44], [0.46, 0.56], "\u25C0", to_all("Pressed", False),
                  size=34, color=ui.BUTTON_DARK, radius=36),
        ui.button("NextItem", [0.935, 0.44], [0.995, 0.56], "\u25B6", to_all("Pressed", True),
                  size=34, color=ui.BUTTON_DARK, radius=36),
        ui.button("Back", [0.015, 0.03], [0.17, 0.12], "Back", [gm("back2")], size=28,
                  color=ui.BUTTON_DARK, cancel=True),
        ui.button("More", [0.44, 0.03], [0.6, 0.12], "View",
                  [ui.call("dalsiVeci", target=f"{CAROUSELS}/5Ships",
                           component="SelectorManager")], size=28, color=ui.BUTTON_DARK),
        ui.button("Buy", [0.62, 0.03], [0.79, 0.12], "Buy", to_all("Purchase"), size=32),
        ui.button("Select", [0.805, 0.03], [0.985, 0.12], "Equip", to_all("Select"), size=32,
                  color=[0.36, 0.55, 0.24, 1]),
        ui.label("Hint", [0.4, 0.13], [0.98, 0.19],
                 "Drag or use \u25C0 \u25B6 to browse \u00B7 tap the item to change its look",
                 18, ui.MUTED),
    ])
    # Left and right browse the items; up and down move between the buttons.
    for c in canvas["components"]:
        if c["type"] == "Canvas":
            c["fields"] = {"horizontalNavigation": False}
    return canvas


def shop_scene():
    return {"objects": [shop_camera(), stage(),
                        {"name": CAROUSELS, "children": [carousel(i) for i in range(8)]},
                        shop_canvas()]}


# ---------------------------------------------------------------- the category screens

CARD = [0.2, 0.11, 0.07, 0.95]


# The cards' pictures: each drawn from the interface's own rounded boxes in a 160 x 100 box of
# reference pixels (fixed, so it keeps its shape at every aspect ratio), y up from its centre.
WOOD = [0.62, 0.38, 0.16, 1]
RED = [0.72, 0.18, 0.14, 1]
DIAGONAL = (0.7071, 0.7071)


def piece(name, x, y, w, h, color, rotation=0, radius=0):
    return ui.obj(name, [ui.rect([0.5, 0.5], [0.5, 0.5], size=(w, h), pos=(x, y)),
                         ui.image(color, radius=radius)], rotation=rotation)


def along(name, t, w, h, color, side=0, radius=0):
    """A piece on the picture's rising diagonal, `t` px from the centre (`side` px to its
    upper left), its long side along the diagonal."""
    x = t * DIAGONAL[0] - side * DIAGONAL[1]
    y = t * DIAGONAL[1] + side * DIAGONAL[0]
    return piece(name, round(x, 1), round(y, 1), w, h, color, -45, radius)


def picture(kind):
    if kind == "Swords":
        parts = [along("Blade", 14, 12, 74, ui.STEEL, radius=3),
                 along("Guard", -24, 42, 8, ui.GOLD, radius=3),
                 along("Grip", -35, 8, 18, ui.LEATHER),
                 along("Pommel", -46, 12, 12, ui.GOLD, radius=6)]
    elif kind == "Axes":
        parts = [along("Haft", -6, 8, 88, WOOD, radius=3),
                 along("Head", 26, 30, 24, ui.STEEL, side=12, radius=8),
                 along("Edge", 26, 6, 30, ui.CREAM, side=26, radius=3)]
    elif kind == "Maces":
        parts = [along("Handle", -12, 9, 70, WOOD, radius=3)]
        cx, cy = round(28 * DIAGONAL[0], 1), round(28 * DIAGONAL[1], 1)
        for i, (dx, dy) in enumerate([(0, 22), (0, -22), (22, 0), (-22, 0)]):
            parts.append(piece(f"Spike{i}", cx + dx, cy + dy, 11, 11, ui.STEEL, 45))
        parts.append(piece("Head", cx, cy, 36, 36, ui.STEEL_DARK, radius=18))
    elif kind == "Bows":
        parts = [piece("UpperLimb", 10, 22, 8, 48, WOOD, 20, 3),
                 piece("LowerLimb", 10, -22, 8, 48, WOOD, -20, 3),
                 piece("Grip", 17, 0, 10, 18, ui.LEATHER, radius=3),
                 piece("String", 0, 0, 2, 88, ui.CREAM),
                 piece("Arrow", 6, 0, 76, 3, ui.CREAM),
                 piece("Fletch", -28, 0, 12, 9, RED, radius=2)]
    elif kind == "Ammunition":
        parts = []
        for i, (x, fletch) in enumerate([(-22, RED), (0, ui.CREAM), (22, [0.4, 0.6, 0.3, 1])]):
            parts += [piece(f"Shaft{i}", x, 0, 3, 74, WOOD),
                      piece(f"Fletch{i}", x, -30, 11, 14, fletch, radius=2),
                      piece(f"Head{i}", x, 37, 9, 9, ui.STEEL, 45)]
    elif kind == "Guns":
        parts = [piece("Barrel", 14, 10, 80, 10, ui.STEEL_DARK, radius=3),
                 piece("Stock", -30, -8, 18, 38, WOOD, -30, 5),
                 piece("Band", 20, 10, 6, 14, ui.GOLD),
                 piece("Trigger", -12, -2, 6, 12, ui.GOLD, radius=2)]
    elif kind == "Ships":
        parts = [piece("Mast", 0, 12, 5, 74, WOOD),
                 piece("Sail", 2, 14, 56, 44, ui.CREAM, radius=5),
                 piece("Flag", 10, 47, 18, 10, RED, radius=2),
                 piece("Hull", 0, -26, 112, 24, [0.42, 0.24, 0.12, 1], radius=11),
                 piece("Rail", 0, -15, 100, 4, ui.GOLD, radius=2)]
    else:  # Crew
        parts = [piece("Coat", 0, -28, 48, 44, RED, radius=14),
                 piece("Head", 0, 10, 34, 34, ui.SKIN, radius=17),
                 piece("Beard", 0, 0, 26, 14, [0.4, 0.22, 0.1, 1], radius=7),
                 piece("Patch", 7, 13, 9, 7, ui.RIDGE_NEAR, radius=2),
                 piece("Brim", 0, 27, 58, 8, ui.RIDGE_NEAR, radius=4),
                 piece("Crown", 0, 36, 32, 16, ui.RIDGE_NEAR, radius=6),
                 piece("Band", 0, 31, 32, 4, ui.GOLD)]
    return ui.obj("Picture", [ui.rect([0.5, 0.7], [0.5, 0.7], size=(160, 100))], parts)


def card(name, a0, a1, title, subtitle, method, screen, scale=1.0):
    """A category button: its picture (`scale` times the 160 x 100 box), title and subtitle."""
    art = picture(name)
    if scale != 1.0:
        art["transform"] = {"scale": [scale, scale, 1]}
    return ui.obj(name, [ui.rect(a0, a1), ui.image(CARD, True, ui.R_PANEL, 3, ui.AMBER),
                         {"type": "Button", "fields": {
                             "clickSound": ui.CLICK,
                             "onClick": [ui.call(method, target=screen,
                                                 component="vyberZbrani")]}}], [
        art,
        ui.label("Title", [0.05, 0.22], [0.95, 0.44], title, 34, ui.GOLD, bold=True),
        ui.label("Subtitle", [0.05, 0.05], [0.95, 0.22], subtitle, 20, ui.MUTED),
    ])


def category_scene(screen, title, cards):
    kids = [ui.backdrop(), ui.title((0.1, 0.8), (0.9, 0.95), 64)]
    kids[1]["children"][0]["components"][1]["fields"]["text"] = title
    kids.append(ui.obj("Cards", [ui.rect([0.1, 0.18], [0.9, 0.76])], cards))
    kids.append(ui.button("Back", [0.02, 0.03], [0.17, 0.11], "Back",
                          [ui.call("back", target=screen, component="vyberZbrani")], size=28,
                          color=ui.BUTTON_DARK, cancel=True))
    kids.append(ui.obj("Loading", [ui.rect([0, 0], [1, 1]), ui.image(ui.SHADE, True)], [
        ui.label("Text", [0.3, 0.44], [0.7, 0.56], "Loading\u2026", 44, ui.GOLD, bold=True)],
        active=False))
    comps = [{"type": "vyberZbrani", "fields": {"loadingText": f"{screen}/Loading"}},
             CLICK_SOURCE]
    return {"objects": [ui.camera(bloom=False), ui.canvas_root(screen, comps, kids)]}


def grid(entries, columns):
    rows = (len(entries) + columns - 1) // columns
    out = []
    for k, (name, title, subtitle, method) in enumerate(entries):
        r, c = divmod(k, columns)
        x0, x1 = c / columns + 0.015, (c + 1) / columns - 0.015
        y1, y0 = 1 - r / rows - 0.03, 1 - (r + 1) / rows + 0.03
        out.append((name, [round(x0, 4), round(y0, 4)], [round(x1, 4), round(y1, 4)], title,
                    subtitle, method))
    return out


def weapons_scene():
    entries = [("Bows", "Bows", f"{len(BOWS)} bows", "zbran1"),
               ("Axes", "Axes", f"{len(AXES)} axes", "zbran2"),
               ("Swords", "Swords", f"{len(SWORDS)} swords", "zbran3"),
               ("Maces", "Maces", f"{len(MACES)} maces and hammers", "zbran4"),
               ("Ammunition", "Ammunition", "arrows, knives, bullets", "ammo"),
               ("Guns", "Guns", f"{len(GUNS)} guns", "guns")]
    screen = "Armoury"
    cards = [card(n, a0, a1, t, s, m, screen) for n, a0, a1, t, s, m in grid(entries, 3)]
    return category_scene(screen, "ARMOURY", cards)


def ships_scene():
    entries = [("Ships", "Ships", f"{len(SHIPS)} ships to sail", "ship"),
               ("Crew", "Crew", f"{len(CREW)} sailors to hire", "crew")]
    screen = "Harbour"
    cards = [card(n, a0, a1, t, s, m, screen, scale=2.0)
             for n, a0, a1, t, s, m in grid(entries, 2)]
    return category_scene(screen, "HARBOUR", cards)


HEADERS = {
    "predvyber": "The weapon categories of the shop (written by tools/gen_shop_scenes.py; edit "
                 "the tool, not this file): bows, axes, swords, maces, ammunition and guns.",
    "predvyber2": "The ship categories of the shop (written by tools/gen_shop_scenes.py; edit "
                  "the tool, not this file): ships and crew.",
    "shop": "The shop (written by tools/gen_shop_scenes.py; edit the tool, not this file): one "
            "item carousel per category on a turn-table stage, the item and settings panels, "
            "buy, equip and back. Loaded alone from the category screens or on top of a level.",
}


def scenes():
    return {"predvyber": weapons_scene(), "predvyber2": ships_scene(), "shop": shop_scene()}


def main(argv):
    return content_files.run(
        argv,
        [(f"scenes/{name}.json", ui.render(HEADERS[name], doc)) for name, doc in scenes().items()])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
