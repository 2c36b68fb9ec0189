"""The screen layout of the scenes' interfaces, shared by the scene generators.

A layout is a table from object paths to the components that place and dress
them (Canvas, RectTransform, Image, Text, Button tints). `apply` adds those to a
generated scene: a component of a type the object already has is updated field
by field (a Text keeps its text and takes its size and colour), any other is
added; a `new` entry adds a purely visual child to the object at its path. A path segment may be "*" (every child). The tables keep the
objects the game's code finds untouched in name and order.

Units are canvas units of a 1280 x 720 reference screen, origin top-left, y down.
"""
import copy
import fnmatch

REFERENCE = (1280, 720)

# The strip along the top that the menu's banner takes (ad position top-left, full width):
# an adaptive banner is at most 90 dp high, 90 units at 1280 x 720 and 97 at 1024 x 768,
# so titles and buttons start below it.
TOP_BANNER = 104

WHITE = (1, 1, 1, 1)
INK = (0.1, 0.1, 0.12, 1)
SHADE = (0.04, 0.05, 0.08, 0.72)  # panels over the 3D view
PANEL = (0.12, 0.14, 0.2, 0.94)
ACCENT = (1.0, 0.55, 0.08, 1)      # the game's orange
GO = (0.2, 0.68, 0.3, 1)
STOP = (0.8, 0.2, 0.16, 1)
PLAIN = (0.24, 0.3, 0.42, 1)


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def vec(v):
    return [r4(x) for x in v]


def canvas():
    return {"type": "Canvas", "uiScaleMode": "scaleWithScreenSize",
            "referenceResolution": list(REFERENCE), "matchWidthOrHeight": 0.5}


def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": vec(anchor_min), "anchorMax": vec(anchor_max),
            "pivot": vec(pivot), "anchoredPosition": vec(pos), "sizeDelta": vec(size)}


def at(anchor, size, pos=(0, 0), pivot=None):
    """A fixed-size box whose pivot (the anchor point itself unless given) sits `pos`
    away from a point of the parent given in fractions (0, 0 top-left)."""
    return rect(anchor, anchor, anchor if pivot is None else pivot, pos, size)


def fill(margin=0):
    return rect((0, 0), (1, 1), size=(-2 * margin, -2 * margin))


def band(top, height, margin=0):
    """A full-width strip `height` tall, its top `top` units down (negative: from the
    bottom)."""
    if top >= 0:
        return rect((0, 0), (1, 0), (0.5, 0), (0, top), (-2 * margin, height))
    return rect((0, 1), (1, 1), (0.5, 1), (0, top), (-2 * margin, height))


def image(color=WHITE, sprite=None, raycast=True):
    c = {"type": "Image", "color": vec(color)}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(size, color=WHITE, align="middleCenter"):
    """A text only reads: a press on it goes through to what lies behind (the face of the
    button it labels, or the button under a title), never stops at it."""
    return {"type": "Text", "fontSize": size, "color": vec(color), "alignment": align,
            "raycastTarget": False}


def button(color, navigation=True):
    """A button's face: its Image in `color`, lighter when the pointer is over it. Without
    `navigation` the keyboard's and the d-pad's focus never stops at it (the driving
    screen's buttons: the arrow keys steer there, and Return must not press them)."""
    b = {"type": "Button", "highlightedColor": [1.12, 1.12, 1.12, 1],
         "pressedColor": [0.75, 0.75, 0.75, 1]}
    if not navigation:
        b["navigation"] = "none"
    return [image(color), b]


def label(size=26, color=WHITE):
    return [fill(6), text(size, color)]


def new(name, components, children=(), before=None):
    """A visual object that `apply` adds under the parent path: last, or in front of the
    sibling named `before` (drawn first, under it)."""
    return {"new": name, "components": components, "children": list(children),
            "before": before}


# --- applying a table ---------------------------------------------------------------------

def _children(o):
    return o.setdefault("children", [])


def _find(roots, segments):
    found = []

    def walk(objs, i):
        for o in objs:
            if fnmatch.fnmatchcase(o["name"], segments[i]):
                if i == len(segments) - 1:
                    found.append(o)
                else:
                    walk(o.get("children", []), i + 1)

    walk(roots, 0)
    return found


def _merge(o, components):
    comps = o.setdefault("components", [])
    for add in components:
        add = copy.deepcopy(add)
        same = [c for c in comps if c["type"] == add["type"]]
        if same:
            for k, v in add.items():
                if k == "type" or (k == "text" and k in same[0]):
                    continue
                same[0][k] = v
        else:
            comps.append(add)


def apply(scene, table):
    """Adds the table's components to the scene's objects; returns the scene."""
    for path, entry in table:
        segments = path.split("/")
        if isinstance(entry, dict) and "new" in entry:
            parents = _find(scene["objects"], segments)
            if not parents:
                raise SystemExit("layout: no object at %s for new child %s"
                                 % (path, entry["new"]))
            for p in parents:
                made = {"name": entry["new"], "components": copy.deepcopy(entry["components"])}
                if entry["children"]:
                    made["children"] = copy.deepcopy(entry["children"])
                siblings = _children(p)
                names = [c["name"] for c in siblings]
                where = names.index(entry["before"]) if entry["before"] in names else len(names)
                siblings.insert(where, made)
            continue
        targets = _find(scene["objects"], segments)
        if not targets:
            raise SystemExit("layout: nothing at %s" % path)
        for o in targets:
            _merge(o, entry)
    return scene


def made(name, components, children=()):
    """A ready object for a `new` entry's children."""
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = list(children)
    return o
