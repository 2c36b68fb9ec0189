#!/usr/bin/env python3
"""The committed play scene's surroundings (tools/scenery.py): every level has its
scenery, none of it on or at the edge of the road the truck and the autopilot drive,
and the five themes give five different skies.

    scenery_test.py REPO
"""
import json
import math
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
REPO = Path(sys.argv.pop(1))


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def segment_distance(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / length2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dz)


class Scenery(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        doc = json.loads((REPO / "content" / "scenes" / "GamePlay.json").read_text())
        manager = next(o for o in doc["objects"] if o["name"] == "LevelManager")
        cls.levels = [g for g in manager["children"] if g["name"].startswith("L")]

    def test_every_level_has_scenery_clear_of_its_road(self):
        self.assertEqual(len(self.levels), 15)
        for group in self.levels:
            with self.subTest(level=group["name"]):
                line = [(0.0, 0.0)] + [(w["position"][0], w["position"][2])
                                       for w in child(group, "Path")["children"]]
                road = child(group, "road")
                width = next(c for c in road["components"] if c["type"] == "BoxCollider")["size"][0]
                things = child(group, "Scenery")["children"]
                self.assertGreater(len(things), 40)
                # The widest crown reaches 3 m from its trunk, the landmark's barn 14 m.
                for t in things:
                    reach = 14 if t["name"] == "Landmark" else 3
                    p = (t["position"][0], t["position"][2])
                    gap = min(segment_distance(p, line[i], line[i + 1]) for i in range(len(line) - 1))
                    self.assertGreater(gap - reach, width / 2 + 2.5, t["name"])

    def test_the_themes_give_each_run_of_five_levels_five_skies(self):
        skies = []
        for group in self.levels[:5]:
            settings = next(c for c in group["components"] if c["type"] == "RenderSettings")
            skies.append(tuple(settings["skyHorizonColor"]))
            self.assertTrue(settings["fog"])
        self.assertEqual(len(set(skies)), 5)


if __name__ == "__main__":
    unittest.main()
