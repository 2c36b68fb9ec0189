#!/usr/bin/env python3
"""tools/layout.py: how a layout table lands on a generated scene. A component of a
type the object has is updated field by field (a Text keeps its words), others are
added; new visual children go last or in front of a named sibling; "*" matches every
child; a path that names nothing stops the generator with the path in the message.

    layout_test.py REPO
"""
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(sys.argv.pop(1)) / "tools"))
import layout as ui  # noqa: E402


def scene():
    return {"objects": [{"name": "Canvas", "children": [
        {"name": "Menu", "children": [
            {"name": "Play", "components": [{"type": "Button", "onClick": []}],
             "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play"}]}]},
            {"name": "Exit", "children": [
                {"name": "Label", "components": [{"type": "Text", "text": "Exit"}]}]},
        ]},
    ]}]}


def child(o, name):
    return next(c for c in o["children"] if c["name"] == name)


class LayoutTest(unittest.TestCase):
    def test_existing_components_are_updated_and_others_added(self):
        s = ui.apply(scene(), [
            ("Canvas", [ui.canvas()]),
            ("Canvas/Menu/Play", [ui.at((0.5, 1), (300, 80))] + ui.button(ui.GO)),
            ("Canvas/Menu/*/Label", ui.label(30)),
        ])
        canvas = s["objects"][0]
        self.assertEqual(canvas["components"][0]["uiScaleMode"], "scaleWithScreenSize")
        play = child(child(canvas, "Menu"), "Play")
        types = [c["type"] for c in play["components"]]
        self.assertEqual(types, ["Button", "RectTransform", "Image"], "one Button, not two")
        self.assertEqual(play["components"][0]["onClick"], [], "the authored event stays")
        self.assertIn("highlightedColor", play["components"][0])
        for name, words in (("Play", "Play"), ("Exit", "Exit")):
            label = child(child(child(canvas, "Menu"), name), "Label")
            text = next(c for c in label["components"] if c["type"] == "Text")
            self.assertEqual(text["text"], words, "the label keeps its words")
            self.assertEqual(text["fontSize"], 30)
            self.assertEqual(text["alignment"], "middleCenter")

    def test_new_children_go_last_or_before_a_sibling(self):
        s = ui.apply(scene(), [
            ("Canvas/Menu", ui.new("Title", [ui.text(40) | {"text": "Hauler"}])),
            ("Canvas/Menu", ui.new("Backdrop", [ui.image(ui.SHADE)], before="Play")),
        ])
        menu = child(s["objects"][0], "Menu")
        self.assertEqual([c["name"] for c in menu["children"]], ["Backdrop", "Play", "Exit", "Title"])
        title = child(menu, "Title")
        self.assertEqual([c["type"] for c in title["components"]], ["Text"])

    def test_a_path_that_names_nothing_stops_with_the_path(self):
        for entry in ([ui.fill()], ui.new("X", [])):
            with self.assertRaises(SystemExit) as raised:
                ui.apply(scene(), [("Canvas/Menu/Settings", entry)])
            self.assertIn("Canvas/Menu/Settings", str(raised.exception.code))

    def test_anchored_boxes(self):
        r = ui.at((1, 0), (116, 56), (-24, 22))
        self.assertEqual((r["anchorMin"], r["anchorMax"], r["pivot"]), ([1, 0], [1, 0], [1, 0]))
        self.assertEqual((r["anchoredPosition"], r["sizeDelta"]), ([-24, 22], [116, 56]))
        b = ui.band(-120, 60, 40)
        self.assertEqual((b["anchorMin"], b["anchorMax"], b["pivot"]), ([0, 1], [1, 1], [0.5, 1]))
        self.assertEqual(b["sizeDelta"], [-80, 60])


if __name__ == "__main__":
    unittest.main()
