"""The scenes' sounds beyond those the game's code plays itself, shared by both scene
generators and applied to a finished scene document (so that no path the code or the
tests use changes):

- every button that does not already click through the menu's own operations
  (`MainManager.GenericFun`, `MainManager.controlhandle`) plays BUTTON_CLICK;
- music sources loop, and the menu's starts as the menu opens;
- the truck gets its engine and tyre loops (`TruckSound`) and a knock for its hits
  (`ImpactSound`); every cargo piece a knock of its own; every loading zone a cue
  (`ZoneCue`).

The clips are written by tools/audiogen.py (gameplay) and tools/gen_flow_assets.py.
"""

BUTTON_CLICK = "audio/button.wav"
GAMEPLAY = "audio/gameplay/"
# Operations that play the menu's click themselves.
CLICKING_CALLS = ("MainManager.GenericFun", "MainManager.controlhandle")


def _walk(objects, path=""):
    for o in objects:
        here = path + "/" + o["name"] if path else o["name"]
        yield here, o
        yield from _walk(o.get("children", []), here)


def _components(o, kind):
    return [c for c in o.get("components", []) if c["type"] == kind]


def add_button_clicks(doc):
    for _, o in _walk(doc["objects"]):
        for button in _components(o, "Button"):
            calls = [a.get("call") for a in button.get("onClick", [])]
            if not any(c in CLICKING_CALLS for c in calls):
                button["clickSound"] = BUTTON_CLICK
    return doc


def loop_music(doc, paths, play_on_awake=False):
    """The sources on these objects loop (and start when they wake, if asked)."""
    found = dict(_walk(doc["objects"]))
    for p in paths:
        for source in _components(found[p], "AudioSource"):
            source["loop"] = True
            if play_on_awake:
                source["playOnAwake"] = True
    return doc


def _speaker(name, clip=None, volume=1.0, looping=False):
    source = {"type": "AudioSource", "volume": volume}
    if clip:
        source["clip"] = clip
    if looping:
        source.update({"loop": True, "playOnAwake": True})
    return {"name": name, "components": [source]}


def _knock(clip, quiet, full):
    return {"type": "ImpactSound", "clip": GAMEPLAY + clip, "quietChange": quiet,
            "fullChange": full}


def add_play_sounds(doc):
    found = dict(_walk(doc["objects"]))
    truck = found["Truck"]
    engine = _speaker("EngineSound", GAMEPLAY + "engine_loop.wav", 0.3, looping=True)
    engine["components"].append({"type": "TruckSound", "truck": "Truck",
                                 "engine": "Truck/EngineSound", "skid": "Truck/SkidSound"})
    truck.setdefault("children", []).extend([
        engine,
        _speaker("SkidSound", GAMEPLAY + "skid_loop.wav", 0.0, looping=True),
        _speaker("KnockSound"),
    ])
    # The truck weighs tonnes: a small knock already sounds.
    truck["components"].append(_knock("impact_truck.wav", 0.1, 1.5) |
                               {"source": "Truck/KnockSound"})
    for path, o in found.items():
        if path.startswith("Truck/Bed/") and _components(o, "gameover"):
            clip = "impact_barrel.wav" if o["name"].startswith("Barrel") else "impact_crate.wav"
            o["components"] += [{"type": "AudioSource"}, _knock(clip, 0.2, 2.0)]
        if _components(o, "loadbox"):
            o["components"] += [{"type": "AudioSource", "volume": 0.8},
                                {"type": "ZoneCue", "clip": GAMEPLAY + "load_cue.wav"}]
    loop_music(doc, [p for p in found if p.startswith("musicmanager/")])
    return add_button_clicks(doc)
