#!/usr/bin/env python3
"""Writes the scenes of the start-up and menu flow: content/scenes/Splash.json,
MainMenu.json and "playarea 2".json. The menu's fifteen level entries share
their lock marks between the level list (sceneManager.Levels: child 2 of each
entry) and the lock display (LOCKMANAGERSCRIPT b1..b15 / lock1..lock15), so a
level that the display opens can also be chosen. The 3D parts (the showcase's
trucks on a mirror floor) come from tools/visuals.py, which also writes the
meshes they use."""

import argparse
import json
import sys
from pathlib import Path

import layout as ui
import scenefile
import sounds
import visuals as vis
from layout import at, band, fill, image, label, new, text as style

CONTENT = Path(__file__).resolve().parent.parent / "content"
LEVELS = 15
CLICK = "audio/click.wav"


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def text(value):
    return {"type": "Text", "text": value}


def button(*actions):
    return {"type": "Button", "onClick": list(actions)}


def choice_light(choice):
    """The chosen one of a row of choice buttons keeps its colour, the others dim."""
    return {"type": "ChoiceLight", "choice": choice}


def call(target, op, arg=None):
    action = {"target": target, "call": op}
    if arg is not None:
        action["arg"] = arg
    return action


def menu_button(name, label, action):
    return obj(name, [button(call("Managers", "MainManager.GenericFun", action))],
               [obj("Label", [text(label)])])


STORE_PAGE = "https://play.google.com/store/apps/details?id=com.haulergames.hauler"


def offline_monitor():
    # The connectivity monitor with its offline panel below it; the retry button is the only
    # way out of the halt.
    return obj("InternetManager", [{"type": "InternetManagerController",
                                    "_internetPanel": "InternetManager/OfflinePanel"}],
               [obj("OfflinePanel", active=False, children=[
                   obj("Background", [{"type": "Image"}]),
                   obj("Message", [text("No Internet Connection")]),
                   obj("Retry", [button(call("InternetManager",
                                             "InternetManagerController.CheckInternetConnection"))],
                       [obj("Label", [text("Retry")])]),
               ])])


def splash():
    return {"objects": [
        # First, so that its log switch holds for everything the run logs.
        obj("Logs", [{"type": "LogsManager", "enableLogs": True}]),
        obj("SceneLoader", [{
            "type": "SplashScene",
            "_Loading": "Canvas/Loading",
            "_SplashScreen": "Canvas/Splash",
            "_LoadingText": "Canvas/Loading/Text",
            "_sceneName": "MainMenu",
            "isdelays": True,
        }]),
        obj("Canvas", children=[
            obj("Splash", [{"type": "Image", "sprite": "textures/splash.png"}],
                [obj("Title", [text("Hauler")])]),
            obj("Loading", active=False, children=[
                obj("Background", [{"type": "Image"}]),
                obj("Text", [text("")]),
            ]),
        ]),
        obj("Main Camera", [{"type": "Camera"}], tag="MainCamera"),
        obj("Ads", [{"type": "InitializeAds"}]),
        # The run-long services; the scaler keeps the readout's object across loads.
        obj("Firebase", [{"type": "FirebaseHandler"}]),
        obj("Quality", [
            {"type": "FPSDisplay"},
            {"type": "ResolutionScaler", "defaultResolutionWidth": 1920,
             "defaultResolutionHeight": 1080, "minAllowedFps": 30, "maxAllowedFps": 60,
             "fpsDisplay": "Quality"},
        ]),
    ]}


def level_entry(n):
    # Child 2 is the lock mark. Level 1 is always open; the others start with
    # their entry hidden and their lock shown until the lock display opens them.
    return obj(f"Level{n}",
               [button(call("Managers", "sceneManager.SelectedMission", n))],
               [obj("Number", [text(str(n))]),
                obj("Frame", [{"type": "Image"}]),
                obj("Lock", [{"type": "Image"}], active=n > 1)],
               active=n == 1)


def showroom():
    # A polished floor that mirrors the truck on show, with a dark rim round it: seen from
    # every angle of the circling camera.
    floor = vis.part("Floor", vis.PLANE,
                     vis.material((0.62, 0.66, 0.72), "mirror", reflection=True), (20, 1, 20))
    floor["components"].append({"type": "MirrorReflection", "m_TextureSize": 512})
    return obj("Showroom", children=[
        vis.block("Rim", (0.12, 0.12, 0.14), (21, 0.1, 21), center=(0, -0.06, 0)),
        floor,
    ])


def main_menu():
    lock_display = {"type": "LOCKMANAGERSCRIPT"}
    for n in range(1, LEVELS + 1):
        lock_display[f"b{n}"] = f"Canvas/LevelSelection/Levels/Level{n}"
    for n in range(1, LEVELS + 1):
        lock_display[f"lock{n}"] = f"Canvas/LevelSelection/Levels/Level{n}/Lock"
    return {"objects": [
        obj("Managers", [
            {
                "type": "MainManager",
                "MainMenuPannel": "Canvas/MainMenu",
                "loading": "Canvas/Loading",
                "VehicleSelectionPannel": "Canvas/VehicleSelection",
                "LevelSelectionPannel": "Canvas/LevelSelection",
                "ExitPannel": "Canvas/Exit",
                "SettingPannel": "Canvas/Settings",
                "PPannel": "Canvas/Privacy",
                "SliderHandler": "Canvas/Settings/Volume",
                "Canvas_Coliders": "Canvas_Coliders",
                "VolumeHandler": "MenuAudio",
                "ButtonSound": CLICK,
                "developerId": "Hauler+Games",
                "packageName": "com.haulergames.hauler",
            },
            {
                "type": "sceneManager",
                "loading": "Canvas/Loading",
                "Levels": "Canvas/LevelSelection/Levels",
            },
            {"type": "quitscript"},
            {"type": "mainmenuads"},
        ]),
        obj("MenuAudio", [{"type": "AudioSource", "clip": "audio/menu_music.wav", "volume": 1}]),
        obj("Main Camera", [{"type": "Camera", "fieldOfView": 60},
                            {"type": "RotateCamers", "VehicleModels": "Showcase"}],
            tag="MainCamera", position=[0, 3.2, -11], rotation=[12, 0, 0]),
        obj("Showcase", [{"type": "changetruck", "Orange": "Showcase/Orange",
                          "blue": "Showcase/blue", "Red": "Showcase/Red"}],
            # Turned to show the camera the cab's front three-quarters first.
            [obj("Orange", children=vis.showcase_truck(vis.ORANGE), rotation=[0, 145, 0]),
             obj("blue", active=False, children=vis.showcase_truck(vis.BLUE),
                 rotation=[0, 145, 0]),
             obj("Red", active=False, children=vis.showcase_truck(vis.RED),
                 rotation=[0, 145, 0])]),
        showroom(),
        vis.sun(),
        obj("Canvas_Coliders", active=False, children=[
            obj("Left", position=[-3, 0, 0]),
            obj("Right", position=[3, 0, 0]),
        ]),
        obj("Canvas", children=[
            obj("MainMenu", children=[
                menu_button("Play", "Play", "VehicleSelection"),
                menu_button("Setting", "Settings", "Setting"),
                menu_button("Privacy", "Privacy", "Privcy"),
                menu_button("More", "More Games", "More"),
                menu_button("Rate", "Rate Us", "Rate"),
                menu_button("Exit", "Exit", "Exit"),
                obj("Share", [
                    {"type": "SocialMedia_Sharing", "name": "Hauler", "AppstoreLink": STORE_PAGE},
                    button(call("Canvas/MainMenu/Share",
                                "SocialMedia_Sharing.ShareOnAllAppsInstalled")),
                ], [obj("Label", [text("Share")])]),
            ]),
            obj("VehicleSelection", active=False, children=[
                obj("Next", [button(call("Showcase", "changetruck.changetruck1"))],
                    [obj("Label", [text(">")])]),
                obj("Previous", [button(call("Showcase", "changetruck.changetruck2"))],
                    [obj("Label", [text("<")])]),
                menu_button("Select", "Select", "LevelSelection"),
                menu_button("Back", "Back", "BackMainMenu"),
            ]),
            obj("LevelSelection", [lock_display], active=False, children=[
                obj("Levels", children=[level_entry(n) for n in range(1, LEVELS + 1)]),
                menu_button("Back", "Back", "BackVehicleSelection"),
            ]),
            obj("Settings", active=False, children=[
                obj("Volume", [{"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
                                "onValueChanged": [call("Managers", "MainManager.VolumeSet")]}]),
                obj("SoundOn", [button(call("Managers", "sceneManager.soundon")),
                                choice_light("soundOn")],
                    [obj("Label", [text("Sound On")])]),
                obj("SoundOff", [button(call("Managers", "sceneManager.soundoff")),
                                 choice_light("soundOff")],
                    [obj("Label", [text("Sound Off")])]),
                obj("Controls", children=[
                    obj(name, [button(call("Managers", "MainManager.controlhandle", scheme)),
                               choice_light(scheme)],
                        [obj("Label", [text(label)])])
                    for name, scheme, label in [("Wheel", "Steering", "Steering Wheel"),
                                                ("Arrows", "Buttons", "Buttons"),
                                                ("Tilt", "Tilt", "Tilt")]
                ]),
                menu_button("Close", "Close", "CrossSetting"),
            ]),
            obj("Privacy", active=False, children=[
                obj("Text", [text("Privacy Policy")]),
                # The answer to the consent form, changed later.
                obj("Options", [{"type": "PrivacyOptions"},
                                button(call("Canvas/Privacy/Options", "PrivacyOptions.Show"))],
                    [obj("Label", [text("Privacy options")])]),
                obj("Close", [button(call("Canvas/Privacy", "Object.setActive", False))],
                    [obj("Label", [text("Close")])]),
            ]),
            obj("Exit", active=False, children=[
                obj("Question", [text("Do you want to exit?")]),
                menu_button("Yes", "Yes", "ExitYes"),
                menu_button("No", "No", "ExitNo"),
            ]),
            obj("Loading", active=False, children=[obj("Text", [text("Loading...")])]),
        ]),
        offline_monitor(),
    ]}


def playarea2():
    return {"objects": [
        obj("Main Camera", [{"type": "Camera"}], tag="MainCamera", position=[0, 5, -10]),
        obj("Ground", position=[0, -0.5, 0],
            children=[vis.block("Model", (0.36, 0.55, 0.27), (200, 1, 200))]),
        obj("Ambience", [{"type": "AudioSource", "clip": "audio/ambience.wav"}], active=False),
        obj("Canvas", children=[
            obj("Cover", [{"type": "loadingads", "sound": "Ambience"}],
                [obj("Text", [text("Loading...")])]),
        ]),
    ]}


# --- screen layout (tools/layout.py) -------------------------------------------------------

# Five tiles to a row fit a portrait phone's screen too (390 x 844: 652 units wide).
GRID_COLUMNS, TILE, GAP = 5, 112, 16


def grid_at(i):
    return at((0, 0), (TILE, TILE), ((i % GRID_COLUMNS) * (TILE + GAP),
                                     (i // GRID_COLUMNS) * (TILE + GAP)))


GRID_SIZE = (GRID_COLUMNS * TILE + (GRID_COLUMNS - 1) * GAP, 3 * TILE + 2 * GAP)
# The grid's centre sits below the screen's, clear of the title under the banner strip.
GRID_OFFSET = (0, 56)
# The choosers' titles below the banner strip (and the frame-rate readout), their Back buttons
# top-left below the title's band: on a narrow (portrait) screen the centred title reaches
# over that corner.
CHOOSER_TITLE_TOP, CHOOSER_TITLE_SIZE = ui.TOP_BANNER + 8, 44
BACK_TOP = CHOOSER_TITLE_TOP + CHOOSER_TITLE_SIZE + 16 + 8


def panel_box(size, pos=(0, 0)):
    return [at((0.5, 0.5), size, pos), image(ui.PANEL, raycast=False)]


# The menu's title under the banner's strip, and the column of side buttons below the title's
# band: on a narrow (portrait) screen the centred title reaches over the column.
MENU_TITLE_TOP, MENU_TITLE_SIZE = ui.TOP_BANNER + 4, 76
SIDE_TOP = MENU_TITLE_TOP + MENU_TITLE_SIZE + 16 + 12


def title(words, top=24, size=40, color=ui.WHITE):
    return new("Title", [band(top, size + 16, 20), style(size, color) | {"text": words}])


def offline_layout(root):
    return [
        (root, [ui.canvas() | {"sortingOrder": 10}]),
        (root + "/OfflinePanel", [fill()]),
        (root + "/OfflinePanel/Background", [fill(), image(ui.SHADE)]),
        (root + "/OfflinePanel/Message", [at((0.5, 0.5), (700, 80), (0, -40)), style(40)]),
        (root + "/OfflinePanel/Retry", [at((0.5, 0.5), (240, 64), (0, 60))] + ui.button(ui.GO)),
        (root + "/OfflinePanel/Retry/Label", label(28)),
    ]


def splash_layout():
    return [
        ("Canvas", [ui.canvas()]),
        ("Canvas/Splash", [fill(), image(ui.WHITE)]),
        ("Canvas/Splash/Title", [at((0.5, 0.42), (900, 160)), style(120, ui.WHITE)]),
        ("Canvas/Loading", [fill()]),
        ("Canvas/Loading/Background", [fill(), image((0.06, 0.07, 0.1, 1))]),
        ("Canvas/Loading/Text", [band(-120, 60, 40), style(34)]),
    ]


def menu_layout():
    side = [("Setting", ui.PLAIN), ("Privacy", ui.PLAIN), ("More", ui.PLAIN),
            ("Rate", ui.PLAIN), ("Share", ui.PLAIN), ("Exit", ui.STOP)]
    m = "Canvas/MainMenu/"
    v = "Canvas/VehicleSelection/"
    lv = "Canvas/LevelSelection/"
    st = "Canvas/Settings/"
    rows = [
        ("Canvas", [ui.canvas()]),
        ("Canvas/MainMenu", [fill()]),
        ("Canvas/MainMenu", title("HAULER", MENU_TITLE_TOP, MENU_TITLE_SIZE, ui.ACCENT)),
        (m + "Play", [at((0.5, 1), (320, 84), (0, -48))] + ui.button(ui.GO)),
        (m + "Play/Label", label(40)),
    ]
    for k, (name, color) in enumerate(side):
        rows.append((m + name, [at((0, 0), (240, 56), (40, SIDE_TOP + k * 70))] + ui.button(color)))
        rows.append((m + name + "/Label", label(26)))
    rows += [
        ("Canvas/VehicleSelection", [fill()]),
        ("Canvas/VehicleSelection", title("Choose your truck", CHOOSER_TITLE_TOP, CHOOSER_TITLE_SIZE)),
        (v + "Previous", [at((0, 0.5), (96, 96), (40, 0))] + ui.button(ui.PLAIN)),
        (v + "Next", [at((1, 0.5), (96, 96), (-40, 0))] + ui.button(ui.PLAIN)),
        (v + "Previous/Label", label(56)),
        (v + "Next/Label", label(56)),
        (v + "Select", [at((0.5, 1), (320, 84), (0, -48))] + ui.button(ui.GO)),
        (v + "Select/Label", label(40)),
        (v + "Back", [at((0, 0), (180, 56), (40, BACK_TOP))] + ui.button(ui.PLAIN)),
        (v + "Back/Label", label(26)),
        # The level grid: a locked mark stands in every slot; an open level's entry covers it.
        ("Canvas/LevelSelection", [fill(), image(ui.SHADE)]),
        ("Canvas/LevelSelection", title("Choose a level", CHOOSER_TITLE_TOP, CHOOSER_TITLE_SIZE)),
        ("Canvas/LevelSelection", new("Slots", [at((0.5, 0.5), GRID_SIZE, GRID_OFFSET)], [
            ui.made("Slot%d" % n, [grid_at(n - 1), image(sprite=vis.LOCK_TEXTURE,
                                                         raycast=False)])
            for n in range(1, LEVELS + 1)], before="Levels")),
        (lv + "Levels", [at((0.5, 0.5), GRID_SIZE, GRID_OFFSET)]),
        (lv + "Back", [at((0, 0), (180, 56), (40, BACK_TOP))] + ui.button(ui.PLAIN)),
        (lv + "Back/Label", label(26)),
    ]
    for n in range(1, LEVELS + 1):
        e = lv + "Levels/Level%d" % n
        rows += [
            (e, [grid_at(n - 1)] + ui.button(ui.ACCENT)),
            (e + "/Number", [fill(), style(48)]),
            (e + "/Frame", [band(-10, 10), image((0.75, 0.36, 0.02, 1), raycast=False)]),
            (e + "/Lock", [fill(), image(sprite=vis.LOCK_TEXTURE)]),
        ]
    rows += [
        ("Canvas/Settings", [fill(), image(ui.SHADE)]),
        ("Canvas/Settings", new("Box", panel_box((620, 470)), before="Volume")),
        # The title stands in the box's top, wherever the screen's height puts the box.
        ("Canvas/Settings", new("Title", [at((0.5, 0.5), (580, 56), (0, -192)),
                                          style(40) | {"text": "Settings"}])),
        ("Canvas/Settings", new("VolumeLabel", [at((0.5, 0.5), (420, 36), (0, -110)),
                                                 style(26) | {"text": "Music volume"}])),
        (st + "Volume", [at((0.5, 0.5), (420, 30), (0, -70))]),
        (st + "SoundOn", [at((0.5, 0.5), (200, 56), (-110, 0))] + ui.button(ui.GO)),
        (st + "SoundOff", [at((0.5, 0.5), (200, 56), (110, 0))] + ui.button(ui.STOP)),
        (st + "SoundOn/Label", label(24)),
        (st + "SoundOff/Label", label(24)),
        (st + "Controls", [at((0.5, 0.5), (560, 56), (0, 80))]),
        (st + "Controls/Wheel", [at((0, 0), (176, 56))] + ui.button(ui.PLAIN)),
        (st + "Controls/Arrows", [at((0, 0), (176, 56), (192, 0))] + ui.button(ui.PLAIN)),
        (st + "Controls/Tilt", [at((0, 0), (176, 56), (384, 0))] + ui.button(ui.PLAIN)),
        (st + "Controls/*/Label", label(22)),
        (st + "Close", [at((0.5, 0.5), (200, 56), (0, 170))] + ui.button(ui.PLAIN)),
        (st + "Close/Label", label(24)),
        ("Canvas/Privacy", [fill(), image(ui.SHADE)]),
        ("Canvas/Privacy", new("Box", panel_box((700, 420)), before="Text")),
        ("Canvas/Privacy/Text", [at((0.5, 0.5), (620, 50), (0, -150)), style(34)]),
        ("Canvas/Privacy", new("Body", [at((0.5, 0.5), (620, 180), (0, -20)), style(22) | {
            "text": "Your progress and settings are kept on this device only. The ads are "
                    "test ads, and your answer to the consent question stays on this "
                    "device too; change it in the privacy options."}], before="Options")),
        ("Canvas/Privacy/Options", [at((0.5, 0.5), (260, 56), (-140, 140))] + ui.button(ui.PLAIN)),
        ("Canvas/Privacy/Options/Label", label(24)),
        ("Canvas/Privacy/Close", [at((0.5, 0.5), (200, 56), (130, 140))] + ui.button(ui.PLAIN)),
        ("Canvas/Privacy/Close/Label", label(24)),
        ("Canvas/Exit", [fill(), image(ui.SHADE)]),
        ("Canvas/Exit", new("Box", panel_box((560, 280)), before="Question")),
        ("Canvas/Exit/Question", [at((0.5, 0.5), (500, 80), (0, -50)), style(34)]),
        ("Canvas/Exit/Yes", [at((0.5, 0.5), (180, 60), (-110, 60))] + ui.button(ui.STOP)),
        ("Canvas/Exit/No", [at((0.5, 0.5), (180, 60), (110, 60))] + ui.button(ui.GO)),
        ("Canvas/Exit/Yes/Label", label(28)),
        ("Canvas/Exit/No/Label", label(28)),
        ("Canvas/Loading", [fill(), image((0.06, 0.07, 0.1, 1))]),
        ("Canvas/Loading/Text", [band(-120, 60, 40), style(34)]),
    ]
    return rows + offline_layout("InternetManager")


def playarea2_layout():
    return [
        ("Canvas", [ui.canvas()]),
        ("Canvas/Cover", [fill(), image((0.06, 0.07, 0.1, 1))]),
        ("Canvas/Cover/Text", [band(-120, 60, 40), style(34)]),
    ]


def write(out, name, scene):
    path = out / "scenes" / f"{name}.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(scenefile.dumps(scene))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=CONTENT,
                        help="content directory to write into (default: the game's)")
    out = parser.parse_args().out
    write(out, "Splash", sounds.add_button_clicks(ui.apply(splash(), splash_layout())))
    menu = sounds.add_button_clicks(ui.apply(main_menu(), menu_layout()))
    write(out, "MainMenu", sounds.loop_music(menu, ["MenuAudio"], play_on_awake=True))
    loading = sounds.add_button_clicks(ui.apply(playarea2(), playarea2_layout()))
    write(out, "playarea 2", sounds.loop_music(loading, ["Ambience"], play_on_awake=True))
    vis.write_assets(out, (vis.BOX, vis.CYLINDER, vis.PLANE, vis.LOCK_TEXTURE))
    build = out / "build.json"
    build.write_text(json.dumps({"scenes": ["Splash", "MainMenu", "GamePlay", "playarea 2"]}) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
