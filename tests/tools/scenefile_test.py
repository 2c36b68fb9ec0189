#!/usr/bin/env python3
"""tools/scenefile.py: a scene written one component per line reads back as the same
document, key order included, whatever its values hold (nested children, empty lists,
quotes and non-ASCII text, numbers that must keep their type), and a component stays on
one line however much it holds.

    scenefile_test.py REPO
"""
import json
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(sys.argv.pop(1)) / "tools"))
import scenefile  # noqa: E402

SCENES = [
    {"objects": []},
    {"objects": [{"name": "Empty"}]},
    {"objects": [{"name": "Truck", "position": [0.0, 0.35, -30], "active": False,
                  "components": [{"type": "PhysicsBody", "mass": 6000, "centerOfMass": [0, 0.9, -0.2]},
                                 {"type": "Button", "onClick": [{"target": "A/B", "method": "Go", "args": []}]}],
                  "children": [{"name": "Cab", "children": [{"name": "Seat", "components": []}]}]}]},
    {"objects": [{"name": "Sign \"north\"", "components": [
        {"type": "Text", "text": "Zone d\u2019arriv\u00e9e \\ 100%\n", "fontSize": 1e-7, "big": 12345678901234567890}]}]},
    {"objects": [{"name": "Odd", "tag": "", "layer": 0, "extra": {"nested": {"deeper": [1, [2, 3]]}}}]},
]


class SceneFileTest(unittest.TestCase):
    def test_reads_back_as_the_same_document(self):
        for scene in SCENES:
            with self.subTest(scene=scene):
                text = scenefile.dumps(scene)
                self.assertTrue(text.endswith("}\n"))
                back = json.loads(text)
                self.assertEqual(back, scene)
                self.assertEqual(json.dumps(back), json.dumps(scene))  # key order and number types

    def test_each_component_is_one_line(self):
        scene = SCENES[2]
        lines = scenefile.dumps(scene).splitlines()
        for component in scene["objects"][0]["components"]:
            one = json.dumps(component, separators=(",", ":"))
            self.assertEqual([line.strip() for line in lines].count(one + ",") +
                             [line.strip() for line in lines].count(one), 1, one)

    def test_objects_and_children_are_laid_out_below_each_other(self):
        # An object that holds components or children opens a block of its own; one with
        # nothing below it is a line.
        lines = [line.strip() for line in scenefile.dumps(SCENES[2]).splitlines()]
        self.assertEqual([line for line in lines if '"name":' in line],
                         ['"name":"Truck",', '"name":"Cab",', '{"name":"Seat","components":[]}'])


if __name__ == "__main__":
    unittest.main()
