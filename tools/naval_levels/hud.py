"""The naval HUD (content/prefabs/naval/NavalHud.json): the object tagged "gui" with
`guiskriptLode`, drawn with the main menu's building blocks so it has the look of the rest of the
game.

On screen: the ship's life and the gold (top left), the two objective lines (top middle), the
pause button (top right); the steering stick (bottom left) and the three guns (bottom right: the
left and right broadsides and the bow guns); a look pad over the middle for the orbit camera.
Over it, hidden until they are wanted: the pause panel, the two defeat and the two victory
panels, the reward pop-up, the level map with its four pages and the loading bar.

Keys: the ship reads the arrow keys and Z, C, X itself; the level controller pauses on the back
key (Escape).
"""

import gen_menu_scenes as ui

HUD = "NavalHud"
LODE = "guiskriptLode"

# Level number -> scene: the main menu's table (the main campaign and the naval levels).
MAP_SCENES = ui.LEVEL_SCENES

# The map's pages: levels 1-20, 21-40, 41-60 and 61-80.
MAP_PAGES = [(1 + 20 * k, 20 + 20 * k) for k in range(4)]

SEA_PANEL = [0.06, 0.1, 0.14, 0.9]
HEART = [0.86, 0.22, 0.2, 1]
WATER = [0.35, 0.65, 0.85, 1]


def call(method, argument=None, **extra):
    return ui.call(method, argument, target=HUD, component=LODE, **extra)


def hud_button(name, a0, a1, caption, method, argument=None, size=30, color=ui.BUTTON,
               cancel=False):
    return ui.button(name, a0, a1, caption, [call(method, argument)], size=size, color=color,
                     cancel=cancel)


def fixed(name, anchor, size, pos, components, children=None, active=True):
    """An object of a fixed size in reference pixels, placed from an anchor of the screen."""
    return ui.obj(name, [ui.rect(anchor, anchor, size=size, pos=pos)] + components, children,
                  active)


def touch_button(name, control, anchor, pos, size, caption, color, caption_size):
    """A round on-screen gun button, pressed by touch or mouse as the touch control `control`."""
    radius = size // 2
    return fixed(name, anchor, (size, size), pos, [
        ui.image(color + [0.92] if len(color) == 3 else color, True, radius, 3),
        {"type": "TouchButton", "fields": {"name": control}},
    ], [ui.label("Label", [0, 0.05], [1, 0.95], caption, caption_size, ui.CREAM, bold=True)])


# ---------------------------------------------------------------- the status corner


def status():
    return [
        ui.frame("LifePanel", [0.015, 0.885], [0.2, 0.975], ui.PANEL, radius=20, children=[
            ui.label("Heart", [0.03, 0.02], [0.23, 0.98], "\u2665", 40, HEART, wrap=False),
            ui.label("LifeText", [0.26, 0], [0.98, 1], "Life ", 28, ui.CREAM,
                     align="MiddleLeft", bold=True),
        ]),
        ui.frame("GoldPanel", [0.015, 0.79], [0.2, 0.875], ui.PANEL, radius=20, children=[
            ui.disc("Coin", [0.03, 0.02], [0.23, 0.98], ui.GOLD, 44),
            ui.label("Mark", [0.03, 0.08], [0.23, 0.92], "\u2605", 18, ui.AMBER, shadow=False),
            ui.label("GoldText", [0.26, 0], [0.98, 1], "Gold ", 28, ui.GOLD, align="MiddleLeft",
                     bold=True),
        ]),
        ui.frame("Objectives", [0.33, 0.875], [0.67, 0.975], ui.PANEL, radius=20, children=[
            ui.label("Ships", [0.04, 0.5], [0.96, 0.98], "Destroy Ships ", 24, ui.CREAM,
                     align="MiddleLeft", bold=True),
            ui.label("Towers", [0.04, 0.02], [0.96, 0.5], "Destroy Towers ", 24, ui.CREAM,
                     align="MiddleLeft", bold=True),
        ]),
    ]


def pause_button():
    path = f"{HUD}/PauseButton"
    return fixed("PauseButton", [1, 1], (72, 72), (-52, -52), [
        ui.image([0.16, 0.1, 0.06, 0.85], True, 16, 2),
        {"type": "Button", "fields": {"clickSound": ui.CLICK, "onClick": [call("pause")],
                                      "targetGraphic": {"path": path, "component": "Image"}}},
    ], [ui.box("BarLeft", [0.3, 0.25], [0.43, 0.75], ui.CREAM, radius=3),
        ui.box("BarRight", [0.57, 0.25], [0.7, 0.75], ui.CREAM, radius=3)])


# ---------------------------------------------------------------- the controls


def steering():
    """The steering stick: thrust up, rudder left and right."""
    return fixed("Steering", [0, 0], (260, 260), (170, 170), [
        ui.image([0.1, 0.08, 0.06, 0.45], True, 130, 3, ui.OUTLINE),
        {"type": "TouchJoystick", "fields": {"name": "ShipStick",
                                             "horizontalAxis": "HorizontalFreeLook",
                                             "verticalAxis": "VerticalFreeLook",
                                             "deadZone": 0.08}},
    ], [
        ui.label("Ahead", [0.3, 0.74], [0.7, 0.96], "\u25B2", 30, ui.AMBER, shadow=False),
        ui.label("Port", [0.04, 0.3], [0.26, 0.7], "\u25C0", 26, ui.MUTED, shadow=False),
        ui.label("Starboard", [0.74, 0.3], [0.96, 0.7], "\u25B6", 26, ui.MUTED, shadow=False),
        ui.obj("Knob", [ui.rect([0.5, 0.5], [0.5, 0.5], size=(104, 104)),
                        ui.image(ui.BUTTON[:3] + [0.9], False, 52, 3)]),
        ui.label("Helm", [0.3, 0.3], [0.7, 0.7], "\u2638", 54, ui.CREAM, shadow=False),
    ])


def guns():
    """The three gun buttons: the left and right broadsides and the bow guns."""
    return ui.obj("Guns", [ui.rect([0, 0], [1, 1])], [
        touch_button("FireLeft", "Left", [1, 0], (-330, 120), 128, "\u25C0\nLeft", ui.BUTTON[:3],
                     24),
        touch_button("FireRight", "Right", [1, 0], (-100, 120), 128, "Right\n\u25B6",
                     ui.BUTTON[:3], 24),
        touch_button("FireFront", "Front", [1, 0], (-215, 270), 112, "\u25B2\nBow",
                     ui.BUTTON_DANGER[:3], 22),
    ])


def look_pad():
    """The orbit camera's look pad over the middle of the screen (no picture of its own)."""
    return ui.obj("LookPad", [ui.rect([0.3, 0.2], [0.7, 0.8]), ui.image(ui.CLEAR, False), {
        "type": "TouchPad", "fields": {"name": "ShipLookPad",
                                       "horizontalAxis": "HorizontalFreeLookX",
                                       "verticalAxis": "VerticalFreeLookX",
                                       "depth": -1, "sensitivity": 600}}])


# ---------------------------------------------------------------- panels


def panel(name, title, lines, buttons, fill=ui.PANEL, a0=(0.3, 0.22), a1=(0.7, 0.8),
          title_color=ui.GOLD, extra=()):
    kids = [ui.label("Title", [0.05, 0.72], [0.95, 0.94], title, 52, title_color, bold=True)]
    for i, (caption, size, color) in enumerate(lines):
        y = 0.56 - i * 0.13
        kids.append(ui.label(f"Line{i}", [0.06, y], [0.94, y + 0.14], caption, size, color))
    kids += list(extra)
    n = len(buttons)
    for i, (bname, caption, method, color) in enumerate(buttons):
        w = 0.84 / n
        x0 = 0.08 + i * w
        kids.append(ui.button(bname, [round(x0 + 0.01, 4), 0.07],
                              [round(x0 + w - 0.01, 4), 0.23], caption, [call(method)],
                              size=24 if n > 2 else 26, color=color))
    return ui.modal(name, list(a0), list(a1), kids)


def stars_row(y0=0.42, y1=0.7):
    return ui.obj("Stars", [ui.rect([0.2, y0], [0.8, y1])], [
        ui.label(f"Star{i}", [i / 3, 0], [(i + 1) / 3, 1], "\u2605", 72, ui.GOLD)
        for i in range(3)])


def panels():
    menu_btn = ("MenuButton", "Menu", "mainmenu", ui.BUTTON_DARK)
    repeat_btn = ("RepeatButton", "Sail again", "repeat", ui.BUTTON_DARK)
    return [
        panel("PausePanel", "Paused", [("The sea waits for you.", 26, ui.MUTED)], [
            ("ResumeButton", "Resume", "pause", ui.BUTTON),
            ("MapButton", "Map", "otevrimapku", ui.BUTTON_DARK),
            repeat_btn, menu_btn], a0=(0.24, 0.3), a1=(0.76, 0.74)),
        panel("DeadPanel", "Your ship is sinking!", [("The hull is holed and burning.", 28,
                                                       ui.CREAM)], [],
              title_color=[1.0, 0.55, 0.45, 1], a0=(0.28, 0.38), a1=(0.72, 0.66)),
        panel("DeadPanel2", "Defeat", [("Your ship went down.", 28, ui.CREAM),
                                       ("Buy a stronger ship or crew in the Harbour.", 22,
                                        ui.MUTED)],
              [repeat_btn, menu_btn], title_color=[1.0, 0.55, 0.45, 1], a0=(0.26, 0.22),
              a1=(0.74, 0.8)),
        panel("VictoryPanel", "Victory!", [], [], a0=(0.28, 0.3), a1=(0.72, 0.74),
              extra=[stars_row(),
                     ui.label("Line0", [0.06, 0.1], [0.94, 0.36],
                              "Every ship sunk, every tower down.", 28, ui.CREAM)]),
        panel("VictoryPanel2", "Victory", [("The waters are yours.", 28, ui.CREAM)], [
            ("NextButton", "Map", "nextLevel", ui.BUTTON),
            repeat_btn, menu_btn], a0=(0.26, 0.2), a1=(0.74, 0.8), extra=[stars_row(0.28, 0.5)]),
    ]


def popup():
    # The reward's text comes first: the level controller writes into the pop-up's first text.
    return ui.frame("RewardPopUp", [0.38, 0.6], [0.62, 0.7], ui.PANEL, active=False, children=[
        ui.label("Text", [0.26, 0], [0.96, 1], "Gold ", 34, ui.GOLD, bold=True),
        ui.disc("Coin", [0.04, 0.05], [0.24, 0.95], ui.GOLD, 46),
    ])


# ---------------------------------------------------------------- the level map


def map_button(page_path, n):
    """A level of the map, as the main menu's level-select buttons (locks, stars, times)."""
    b = ui.level_button(page_path, n)
    calls = [call("cisloLevelu", n)]
    scene = MAP_SCENES.get(n)
    if scene:
        calls.append(call("nazevLevelu", scene))
    for c in b["components"]:
        if c["type"] == "Button":
            c["fields"]["onClick"] = calls
            c["fields"]["clickSound"] = ui.CLICK
    return b


def map_page(index, first, last):
    name = f"Levels {first}-{last}"
    path = f"{HUD}/Map/{name}"
    columns = 5
    x0, x1, y0, y1 = 0.12, 0.88, 0.16, 0.8
    cw, ch = (x1 - x0) / columns, (y1 - y0) / 4
    buttons = []
    for k in range(last - first + 1):
        r, c = divmod(k, columns)
        b = map_button(path, first + k)
        a0 = [round((c * cw + cw * 0.05) / (x1 - x0), 4),
              round(1 - ((r + 1) * ch - ch * 0.05) / (y1 - y0), 4)]
        a1 = [round(((c + 1) * cw - cw * 0.05) / (x1 - x0), 4),
              round(1 - (r * ch + ch * 0.05) / (y1 - y0), 4)]
        b["components"][0] = ui.rect(a0, a1)
        buttons.append(b)
    return ui.obj(name, [ui.rect([0, 0], [1, 1])], [
        ui.label("Title", [0.2, 0.83], [0.8, 0.95], f"Levels {first} \u2013 {last}", 48,
                 ui.GOLD, bold=True),
        ui.obj("Grid", [ui.rect([x0, y0], [x1, y1])], buttons),
        ui.label("Page", [0.4, 0.04], [0.6, 0.11], f"{index + 1} / 4", 24, ui.MUTED),
    ], active=False)


def level_map():
    return ui.obj("Map", [ui.rect([0, 0], [1, 1]), ui.image([0.04, 0.07, 0.1, 0.96], True)], [
        ui.frame("Board", [0.09, 0.13], [0.91, 0.83], [0.14, 0.09, 0.06, 0.7]),
    ] + [map_page(i, a, b) for i, (a, b) in enumerate(MAP_PAGES)] + [
        ui.button("Prev", [0.015, 0.42], [0.075, 0.54], "\u25C0", [call("prev")], size=36,
                  color=ui.BUTTON_DARK, radius=40),
        ui.button("Next", [0.925, 0.42], [0.985, 0.54], "\u25B6", [call("next")], size=36,
                  color=ui.BUTTON_DARK, radius=40),
        ui.button("Back", [0.02, 0.03], [0.17, 0.11], "Back", [call("back")], size=28,
                  color=ui.BUTTON_DARK, cancel=True),
    ], active=False)


def loading():
    path = f"{HUD}/Loading"
    return ui.obj("Loading", [ui.rect([0, 0], [1, 1]), ui.image(ui.SHADE, True)], [
        ui.frame("Panel", [0.3, 0.32], [0.7, 0.62], ui.PANEL),
        ui.label("Text", [0.2, 0.47], [0.8, 0.58], "Loading\u2026", 44, ui.GOLD, bold=True),
        ui.progress_bar("Bar", [0.34, 0.38], [0.66, 0.42], f"{path}/Bar"),
    ], active=False)


def naval_hud():
    """The HUD prefab's root. The scene fills `lode` with its eight ship rigs."""
    pages = [f"{HUD}/Map/Levels {a}-{b}" for a, b in MAP_PAGES]
    fields = {
        "labelLife": {"path": f"{HUD}/LifePanel/LifeText", "component": "Text"},
        "labelGold": {"path": f"{HUD}/GoldPanel/GoldText", "component": "Text"},
        "objectives": [{"path": f"{HUD}/Objectives/Ships", "component": "Text"},
                       {"path": f"{HUD}/Objectives/Towers", "component": "Text"}],
        "ovladaciGUI": [f"{HUD}/Steering", f"{HUD}/Guns", f"{HUD}/LookPad"],
        "pausebutton": f"{HUD}/PauseButton",
        "pauseGUI": f"{HUD}/PausePanel",
        "DeadGUI": f"{HUD}/DeadPanel",
        "DeadGUI2": f"{HUD}/DeadPanel2",
        "VictoryGUI": f"{HUD}/VictoryPanel",
        "VictoryGUI2": f"{HUD}/VictoryPanel2",
        "popUp": f"{HUD}/RewardPopUp",
        "mapka": f"{HUD}/Map",
        "mapy": pages,
        "loadingUI": {"path": f"{HUD}/Loading/Bar", "component": "Slider"},
    }
    root = ui.canvas_root(HUD, [{"type": LODE, "fields": fields},
                                {"type": "AudioSource", "fields": {"playOnAwake": False}}],
                          status() + [pause_button(), look_pad(), steering(), guns(), popup()]
                          + panels() + [level_map(), loading()])
    root["tag"] = "gui"
    # Keep the name first and the tag next to it, as the other HUDs read.
    return {"name": root.pop("name"), "tag": root.pop("tag"), **root}


HEADER = ("The naval HUD (written by tools/gen_naval_levels.py; edit the tool, not this file): "
          "life, gold and the two objectives, the steering stick, the left, right and bow guns, "
          "the look pad, pause, the defeat and victory panels, the reward pop-up, the level map "
          "and the loading bar. The object tagged \"gui\" with `guiskriptLode`; each naval scene "
          "fills `lode` with its ship rigs.")
