#!/usr/bin/env python3
"""Writes the HUD of the integrated-hero levels: content/prefabs/HeroIntegratedHud.json.

The HUD is one canvas tagged "gui" with the level controller `guiskript`, the holder of HUD
references `VariableManager`, the touch controls the hero reads by name, the read-outs (health,
hero level and XP bar, gold, ammunition, timer), the prompts and panels the controller and the
hero show and hide, the in-level options, and the map with its four pages of level buttons.
It is drawn in the look of the modular-hero HUD and the menus (tools/gen_menu_scenes.py):
rounded buttons with a thin warm outline on point anchors (movement bottom left, actions bottom
right, pause and map top right, read-outs top left), so they keep their shape at any aspect
ratio, and rounded panels with a gold rim.

Which scene a map button loads is the main menu tool's LEVEL_SCENES (the one table of the level
select); a level number without a scene stays locked and loads nothing.

Usage:  gen_hero_hud.py [--check] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402

# ---------------------------------------------------------------- data

# Level number -> scene: the main menu's table (the main campaign and the naval levels after it).
LEVEL_SCENES = ui.LEVEL_SCENES

# The map's pages: object name, title, first and last level. Five columns, four rows.
MAP_PAGES = [(f"Page{i + 1}", f"Levels {20 * i + 1} \u2013 {20 * i + 20}", 20 * i + 1, 20 * i + 20)
             for i in range(4)]

HUD = "HUD"
COMPONENT = "guiskript"

# The modular HUD's colours beside the menu palette.
PAD = [0.22, 0.13, 0.07, 0.55]
LIGHT = [1, 0.93, 0.78, 1]
WHITE = [1, 1, 1, 1]
ACTION = [0.9, 0.5, 0.14, 0.95]
ATTACK = [0.82, 0.2, 0.14, 0.95]
SECONDARY = [0.62, 0.36, 0.16, 0.92]
GREEN = [0.3, 0.62, 0.3, 0.95]
RESUME = [0.36, 0.62, 0.22, 0.98]
CLIMB = [0.5, 0.62, 0.26, 0.9]
SPRINT = [0.95, 0.7, 0.22, 0.9]
STEEL = [0.36, 0.4, 0.46, 0.92]
DARK = [0.16, 0.1, 0.06, 0.85]
PANEL = [0.14, 0.09, 0.06, 0.94]
DEATH = [0.3, 0.06, 0.04, 0.94]
BACKING = [0.1, 0.06, 0.04, 0.55]
HEALTH = [0.88, 0.18, 0.16, 1]
COIN = [1, 0.85, 0.2, 1]
FOOD = [0.5, 1, 0.5, 1]

CLICK = ui.CLICK
LOAD_SOUND = ui.LOAD_SOUND


# Vertical against horizontal scale of the look pad (see the look pad below).
LOOK_PAD_VERTICAL_SCALE = round(1 / 30, 4)


# ---------------------------------------------------------------- building blocks

def at(anchor, size, pos, pivot=(0.5, 0.5)):
    """A fixed-size rectangle (reference pixels) on a point anchor of its parent."""
    return ui.rect(anchor, anchor, pivot, size, pos)


def fill():
    return ui.rect([0, 0], [1, 1])


def caption(value, size, color=WHITE, wrap=False):
    return ui.obj("Label", [fill(), ui.text(value, size, color, wrap=wrap)])


def call(method, argument=None, **extra):
    return ui.call(method, argument, target=HUD, component=COMPONENT, **extra)


def hide(path):
    """The built-in call that switches an object off."""
    return {"target": path, "method": "SetActive", "argument": False}


def touch_button(name, control, anchor, size, pos, color, value, font, radius=None,
                 value_color=WHITE, active=True, depth=None):
    """A round (or rounded) on-screen control the hero reads by its control name."""
    fields = {"name": control}
    if depth is not None:
        fields["depth"] = depth
    return ui.obj(name, [at(anchor, (size, size), pos),
                         ui.image(color, False, radius if radius is not None else size // 2,
                                  2 if size < 100 else 3),
                         {"type": "TouchButton", "fields": fields}],
                  [caption(value, font, value_color)], active)


def hud_button(name, anchor, size, pos, color, value, font, calls, radius=16, active=True,
               cancel=False, value_color=WHITE):
    """A clicked HUD button (pause, map, shop, use); not reached by keyboard navigation."""
    fields = {"navigable": False, "clickSound": CLICK, "onClick": calls}
    if cancel:
        del fields["navigable"]
        fields["cancel"] = True
    return ui.obj(name, [at(anchor, size, pos), ui.image(color, True, radius, 2),
                         {"type": "Button", "fields": fields}],
                  [caption(value, font, value_color)], active)


def panel_button(name, a0, a1, value, calls, color=ACTION, font=24, value_color=WHITE):
    """A button inside a panel, laid out by the panel's fractions."""
    return ui.obj(name, [ui.rect(a0, a1), ui.image(color, True, 16, 2),
                         {"type": "Button", "fields": {"clickSound": CLICK, "onClick": calls}}],
                  [caption(value, font, value_color)])


def centred_panel(name, size, color, children, active=False, extra=None):
    comps = [at([0.5, 0.5], size, (0, 0)), ui.image(color, True, 24, 3, ui.PANEL_EDGE)]
    return ui.obj(name, comps + (extra or []), children, active)


def bar(name, anchor, size, pos, path, value_color, pivot=(0, 0.5), extra=None, active=True):
    """A slider drawn as a read-out bar (not navigable)."""
    comps = [at(anchor, size, pos, pivot), ui.image(BACKING[:3] + [0.75], False, size[1] // 2, 2),
             {"type": "Slider", "fields": {"navigable": False, "minValue": 0, "maxValue": 1,
                                           "value": 0, "fillRect": path + "/Fill"}}]
    return ui.obj(name, comps + (extra or []),
                  [ui.obj("Fill", [ui.rect([0, 0], [1, 1], size=(-4, -4)),
                                   ui.image(value_color, radius=max(size[1] // 2 - 2, 2))])],
                  active)


def option_slider(page, name, caption_text, y, lo, hi, value, calls):
    path = f"{page}/{name}"
    return [
        ui.label(name.replace("Slider", "Label"), [0.05, y - 0.02], [0.45, y + 0.13],
                 caption_text, 19, LIGHT),
        ui.obj(name, [ui.rect([0.5, y], [0.95, y + 0.1]), ui.image([0.08, 0.05, 0.03, 0.8],
                                                                   True, 8),
                      {"type": "Slider", "fields": {"minValue": lo, "maxValue": hi,
                                                    "value": value, "fillRect": path + "/Fill",
                                                    "onValueChanged": calls}}],
               [ui.obj("Fill", [fill(), ui.image(ui.PANEL_EDGE, radius=8)])]),
    ]


# ---------------------------------------------------------------- play controls

def movement():
    """Bottom left: the stick and, above it, the four direction buttons (evades in combat)."""
    stick = ui.obj("Stick", [at([0, 0], (200, 200), (130, 130)),
                             ui.image(PAD, False, 100, 3),
                             {"type": "TouchJoystick", "fields": {"name": "Joystick",
                                                                  "deadZone": 0.1}}], [
        ui.obj("Ring", [ui.rect([0.2, 0.2], [0.8, 0.8]),
                        ui.image(ui.CLEAR, radius=60, outline=2, outline_color=ui.OUTLINE)]),
        ui.obj("Knob", [at([0.5, 0.5], (76, 76), (0, 0)), ui.image([0.9, 0.5, 0.14, 0.7],
                                                                   radius=38, outline=2)]),
    ])
    kids = [stick]
    for name, glyph, dx, dy in [("Up", "\u25B2", 0, 56), ("Down", "\u25BC", 0, -56),
                                ("Left", "\u25C0", -56, 0), ("Right", "\u25B6", 56, 0)]:
        kids.append(touch_button(name, name, [0, 0], 52, (96 + dx, 334 + dy), PAD, glyph, 20,
                                 radius=14, value_color=LIGHT))
    return ui.obj("Movement", [fill()], kids)


def actions():
    """Bottom right: jump, kick, climb and push (attack is the controller's own `attack`)."""
    return ui.obj("Actions", [fill()], [
        touch_button("Jump", "Jump", [1, 0], 132, (-96, 104), ACTION, "Jump", 28),
        touch_button("Kick", "Kick", [1, 0], 104, (-96, 266), SPRINT, "Kick", 22,
                     value_color=[0.25, 0.14, 0.05, 1]),
        touch_button("Climb", "Climb", [1, 0], 96, (-236, 226), CLIMB, "Climb", 22),
        touch_button("PushButton", "PushButton", [1, 0], 84, (-372, 200), SECONDARY, "Push", 19),
    ])


def weapons():
    """Above the actions: sword, bow, gun and the throwing star."""
    kids = []
    for i, (name, value) in enumerate([("Weapon", "Sword"), ("WeaponLuk", "Bow"),
                                       ("WeaponGun", "Gun"), ("weaponShuriken", "Star")]):
        kids.append(touch_button(name, name, [1, 0], 64, (-56 - 74 * i, 470), SECONDARY, value,
                                 16))
    return ui.obj("Weapons", [fill()], kids)


def cannon():
    """Mounted-cannon controls, shown by the hero at and in a cannon."""
    return [
        touch_button("CannonButton", "canonButton", [0.5, 0], 120, (0, 150), STEEL, "Cannon",
                     22, active=False),
        touch_button("CannonLeave", "canonButtonLeave", [0.5, 0], 96, (-110, 100), DARK,
                     "Leave", 20, active=False),
        touch_button("CannonFire", "CanonAtack", [0.5, 0], 120, (110, 100), ATTACK, "Fire",
                     26, active=False),
        ui.obj("CannonHint", [at([0.5, 1], (460, 56), (0, -240)), ui.image(BACKING, radius=28)],
               [caption("Aim with the look pad, then fire", 22, LIGHT)], active=False),
    ]


# ---------------------------------------------------------------- read-outs


def read_outs():
    p = HUD
    return [
        ui.obj("TimerBack", [at([0.5, 1], (132, 52), (0, -40)), ui.image([0.1, 0.06, 0.04, 0.55],
                                                                         radius=26)], [
            ui.obj("Timer", [fill(), ui.text("0:00", 32, LIGHT, wrap=False)]),
        ]),
        ui.obj("Status", [fill()], [
            ui.obj("Heart", [at([0, 1], (48, 48), (42, -34)), ui.text("\u2665", 44,
                                                                      [0.92, 0.16, 0.16, 1])]),
            ui.obj("HealthBack", [at([0, 1], (120, 36), (72, -34), (0, 0.5)),
                                  ui.image([0.12, 0.05, 0.04, 0.75], radius=18, outline=2)], [
                ui.obj("Zivoty", [fill(), ui.text("100", 24, WHITE, bold=True)]),
            ]),
        ]),
        bar("XpBar", [0, 1], (200, 16), (72, -76), f"{p}/XpBar", ui.PANEL_EDGE,
            extra=[{"type": "ClipPlayer", "fields": {"playAutomatically": False}}]),
        ui.obj("XpLevel", [at([0, 1], (64, 24), (38, -76)), ui.text("1 LVL", 17,
                                                                    ui.PANEL_EDGE, bold=True)]),
        ui.obj("CoinPanel", [at([0, 1], (150, 44), (22, -120), (0, 0.5)),
                             ui.image([0.1, 0.06, 0.04, 0.6], radius=22)], [
            ui.disc("Coin", [0.02, 0.05], [0.3, 0.95], ui.GOLD, 38),
            ui.obj("CoinLabel", [ui.rect([0.32, 0], [0.96, 1]),
                                 ui.text("20", 26, ui.GOLD, "MiddleLeft", bold=True)]),
        ]),
        ui.obj("Ammo", [at([0, 1], (150, 110), (22, -206), (0, 0.5)),
                        ui.image([0.1, 0.06, 0.04, 0.5], radius=16)], [
            ammo_row("ArrowRow", 0.67, "\u2197", "(0)", "SipyText"),
            ammo_row("BulletRow", 0.34, "\u25CF", "(0)", "NabojeText"),
            ammo_row("ShurikenRow", 0.01, "\u2638", " (0)", "TextShuricken"),
        ]),
        ui.obj("NejsouSipy", [at([0.5, 0.5], (320, 50), (0, 120)), ui.image(BACKING, radius=25)],
               [caption("No arrows left", 24, [1, 0.6, 0.4, 1])], active=False),
    ]


def ammo_row(row, y, glyph, value, count_name):
    """One line of the ammunition box: an icon and the count, an object of its own with the
    only text of its row (the hero writes into it)."""
    return ui.obj(row, [ui.rect([0.04, y], [0.96, y + 0.32])], [
        ui.obj("Icon", [ui.rect([0, 0], [0.26, 1]), ui.text(glyph, 22, ui.AMBER)]),
        ui.obj(count_name, [ui.rect([0.3, 0], [1, 1]), ui.text(value, 20, LIGHT, "MiddleLeft")]),
    ])


def notices():
    return ui.obj("Notices", [fill()], [
        ui.obj("GoldNotice", [at([0.5, 1], (320, 50), (0, -170)), ui.image(ui.CLEAR),
                              {"type": "ClipPlayer", "fields": {"playAutomatically": False}}],
               [ui.obj("Text", [fill(), ui.text("15 Gold", 28, COIN)])], active=False),
        ui.obj("FoodNotice", [at([0.5, 1], (320, 50), (0, -170)), ui.image(ui.CLEAR),
                              {"type": "ClipPlayer", "fields": {"playAutomatically": False}}],
               [ui.obj("Text", [fill(), ui.text("10 Food", 28, FOOD)])], active=False),
    ])


# ---------------------------------------------------------------- panels


HINTS = ("W A S D / stick: move   Space: jump   Shift: sprint   Ctrl / click: attack\n"
         "F: kick   Q: climb   E: push   1 2 3: weapons   4: star   Esc: pause")


def pause_panel():
    page1 = f"{HUD}/PausePanel/OptionsPage1"
    page2 = f"{HUD}/PausePanel/OptionsPage2"
    options2 = []
    options2 += option_slider(page2, "VerticalSlider", "Vertical sensitivity", 0.82, 0.2, 3,
                              1.3, [call("Citlivost", 0)])
    options2 += option_slider(page2, "HorizontalSlider", "Horizontal sensitivity", 0.62, 0.2, 3,
                              1.3, [call("Citlivost", 1)])
    options2 += option_slider(page2, "ViewSlider", "View distance", 0.42, 30, 300, 100,
                              [call("dohledKamery")])
    options2 += [
        ui.obj("BloomToggle", [ui.rect([0.5, 0.2], [0.56, 0.32]),
                               ui.image([0.08, 0.05, 0.03, 0.8], True, 8, 2),
                               {"type": "Toggle", "fields": {"isOn": False,
                                                             "graphic": f"{page2}/BloomToggle/Check",
                                                             "onValueChanged": [
                                                                 call("BloomOnOff")]}}],
               [ui.obj("Check", [ui.rect([0.2, 0.2], [0.8, 0.8]),
                                 ui.image(ui.PANEL_EDGE, radius=5)])]),
        ui.label("BloomLabel", [0.05, 0.2], [0.45, 0.32], "Bloom", 19, LIGHT),
        panel_button("BackButton", [0.3, 0.0], [0.7, 0.15], "Back", [call("OptionsMethod")]),
    ]
    return centred_panel("PausePanel", (640, 560), PANEL, [
        ui.label("Title", [0, 0.85], [1, 1], "Paused", 34, ui.PANEL_EDGE, bold=True),
        ui.obj("OptionsPage1", [ui.rect([0.05, 0.35], [0.95, 0.8])], [
            panel_button("OptionsButton", [0.3, 0.7], [0.7, 0.9], "Options",
                         [call("OptionsMethod")]),
            panel_button("RestartButton", [0.3, 0.45], [0.7, 0.65], "Restart", [call("Restart")]),
            panel_button("MenuButton", [0.3, 0.2], [0.7, 0.4], "Main menu", [call("toMainMenu")]),
        ]),
        ui.obj("OptionsPage2", [ui.rect([0.05, 0.35], [0.95, 0.8])], options2, active=False),
    ])


def result_panel():
    kids = [ui.label("Title", [0, 0.8], [1, 0.95], "Level complete", 38, ui.PANEL_EDGE,
                     bold=True)]
    for i in range(3):
        x = 0.2 + 0.2 * i
        kids.append(ui.obj(f"Slot{i}", [ui.rect([x, 0.55], [round(x + 0.2, 2), 0.75]),
                                        ui.text("\u2606", 64, [1, 1, 1, 0.25])]))
    for i in range(3):
        x = 0.2 + 0.2 * i
        kids.append(ui.obj(f"Star{i}", [ui.rect([x, 0.55], [round(x + 0.2, 2), 0.75]),
                                        ui.image(ui.CLEAR)],
                           [ui.obj("Glyph", [fill(), ui.text("\u2605", 64, COIN)])],
                           active=False))
    kids += [
        ui.label("GoldText", [0, 0.42], [1, 0.53], "Gold earned: 0", 28, COIN),
        panel_button("NextButton", [0.06, 0.1], [0.36, 0.3], "Next level", [call("NextLevel")]),
        panel_button("MapButton", [0.38, 0.1], [0.62, 0.3], "Map", [call("mapa")]),
        panel_button("AgainButton", [0.64, 0.1], [0.94, 0.3], "Restart", [call("Restart")]),
        panel_button("MenuButton", [0.3, 0.315], [0.7, 0.4], "Main menu", [call("toMainMenu")],
                     color=ui.BUTTON_DARK, font=22, value_color=LIGHT),
    ]
    return centred_panel("ResultPanel", (640, 520), PANEL, kids,
                         extra=[{"type": "AudioSource", "fields": {"clip": "level_complete"}}])


def death_panel():
    return centred_panel("DeathPanel", (600, 420), DEATH, [
        ui.label("Title", [0, 0.65], [1, 0.9], "You died", 40, WHITE, bold=True),
        panel_button("RestartButton", [0.1, 0.15], [0.45, 0.4], "Restart", [call("Restart")]),
        panel_button("MenuButton", [0.55, 0.15], [0.9, 0.4], "Main menu", [call("toMainMenu")]),
    ])


def small_panels():
    return [
        ui.obj("JumpDownHint", [at([0.5, 1], (360, 56), (0, -240)),
                                ui.image([0.1, 0.06, 0.04, 0.6], radius=28)],
               [ui.obj("Text", [fill(), ui.text("Jump down", 26, LIGHT)])], active=False),
        ui.obj("HintPanel", [at([0.5, 1], (760, 100), (0, -154)),
                             ui.image([0.1, 0.06, 0.04, 0.7], radius=18, outline=2)],
               [ui.obj("Text", [ui.rect([0, 0], [1, 1], size=(-40, -20)),
                                ui.text(HINTS, 20, LIGHT)])], active=False),
        ui.obj("SignPanel", [at([0.5, 1], (640, 170), (0, -230)),
                             ui.image([0.24, 0.16, 0.09, 0.94], True, 18, 3)], [
            ui.obj("Text", [ui.rect([0, 0], [1, 1], size=(-56, -40)), ui.text("", 24, LIGHT)]),
            hud_button("Close", [1, 1], (40, 40), (-4, -4), DARK, "\u00D7", 24,
                       [hide(f"{HUD}/SignPanel")], radius=20),
        ], active=False),
    ]


def loading_bar():
    path = f"{HUD}/LoadingBar"
    return ui.obj("LoadingBar", [
        at([0.5, 0], (600, 22), (0, 60)), ui.image([0.1, 0.06, 0.04, 0.8], False, 11, 2),
        {"type": "Slider", "fields": {"navigable": False, "minValue": 0, "maxValue": 1,
                                      "value": 0, "fillRect": path + "/Fill"}}], [
        ui.obj("Fill", [ui.rect([0, 0], [1, 1], size=(-4, -4)), ui.image(ui.PANEL_EDGE,
                                                                          radius=9)]),
        ui.obj("Text", [at([0.5, 1], (300, 40), (0, 26)), ui.text("Loading\u2026", 26, ui.GOLD,
                                                                  bold=True)]),
    ], active=False)


# ---------------------------------------------------------------- the map


def map_button(page_path, n):
    """A level button of the menu's look, wired to this HUD: level number, then scene."""
    b = ui.level_button(page_path, n)
    scene = LEVEL_SCENES.get(n)
    calls = []
    if scene:
        calls = [call("cisloLevelu", n), call("nazevLevelu", scene), call("ProgressSoundLoading")]
    for c in b["components"]:
        if c["type"] == "Button":
            c["fields"]["onClick"] = calls
    return b


def map_page(index, name, title, first, last):
    path = f"{HUD}/Map/{name}"
    columns, rows = 5, 4
    x0, x1, y0, y1 = 0.14, 0.86, 0.16, 0.78
    cw, ch = (x1 - x0) / columns, (y1 - y0) / rows
    gap_x, gap_y = cw * 0.1, ch * 0.1
    buttons = []
    for k in range(last - first + 1):
        r, c = divmod(k, columns)
        b = map_button(path, first + k)
        b["components"][0] = ui.rect(
            [round((c * cw + gap_x / 2) / (x1 - x0), 4),
             round(1 - ((r + 1) * ch - gap_y / 2) / (y1 - y0), 4)],
            [round(((c + 1) * cw - gap_x / 2) / (x1 - x0), 4),
             round(1 - (r * ch + gap_y / 2) / (y1 - y0), 4)])
        buttons.append(b)
    return ui.obj(name, [fill()], [
        ui.label("Title", [0.2, 0.8], [0.8, 0.9], title, 44, ui.GOLD, bold=True),
        ui.obj("Grid", [ui.rect([x0, y0], [x1, y1])], buttons),
        ui.label("PageNumber", [0.4, 0.04], [0.6, 0.11], f"{index + 1} / {len(MAP_PAGES)}", 24,
                 ui.MUTED),
    ], active=False)


def map_panel():
    pages = [map_page(i, *p) for i, p in enumerate(MAP_PAGES)]
    return ui.obj("Map", [fill(), ui.image(ui.SHADE, True)], [
        # Opaque: the pause panel lies right under the map.
        ui.frame("Board", [0.1, 0.12], [0.9, 0.92], ui.PANEL[:3] + [1]),
        ui.label("Heading", [0.3, 0.9], [0.7, 0.99], "Map", 40, ui.PANEL_EDGE, bold=True),
    ] + pages + [
        ui.button("Prev", [0.015, 0.44], [0.085, 0.58], "\u25C0", [call("prev")], size=36,
                  color=ui.BUTTON_DARK, radius=40),
        ui.button("Next", [0.915, 0.44], [0.985, 0.58], "\u25B6", [call("next")], size=36,
                  color=ui.BUTTON_DARK, radius=40),
        ui.button("Close", [0.02, 0.03], [0.17, 0.11], "Back", [call("mapa")], size=28,
                  color=ui.BUTTON_DARK, cancel=True),
    ], active=False)


# ---------------------------------------------------------------- the HUD


def hud():
    p = HUD
    top = [
        hud_button("PauseButton", [1, 1], (72, 72), (-52, -52), DARK, "II", 30,
                   [call("pauseGame")], value_color=LIGHT),
        hud_button("MapButton", [1, 1], (72, 72), (-136, -52), DARK, "\u2691", 30, [call("mapa")],
                   value_color=LIGHT),
        hud_button("ShopButton", [1, 1], (120, 72), (-250, -52), ACTION, "Shop", 24,
                   [call("openShop")], active=False),
        hud_button("UseButton", [1, 0], (100, 100), (-236, 362), GREEN, "Use", 24,
                   [call("TahnoutPakou")], radius=50, active=False),
    ]
    attack = ui.obj("AttackButton", [at([1, 0], (120, 120), (-246, 84)),
                                     ui.image(ATTACK, False, 60, 3),
                                     {"type": "TouchButton", "fields": {"name": "Attack",
                                                                        "depth": 1}},
                                     {"type": "CanvasGroup"}],
                    [caption("Attack", 24)])
    # The pad's scale suits the hero's own turning; the camera's pitch takes the vertical axis
    # about 30 times quicker, so that axis reads a thirtieth (half the screen's height of drag
    # pitches the follow view by about 60 degrees).
    look = ui.obj("FreeLook", [{"type": "TouchPad", "fields": {
        "name": "FreeLookTouchPad", "position": [0.28, 0.0], "size": [0.44, 1.0], "depth": -1,
        "sensitivity": 6000, "verticalScale": LOOK_PAD_VERTICAL_SCALE}}])
    controls = ui.obj("Controls", [fill()], [movement(), actions()])
    resume = hud_button("ResumeButton", [0.5, 0.5], (280, 76), (0, -200), RESUME, "Resume", 28,
                        [call("pauseGame")], active=False, cancel=True)
    crosshair = ui.obj("Crosshair", [at([0.5, 0.5], (40, 40), (0, 0)),
                                     ui.image(ui.CLEAR, radius=20, outline=3,
                                              outline_color=[1, 1, 1, 0.9])],
                       [ui.obj("Dot", [at([0.5, 0.5], (6, 6), (0, 0)),
                                       ui.image(WHITE, radius=3)])])
    crosshair["tag"] = "CrosHair"

    fields = {
        "tlacitka": [f"{p}/PauseButton", f"{p}/MapButton", f"{p}/Controls/Movement",
                     f"{p}/ResumeButton", f"{p}/Controls/Actions", f"{p}/FreeLook"],
        "dalsiToasty": [f"{p}/CoinPanel", f"{p}/TimerBack", f"{p}/Notices", f"{p}/Status",
                        f"{p}/Ammo", f"{p}/Weapons", f"{p}/Controls", f"{p}/CannonLeave",
                        f"{p}/CannonFire", f"{p}/CannonHint", f"{p}/CannonButton"],
        "dalsiToasty2": [f"{p}/PausePanel", f"{p}/ResultPanel", f"{p}/DeathPanel",
                         f"{p}/JumpDownHint", f"{p}/HintPanel", f"{p}/ResultPanel/Star0",
                         f"{p}/ResultPanel/Star1", f"{p}/ResultPanel/Star2", f"{p}/SignPanel"],
        "Options": [f"{p}/PausePanel/OptionsPage1", f"{p}/PausePanel/OptionsPage2"],
        "attack": f"{p}/AttackButton",
        "casLabel2": {"path": f"{p}/TimerBack/Timer", "component": "Text"},
        "xpBar": {"path": f"{p}/XpBar", "component": "Slider"},
        "xpLevel": {"path": f"{p}/XpLevel", "component": "Text"},
        "loadingUI": {"path": f"{p}/LoadingBar", "component": "Slider"},
        "VerticalFreeLook": {"path": f"{p}/PausePanel/OptionsPage2/VerticalSlider",
                             "component": "Slider"},
        "HorizontalFreeLook": {"path": f"{p}/PausePanel/OptionsPage2/HorizontalSlider",
                               "component": "Slider"},
        "sightOfview": {"path": f"{p}/PausePanel/OptionsPage2/ViewSlider", "component": "Slider"},
        "CheckboxBloom": {"path": f"{p}/PausePanel/OptionsPage2/BloomToggle",
                          "component": "Toggle"},
        "mapaObj": f"{p}/Map",
        "mapy": [f"{p}/Map/{name}" for name, _, _, _ in MAP_PAGES],
        "shopObj": [f"{p}/Controls", f"{p}/FreeLook"],
        "shopButton": f"{p}/ShopButton",
        "CanonButton": f"{p}/CannonButton",
        "coinLabel": {"path": f"{p}/CoinPanel/CoinLabel", "component": "Text"},
        "TlacitkoNaSwitch": f"{p}/UseButton",
        "textVgui": f"{p}/SignPanel",
        "soundForLoading": [LOAD_SOUND],
    }
    variables = {
        "GoldText": f"{p}/ResultPanel/GoldText",
        "Zivoty": f"{p}/Status/HealthBack/Zivoty",
        "TextShuricken": f"{p}/Ammo/ShurikenRow/TextShuricken",
        "NejsouSipy": f"{p}/NejsouSipy",
        "SipyText": f"{p}/Ammo/ArrowRow/SipyText",
        "NabojeText": f"{p}/Ammo/BulletRow/NabojeText",
    }
    root = ui.canvas_root(p, [{"type": "VariableManager", "fields": variables},
                              {"type": COMPONENT, "fields": fields},
                              {"type": "AudioSource", "fields": {"clip": "level_up",
                                                                 "playOnAwake": False}}],
                          [controls, look] + read_outs() + [notices(), attack, weapons()]
                          + cannon() + top + small_panels()
                          + [pause_panel(), resume, result_panel(), death_panel(), map_panel(),
                             loading_bar(), crosshair])
    root["tag"] = "gui"
    # The tag reads first, as in the other HUD.
    return {"name": root.pop("name"), "tag": root.pop("tag"), **root}


HEADER = (
    "The HUD of the integrated-hero levels (written by tools/gen_hero_hud.py; edit the tool, not "
    "this file), tagged \"gui\": the level controller guiskript and the VariableManager of the "
    "hero's read-outs; the stick, direction, jump, kick, climb, push, attack, weapon and cannon "
    "controls and the look pad; timer, health, hero level and XP bar, gold and ammunition; the "
    "pause, map, shop and use buttons; the pause panel with its two option pages and the resume "
    "button over it, the result, death, jump-down, control-hint and sign panels; the map with "
    "its four pages of level buttons, the loading bar and the aiming cross. List entries of the "
    "controller: tlacitka 0 pause, 1 map, 2 movement, 3 resume, 4 actions, 5 look pad; "
    "dalsiToasty 0 gold, 1 timer, 2 pickup notices, 3 health, 4 ammunition, 5 weapons, 6 play "
    "controls, 7 leave cannon, 8 fire cannon, 9 cannon hint, 10 cannon button; dalsiToasty2 0 "
    "pause, 1 result, 2 death, 3 jump-down hint, 4 control hints, 5-7 result stars, 8 sign.")


def main(argv):
    doc = {"objects": [hud()]}
    return content_files.run(argv, [("prefabs/HeroIntegratedHud.json", ui.render(HEADER, doc))])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
