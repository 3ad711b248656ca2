#!/usr/bin/env python3
"""Writes the scenes of the start path: content/scenes/Loading.json (the first scene of the
build list), Start.json (the title card) and mainMenu.json (the main menu with its options,
character choice, reset confirmation, rate window, the four level-select pages and the
cottage trail's page).

Everything on screen is drawn from the user interface's own images and texts, in the look of
the level HUD: rounded panels and buttons with a thin warm outline, texts with a soft drop
shadow, discs (the round bullet glyph), the DejaVu glyphs for stars and arrows, and locks built
from a ring and a body. Layout is by anchors (fractions of the screen or of the parent), so the
menu holds from 4:3 to 21:9; the canvas scales its texts from a 1280 x 720 reference.

Which scene a level number loads is the table LEVEL_SCENES below (the main campaign and the
naval levels, on the four numbered pages); the modular-hero campaign has its own table,
COTTAGE_TRAIL, on the "Cottage trail" page opened from the main panel. A level whose scene is
not built yet stays locked with "Soon"; a level without an entry has a locked button that loads
nothing.

Usage:  gen_menu_scenes.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import json
import sys
import textwrap

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402

# ---------------------------------------------------------------- data

# Level number -> scene of the main campaign (five scenes, each holding several level numbers:
# the scene shows the objectives of the level being played) and of the naval levels after it.
# The in-level maps of the main campaign carry the same table. Levels 34-81 have no scene yet.
LEVEL_SCENES = {
    **{n: "1_les" for n in range(1, 8)},
    **{n: "2_stroghold" for n in range(8, 15)},
    **{n: "3_farma" for n in range(15, 21)},
    **{n: "4_skaly" for n in range(21, 26)},
    **{n: "5_zimni hrad" for n in range(26, 31)},
    31: "piratiocean mise",
    32: "piratiocean zatoka",
    33: "piratiocean ostrovy",
}

# Level number -> scene of the modular-hero campaign, as its level controller's scene table
# has them; it shares the level numbers (and so the saved stars and times) with the main
# campaign's first thirteen.
COTTAGE_TRAIL = {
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

# The modular-hero campaign's page: object name, title, first and last level, grid columns.
TRAIL_PAGE = ("Cottage trail", "Cottage trail", 1, 13, 5)

# Palette: warm dusk over the mountains, shared with the level HUD (its panels, outlines,
# orange action buttons and text shadows).
NIGHT = [0.14, 0.08, 0.07, 1]
DUSK = [0.45, 0.17, 0.12, 1]
EMBER = [0.78, 0.33, 0.17, 1]
AMBER = [0.93, 0.62, 0.26, 1]
SUN = [1.0, 0.80, 0.42, 1]
RIDGE_FAR = [0.30, 0.13, 0.13, 1]
RIDGE_NEAR = [0.17, 0.08, 0.08, 1]
PANEL = [0.14, 0.09, 0.06, 0.98]
PANEL_EDGE = [0.96, 0.76, 0.3, 1]
OUTLINE = [1, 0.9, 0.7, 0.75]
BUTTON = [0.9, 0.5, 0.14, 1]
BUTTON_DARK = [0.22, 0.13, 0.07, 0.92]
BUTTON_OFF = [0.3, 0.24, 0.2, 1]
BUTTON_DANGER = [0.82, 0.2, 0.14, 1]
PLATE = [0.62, 0.32, 0.14, 1]
TRACK = [0.08, 0.05, 0.03, 0.8]
GOLD = [1.0, 0.83, 0.30, 1]
CREAM = [1.0, 0.95, 0.85, 1]
MUTED = [0.78, 0.66, 0.58, 1]
STAR_DIM = [0.36, 0.25, 0.21, 1]
SHADE = [0.05, 0.03, 0.02, 0.82]
TEXT_SHADOW = [0, 0, 0, 0.55]
CLEAR = [0, 0, 0, 0]

# Corner radii in reference pixels.
R_PANEL = 24
R_BUTTON = 16
R_BAR = 10

MENU = "Menu"

# Sounds (made by tools/synth): every menu button clicks on the menu's own source, a level press
# sounds the start of its load, the rate reward rings as its coin lands, and the music loops.
CLICK = "ui_click"
LOAD_SOUND = "pickup_star"
REWARD_SOUND = "pickup_gold"
MENU_MUSIC = "menu_music"

# ---------------------------------------------------------------- building blocks


def rect(a0, a1, pivot=None, size=(0, 0), pos=None):
    fields = {"anchorMin": list(a0), "anchorMax": list(a1), "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    if pos:
        fields["anchoredPosition"] = list(pos)
    return {"type": "RectTransform", "fields": fields}


def image(color, raycast=False, radius=0, outline=0, outline_color=OUTLINE, **extra):
    """A plain image; with `radius` its corners are rounded, with `outline` it has a rim."""
    fields = {"color": color, "raycastTarget": raycast}
    if radius:
        fields["cornerRadius"] = radius
    if outline:
        fields["outlineWidth"] = outline
        fields["outlineColor"] = outline_color
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size, color=CREAM, align="MiddleCenter", bold=False, shadow=True, wrap=True):
    fields = {"text": value, "fontSize": size, "alignment": align, "color": color, "wrap": wrap,
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    if shadow:
        fields["shadowColor"] = TEXT_SHADOW
        if size >= 60:
            fields["shadowOffset"] = [4, -5]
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


def box(name, a0, a1, color, children=None, active=True, raycast=False, radius=0, outline=0,
        outline_color=OUTLINE):
    return obj(name, [rect(a0, a1), image(color, raycast, radius, outline, outline_color)],
               children, active)


def label(name, a0, a1, value, size, color=CREAM, align="MiddleCenter", bold=False, shadow=True,
          wrap=True):
    return obj(name, [rect(a0, a1), text(value, size, color, align, bold, shadow, wrap)])


def call(method, argument=None, target=MENU, component="mainMenu", **extra):
    c = {"target": target, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    c.update(extra)
    return c


def button(name, a0, a1, caption, calls, size=30, color=BUTTON, enabled=True, children=None,
           caption_color=CREAM, radius=R_BUTTON, cancel=False):
    """A rounded, outlined button with a bold shadowed caption; it clicks when pressed. With
    `cancel` it is its screen's back button: Escape and the gamepad's East press it."""
    kids = [label("Label", [0.03, 0], [0.97, 1], caption, size, caption_color, bold=True)]
    kids += children or []
    fields = {"clickSound": CLICK, "onClick": calls}
    if cancel:
        fields["cancel"] = True
    if not enabled:
        # Drawn as it is, not faded into the backdrop: the caption and its badge say why.
        fields["interactable"] = False
        fields["disabledColor"] = [1, 1, 1, 1]
    return obj(name, [rect(a0, a1), image(color, True, radius, 2),
                      {"type": "Button", "fields": fields}], kids)


def frame(name, a0, a1, fill, edge=PANEL_EDGE, children=None, active=True, radius=R_PANEL):
    """A rounded panel with a warm rim, as the HUD's pause and result panels."""
    return obj(name, [rect(a0, a1), image(fill, True, radius, 3, edge)], children, active)


def _inside(a0, a1, child):
    """Moves a child laid out in the box a0..a1 (anchors 0..1 of the box) onto the screen."""
    for c in child["components"]:
        if c["type"] == "RectTransform":
            f = c["fields"]
            for key in ("anchorMin", "anchorMax"):
                u, v = f[key]
                f[key] = [round(a0[0] + u * (a1[0] - a0[0]), 4),
                          round(a0[1] + v * (a1[1] - a0[1]), 4)]
    return child


def modal(name, a0, a1, children, active=False):
    """A window over the menu: a screen-wide shade that takes every press outside the window,
    the rounded panel a0..a1, and the window's contents (laid out in the panel's box, kept as
    the shade's own children so their paths stay NAME/child)."""
    return obj(name, [rect([0, 0], [1, 1]), image(SHADE, True)],
               [frame("Panel", a0, a1, PANEL)] + [_inside(a0, a1, c) for c in children], active)


def padlock(name, at, size, active=True):
    """A padlock of a fixed size (reference pixels) centred at `at` of its parent: a rounded
    shackle over a body with a keyhole."""
    return obj(name, [rect(at, at, size=size)], active=active, children=[
        box("Shackle", [0.2, 0.4], [0.8, 1.0], CLEAR, radius=10, outline=4, outline_color=MUTED),
        box("Body", [0.06, 0.0], [0.94, 0.58], AMBER, radius=6, outline=2,
            outline_color=[0.55, 0.33, 0.12, 1]),
        disc("Keyhole", [0.3, 0.2], [0.7, 0.5], RIDGE_NEAR, 16),
        box("KeySlot", [0.46, 0.1], [0.54, 0.32], RIDGE_NEAR),
    ])


def slider(name, a0, a1, path, value, calls, lo=0.0, hi=1.0, whole=False):
    fields = {"minValue": lo, "maxValue": hi, "value": value, "fillRect": path + "/Fill",
              "onValueChanged": calls}
    if whole:
        fields["wholeNumbers"] = True
    return obj(name, [rect(a0, a1), image(TRACK, True, R_BAR, 2),
                      {"type": "Slider", "fields": fields}],
               [obj("Fill", [rect([0, 0], [1, 1], size=(-6, -6)), image(AMBER, radius=R_BAR - 3)])])


def disc(name, a0, a1, color, size, shadow=False):
    """A disc: the round bullet glyph, sized to its box."""
    return label(name, a0, a1, "\u25CF", size, color, shadow=shadow)


def backdrop():
    """The dusk sky, the low sun and two mountain ridges: every start-path screen shares it."""
    kids = [
        box("Sky", [0, 0], [1, 1], NIGHT),
        box("Dusk", [0, 0.2], [1, 0.72], [0.24, 0.11, 0.09, 1]),
        box("Glow", [0, 0.2], [1, 0.52], DUSK),
        box("Haze", [0, 0.2], [1, 0.4], EMBER),
        box("Horizon", [0, 0.2], [1, 0.3], AMBER),
        # A square with fully rounded corners: a circle at any aspect ratio.
        obj("Sun", [rect([0.5, 0.3], [0.5, 0.3], size=(300, 300)), image(SUN, radius=150)]),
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
        label("Text", [0, 0], [1, 1], "RIDGEBLADE", size, GOLD, bold=True, wrap=False),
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


def camera(bloom=True):
    """The screen's camera; the menu's carries the bloom its option switches. The loading
    screens have none, so nothing blurs the title before the option is read."""
    comps = [{"type": "Camera", "fields": {"backgroundColor": NIGHT[:3]}}]
    if bloom:
        comps.append({"type": "BloomEffect", "fields": {"intensity": 0.6, "threshold": 0.9}})
    return {"name": "Main Camera", "tag": "MainCamera", "components": comps}


def progress_bar(name, a0, a1, path):
    return obj(name, [rect(a0, a1), image(TRACK, False, 11, 2), {"type": "Slider", "fields": {
        "fillRect": path + "/Fill", "value": 0}}], [box("Fill", [0, 0], [1, 1], GOLD, radius=9)])


# ---------------------------------------------------------------- the level buttons


def level_button(page_path, n, table=None):
    """The button of level `n` on a page; it loads the scene `table` (LEVEL_SCENES unless given)
    holds for `n`, or nothing."""
    path = f"{page_path}/Grid/{n}"
    scene = (LEVEL_SCENES if table is None else table).get(n)
    calls = [call("cisloLevelu", n)]
    if scene:
        calls.append(call("nazevLevelu", scene))
        calls.append(call("ProgressSoundLoading"))
    stars = []
    for i in range(3):
        x0 = 0.16 + i * 0.23
        stars.append(label(f"Slot{i}", [x0, 0.27], [x0 + 0.22, 0.5], "\u2605", 26, STAR_DIM,
                           shadow=False))
    for i in range(3):
        x0 = 0.16 + i * 0.23
        stars.append(obj(f"Star{i}", [rect([x0, 0.27], [x0 + 0.22, 0.5]),
                                      text("\u2605", 26, GOLD)], active=False))
    # The next level to beat: a gold ring just outside the plate.
    mark = obj("Frontier", [rect([0, 0], [1, 1], size=(12, 12)),
                            image(CLEAR, radius=R_BUTTON + 6, outline=4, outline_color=GOLD)],
               active=False)
    children = [
        label("Number", [0, 0.5], [1, 0.97], str(n), 40, CREAM, bold=True),
        # Shown by the button's refresh while the level is locked.
        padlock("Lock", [0.5, 0.73], (34, 40), active=False),
    ] + stars + [
        label("Time", [0, 0.03], [1, 0.27], "0:00", 20, CREAM),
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
        image(PLATE, True, R_BUTTON, 2),
        {"type": "Button", "fields": {"onClick": calls, "targetGraphic": {"path": path,
                                                                          "component": "Image"},
                                      "disabledColor": [0.5, 0.42, 0.4, 1]}},
        {"type": "setStars", "fields": fields},
    ], children)


def level_page(index, name, caption, first, last, columns, table=None):
    """A page of level buttons. The numbered pages (`index` 0..3, LEVEL_SCENES) step through
    each other with Prev and Next; the trail page (`index` None, its own table) stands alone."""
    table = LEVEL_SCENES if table is None else table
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
        b = level_button(path, n, table)
        a0 = [round((c * cw + gap_x / 2) / (x1 - x0), 4),
              round(1 - ((r + 1) * ch - gap_y / 2) / (y1 - y0), 4)]
        a1 = [round(((c + 1) * cw - gap_x / 2) / (x1 - x0), 4),
              round(1 - (r * ch + gap_y / 2) / (y1 - y0), 4)]
        b["components"][0] = rect(a0, a1)
        buttons.append(b)
    kids = [
        label("Title", [0.2, 0.84], [0.8, 0.96], caption, 54, GOLD, bold=True),
        frame("Board", [x0 - 0.02, y0 - 0.025], [x1 + 0.02, y1 + 0.025], [0.14, 0.09, 0.06, 0.7]),
        obj("Grid", [rect([x0, y0], [x1, y1])], buttons),
    ]
    if index is not None:
        kids += [
            button("Prev", [0.015, 0.4], [0.085, 0.54], "\u25C0", [call("prev")], size=36,
                   color=BUTTON_DARK, radius=40),
            button("Next", [0.915, 0.4], [0.985, 0.54], "\u25B6", [call("next")], size=36,
                   color=BUTTON_DARK, radius=40),
        ]
    kids.append(button("Back", [0.02, 0.03], [0.17, 0.11], "Back", [call("back")], size=28,
                       color=BUTTON_DARK, cancel=True))
    if index is not None:
        kids.append(label("Page", [0.4, 0.03], [0.6, 0.1], f"{index + 1} / {len(PAGES)}", 24,
                          MUTED))
    return obj(name, [rect([0, 0], [1, 1]), image(SHADE, True)], kids, active=False)


# ---------------------------------------------------------------- the menu's windows


def main_panel():
    col0, col1 = 0.38, 0.62
    return obj("MainPanel", [rect([0, 0], [1, 1])], [
        title(),
        label("Tagline", [0.2, 0.655], [0.8, 0.72], "Climb the ridge. Claim the blade.", 28,
              AMBER),
        button("Play", [col0, 0.47], [col1, 0.61], "\u25B6  Play", [call("play")], size=44),
        # Beside Play, off the column, so that the column's keyboard order stays as it is.
        button("Trail", [0.64, 0.49], [0.8, 0.59], "Cottage trail", [call("trail")], size=26),
        button("Characters", [col0, 0.375], [col1, 0.45], "Characters", [call("vyberPostavu")]),
        button("EnableOptions", [col0, 0.28], [col1, 0.355], "Options",
               [call("Options", object=f"{MENU}/MainPanel/EnableOptions")]),
        button("Shop", [col0, 0.185], [0.495, 0.26], "Armoury", [call("shop")], size=28),
        button("Ships", [0.505, 0.185], [col1, 0.26], "Harbour", [call("shipshop")], size=28),
        # The corner row: wide enough for "Reset progress" on one line from 4:3 on.
        button("Rate", [0.02, 0.03], [0.19, 0.11], "Rate us", [call("rate")], size=22,
               color=BUTTON_DARK),
        button("MoreGames", [0.2, 0.03], [0.37, 0.11], "More games", [call("moregames")],
               size=22, color=BUTTON_DARK),
        button("Reset", [0.63, 0.03], [0.8, 0.11], "Reset progress", [call("reset")], size=22,
               color=BUTTON_DARK),
        button("Exit", [0.81, 0.03], [0.98, 0.11], "Exit", [call("exitgame")], size=22,
               color=BUTTON_DARK),
    ])


def gold_panel():
    return frame("GoldPanel", [0.015, 0.885], [0.215, 0.975], PANEL, radius=20, children=[
        disc("Coin", [0.02, 0.0], [0.22, 1.0], GOLD, 52),
        label("Mark", [0.02, 0.05], [0.22, 0.95], "\u2605", 22, AMBER, shadow=False),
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
    # Two switches on one row: bloom, and pausing a level when the window loses the focus.
    for caption, x, name, method in [("Bloom", 0.06, "BloomToggle", "BloomOnOff"),
                                     ("Auto-pause", 0.5, "AutoPauseToggle", "AutoPauseOnOff")]:
        rows.append(label(f"{name[:-6]}Caption", [x, 0.19], [x + 0.24, 0.29], caption, 30,
                          align="MiddleLeft"))
        rows.append(obj(name, [rect([x + 0.26, 0.24], [x + 0.26, 0.24], pivot=(0, 0.5),
                                    size=(46, 46)),
                               image(TRACK, True, 8, 2),
                               {"type": "Toggle", "fields": {
                                   "isOn": False, "graphic": f"{path}/{name}/Check",
                                   "onValueChanged": [call(method)]}}],
                        [box("Check", [0.2, 0.2], [0.8, 0.8], GOLD, radius=5)]))
    back = button("Back", [0.2, 0.04], [0.48, 0.14], "Back",
                  [call("Options", object=f"{MENU}/OptionsWindow/Page1/Back")], cancel=True)
    rows.append(back)
    rows.append(button("Controls", [0.52, 0.04], [0.8, 0.14], "Controls",
                       [call("Open", target=CONTROLS, component="ControlsPage")],
                       color=BUTTON_DARK))
    page = obj("Page1", [rect([0, 0], [1, 0.86])], rows)
    return modal("OptionsWindow", [0.22, 0.14], [0.78, 0.9], [
        label("Title", [0, 0.86], [1, 0.98], "Options", 48, GOLD, bold=True), page])


CONTROLS = f"{MENU}/ControlsPanel"
ROW_PLATE = [0.3, 0.18, 0.1, 0.55]


def controls_panel():
    """The controls page over the options window: a row per action of the live bindings (the
    ControlsPage component copies RowTemplate for each and fills its caption, key cell and
    gamepad cell), the column titles, the hint line, "Reset to defaults" and "Back"."""
    def cell(name, a0, a1):
        return button(name, a0, a1, "", [], size=20, color=BUTTON_DARK, radius=10)

    template = obj("RowTemplate", [rect([0, 0], [1, 1]), image(ROW_PLATE, radius=12)], [
        label("Caption", [0.03, 0], [0.31, 1], "", 24, align="MiddleLeft", wrap=False),
        cell("Key", [0.32, 0.08], [0.645, 0.92]),
        cell("Pad", [0.665, 0.08], [0.99, 0.92]),
    ], active=False)
    header = obj("Header", [rect([0.04, 0.76], [0.96, 0.83])], [
        label("Action", [0.03, 0], [0.31, 1], "Action", 22, MUTED, align="MiddleLeft",
              bold=True),
        label("Keyboard", [0.32, 0], [0.645, 1], "Keyboard", 22, MUTED, bold=True),
        label("Gamepad", [0.665, 0], [0.99, 1], "Gamepad", 22, MUTED, bold=True),
    ])
    page = modal("ControlsPanel", [0.1, 0.05], [0.9, 0.95], [
        label("Title", [0, 0.86], [1, 0.98], "Controls", 48, GOLD, bold=True),
        header,
        obj("Rows", [rect([0.04, 0.21], [0.96, 0.76])], [template]),
        label("Hint", [0.04, 0.135], [0.96, 0.2], "", 22, AMBER),
        button("Reset", [0.08, 0.03], [0.44, 0.12], "Reset to defaults",
               [call("ResetDefaults", target=CONTROLS, component="ControlsPage")], size=26,
               color=BUTTON_DARK),
        button("Back", [0.56, 0.03], [0.92, 0.12], "Back",
               [call("Back", target=CONTROLS, component="ControlsPage")], size=28,
               cancel=True),
    ])
    # Opaque, unlike the other windows: the options window lies right under this one.
    page["children"][0]["components"][1]["fields"]["color"] = PANEL[:3] + [1]
    page["components"].append({"type": "ControlsPage", "fields": {
        "optionsPage": f"{MENU}/OptionsWindow/Page1",
        "rows": f"{CONTROLS}/Rows",
        "rowTemplate": f"{CONTROLS}/Rows/RowTemplate",
        "header": f"{CONTROLS}/Header",
        "hint": {"path": f"{CONTROLS}/Hint", "component": "Text"},
    }})
    return page


SKIN = [0.96, 0.8, 0.64, 1]
LEATHER = [0.36, 0.22, 0.12, 1]
BOOT = [0.2, 0.12, 0.08, 1]
STEEL = [0.66, 0.68, 0.72, 1]
STEEL_DARK = [0.36, 0.37, 0.41, 1]
GROUND_SHADOW = [0, 0, 0, 0.35]


def figure(parts):
    """A character drawn in a 240 x 300 box (fixed in reference pixels, so it keeps its shape
    at every aspect ratio), standing on its own soft shadow."""
    return obj("Figure", [rect([0.5, 0.5], [0.5, 0.5], size=(240, 300), pos=(0, 14))], [
        box("GroundShadow", [0.2, 0.0], [0.8, 0.07], GROUND_SHADOW, radius=20),
    ] + parts)


def ranger_parts():
    """The ranger: a hooded green cloak, a leather quiver and a longbow."""
    cloak, tunic, hood = [0.14, 0.3, 0.17, 1], [0.27, 0.52, 0.28, 1], [0.11, 0.24, 0.13, 1]
    wood = [0.62, 0.38, 0.16, 1]
    return [
        box("Quiver", [0.26, 0.5], [0.36, 0.8], LEATHER, radius=6),
        box("Arrow0", [0.27, 0.8], [0.3, 0.88], CREAM, radius=2),
        box("Arrow1", [0.315, 0.8], [0.345, 0.9], CREAM, radius=2),
        box("Cloak", [0.3, 0.2], [0.7, 0.76], cloak, radius=30),
        box("LegLeft", [0.39, 0.04], [0.48, 0.36], LEATHER, radius=8),
        box("LegRight", [0.52, 0.04], [0.61, 0.36], LEATHER, radius=8),
        box("BootLeft", [0.37, 0.02], [0.48, 0.1], BOOT, radius=6),
        box("BootRight", [0.52, 0.02], [0.63, 0.1], BOOT, radius=6),
        box("Tunic", [0.37, 0.32], [0.63, 0.72], tunic, radius=16, outline=2,
            outline_color=[0.16, 0.32, 0.17, 1]),
        box("Belt", [0.37, 0.42], [0.63, 0.47], LEATHER),
        box("Buckle", [0.47, 0.415], [0.53, 0.475], AMBER, radius=2),
        box("Hood", [0.36, 0.66], [0.64, 0.96], hood, radius=40),
        disc("Head", [0.38, 0.66], [0.62, 0.88], SKIN, 62),
        box("EyeLeft", [0.45, 0.76], [0.48, 0.79], RIDGE_NEAR, radius=2),
        box("EyeRight", [0.52, 0.76], [0.55, 0.79], RIDGE_NEAR, radius=2),
        # The longbow: two limbs bent back from the grip, strung tip to tip.
        box("BowString", [0.715, 0.267], [0.72, 0.793], CREAM),
        obj("UpperLimb", [rect([0.769, 0.688], [0.769, 0.688], size=(9, 68)), image(wood)],
            rotation=21.6),
        obj("LowerLimb", [rect([0.769, 0.372], [0.769, 0.372], size=(9, 68)), image(wood)],
            rotation=-21.6),
        obj("Grip", [rect([0.821, 0.53], [0.821, 0.53], size=(12, 38)),
                     image(LEATHER, radius=4)]),
    ]


def warden_parts():
    """The warden: plate armour, a plumed helm, a red shield and a broad sword."""
    red = [0.66, 0.16, 0.13, 1]
    return [
        box("Cape", [0.3, 0.2], [0.7, 0.74], [0.45, 0.1, 0.09, 1], radius=24),
        box("LegLeft", [0.38, 0.04], [0.48, 0.36], STEEL_DARK, radius=8),
        box("LegRight", [0.52, 0.04], [0.62, 0.36], STEEL_DARK, radius=8),
        box("BootLeft", [0.36, 0.02], [0.48, 0.1], BOOT, radius=6),
        box("BootRight", [0.52, 0.02], [0.64, 0.1], BOOT, radius=6),
        box("Cuirass", [0.34, 0.32], [0.66, 0.72], STEEL, radius=14, outline=2,
            outline_color=STEEL_DARK),
        box("Tabard", [0.44, 0.3], [0.56, 0.66], red, radius=4),
        disc("PauldronLeft", [0.26, 0.6], [0.42, 0.76], STEEL, 56),
        disc("PauldronRight", [0.58, 0.6], [0.74, 0.76], STEEL, 56),
        box("Plume", [0.46, 0.9], [0.54, 1.0], red, radius=6),
        box("Helm", [0.39, 0.68], [0.61, 0.93], STEEL, radius=22, outline=2,
            outline_color=STEEL_DARK),
        box("Visor", [0.42, 0.78], [0.58, 0.81], RIDGE_NEAR, radius=2),
        box("Blade", [0.76, 0.44], [0.8, 0.9], CREAM, radius=3),
        box("Guard", [0.71, 0.42], [0.85, 0.455], GOLD, radius=3),
        box("Hilt", [0.765, 0.33], [0.795, 0.42], LEATHER, radius=2),
        box("Shield", [0.12, 0.2], [0.4, 0.6], red, radius=26, outline=4, outline_color=GOLD),
        label("Emblem", [0.12, 0.2], [0.4, 0.6], "\u2605", 54, GOLD, wrap=False),
    ]


def hero_card(name, caption, fill, edge, parts, choose_method, centre_x):
    """A card of fixed shape in reference pixels: the character, its name and Choose."""
    return obj(name, [rect([centre_x, 0.5], [centre_x, 0.5], size=(420, 430), pos=(0, -10)),
                      image(fill, True, R_PANEL, 3, edge)], [
        label("Name", [0, 0.86], [1, 0.99], caption, 34, GOLD, bold=True),
        figure(parts),
        button("Choose", [0.25, 0.04], [0.75, 0.17], "Choose", [call(choose_method)], size=26),
    ])


def character_panel():
    return obj("CharacterPanel", [rect([0, 0], [1, 1]), image(SHADE, True)], [
        label("Title", [0.2, 0.85], [0.8, 0.97], "Choose your hero", 52, GOLD, bold=True),
        # Character 0 saves "postava" 0 (postava1), character 1 saves 1 (postava0).
        hero_card("Ranger", "Ranger", [0.1, 0.15, 0.09, 0.95], AMBER, ranger_parts(),
                  "postava1", 0.3),
        hero_card("Warden", "Warden", [0.2, 0.08, 0.06, 0.95], GOLD, warden_parts(),
                  "postava0", 0.7),
        button("Back", [0.02, 0.03], [0.17, 0.11], "Back", [call("backPostavy")], size=28,
               color=BUTTON_DARK, cancel=True),
    ], active=False)


def reset_confirm():
    return modal("ResetConfirm", [0.3, 0.3], [0.7, 0.7], [
        label("Title", [0.05, 0.66], [0.95, 0.9], "Reset all progress?", 40, GOLD, bold=True),
        label("Text", [0.05, 0.4], [0.95, 0.64], "Every star, best time\nand coin is lost.", 26),
        button("Yes", [0.08, 0.08], [0.46, 0.3], "Reset", [call("reset")], color=BUTTON_DANGER),
        button("No", [0.54, 0.08], [0.92, 0.3], "Cancel", [call("cancel")], color=BUTTON_DARK,
               cancel=True),
    ])


def rate_window():
    return modal("RateWindow", [0.27, 0.22], [0.73, 0.78], [
        label("Title", [0.05, 0.76], [0.95, 0.94], "Enjoying Ridgeblade?", 44, GOLD, bold=True),
        label("Text", [0.06, 0.5], [0.94, 0.74],
              "Rate the game and\n500 gold is yours.", 28),
        obj("RewardCoin", [rect([0.4, 0.26], [0.6, 0.5])], [
            disc("Coin", [0, 0], [1, 1], GOLD, 80),
            label("Mark", [0, 0.05], [1, 0.95], "\u2605", 34, AMBER, shadow=False),
        ]),
        button("RateNow", [0.08, 0.06], [0.5, 0.24], "Rate now", [call("oknoRate", 1)]),
        button("Later", [0.56, 0.06], [0.92, 0.24], "Later", [call("oknoRate", 0)],
               color=BUTTON_DARK, cancel=True),
    ])


def tutorial_window():
    return modal("TutorialWindow", [0.3, 0.3], [0.7, 0.7], [
        label("Title", [0.05, 0.62], [0.95, 0.9], "New to the blade?", 40, GOLD, bold=True),
        button("Tutorial", [0.08, 0.1], [0.46, 0.32], "Tutorial", [call("tutorial")]),
        button("Levels", [0.54, 0.1], [0.92, 0.32], "Levels", [call("tutorialOknoVypnout")],
               color=BUTTON_DARK),
    ])


def loading_overlay():
    path = f"{MENU}/LoadingOverlay"
    return obj("LoadingOverlay", [rect([0, 0], [1, 1]), image(SHADE, True)], [
        frame("Panel", [0.3, 0.32], [0.7, 0.62], PANEL),
        label("Text", [0.2, 0.47], [0.8, 0.58], "Loading\u2026", 44, GOLD, bold=True),
        progress_bar("Bar", [0.34, 0.38], [0.66, 0.42], f"{path}/Bar"),
    ], active=False)


def main_menu():
    pages = [level_page(i, *p) for i, p in enumerate(PAGES)]
    pages.append(level_page(None, *TRAIL_PAGE, table=COTTAGE_TRAIL))
    page_paths = [f"{MENU}/{p[0]}" for p in PAGES]
    opts = f"{MENU}/OptionsWindow/Page1"
    fields = {
        "obj": [page_paths[0], f"{MENU}/MainPanel", f"{MENU}/ResetConfirm",
                f"{MENU}/CharacterPanel", f"{MENU}/RateWindow", f"{MENU}/RateWindow/RewardCoin",
                f"{MENU}/GoldPanel/Coin", page_paths[1], page_paths[2], page_paths[3],
                f"{MENU}/{TRAIL_PAGE[0]}"],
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
        "AutoPauseToggle": {"path": f"{opts}/AutoPauseToggle", "component": "Toggle"},
        "Music": "Music",
        "goldLabel": {"path": f"{MENU}/GoldPanel/GoldLabel", "component": "Text"},
        "soundForLoading": [LOAD_SOUND],
    }
    menu = canvas_root(MENU, [{"type": "mainMenu", "fields": fields},
                              {"type": "AudioSource", "fields": {"clip": REWARD_SOUND,
                                                                 "playOnAwake": False}}], [
        backdrop(),
        main_panel(),
        gold_panel(),
    ] + pages + [
        options_window(),
        controls_panel(),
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
                                              "fields": {"clip": MENU_MUSIC, "loop": True}}]},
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
    return {"objects": [camera(bloom=False), canvas_root(name, comps, kids)]}


HEADERS = {
    "Loading": "The first scene of the build list: the loading bar while the title card loads.",
    "Start": "The title card: the game's name over the ridges while the main menu loads; it "
             "also sets the texture limit for the device's memory and the terrain quality.",
    "mainMenu": "The main menu (written by tools/gen_menu_scenes.py; edit the tool, not this "
                "file): title, gold, play, characters, options, reset, rate window, the four "
                "level-select pages of the main campaign and the naval levels, and the cottage "
                "trail's page of the modular-hero campaign.",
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


def render(header, doc):
    """A scene file: the header as a comment, then one line per object, children indented."""
    lines = ["// " + line for line in textwrap.wrap(header, 96)] + ['{"objects": [']
    for i, o in enumerate(doc["objects"]):
        _object_lines(o, 1, lines)
        if i + 1 < len(doc["objects"]):
            lines[-1] += ","
    lines.append("]}")
    return "\n".join(lines) + "\n"


def main(argv):
    return content_files.run(
        argv,
        [(f"scenes/{name}.json", render(HEADERS[name], doc)) for name, doc in scenes().items()])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
