#!/usr/bin/env python3
"""Writes the scenes of the start path: content/scenes/Loading.json (the first scene of the
build list), Start.json (the title card) and mainMenu.json (the main menu with its options,
character choice, reset confirmation, rate window and the four level-select pages).

Everything on screen is drawn from the user interface's own images and texts: flat panels,
discs (a radially filled image), the DejaVu glyphs for stars and arrows, and locks built from
three bars and a body. Layout is by anchors (fractions of the screen or of the parent), so the
menu holds from 4:3 to 21:9; the canvas scales its texts from a 1280 x 720 reference.

Which scene a level number loads is the table LEVEL_SCENES below: a level without an entry has
no scene yet, and its button stays locked with "Soon".

Usage:  gen_menu_scenes.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import pathlib
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent

# ---------------------------------------------------------------- data

# Level number -> scene. The modular-hero campaign's levels follow its level controller's
# scene table; the rest are not assigned yet.
LEVEL_SCENES = {
    1: "1_Home", 2: "2_Bridge", 3: "3_Village", 4: "4_Basement", 5: "5_Forest", 6: "6_Cave",
    7: "7_Fortress", 8: "8_Walls", 9: "9_Castle", 10: "10_Cave", 11: "11_2Towers",
    12: "12_Escape", 13: "13_Docks",
}

# The level-select pages: object name, title, first and last level, grid columns.
PAGES = [
    ("Levels 1-20", "Levels 1 \u2013 20", 1, 20, 5),
    ("Levels 21-40", "Levels 21 \u2013 40", 21, 40, 5),
    ("Levels 41-60", "Levels 41 \u2013 60", 41, 60, 5),
    ("Levels 61-81", "Levels 61 \u2013 81", 61, 81, 7),
]

# Palette: warm dusk over the mountains.
NIGHT = [0.14, 0.08, 0.07, 1]
DUSK = [0.45, 0.17, 0.12, 1]
EMBER = [0.78, 0.33, 0.17, 1]
AMBER = [0.93, 0.62, 0.26, 1]
SUN = [1.0, 0.80, 0.42, 1]
RIDGE_FAR = [0.30, 0.13, 0.13, 1]
RIDGE_NEAR = [0.17, 0.08, 0.08, 1]
PANEL = [0.20, 0.11, 0.08, 1]
PANEL_EDGE = [0.93, 0.62, 0.26, 1]
BUTTON = [0.72, 0.28, 0.15, 1]
BUTTON_DARK = [0.42, 0.20, 0.13, 1]
BUTTON_OFF = [0.33, 0.25, 0.22, 1]
PLATE = [0.55, 0.25, 0.14, 1]
PLATE_LOCKED = [0.27, 0.19, 0.17, 1]
GOLD = [1.0, 0.83, 0.30, 1]
CREAM = [1.0, 0.95, 0.85, 1]
MUTED = [0.78, 0.66, 0.58, 1]
STAR_DIM = [0.36, 0.25, 0.21, 1]
SHADE = [0.05, 0.03, 0.02, 0.82]

MENU = "Menu"

# ---------------------------------------------------------------- building blocks


def rect(a0, a1, pivot=None, size=(0, 0), pos=None):
    fields = {"anchorMin": list(a0), "anchorMax": list(a1), "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    if pos:
        fields["anchoredPosition"] = list(pos)
    return {"type": "RectTransform", "fields": fields}


def image(color, raycast=False, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size, color=CREAM, align="MiddleCenter", bold=False):
    fields = {"text": value, "fontSize": size, "alignment": align, "color": color, "wrap": True,
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    return {"type": "Text", "fields": fields}


def obj(name, components, children=None, active=True, rotation=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if rotation is not None:
        o["transform"] = {"rotation": [0, 0, rotation]}
    o["components"] = components
    if children:
        o["children"] = children
    return o


def box(name, a0, a1, color, children=None, active=True, raycast=False):
    return obj(name, [rect(a0, a1), image(color, raycast)], children, active)


def label(name, a0, a1, value, size, color=CREAM, align="MiddleCenter", bold=False):
    return obj(name, [rect(a0, a1), text(value, size, color, align, bold)])


def call(method, argument=None, target=MENU, component="mainMenu", **extra):
    c = {"target": target, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    c.update(extra)
    return c


def button(name, a0, a1, caption, calls, size=30, color=BUTTON, enabled=True, children=None,
           caption_color=CREAM):
    kids = [label("Label", [0, 0], [1, 1], caption, size, caption_color, bold=True)]
    kids += children or []
    fields = {"onClick": calls}
    if not enabled:
        fields["interactable"] = False
    return obj(name, [rect(a0, a1), image(color, True), {"type": "Button", "fields": fields}],
               kids)


def frame(name, a0, a1, fill, edge=PANEL_EDGE, children=None, active=True, thickness=0.012):
    """A panel with a thin warm border (the border bars are its first children)."""
    t = thickness
    bars = [
        box("EdgeTop", [0, 1 - t * 1.6], [1, 1], edge),
        box("EdgeBottom", [0, 0], [1, t * 1.6], edge),
        box("EdgeLeft", [0, 0], [t, 1], edge),
        box("EdgeRight", [1 - t, 0], [1, 1], edge),
    ]
    return obj(name, [rect(a0, a1), image(fill, True)], bars + (children or []), active)


def padlock(name, a0, a1, active=True):
    """A padlock: shackle of three bars over a body with a keyhole."""
    return obj(name, [rect(a0, a1)], active=active, children=[
        box("ShackleLeft", [0.2, 0.5], [0.34, 0.95], MUTED),
        box("ShackleRight", [0.66, 0.5], [0.8, 0.95], MUTED),
        box("ShackleTop", [0.2, 0.86], [0.8, 1.0], MUTED),
        box("Body", [0.06, 0.0], [0.94, 0.58], AMBER),
        disc("Keyhole", [0.3, 0.2], [0.7, 0.5], RIDGE_NEAR, 16),
        box("KeySlot", [0.46, 0.1], [0.54, 0.32], RIDGE_NEAR),
    ])


def slider(name, a0, a1, path, value, calls, lo=0.0, hi=1.0, whole=False):
    fields = {"minValue": lo, "maxValue": hi, "value": value, "fillRect": path + "/Fill",
              "onValueChanged": calls}
    if whole:
        fields["wholeNumbers"] = True
    return obj(name, [rect(a0, a1), image(BUTTON_DARK, True), {"type": "Slider", "fields": fields}],
               [box("Fill", [0, 0], [1, 1], AMBER)])


def disc(name, a0, a1, color, size):
    """A disc: the round bullet glyph, sized to its box."""
    return label(name, a0, a1, "\u25CF", size, color)


def backdrop():
    """The dusk sky, the low sun and two mountain ridges: every start-path screen shares it."""
    kids = [
        box("Sky", [0, 0], [1, 1], NIGHT),
        box("Dusk", [0, 0.2], [1, 0.72], [0.24, 0.11, 0.09, 1]),
        box("Glow", [0, 0.2], [1, 0.52], DUSK),
        box("Haze", [0, 0.2], [1, 0.4], EMBER),
        box("Horizon", [0, 0.2], [1, 0.3], AMBER),
        disc("Sun", [0.3, -0.02], [0.7, 0.62], SUN, 380),
    ]
    # Ridges: squares turned 45 degrees, sunk into the ground so only their peaks show. Each
    # entry: x of the peak, height of the square's centre, side in reference pixels.
    far = [(0.04, 0.12, 300), (0.24, 0.16, 360), (0.47, 0.1, 250), (0.7, 0.15, 340),
           (0.93, 0.11, 300)]
    near = [(0.1, 0.02, 260), (0.33, -0.01, 220), (0.58, 0.03, 280), (0.82, 0.0, 230),
            (1.0, 0.03, 260)]
    for i, (x, y, side) in enumerate(far):
        kids.append(obj(f"FarPeak{i}", [rect([x, y], [x, y], size=(side, side)),
                                        image(RIDGE_FAR)], rotation=45))
    kids.append(box("FarGround", [0, 0], [1, 0.13], RIDGE_FAR))
    for i, (x, y, side) in enumerate(near):
        kids.append(obj(f"NearPeak{i}", [rect([x, y], [x, y], size=(side, side)),
                                         image(RIDGE_NEAR)], rotation=45))
    kids.append(box("NearGround", [0, 0], [1, 0.05], RIDGE_NEAR))
    return obj("Backdrop", [rect([0, 0], [1, 1])], kids)


def title(a0=(0.1, 0.72), a1=(0.9, 0.93), size=104):
    return obj("Title", [rect(list(a0), list(a1))], [
        label("Shadow", [0.004, -0.04], [1.004, 0.96], "RIDGEBLADE", size, RIDGE_NEAR, bold=True),
        label("Text", [0, 0], [1, 1], "RIDGEBLADE", size, GOLD, bold=True),
    ])


def canvas_root(name, components, children):
    base = [
        rect([0, 0], [1, 1]),
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                            "referenceResolution": [1280, 720],
                                            "matchWidthOrHeight": 0.5}},
    ]
    return obj(name, base + components, children)


def camera():
    return {"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera", "fields": {"backgroundColor": NIGHT[:3]}},
                           {"type": "BloomEffect", "fields": {"intensity": 0.6,
                                                              "threshold": 0.9}}]}


def progress_bar(name, a0, a1, path):
    return obj(name, [rect(a0, a1), image(BUTTON_DARK), {"type": "Slider", "fields": {
        "fillRect": path + "/Fill", "value": 0}}], [box("Fill", [0, 0], [1, 1], GOLD)])


# ---------------------------------------------------------------- the level buttons


def level_button(page_path, n):
    path = f"{page_path}/Grid/{n}"
    scene = LEVEL_SCENES.get(n)
    calls = [call("cisloLevelu", n)]
    if scene:
        calls.append(call("nazevLevelu", scene))
    stars = []
    for i in range(3):
        x0 = 0.16 + i * 0.23
        stars.append(label(f"Slot{i}", [x0, 0.27], [x0 + 0.22, 0.5], "\u2605", 26, STAR_DIM))
    for i in range(3):
        x0 = 0.16 + i * 0.23
        stars.append(obj(f"Star{i}", [rect([x0, 0.27], [x0 + 0.22, 0.5]),
                                      text("\u2605", 26, GOLD)], active=False))
    mark_t = 0.05
    mark = obj("Frontier", [rect([0, 0], [1, 1], pivot=(0.5, 0.5))], [
        box("Top", [-0.03, 1 - mark_t], [1.03, 1 + mark_t], GOLD),
        box("Bottom", [-0.03, -mark_t], [1.03, mark_t], GOLD),
        box("Left", [-0.03, 0], [0.03, 1], GOLD),
        box("Right", [0.97, 0], [1.03, 1], GOLD),
    ], active=False)
    children = [
        box("Shine", [0, 0.82], [1, 1], [1, 1, 1, 0.08]),
        label("Number", [0, 0.5], [1, 0.97], str(n), 40, CREAM, bold=True),
        # Shown by the button's refresh while the level is locked.
        padlock("Lock", [0.37, 0.52], [0.63, 0.93], active=False),
    ] + stars + [
        label("Time", [0, 0.03], [1, 0.27], "0:00", 20, MUTED),
        obj("Soon", [rect([0, 0.03], [1, 0.27]), text("Soon", 20, AMBER, bold=True)],
            active=False),
        mark,
    ]
    fields = {
        "level": n,
        "hvezdy": [f"{path}/Star{i}" for i in range(3)],
        "text": {"path": f"{path}/Time", "component": "Text"},
        "cislovka": f"{path}/Number",
        "zamek": f"{path}/Lock",
        "soonLabel": f"{path}/Soon",
        "frontierMark": f"{path}/Frontier",
    }
    return obj(str(n), [
        rect([0, 0], [0, 0]),  # placed by the grid below
        image(PLATE, True),
        {"type": "Button", "fields": {"onClick": calls, "targetGraphic": {"path": path,
                                                                          "component": "Image"},
                                      "disabledColor": [0.5, 0.42, 0.4, 1]}},
        {"type": "setStars", "fields": fields},
    ], children)


def level_page(index, name, caption, first, last, columns):
    path = f"{MENU}/{name}"
    count = last - first + 1
    rows = (count + columns - 1) // columns
    x0, x1, y0, y1 = 0.12, 0.88, 0.14, 0.80
    cw, ch = (x1 - x0) / columns, (y1 - y0) / rows
    gap_x, gap_y = cw * 0.1, ch * 0.1
    buttons = []
    for k in range(count):
        n = first + k
        r, c = divmod(k, columns)
        b = level_button(path, n)
        a0 = [round((c * cw + gap_x / 2) / (x1 - x0), 4),
              round(1 - ((r + 1) * ch - gap_y / 2) / (y1 - y0), 4)]
        a1 = [round(((c + 1) * cw - gap_x / 2) / (x1 - x0), 4),
              round(1 - (r * ch + gap_y / 2) / (y1 - y0), 4)]
        b["components"][0] = rect(a0, a1)
        buttons.append(b)
    return obj(name, [rect([0, 0], [1, 1]), image(SHADE, True)], [
        label("Title", [0.2, 0.84], [0.8, 0.96], caption, 54, GOLD, bold=True),
        obj("Grid", [rect([x0, y0], [x1, y1])], buttons),
        button("Prev", [0.015, 0.4], [0.085, 0.54], "\u25C0", [call("prev")], size=40,
               color=BUTTON_DARK),
        button("Next", [0.915, 0.4], [0.985, 0.54], "\u25B6", [call("next")], size=40,
               color=BUTTON_DARK),
        button("Back", [0.02, 0.03], [0.17, 0.11], "Back", [call("back")], size=28,
               color=BUTTON_DARK),
        label("Page", [0.4, 0.03], [0.6, 0.1], f"{index + 1} / {len(PAGES)}", 24, MUTED),
    ], active=False)


# ---------------------------------------------------------------- the menu's windows


def main_panel():
    col0, col1 = 0.38, 0.62
    return obj("MainPanel", [rect([0, 0], [1, 1])], [
        title(),
        label("Tagline", [0.2, 0.655], [0.8, 0.72], "Climb the ridge. Claim the blade.", 28,
              AMBER),
        button("Play", [col0, 0.47], [col1, 0.61], "\u25B6  Play", [call("play")], size=44),
        button("Characters", [col0, 0.375], [col1, 0.45], "Characters", [call("vyberPostavu")]),
        button("EnableOptions", [col0, 0.28], [col1, 0.355], "Options",
               [call("Options", object=f"{MENU}/MainPanel/EnableOptions")]),
        button("Shop", [col0, 0.185], [col1, 0.26], "Shop", [call("shop")], enabled=False,
               color=BUTTON_OFF, caption_color=MUTED, children=[
                   obj("Soon", [rect([0.68, 0.55], [0.98, 0.95]), image(AMBER)],
                       [label("Label", [0, 0], [1, 1], "Soon", 18, RIDGE_NEAR, bold=True)])]),
        button("Rate", [0.02, 0.03], [0.17, 0.11], "Rate us", [call("rate")], size=24,
               color=BUTTON_DARK),
        button("MoreGames", [0.185, 0.03], [0.335, 0.11], "More games", [call("moregames")],
               size=24, color=BUTTON_DARK),
        button("Reset", [0.665, 0.03], [0.815, 0.11], "Reset progress", [call("reset")], size=24,
               color=BUTTON_DARK),
        button("Exit", [0.83, 0.03], [0.98, 0.11], "Exit", [call("exitgame")], size=24,
               color=BUTTON_DARK),
    ])


def gold_panel():
    return frame("GoldPanel", [0.015, 0.885], [0.215, 0.975], PANEL, children=[
        disc("Coin", [0.02, 0.0], [0.22, 1.0], GOLD, 52),
        label("Mark", [0.02, 0.05], [0.22, 0.95], "\u2605", 22, AMBER),
        label("GoldLabel", [0.24, 0], [0.98, 1], "Gold: 20", 28, GOLD, align="MiddleLeft",
              bold=True),
    ])


def options_window():
    path = f"{MENU}/OptionsWindow/Page1"
    rows = []
    option_sliders = [
        ("Music", 0.72, "MusicSlider", 0.4, "MusicVolume", False),
        ("Sound", 0.56, "SoundSlider", 1.0, "SoundVolume", False),
    ]
    for caption, y, name, value, method, _ in option_sliders:
        rows.append(label(f"{caption}Caption", [0.06, y], [0.3, y + 0.1], caption, 30,
                          align="MiddleLeft"))
        rows.append(slider(name, [0.32, y + 0.025], [0.78, y + 0.075], f"{path}/{name}", value, [
            call(method),
            call("SetSliderValue", target=f"{path}/{name}Value", component="ProcentaSlider",
                 dynamic=True)]))
        rows.append(obj(f"{name}Value", [rect([0.8, y], [0.96, y + 0.1]),
                                         text("", 28, GOLD, bold=True),
                                         {"type": "ProcentaSlider", "fields": {
                                             "textComponent": {"path": f"{path}/{name}Value",
                                                               "component": "Text"},
                                             "source": {"path": f"{path}/{name}",
                                                        "component": "Slider"}}}]))
    rows.append(label("DifficultyCaption", [0.06, 0.4], [0.3, 0.5], "Difficulty", 30,
                      align="MiddleLeft"))
    rows.append(slider("DifficultySlider", [0.32, 0.425], [0.78, 0.475],
                       f"{path}/DifficultySlider", 1, [call("obtiznost")], lo=0, hi=2,
                       whole=True))
    for i, word in enumerate(["Easy", "Normal", "Hard"]):
        x = 0.32 + i * 0.23 - 0.08
        rows.append(label(f"Tick{word}", [x, 0.33], [x + 0.16, 0.41], word, 22, MUTED))
    rows.append(label("BloomCaption", [0.06, 0.19], [0.3, 0.29], "Bloom", 30, align="MiddleLeft"))
    rows.append(obj("BloomToggle", [rect([0.32, 0.195], [0.38, 0.285]), image(BUTTON_DARK, True),
                                    {"type": "Toggle", "fields": {
                                        "isOn": False, "graphic": f"{path}/BloomToggle/Check",
                                        "onValueChanged": [call("BloomOnOff")]}}],
                    [box("Check", [0.2, 0.2], [0.8, 0.8], GOLD)]))
    back = button("Back", [0.36, 0.04], [0.64, 0.14], "Back",
                  [call("Options", object=f"{MENU}/OptionsWindow/Page1/Back")])
    rows.append(back)
    page = obj("Page1", [rect([0, 0], [1, 0.86])], rows)
    return frame("OptionsWindow", [0.22, 0.1], [0.78, 0.9], PANEL, active=False, children=[
        label("Title", [0, 0.86], [1, 0.98], "Options", 48, GOLD, bold=True), page])


def hero_card(name, caption, tunic, trim, choose_method, x0):
    return frame(name, [x0, 0.2], [x0 + 0.38, 0.8], [0.28, 0.15, 0.1, 1], edge=trim, children=[
        disc("Head", [0.35, 0.64], [0.65, 0.9], [0.96, 0.8, 0.64, 1], 90),
        box("Band", [0.39, 0.78], [0.61, 0.82], trim),
        box("Body", [0.34, 0.38], [0.66, 0.68], tunic),
        box("Belt", [0.34, 0.46], [0.66, 0.5], trim),
        box("LegLeft", [0.36, 0.2], [0.48, 0.4], RIDGE_NEAR),
        box("LegRight", [0.52, 0.2], [0.64, 0.4], RIDGE_NEAR),
        box("Blade", [0.7, 0.4], [0.73, 0.74], CREAM),
        label("Name", [0, 0.86], [1, 0.99], caption, 30, GOLD, bold=True),
        button("Choose", [0.2, 0.03], [0.8, 0.16], "Choose", [call(choose_method)], size=26),
    ])


def character_panel():
    return obj("CharacterPanel", [rect([0, 0], [1, 1]), image(SHADE, True)], [
        label("Title", [0.2, 0.84], [0.8, 0.96], "Choose your hero", 52, GOLD, bold=True),
        # Character 0 saves "postava" 0 (postava1), character 1 saves 1 (postava0).
        hero_card("Ranger", "Ranger", [0.2, 0.42, 0.3, 1], AMBER, "postava1", 0.1),
        hero_card("Warden", "Warden", [0.55, 0.18, 0.16, 1], GOLD, "postava0", 0.52),
        button("Back", [0.02, 0.03], [0.17, 0.11], "Back", [call("backPostavy")], size=28,
               color=BUTTON_DARK),
    ], active=False)


def reset_confirm():
    return frame("ResetConfirm", [0.3, 0.3], [0.7, 0.7], PANEL, active=False, children=[
        label("Title", [0.05, 0.66], [0.95, 0.9], "Reset all progress?", 40, GOLD, bold=True),
        label("Text", [0.05, 0.4], [0.95, 0.64], "Every star, best time and coin is lost.", 26),
        button("Yes", [0.08, 0.08], [0.46, 0.3], "Reset", [call("reset")]),
        button("No", [0.54, 0.08], [0.92, 0.3], "Cancel", [call("cancel")], color=BUTTON_DARK),
    ])


def rate_window():
    return frame("RateWindow", [0.27, 0.22], [0.73, 0.78], PANEL, active=False, children=[
        label("Title", [0.05, 0.76], [0.95, 0.94], "Enjoying Ridgeblade?", 44, GOLD, bold=True),
        label("Text", [0.06, 0.5], [0.94, 0.74],
              "Rate the game and 500 gold is yours.", 28),
        disc("RewardCoin", [0.4, 0.26], [0.6, 0.5], GOLD, 80),
        button("RateNow", [0.08, 0.06], [0.5, 0.24], "Rate now", [call("oknoRate", 1)]),
        button("Later", [0.56, 0.06], [0.92, 0.24], "Later", [call("oknoRate", 0)],
               color=BUTTON_DARK),
    ])


def tutorial_window():
    return frame("TutorialWindow", [0.3, 0.3], [0.7, 0.7], PANEL, active=False, children=[
        label("Title", [0.05, 0.62], [0.95, 0.9], "New to the blade?", 40, GOLD, bold=True),
        button("Tutorial", [0.08, 0.1], [0.46, 0.32], "Tutorial", [call("tutorial")]),
        button("Levels", [0.54, 0.1], [0.92, 0.32], "Levels", [call("tutorialOknoVypnout")],
               color=BUTTON_DARK),
    ])


def loading_overlay():
    path = f"{MENU}/LoadingOverlay"
    return obj("LoadingOverlay", [rect([0, 0], [1, 1]), image(SHADE, True)], [
        label("Text", [0.2, 0.46], [0.8, 0.58], "Loading\u2026", 44, GOLD, bold=True),
        progress_bar("Bar", [0.25, 0.36], [0.75, 0.4], f"{path}/Bar"),
    ], active=False)


def main_menu():
    pages = [level_page(i, *p) for i, p in enumerate(PAGES)]
    page_paths = [f"{MENU}/{p[0]}" for p in PAGES]
    opts = f"{MENU}/OptionsWindow/Page1"
    fields = {
        "obj": [page_paths[0], f"{MENU}/MainPanel", f"{MENU}/ResetConfirm",
                f"{MENU}/CharacterPanel", f"{MENU}/RateWindow", f"{MENU}/RateWindow/RewardCoin",
                f"{MENU}/GoldPanel/Coin", page_paths[1], page_paths[2], page_paths[3]],
        "mapy": page_paths,
        "postavy": [f"{MENU}/CharacterPanel/Ranger", f"{MENU}/CharacterPanel/Warden"],
        "OptionsWindows": [f"{MENU}/OptionsWindow", opts],
        "tutorialOkno": f"{MENU}/TutorialWindow",
        "loadingUI": {"path": f"{MENU}/LoadingOverlay/Bar", "component": "Slider"},
        "loadingOverlay": f"{MENU}/LoadingOverlay",
        "MusicSlider": {"path": f"{opts}/MusicSlider", "component": "Slider"},
        "SoundSlider": {"path": f"{opts}/SoundSlider", "component": "Slider"},
        "slider": {"path": f"{opts}/DifficultySlider", "component": "Slider"},
        "BloomToggle": {"path": f"{opts}/BloomToggle", "component": "Toggle"},
        "Music": "Music",
        "goldLabel": {"path": f"{MENU}/GoldPanel/GoldLabel", "component": "Text"},
    }
    menu = canvas_root(MENU, [{"type": "mainMenu", "fields": fields},
                              {"type": "AudioSource", "fields": {"playOnAwake": False}}], [
        backdrop(),
        main_panel(),
        gold_panel(),
    ] + pages + [
        options_window(),
        character_panel(),
        reset_confirm(),
        rate_window(),
        tutorial_window(),
        loading_overlay(),
    ])
    return {
        "objects": [
            camera(),
            {"name": "Music", "components": [{"type": "AudioSource",
                                              "fields": {"loop": True, "playOnAwake": False}}]},
            {"name": "DevTools", "components": [{"type": "takeScreenShot"},
                                                {"type": "screenshots"}, {"type": "ReloadLvl"}]},
            menu,
        ]
    }


def loader_scene(name, next_scene, with_title):
    path = f"{name}/Bar"
    kids = [backdrop()]
    if with_title:
        kids.append(title((0.1, 0.6), (0.9, 0.84), 120))
    kids.append(label("Text", [0.3, 0.1], [0.7, 0.17], "Loading\u2026", 30, GOLD, bold=True))
    kids.append(progress_bar("Bar", [0.3, 0.06], [0.7, 0.09], path))
    comps = [{"type": "Loading", "fields": {"loadingUI": {"path": path, "component": "Slider"},
                                            "scena": next_scene}}]
    if with_title:
        comps += [{"type": "GetMemory"}, {"type": "QualityScript"}]
    return {"objects": [camera(), canvas_root(name, comps, kids)]}


HEADERS = {
    "Loading": "The first scene of the build list: the loading bar while the title card loads.",
    "Start": "The title card: the game's name over the ridges while the main menu loads; it "
             "also sets the texture limit for the device's memory and the terrain quality.",
    "mainMenu": "The main menu (written by tools/gen_menu_scenes.py; edit the tool, not this "
                "file): title, gold, play, characters, options, reset, rate window and the four "
                "level-select pages.",
}


def scenes():
    return {
        "Loading": loader_scene("Loader", "Start", False),
        "Start": loader_scene("TitleCard", "mainMenu", True),
        "mainMenu": main_menu(),
    }


def _compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def _object_lines(o, depth, out):
    """One line per object (its name, state and components), its children indented below."""
    pad = " " * depth
    head = {k: v for k, v in o.items() if k != "children"}
    kids = o.get("children", [])
    if not kids:
        out.append(pad + _compact(head))
        return
    out.append(pad + _compact(head)[:-1] + ', "children": [')
    for i, child in enumerate(kids):
        _object_lines(child, depth + 1, out)
        if i + 1 < len(kids):
            out[-1] += ","
    out.append(pad + "]}")


def render(name, doc):
    lines = ["// " + line for line in textwrap.wrap(HEADERS[name], 96)] + ['{"objects": [']
    for i, o in enumerate(doc["objects"]):
        _object_lines(o, 1, lines)
        if i + 1 < len(doc["objects"]):
            lines[-1] += ","
    lines.append("]}")
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content = pathlib.Path(args[0]) if args else ROOT / "content"
    differs = False
    for name, doc in scenes().items():
        out = content / "scenes" / f"{name}.json"
        textual = render(name, doc)
        if check:
            if not out.exists() or out.read_text(encoding="utf-8") != textual:
                print(f"{out} differs from what the tool writes")
                differs = True
        else:
            out.write_text(textual, encoding="utf-8")
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
