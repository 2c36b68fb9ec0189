#!/usr/bin/env python3
"""Writes the play scene content/scenes/GamePlay.json and its ground mesh
content/meshes/terrain.obj from the compact level descriptions in
tools/levels.json (standard library only).

    tools/levelgen.py [--levels FILE] [--out FILE] [--terrain FILE]

Each level becomes an inactive group L<n> under "LevelManager" (which carries
managelevel) with its road segments (all named "road"), a loading zone, a
completion zone, counted targets and a waypoint path "Path" for the autopilot;
its start marker ref<n> sits beside the groups. The rest of the scene (truck,
orbit camera, music, interface panels, managers) is fixed here. What the scene
looks like (tools/visuals.py) hangs below those objects as visual children, with
the meshes and pictures it uses written under content/ (--assets).
"""
import argparse
import json
import math
from pathlib import Path

import layout as ui
import scenefile
import scenery
import sounds
import visuals as vis
from layout import at, band, fill, image, label, new, text as style
from visuals import block, material, part

ROOT = Path(__file__).resolve().parent.parent
LEVEL_COUNT = 15
ROAD_THICKNESS = 0.5
ROAD_TOP = 0.05        # flat road surface, just above the ground
SPACING = 1000.0       # level origins sit on a 4 x 4 grid this far apart
WAYPOINT_STEP = 8.0    # metres between path points
ARC_STEP = 10.0        # degrees per road segment in a bend
ROAD_DASH = 8.0        # metres of road per repeat of the lane picture
AUDIO = "audio/gameplay/"
CARGO_SETS = ("uperbox", "uperbarel", "bigbox", "mixed")


def r6(v):
    """Rounds for a stable, readable file."""
    v = round(v, 4)
    return 0.0 if v == 0 else v


def vec(*v):
    return [r6(x) for x in v]


def obj(name, components=(), children=(), active=True, tag=None, position=None,
        rotation=None, scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def call(target, op, arg=None):
    a = {"target": target, "call": op}
    if arg is not None:
        a["arg"] = arg
    return a


def button(name, label, *actions, active=True):
    return obj(name, [{"type": "Button", "onClick": list(actions)}],
               [obj("Label", [{"type": "Text", "text": label}])], active=active)


def box(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": vec(*size)}
    if center is not None:
        c["center"] = vec(*center)
    if trigger:
        c["isTrigger"] = True
    return c


# --- routes -----------------------------------------------------------------------------

class Route:
    """The centre line of a level's road as straight pieces: each piece has a
    start point, heading (degrees, 0 = +z, positive turns right), length and rise."""

    def __init__(self, legs):
        self.pieces = []
        x = z = y = 0.0
        heading = 0.0
        for leg in legs:
            if leg[0] == "s":
                length = float(leg[1])
                rise = float(leg[2]) if len(leg) > 2 else 0.0
                self._add(x, y, z, heading, length, rise)
                x, y, z = self._end(self.pieces[-1])
            elif leg[0] == "a":
                degrees, radius = float(leg[1]), float(leg[2])
                steps = max(1, math.ceil(abs(degrees) / ARC_STEP))
                turn = degrees / steps
                chord = 2 * radius * math.sin(math.radians(abs(turn)) / 2)
                for _ in range(steps):
                    # Each chord points along the mean heading of its part of the arc.
                    self._add(x, y, z, heading + turn / 2, chord, 0.0)
                    x, y, z = self._end(self.pieces[-1])
                    heading += turn
            else:
                raise ValueError("unknown leg %r" % (leg,))
        self.length = sum(p["length"] for p in self.pieces)

    def _add(self, x, y, z, heading, length, rise):
        self.pieces.append({"start": (x, y, z), "heading": heading, "length": length,
                            "rise": rise})

    @staticmethod
    def _end(p):
        x, y, z = p["start"]
        h = math.radians(p["heading"])
        run = math.sqrt(max(p["length"] ** 2 - p["rise"] ** 2, 0.0))
        return (x + math.sin(h) * run, y + p["rise"], z + math.cos(h) * run)

    def at(self, s):
        """Point and heading at distance s along the route."""
        s = min(max(s, 0.0), self.length)
        for p in self.pieces:
            if s <= p["length"] or p is self.pieces[-1]:
                t = min(s / p["length"], 1.0) if p["length"] > 0 else 0.0
                a = p["start"]
                b = self._end(p)
                return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)), p["heading"]
            s -= p["length"]
        raise AssertionError("unreachable")


def beside(x, y, z, heading, offset):
    """A point `offset` metres to the right of (x, y, z) across the given heading."""
    h = math.radians(heading)
    return (x + offset * math.cos(h), y, z - offset * math.sin(h))


def road_segments(route, width):
    segs = []
    for p in route.pieces:
        a = p["start"]
        b = route._end(p)
        pitch = -math.degrees(math.asin(p["rise"] / p["length"])) if p["rise"] else 0.0
        # Overlap the ends so that bends leave no gap on their outer side.
        length = p["length"] + width * math.tan(math.radians(ARC_STEP / 2)) + 0.5
        mid = tuple((a[i] + b[i]) / 2 for i in range(3))
        # The box hangs below the centre line along its own (tilted) up axis.
        h, pr = math.radians(p["heading"]), math.radians(pitch)
        up = (math.sin(h) * math.sin(pr), math.cos(pr), math.cos(h) * math.sin(pr))
        centre = tuple(mid[i] + (ROAD_TOP - ROAD_THICKNESS / 2) * up[i] for i in range(3))
        # Asphalt with its lane lines, one dash every ROAD_DASH metres.
        surface = part("Surface", vis.BOX, material((1, 1, 1), "road", vis.ROAD_TEXTURE,
                                                    (1, length / ROAD_DASH)),
                       (width, ROAD_THICKNESS, length))
        if not p["rise"] and abs(a[1]) < 1e-6:
            # Lying on the flat ground its shadow would not show: the shadow pass skips it.
            casts_no_shadow(surface)
        segs.append(obj("road", [box((width, ROAD_THICKNESS, length))], [surface],
                        position=centre, rotation=(pitch, p["heading"], 0)))
    return segs


# --- looks ---------------------------------------------------------------------------------

def casts_no_shadow(o):
    """Flat pieces on the ground receive shadows but cast none anyone would see; leaving
    them out of the shadow pass saves most of its fill."""
    for c in o["components"]:
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
    return o


GRASS = (0.36, 0.55, 0.27)
CONCRETE = (0.62, 0.62, 0.6)
POST = (0.55, 0.55, 0.58)
SIGN = (0.1, 0.35, 0.75)
BARRIER = (0.92, 0.92, 0.9)
ROCK = (0.45, 0.43, 0.4)
SKIN = (0.85, 0.65, 0.5)
VEST = (1.0, 0.55, 0.1)
LOAD_COLOR = (1.0, 0.82, 0.1)
FINISH_COLOR = (0.15, 0.9, 0.35)
TARGET_COLOR = (0.95, 0.12, 0.1)
TARGET_CORE = (1.0, 0.92, 0.2)
WATER = (0.55, 0.7, 0.85)


def zone_marker(width, length, color):
    """A trigger zone (4 m high, its centre at the zone's) drawn as a solid pad on the
    road with a frame of posts and beams round its edges, open to see through."""
    hw, hl = width / 2, length / 2
    unlit = material(color, "unlit")
    parts = [part("Pad", vis.BOX, unlit, (width, 0.04, length), center=(0, -2 + 0.02, 0))]
    for name, x, z in (("PostFL", -hw, hl), ("PostFR", hw, hl), ("PostBL", -hw, -hl),
                       ("PostBR", hw, -hl)):
        parts.append(part(name, vis.BOX, unlit, (0.2, 4, 0.2), center=(x, 0, z)))
    parts.append(part("BeamF", vis.BOX, unlit, (width, 0.2, 0.2), center=(0, 2, hl)))
    parts.append(part("BeamB", vis.BOX, unlit, (width, 0.2, 0.2), center=(0, 2, -hl)))
    parts.append(part("BeamL", vis.BOX, unlit, (0.2, 0.2, length), center=(-hw, 2, 0)))
    parts.append(part("BeamR", vis.BOX, unlit, (0.2, 0.2, length), center=(hw, 2, 0)))
    return parts


def finish_gate(width):
    """Two posts and a banner across the road at the zone's far end."""
    half = width / 2 + 0.3
    return [
        block("PostL", BARRIER, (0.3, 5, 0.3), center=(-half, 0.5, 4.8)),
        block("PostR", BARRIER, (0.3, 5, 0.3), center=(half, 0.5, 4.8)),
        block("Banner", FINISH_COLOR, (width + 0.6, 0.8, 0.15), center=(0, 2.6, 4.8)),
    ]


def worker_model():
    return [
        block("Legs", (0.2, 0.22, 0.35), (0.4, 0.9, 0.25), center=(0, 0.45, 0)),
        block("Body", VEST, (0.55, 0.7, 0.3), center=(0, 1.25, 0)),
        block("Head", SKIN, (0.28, 0.3, 0.28), center=(0, 1.78, 0)),
    ]


def pond(route, width):
    """Still water beside the start of the road: a mirror on the water layer (never
    reflected itself), that shows the truck and the sky upside down."""
    (px, py, pz), ph = route.at(40.0)
    surface = part("Surface", vis.PLANE, material(WATER, "mirror", reflection=True), (16, 1, 26))
    surface["layer"] = vis.LAYER_WATER
    surface["components"].append({"type": "MirrorReflection", "m_TextureSize": 256})
    casts_no_shadow(surface)
    bank = casts_no_shadow(block("Bank", (0.5, 0.42, 0.3), (17, 0.04, 27), center=(0, -0.03, 0)))
    return obj("Pond", children=[bank, surface],
               position=beside(px, 0.03, pz, ph, -(width / 2 + 11)), rotation=(0, ph, 0))


# --- one level ----------------------------------------------------------------------------

def level_origin(n):
    i = n - 1
    return ((i % 4) * SPACING, 0.0, (i // 4) * SPACING)


def level_yaw(n):
    return ((n - 1) * 47) % 360


def level_group(n, desc):
    route = Route(desc["legs"])
    width = float(desc["width"])
    children = road_segments(route, width)

    # Waypoints along the centre line, finishing inside the completion zone.
    finish_s = route.length - 8.0
    points = []
    s = WAYPOINT_STEP
    while s < finish_s:
        points.append(s)
        s += WAYPOINT_STEP
    points.append(route.length - 2.0)
    # One waypoint stands in the middle of the loading zone: the autopilot's first leg
    # ends there, so the truck stops in the zone.
    load_s = float(desc["load"])
    points = sorted([p for p in points if abs(p - load_s) > 2.0] + [load_s])
    waypoints = []
    for i, s in enumerate(points, start=1):
        (px, py, pz), _ = route.at(s)
        waypoints.append(obj("WP%02d" % i, position=(px, py + ROAD_TOP, pz)))
    children.append(obj("Path", children=waypoints))

    # The loading zone sits across the road; its cargo is one of the truck's sets.
    (lx, ly, lz), lh = route.at(float(desc["load"]))
    children.append(obj("LoadZone", [
        box((width, 4, 8), trigger=True),
        {"type": "loadbox", "load": "Truck/Bed/" + desc["cargo"], "fade": "Canvas/Fade"},
    ], zone_marker(width, 8, LOAD_COLOR), position=(lx, ly + ROAD_TOP + 2, lz),
        rotation=(0, lh, 0)))
    # The loading dock and its worker stand beside the zone, off the road.
    children.append(obj("Dock", [box((3, 1.2, 8))], [block("Model", CONCRETE, (3, 1.2, 8))],
                        position=beside(lx, ly + 0.6, lz, lh, width / 2 + 2.5),
                        rotation=(0, lh, 0)))
    children.append(obj("Worker", [{"type": "AnimationPlayer", "clips": ["maleWalk", "idle"]},
                                   {"type": "playanimation"}], worker_model(),
                        position=beside(lx, ly, lz, lh, width / 2 + 5), rotation=(0, lh, 0)))
    # Roadside scenery whose names only resemble the ground's: it never fails a level.
    (sx, sy, sz), sh = route.at(12.0)
    children.append(obj("Road", [box((0.3, 2.5, 0.3))],
                        [block("Post", POST, (0.3, 2.5, 0.3)),
                         block("Sign", SIGN, (1.2, 0.8, 0.08), center=(0, 0.9, -0.2))],
                        position=beside(sx, sy + 1.25, sz, sh, -(width / 2 + 1.5)),
                        rotation=(0, sh, 0)))
    children.append(obj("roadside", [box((0.4, 0.8, 6))], [block("Barrier", BARRIER, (0.4, 0.8, 6))],
                        position=beside(sx, sy + 0.4, sz, sh, width / 2 + 1.5),
                        rotation=(0, sh, 0)))
    children.append(obj("Terrain Rock", [box((2, 1.5, 2))],
                        [block("Model", ROCK, (2, 1.5, 2), rotation=(0, 25, 0))],
                        position=beside(sx, sy + 0.75, sz, sh, -(width / 2 + 6))))
    if n == 1:
        children.append(pond(route, width))

    (fx, fy, fz), fh = route.at(finish_s)
    children.append(obj("Finish", [
        box((width + 2, 4, 10), trigger=True),
        {"type": "levelcomplete", "complete": "Canvas/Complete"},
    ], zone_marker(width + 2, 10, FINISH_COLOR) + finish_gate(width + 2),
        position=(fx, fy + ROAD_TOP + 2, fz), rotation=(0, fh, 0)))

    # Counted targets: spinning rings beside the road after the loading zone.
    count = int(desc["targets"])
    first, last = float(desc["load"]) + 15, finish_s - 10
    for i in range(count):
        s = first + (last - first) * (i + 0.5) / count
        (tx, ty, tz), th = route.at(s)
        side = 1 if i % 2 == 0 else -1
        children.append(obj("Target%d" % (i + 1), [{"type": "enemycount"},
                                                    {"type": "RotateScript"}],
                            [part("Ring", vis.RING, material(TARGET_COLOR), (2.4, 2.4, 2.4)),
                             part("Core", vis.CYLINDER, material(TARGET_CORE), (0.9, 0.06, 0.9))],
                            position=beside(tx, ty + 2, tz, th, side * (width / 2 + 3)),
                            rotation=(90, th, 0)))

    # Scrolling arrows beside each bend.
    bends = 0
    for i, p in enumerate(route.pieces[1:], start=1):
        if abs(p["heading"] - route.pieces[i - 1]["heading"]) > 1e-6 and bends < 4:
            bends += 1
            (ax, ay, az) = p["start"]
            # The chevrons point the way the road turns. The board is the flat plane stood up
            # to face the oncoming truck: its picture runs along x and up.
            right = p["heading"] > route.pieces[i - 1]["heading"]
            children.append(obj("Arrows%d" % bends, [
                vis.renderer(vis.PLANE, material((1, 1, 1), "unlit", vis.ARROWS_TEXTURE,
                                                 (2 if right else -2, 1), name="arrows")),
                {"type": "ChangeOffsetSideArrows", "scrollSpeed": 2},
            ], position=(ax, ay + 1.5, az), rotation=(-90, p["heading"], 0), scale=(4, 1, 1)))

    ox, oy, oz = level_origin(n)
    check_on_ground(n, route, (ox, oy, oz), level_yaw(n))
    return obj("L%d" % n, children=children, active=False, position=(ox, oy, oz),
               rotation=(0, level_yaw(n), 0))


def check_on_ground(n, route, origin, yaw):
    """Every point of the road must lie over the ground mesh, with a margin."""
    h = math.radians(yaw)
    for p in route.pieces:
        for x, _, z in (p["start"], route._end(p)):
            wx = origin[0] + x * math.cos(h) + z * math.sin(h)
            wz = origin[2] - x * math.sin(h) + z * math.cos(h)
            if not all(GROUND_MIN + 50 <= v <= GROUND_MAX - 50 for v in (wx, wz)):
                raise SystemExit("levelgen: level %d leaves the ground at (%.0f, %.0f)"
                                 % (n, wx, wz))


def start_marker(n):
    ox, oy, oz = level_origin(n)
    return obj("ref%d" % n, position=(ox, oy + ROAD_TOP + TRUCK_SPAWN_HEIGHT, oz),
               rotation=(0, level_yaw(n), 0))


# --- the truck --------------------------------------------------------------------------

# The truck's origin is at ground level (the vehicle package's convention): its
# wheels hang under the chassis, the flat bed's surface is BED_TOP above the ground.
TRUCK_SPAWN_HEIGHT = 0.3
BED_TOP = 1.5
BED_LENGTH = 4.8
BED_WIDTH = 2.4
BED_Z = -1.2  # centre of the bed along the truck
# The bed has no side rails: loose cargo rides on the flat deck through a turn taken with
# care, and slides off its side in one taken too fast (see truck_tuning).
# The running gear as TruckController has it by default: the wheel models stand there.
AXLES = (2.8, -1.6, -2.9)
HALF_TRACK = 1.0
WHEEL_RADIUS = 0.5


def crate(name, pos, size, mass):
    """A loose cargo piece with a body of its own: it rides on the bed only as long as
    the truck is driven with care. Its failure watcher reports it touching the road or
    the ground. Boxes are wooden, barrels blue, the big box a green container."""
    if name.startswith("Barrel"):
        model = part("Model", vis.CYLINDER, material(vis.BARREL), size)
    else:
        model = block("Model", vis.BIGBOX if name == "BigBox" else vis.WOOD, size)
    return obj(name, [{"type": "PhysicsBody", "mass": mass}, box(size), {"type": "gameover"}],
               [model], position=pos)


# The cargo appears a hand's breadth above the bed and drops onto it: it is heard landing.
CARGO_DROP = 0.15


def cargo_sets():
    y = BED_TOP + CARGO_DROP
    z = BED_Z
    sets = {
        "uperbox": [crate("Box1", (0, y + 0.45, z + 1.1), (1.0, 0.9, 1.0), 300),
                    crate("Box2", (0, y + 0.45, z - 1.1), (1.0, 0.9, 1.0), 300)],
        "uperbarel": [crate("Barrel%d" % i, (x, y + 0.5, z), (0.6, 1.0, 0.6), 200)
                      for i, x in enumerate((-0.7, 0.0, 0.7), start=1)],
        "bigbox": [crate("BigBox", (0, y + 0.6, z), (1.9, 1.2, 2.4), 900)],
        "mixed": [crate("Box1", (-0.5, y + 0.45, z + 1.2), (0.9, 0.9, 0.9), 250),
                  crate("Box2", (0.5, y + 0.45, z + 1.2), (0.9, 0.9, 0.9), 250),
                  crate("Barrel1", (-0.5, y + 0.5, z - 1.2), (0.6, 1.0, 0.6), 200),
                  crate("Barrel2", (0.5, y + 0.5, z - 1.2), (0.6, 1.0, 0.6), 200)],
    }
    return [obj(name, children=sets[name]) for name in CARGO_SETS]


def truck():
    rail_y = BED_TOP + 0.25
    # The bed's visual parts go after the rails and cargo sets: code finds those by name.
    # An open flatbed: only the tailgate (and the cab in front) hold the load.
    deck, _, _, gate = vis.bed_parts(vis.ORANGE, BED_TOP, BED_LENGTH, BED_WIDTH, BED_Z)
    bed = obj("Bed", [box((BED_WIDTH, 0.2, BED_LENGTH), center=(0, BED_TOP - 0.1, BED_Z))],
              [obj("Rails", [box((BED_WIDTH, 0.5, 0.1), center=(0, rail_y, BED_Z - BED_LENGTH / 2))],
                   [gate])]
              + cargo_sets() + [deck])
    wheels = vis.wheels(AXLES, HALF_TRACK, WHEEL_RADIUS)
    steered = ["Truck/" + w["name"] for w in wheels[:2]]
    rolling = ["Truck/" + w["name"] for w in wheels[2:]]
    return obj("Truck", [
        {"type": "PhysicsBody", "mass": 6000, "centerOfMass": [0, 0.9, -0.2],
         "angularDrag": 0.2},
        box((2.3, 0.6, 7.2), center=(0, 1.0, -0.2)),
        dict({"type": "TruckController", "useSteeringWheel": True, "useTiltSteering": False},
             **truck_tuning()),
        {"type": "TruckWheels", "truck": "Truck", "steered": steered, "rolling": rolling,
         "wheelRadius": WHEEL_RADIUS},
    ], [obj("Cab", [box((2.3, 1.7, 2.2), center=(0, 2.15, 2.4))],
            vis.cab_parts(vis.ORANGE, (0, 2.15, 2.4), (2.3, 1.7, 2.2))), bed,
        block("Chassis", vis.CHASSIS, (2.3, 0.6, 7.2), center=(0, 1.0, -0.2))] + wheels,
        tag="Player", position=(0, ROAD_TOP + TRUCK_SPAWN_HEIGHT, -30))


# --- the cameras --------------------------------------------------------------------------

def cameras():
    """The driving view, a chase camera behind the truck that turns with it, and the
    look-around view, the orbit camera, which draws instead while it may be dragged (the
    HUD's Look and Follow buttons switch its dragging on and off)."""
    # The map's own marks (the truck's arrow, the way marker) are for the map camera only.
    lens = {"type": "Camera", "fieldOfView": 60, "farClipPlane": 1500,
            "cullingMask": ~(1 << LAYER_MAP)}
    return [
        obj("ChaseCamera", [
            dict(lens),
            {"type": "ChaseCamera", "target": "Truck", "orbit": "Camera-4-Orbit",
             "distance": 12, "height": 5.5, "lookHeight": 1.5, "followSpeed": 6,
             "turnSpeed": 3, "clearance": 1},
        ], tag="MainCamera", position=(0, 5.8, -12), rotation=(18, 0, 0)),
        obj("Camera-4-Orbit", [
            dict(lens, enabled=False),
            {"type": "CameraMove", "distance": 14, "minDistance": 8, "maxDistance": 22,
             "yOffset": 2, "canDrag": False},
            {"type": "DragCamera"},
        ], tag="MainCamera", position=(0, 6, -14), rotation=(20, 0, 0)),
    ]


def view_buttons():
    """"Look" turns the look-around view on (the orbit camera may be dragged), "Follow"
    goes back to the chase view; each hides itself and shows the other."""
    look = "Canvas/ROOTUI/LookAround"
    follow = "Canvas/ROOTUI/LookDone"
    return [
        button("LookAround", "Look", call("Camera-4-Orbit", "DragCamera.EnableDrag", True),
               call(follow, "Object.setActive", True), call(look, "Object.setActive", False)),
        button("LookDone", "Follow", call("Camera-4-Orbit", "DragCamera.EnableDrag", False),
               call(look, "Object.setActive", True), call(follow, "Object.setActive", False),
               active=False),
    ]


# --- how the truck drives, and the HUD that shows it ---------------------------------------

def truck_tuning():
    """A loaded truck: 90 km/h at most, brisk enough off the line that the levels are a
    drive, not a crawl; the steering lock at speed held to a turn the tyres take (6.5 m/s^2
    sideways). Loose cargo slides on the deck beyond about 6 m/s^2 (every contact's
    friction is 0.6), so full lock at speed throws it off and a turn taken with care
    (the autopilot plans 1.5 m/s^2) keeps it."""
    return {"maxSpeed": 25, "acceleration": 3.5, "brakeDeceleration": 8,
            "maxLateralAcceleration": 6.5}


def add_drive_hud(objects):
    """The speedometer above the pedals in the HUD's bottom-right corner."""
    canvas = next(o for o in objects if o["name"] == "Canvas")
    root = next(c for c in canvas["children"] if c["name"] == "ROOTUI")
    root["children"].append(obj("Speedometer", [
        {"type": "Speedometer", "truck": "Truck", "readout": "Canvas/ROOTUI/Speedometer/Readout"},
    ], [obj("Readout", [{"type": "Text", "text": "0 km/h"}])]))


def drive_hud_layout():
    r = "Canvas/ROOTUI/Speedometer"
    return [
        # As wide as the pedal pad, right above it: clear of the native banner's background
        # that the pause and end panels put in the bottom-left corner, even at 4:3.
        (r, [at((1, 1), (230, 64), (-36, -200)), image(ui.SHADE, raycast=False)]),
        (r + "/Readout", [fill(4), style(36, ui.WHITE) | {"raycastTarget": False}]),
    ]


# --- way-finding ----------------------------------------------------------------------------

# Drawn by the map camera only, and by the driving views only.
LAYER_MAP = 6
LAYER_GUIDE = 7
GUIDE_COLOR = (0.1, 0.85, 1.0)
MAP_TRUCK_COLOR = (1.0, 0.45, 0.0)


def arrow(color, scale, layer, thick=0.1):
    """A flat arrow pointing along +z, `scale` metres long and `thick` thick: a shaft and
    two arms meeting at the tip."""
    unlit = material(color, "unlit")
    k = scale / 3.0
    tip = 1.5 * k
    arm = 1.6 * k
    ax, az = math.sin(math.radians(35)) * arm / 2, math.cos(math.radians(35)) * arm / 2
    parts = [
        part("Shaft", vis.BOX, unlit, (0.5 * k, thick, 2.4 * k),
             center=(0, 0, -0.3 * k)),
        part("ArmL", vis.BOX, unlit, (0.5 * k, thick, arm), center=(-ax, 0, tip - az),
             rotation=(0, 35, 0)),
        part("ArmR", vis.BOX, unlit, (0.5 * k, thick, arm), center=(ax, 0, tip - az),
             rotation=(0, -35, 0)),
    ]
    for o in parts:
        o["layer"] = layer
    return [casts_no_shadow(o) for o in parts]


def guide():
    """What shows the way to the next zone: a beacon standing on it, an arrow above the
    truck pointing at it and, on the map, a marker towards it; and the truck's own arrow
    on the map (a child of the truck, so that it turns with its heading)."""
    unlit = material(GUIDE_COLOR, "unlit")
    pillar = casts_no_shadow(part("Pillar", vis.CYLINDER, unlit, (0.5, 12, 0.5), center=(0, 12, 0)))
    pillar["layer"] = LAYER_GUIDE
    beacon = obj("Beacon", children=[
        pillar,
        # Two flat arrows crossed, pointing down at the zone: one shows from every side.
        obj("MarkerA", children=arrow(GUIDE_COLOR, 4, LAYER_GUIDE), position=(0, 5.5, 0),
            rotation=(90, 0, 0)),
        obj("MarkerB", children=arrow(GUIDE_COLOR, 4, LAYER_GUIDE), position=(0, 5.5, 0),
            rotation=(90, 90, 0)),
    ])
    # The code turns the pointer; its arrow is tilted tip up, towards the chase view behind.
    pointer = obj("Pointer", children=[
        obj("Arrow", children=arrow(GUIDE_COLOR, 3, LAYER_GUIDE, thick=0.3),
            rotation=(-30, 0, 0))])
    marker = obj("MapMarker", children=[
        dict(part("Diamond", vis.BOX, unlit, (6, 0.1, 6), rotation=(0, 45, 0)), layer=LAYER_MAP),
    ])
    return obj("Guide", [
        {"type": "ZoneGuide", "truck": "Truck", "beacon": "Guide/Beacon",
         "pointer": "Guide/Pointer", "mapMarker": "Guide/MapMarker", "pointerHeight": 4.4,
         "nearDistance": 15, "mapRange": 36},
    ], [beacon, pointer, marker])


def add_guide(objects):
    objects.append(guide())
    by_name = {o["name"]: o for o in objects}
    by_name["Truck"]["children"].append(
        obj("MapArrow", children=arrow(MAP_TRUCK_COLOR, 12, LAYER_MAP), position=(0, 6, 0)))


# --- the scene ----------------------------------------------------------------------------

def interface():
    mgr = "Managers"
    gm = "GameManager"
    return obj("Canvas", children=[
        obj("ROOTUI", children=[
            obj("EnemyLeft", [{"type": "Text", "text": "Enemy 0"}]),
            button("Pause", "Pause", call(gm, "PauseScript.pause")),
            button("MapButton", "Map", call(gm, "hidemap.hidemap1")),
            *view_buttons(),
        ]),
        obj("CanvasMaterial", children=[obj("SteeringWheel", [{"type": "Image"}]),
                                        obj("Pedals", [{"type": "Image"}])]),
        # The map: a top-down camera over the truck draws into the "Minimap" render
        # texture, which the framed panel in the top-right corner shows.
        obj("Minimap", [{"type": "Image"}], [minimap_camera()], tag="map"),
        obj("conrolchose", children=[
            button("Steering", "Steering wheel", call("Truck", "TruckController.enablesteering")),
            button("Buttons", "Buttons", call("Truck", "TruckController.enablesbutton")),
            button("Tilt", "Tilt", call("Truck", "TruckController.enabletilt")),
        ]),
        obj("Fade", [{"type": "Image", "color": [0, 0, 0, 0.8]}], active=False),
        # The level-win screen may put the gameplay interstitial up before its buttons work.
        obj("Complete", [{"type": "InterstitalAdsLevelWin", "waittime": 3,
                          "btns": ["Canvas/Complete/" + b for b in
                                   ("Next", "Retry", "Menu", "Garage")]}], children=[
            obj("Title", [{"type": "Text", "text": "Level Complete"}]),
            button("Next", "Next", call(mgr, "sceneManager.sceneselection")),
            button("Retry", "Retry", call(mgr, "sceneManager.playagain")),
            button("Menu", "Main Menu", call(mgr, "sceneManager.MainMEnuComplete")),
            button("Garage", "Garage", call(mgr, "sceneManager.Inevtory")),
        ], active=False),
        # Active when the scene starts so that the failure watchers find it by name;
        # hidepanel takes it off the screen at the end of the first frame.
        obj("over", [{"type": "ShowAdsOnPannels", "_waitPlayAds": 2, "IsCpBanner": False,
                      "_buttons": ["Canvas/over/Retry", "Canvas/over/Menu"]}], children=[
            obj("Title", [{"type": "Text", "text": "Level Failed"}]),
            button("Retry", "Retry", call(mgr, "sceneManager.playagain")),
            button("Menu", "Main Menu", call(mgr, "sceneManager.Gotomainmenu")),
        ]),
        # The pause panel keeps a native banner in the bottom-left corner while it is up.
        obj("PausePanel", [{"type": "NativeBanner", "bottomright": False}], children=[
            obj("Title", [{"type": "Text", "text": "Paused"}]),
            button("Resume", "Resume", call(gm, "PauseScript.pause")),
            button("Retry", "Retry", call(mgr, "sceneManager.playagain")),
            button("Menu", "Main Menu", call(mgr, "sceneManager.Gotomainmenu")),
        ], active=False),
        obj("Loading", [{"type": "Image"}], [obj("Text", [{"type": "Text", "text": "Loading..."}])],
            active=False),
    ])


# The picture the map camera draws (square, as the panel that shows it).
MINIMAP_TEXTURE = {"name": "Minimap", "width": 256, "height": 256, "depth": 16}


def minimap_camera():
    return obj("MinimapCamera", [
        {"type": "Camera", "orthographic": True, "orthographicSize": 45, "depth": 1,
         "targetTexture": MINIMAP_TEXTURE, "clearFlags": "solidColor",
         "backgroundColor": list(GRASS) + [1], "nearClipPlane": 1, "farClipPlane": 400,
         "cullingMask": ~((1 << vis.LAYER_UI) | (1 << LAYER_GUIDE))},
        {"type": "MinimapCamera", "target": "Truck", "height": 120},
    ], position=(0, 120, -30), rotation=(90, 0, 0))


# Where the end and pause panels' boxes start: under the top banner's strip. The native
# banner these panels show sits in the bottom-left corner with its background (480 x 390
# units), so their buttons stay above 263 units: clear of it down to a wide phone's 653
# units of height (844 x 390), 330 at 1280 x 720. Four buttons fit 652 units across
# (390 x 844).
PANEL_TOP = ui.TOP_BANNER
PANEL_BUTTON, PANEL_GAP = 146, 12


def panel(name, title_words, buttons, colors):
    """A full-screen shade with a box at the top centre, its title and a row of buttons."""
    top = (0.5, 0)
    rows = [
        ("Canvas/" + name, [fill(), image(ui.SHADE)]),
        ("Canvas/" + name, new("Box", [at(top, (640, 164), (0, PANEL_TOP)), image(ui.PANEL, raycast=False)],
                               before=title_words)),
        ("Canvas/%s/%s" % (name, title_words), [at(top, (600, 64), (0, PANEL_TOP + 10)),
                                                style(44)]),
    ]
    left = -(len(buttons) - 1) * (PANEL_BUTTON + PANEL_GAP) / 2
    for k, b in enumerate(buttons):
        rows.append(("Canvas/%s/%s" % (name, b),
                     [at(top, (PANEL_BUTTON, 60), (left + k * (PANEL_BUTTON + PANEL_GAP), PANEL_TOP + 86))]
                     + ui.button(colors[k])))
        rows.append(("Canvas/%s/%s/Label" % (name, b), label(24)))
    return rows


# The HUD's top row (counter, buttons) starts under the top banner's strip, which also
# keeps it below the frame-rate readout.
HUD_TOP = ui.TOP_BANNER + 6
MAP_SIZE = 264
HUD_BUTTON = 104


def hud_layout():
    """The play scene's interface at 1280 x 720: under the banner's strip the counter
    top-left with the buttons in a row below it, the map top-right; the driving controls
    in the bottom corners, the chooser centred, the end and pause panels at the top centre."""
    r = "Canvas/ROOTUI/"
    rows = [
        ("Canvas", [ui.canvas()]),
        ("Canvas/ROOTUI", [fill()]),
        # Narrow enough to leave the buttons room on a 4:3 screen (1108 units wide).
        (r + "EnemyLeft", [at((0, 0), (228, 56), (28, HUD_TOP)),
                           style(34, ui.WHITE, "middleLeft")]),
        ("Canvas/ROOTUI", new("CounterBack", [at((0, 0), (240, 56), (16, HUD_TOP)),
                                               image(ui.SHADE, raycast=False)], before="EnemyLeft")),
    ]
    # The buttons in a row under the counter (Look, Map, Pause), clear of the map even on a
    # portrait screen (652 units wide); the two view buttons share a place: only the one that
    # changes the view shows.
    for k, name in enumerate(("Pause", "MapButton", "LookAround", "LookDone")):
        left = 16 + (2 - min(k, 2)) * (HUD_BUTTON + 8)
        rows.append((r + name, [at((0, 0), (HUD_BUTTON, 56), (left, HUD_TOP + 56 + 12))]
                     + ui.button(ui.STOP if name == "Pause" else ui.PLAIN, navigation=False)))
        rows.append((r + name + "/Label", label(24)))
    rows += [
        ("Canvas/CanvasMaterial", [fill()]),
        # The wheel turns about its centre as it is dragged round (OnScreenDrive).
        ("Canvas/CanvasMaterial/SteeringWheel", [at((0, 1), (210, 210), (141, -141), (0.5, 0.5)),
                                                  image(sprite=vis.STEERING_WHEEL_TEXTURE)]),
        ("Canvas/CanvasMaterial/Pedals", [at((1, 1), (230, 150), (-36, -36)),
                                           image((0.1, 0.1, 0.12, 0.55))]),
    ]
    # Each pedal's word in the middle of its own half of the pad.
    for name in ("Brake", "Gas"):
        rows.append(("Canvas/CanvasMaterial/Pedals/" + name, new("Hint", [fill(), style(26) | {"text": name}])))
    rows += [
        # The map in the top-right corner: a frame round the map camera's picture.
        ("Canvas/Minimap", [at((1, 0), (MAP_SIZE, MAP_SIZE), (-24, HUD_TOP)),
                            image(ui.INK, raycast=False)]),
        ("Canvas/Minimap", new("View", [fill(4), image(raycast=False) | {
            "texture": MINIMAP_TEXTURE["name"]}])),
        ("Canvas/conrolchose", [fill(), image(ui.SHADE)]),
        # Narrow enough for a portrait screen (652 units wide).
        ("Canvas/conrolchose", new("Box", [at((0.5, 0.5), (640, 260)), image(ui.PANEL, raycast=False)],
                                   before="Steering")),
        ("Canvas/conrolchose", new("Title", [at((0.5, 0.5), (600, 70), (0, -70)),
                                             style(40) | {"text": "Choose your controls"}],
                                   before="Steering")),
        ("Canvas/Fade", [fill()]),
        ("Canvas/Loading", [fill(), image((0.06, 0.07, 0.1, 1))]),
        ("Canvas/Loading/Text", [band(-120, 60, 40), style(34)]),
    ]
    for k, name in enumerate(("Steering", "Buttons", "Tilt")):
        rows.append(("Canvas/conrolchose/" + name,
                     [at((0.5, 0.5), (196, 64), (-206 + k * 206, 50))] + ui.button(ui.PLAIN)))
        rows.append(("Canvas/conrolchose/%s/Label" % name, label(24)))
    rows += panel("Complete", "Title", ("Next", "Retry", "Menu", "Garage"),
                  (ui.GO, ui.PLAIN, ui.PLAIN, ui.PLAIN))
    rows += panel("over", "Title", ("Retry", "Menu"), (ui.GO, ui.PLAIN))
    rows += panel("PausePanel", "Title", ("Resume", "Retry", "Menu"), (ui.GO, ui.PLAIN, ui.PLAIN))
    o = "InternetManager/OfflinePanel"
    rows += [
        ("InternetManager", [ui.canvas() | {"sortingOrder": 10}]),
        (o, [fill()]),
        (o + "/Background", [fill(), image(ui.SHADE)]),
        (o + "/Message", [at((0.5, 0.5), (700, 80), (0, -40)), style(40)]),
        (o + "/Retry", [at((0.5, 0.5), (240, 64), (0, 60))] + ui.button(ui.GO)),
        (o + "/Retry/Label", label(28)),
    ]
    return rows


# --- driving controls: keyboard/gamepad, the on-screen controls, the pause key ----------

def add_drive_controls(objects):
    """The truck takes the player's merged controls (keys, gamepad, on-screen, tilt); the
    on-screen wheel, left/right buttons and pedals (held by a finger or the mouse) feed them;
    P works the pause and resume buttons."""
    by_name = {o["name"]: o for o in objects}
    by_name["Truck"]["components"].append({"type": "PlayerDrive"})
    by_name["GameManager"]["components"].append(
        {"type": "PauseKey", "key": "P", "pauseButton": "Canvas/ROOTUI/Pause",
         "resumeButton": "Canvas/PausePanel/Resume"})
    canvas = next(c for c in by_name["Canvas"]["children"] if c["name"] == "CanvasMaterial")
    m = "Canvas/CanvasMaterial/"
    canvas.setdefault("components", []).append(
        {"type": "OnScreenDrive", "truck": "Truck", "steeringWheel": m + "SteeringWheel",
         "left": m + "Left", "right": m + "Right", "gas": m + "Pedals/Gas",
         "brake": m + "Pedals/Brake"})
    pedals = next(c for c in canvas["children"] if c["name"] == "Pedals")
    pedals.setdefault("children", []).extend(
        obj(n, [{"type": "Image"}]) for n in ("Brake", "Gas"))
    canvas["children"].extend(obj(n, [{"type": "Image"}]) for n in ("Left", "Right"))


def drive_controls_layout():
    """The pedals' halves, and the left/right buttons where the wheel sits."""
    m = "Canvas/CanvasMaterial/"
    held = (0.3, 0.32, 0.38, 0.5)
    rows = [
        (m + "Pedals/Brake", [ui.rect((0, 0), (0.5, 1), size=(-12, -12)), image(held)]),
        (m + "Pedals/Gas", [ui.rect((0.5, 0), (1, 1), size=(-12, -12)), image(held)]),
    ]
    for k, (name, mark) in enumerate((("Left", "<"), ("Right", ">"))):
        rows += [
            (m + name, [at((0, 1), (110, 150), (36 + k * 126, -36)), image((0.1, 0.1, 0.12, 0.55))]),
            (m + name, new("Hint", [fill(), style(48) | {"text": mark}])),
        ]
    return rows


def offline_monitor():
    # The play scene's own connectivity monitor: it takes over from the menu's registered one
    # while this scene is loaded, with its offline panel and retry button below it.
    return obj("InternetManager", [{"type": "InternetManagerController",
                                    "_internetPanel": "InternetManager/OfflinePanel"}],
               [obj("OfflinePanel", children=[
                   obj("Background", [{"type": "Image"}]),
                   obj("Message", [{"type": "Text", "text": "No Internet Connection"}]),
                   button("Retry", "Retry", call("InternetManager",
                                                 "InternetManagerController.CheckInternetConnection")),
               ], active=False)])


def scene(levels):
    groups, markers = [], []
    for n, desc in enumerate(levels, start=1):
        groups.append(level_group(n, desc))
        markers.append(start_marker(n))
    manage = {"type": "managelevel", "player": "Truck"}
    for n in range(1, LEVEL_COUNT + 1):
        manage["L%d" % n] = "LevelManager/L%d" % n
    for n in range(1, LEVEL_COUNT + 1):
        manage["ref%d" % n] = "LevelManager/ref%d" % n
    tracks = ["music_road.wav", "music_hills.wav", "music_night.wav"]
    objects = [
        # The truck comes first: its cargo's failure watchers start before manageload
        # hides the cargo sets, while the failure panel can still be found.
        truck(),
        vis.sun(),
        casts_no_shadow(obj("Terrain", [{"type": "MeshCollider", "mesh": TERRAIN_MESH},
                                        vis.renderer(TERRAIN_MESH, material(GRASS))])),
        obj("LevelManager", [manage], groups + markers),
        *cameras(),
        obj("Managers", [{"type": "sceneManager", "loading": "Canvas/Loading"}]),
        obj("GameManager", [
            {"type": "AudioSource"},
            {"type": "levelndscript", "message": AUDIO + "mission_end.wav",
             "audioS": "GameManager", "enemyleft": "Canvas/ROOTUI/EnemyLeft",
             "levelcomplete": "Canvas/Complete", "ROOTUI": "Canvas/ROOTUI",
             "MINIMAP": "Canvas/Minimap", "CANVASmaterial": "Canvas/CanvasMaterial"},
            {"type": "playarealockmanager"},
            {"type": "PauseScript", "pausemenu": "Canvas/PausePanel"},
            {"type": "hidemap", "map": "Canvas/Minimap"},
            {"type": "resumevolume"},
            {"type": "redtruck"},
            {"type": "manageload", "uperbox": "Truck/Bed/uperbox",
             "uperbarel": "Truck/Bed/uperbarel"},
            {"type": "manageload", "uperbox": "Truck/Bed/bigbox", "uperbarel": "Truck/Bed/mixed"},
            {"type": "hidepanel", "panel": "Canvas/over"},
            {"type": "playareaads"},
        ]),
        obj("StartCue", [{"type": "AudioSource"},
                         {"type": "playaudio", "message": AUDIO + "level_start.wav"}]),
        obj("musicmanager", [{"type": "musicmanager",
                              "musics": ["musicmanager/Track%d" % i for i in (1, 2, 3)]}],
            [obj("Track%d" % i, [{"type": "AudioSource", "clip": AUDIO + t, "volume": 1}],
                 active=False) for i, t in enumerate(tracks, start=1)]),
        interface(),
        offline_monitor(),
    ]
    add_drive_controls(objects)
    add_drive_hud(objects)
    add_guide(objects)
    return {"objects": objects}


# The ground: a flat grid of TILE-metre squares at y = 0 under every level (a
# triangle mesh: wheel rays meet it exactly, unlike one huge box).
TILE = 100.0
GROUND_MIN, GROUND_MAX = -700.0, 3700.0
TERRAIN_MESH = "meshes/terrain.obj"
GAMEPLAY_ASSETS = (vis.BOX, vis.CYLINDER, vis.RING, vis.PLANE, vis.ROAD_TEXTURE,
                   vis.ARROWS_TEXTURE, vis.STEERING_WHEEL_TEXTURE)


def terrain_obj():
    n = int(round((GROUND_MAX - GROUND_MIN) / TILE))
    lines = ["# The play scene's ground, written by tools/levelgen.py."]
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("v %g 0 %g" % (GROUND_MIN + i * TILE, GROUND_MIN + j * TILE))
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i + 1
            b, c, d = a + 1, a + n + 1, a + n + 2
            # Counter-clockwise seen from above (y up, left-handed: x right, z forward).
            lines.append("f %d %d %d" % (a, c, b))
            lines.append("f %d %d %d" % (b, c, d))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Writes content/scenes/GamePlay.json.")
    parser.add_argument("--levels", default=str(ROOT / "tools" / "levels.json"))
    parser.add_argument("--out", default=str(ROOT / "content" / "scenes" / "GamePlay.json"))
    parser.add_argument("--terrain", default=str(ROOT / "content" / TERRAIN_MESH),
                        help="where the ground mesh goes")
    parser.add_argument("--assets", default=str(ROOT / "content"),
                        help="content directory for the meshes and pictures the scene uses")
    args = parser.parse_args()
    with open(args.levels) as f:
        levels = json.load(f)["levels"]
    if len(levels) != LEVEL_COUNT:
        raise SystemExit("levelgen: expected %d levels, got %d" % (LEVEL_COUNT, len(levels)))
    doc = sounds.add_play_sounds(ui.apply(scene(levels), hud_layout() + drive_controls_layout()
                                          + drive_hud_layout()))
    doc = scenery.dress_levels(doc, vis.sun()["rotation"])
    Path(args.out).parent.mkdir(parents=True, exist_ok=True)
    with open(args.out, "w") as f:
        f.write(scenefile.dumps(doc))
    Path(args.terrain).parent.mkdir(parents=True, exist_ok=True)
    with open(args.terrain, "w") as f:
        f.write(terrain_obj())
    vis.write_assets(args.assets, GAMEPLAY_ASSETS)
    scenery.write_assets(args.assets, GROUND_MIN, GROUND_MAX, TILE)


if __name__ == "__main__":
    main()
