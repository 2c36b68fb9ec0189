"""The levels' surroundings, applied by tools/levelgen.py to the finished play scene (no
path the code or the tests use changes; everything added is visual, without colliders):

- each level group L<n> gets a look of its own from one of THEMES: its sky, fog and
  ambient light (a RenderSettings inside the group, so only the level being played
  counts), its ground (a textured copy of the terrain, tinted), a ring of hills on the
  horizon, a sun low in the light's quarter of the sky, trees, bushes and rocks
  scattered off the road, and a tall landmark of its own colour halfway along;
- every road piece gets gravel shoulders and white edge posts.

Scenery keeps ROAD_CLEARANCE metres off the road's edge (so off the autopilot's paths)
and PROP_CLEARANCE off the objects the level already places beside it. The meshes and
pictures it uses are generated here (ASSETS, written by write_assets).
"""
import math
import random
from pathlib import Path

import visuals as vis

GROUND_MESH = "meshes/ground.obj"
CROWN = "meshes/crown.obj"
CONE = "meshes/cone.obj"
HILLS = "meshes/hills.obj"
GRASS_TEXTURE = "textures/grass.png"
GRAVEL_TEXTURE = "textures/gravel.png"
SUN_MESH = "sphere"

ROAD_CLEARANCE = 7.0
PROP_CLEARANCE = 9.0
GRASS_REPEAT = 12.0   # metres of ground per repeat of the grass picture
SHOULDER = 1.6        # metres of gravel each side of the road
POST_STEP = 40.0      # metres between edge posts
HILLS_RADIUS = 900.0  # around the middle of the level's road
SUN_DISTANCE = 1000.0
SUN_ELEVATION = 8.5   # degrees: over the hills, low enough to be seen from the driving view
SUN_SIZE = 60.0

# A theme: the sky (top, horizon), fog colour (the horizon's), ambient light, the ground's
# tint, the hills', the trees' kinds and colours, how thick they stand.
THEMES = [
    {"name": "meadow", "sky": ((0.25, 0.47, 0.82), (0.74, 0.84, 0.94)),
     "ambient": (0.4, 0.42, 0.45), "ground": (0.496, 0.688, 0.4), "hills": (0.42, 0.55, 0.45),
     "trees": [("round", (0.25, 0.55, 0.2)), ("round", (0.35, 0.62, 0.22))], "count": 70},
    {"name": "pines", "sky": ((0.3, 0.5, 0.75), (0.7, 0.8, 0.86)),
     "ambient": (0.36, 0.4, 0.44), "ground": (0.368, 0.56, 0.336), "hills": (0.3, 0.42, 0.4),
     "trees": [("pine", (0.12, 0.36, 0.2)), ("pine", (0.16, 0.42, 0.22))], "count": 95},
    {"name": "autumn", "sky": ((0.32, 0.5, 0.78), (0.86, 0.84, 0.78)),
     "ambient": (0.42, 0.4, 0.38), "ground": (0.64, 0.64, 0.36), "hills": (0.55, 0.47, 0.38),
     "trees": [("round", (0.85, 0.45, 0.12)), ("round", (0.75, 0.25, 0.1)),
               ("round", (0.9, 0.7, 0.2))], "count": 80},
    {"name": "evening", "sky": ((0.22, 0.3, 0.6), (0.95, 0.7, 0.5)),
     "ambient": (0.42, 0.36, 0.36), "ground": (0.528, 0.624, 0.384), "hills": (0.4, 0.34, 0.42),
     "trees": [("round", (0.22, 0.45, 0.2)), ("pine", (0.14, 0.34, 0.2))], "count": 75},
    {"name": "highland", "sky": ((0.38, 0.52, 0.7), (0.8, 0.84, 0.86)),
     "ambient": (0.4, 0.41, 0.43), "ground": (0.56, 0.624, 0.4), "hills": (0.5, 0.5, 0.5),
     "trees": [("pine", (0.18, 0.36, 0.24)), ("rock", (0.52, 0.5, 0.47))], "count": 65},
]
# One landmark colour per level, so that no two levels look alike from afar.
LANDMARK_COLORS = [(0.85, 0.2, 0.15), (0.95, 0.95, 0.95), (0.2, 0.4, 0.85), (0.95, 0.75, 0.1),
                   (0.55, 0.25, 0.65), (0.1, 0.6, 0.55), (0.9, 0.45, 0.6), (0.35, 0.35, 0.38),
                   (0.75, 0.55, 0.3), (0.3, 0.75, 0.3), (0.95, 0.55, 0.15), (0.4, 0.7, 0.95),
                   (0.7, 0.1, 0.3), (0.6, 0.6, 0.2), (0.2, 0.25, 0.5)]
TRUNK = (0.4, 0.28, 0.18)
POST_WHITE = (0.95, 0.95, 0.92)
SHOULDER_TINT = (0.78, 0.74, 0.68)
SUN_COLOR = (1.0, 0.96, 0.78)


def r4(v):
    return vis.r4(v)


# --- placing things in a level group ------------------------------------------------------

def _yaw_point(p, yaw):
    """p turned by yaw degrees about y, as the engine turns (z forward, x right)."""
    h = math.radians(yaw)
    x, y, z = p
    return (x * math.cos(h) + z * math.sin(h), y, -x * math.sin(h) + z * math.cos(h))


def _world_aligned(name, group, components, children=()):
    """A child of a level group placed so that its own frame is the world's."""
    origin = group.get("position", [0, 0, 0])
    yaw = group.get("rotation", [0, 0, 0])[1]
    local = _yaw_point((-origin[0], -origin[1], -origin[2]), -yaw)
    o = {"name": name, "position": [r4(v) for v in local], "rotation": [0, r4(-yaw), 0]}
    if components:
        o["components"] = components
    if children:
        o["children"] = list(children)
    return o


def _centre_line(group):
    """The road's centre line in the group's frame: its start and the autopilot's
    waypoints (every few metres along it)."""
    path = next(c for c in group["children"] if c["name"] == "Path")
    return [(0.0, 0.0)] + [(w["position"][0], w["position"][2]) for w in path["children"]]


def _road_width(group):
    road = next(c for c in group["children"] if c["name"] == "road")
    box = next(c for c in road["components"] if c["type"] == "BoxCollider")
    return box["size"][0]


def _segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / length2))
    return math.hypot(p[0] - ax - t * dx, p[1] - az - t * dz)


def _line_distance(p, line):
    return min(_segment_distance(p, line[i], line[i + 1]) for i in range(len(line) - 1))


# --- the look of one level ---------------------------------------------------------------

def _render_settings(theme):
    top, horizon = theme["sky"]
    return {"type": "RenderSettings", "ambientLight": list(theme["ambient"]) + [1],
            "fog": True, "fogMode": "linear", "fogColor": list(horizon) + [1],
            "fogStartDistance": 60, "fogEndDistance": 1200,
            "skyTopColor": list(top) + [1], "skyHorizonColor": list(horizon) + [1],
            "skyGroundColor": list(theme["hills"]) + [1]}


def _tree(name, kind, color, at, rng):
    """One object carrying the crown (or the stone), its trunk a child: the trunk's
    place and size are given in the crown's scaled frame."""
    x, z = at
    size = rng.uniform(0.8, 1.4)
    turn = rng.uniform(0, 360)
    if kind == "pine":
        crown_mesh, crown = CONE, (3 * size, 7 * size, 3 * size)
        crown_y = 1.2 * size + crown[1] / 2
        trunk = (0.4, 1.6 * size, 0.4)
    elif kind == "rock":
        w = 2.5 * size
        crown_mesh, crown, crown_y, trunk = CROWN, (w * 1.4, w * 0.8, w), w * 0.25, None
    else:
        crown_mesh, crown = CROWN, (4 * size, 3.6 * size, 4 * size)
        crown_y = 3.6 * size
        trunk = (0.45, 2.4 * size, 0.45)
    o = {"name": name, "position": [r4(x), r4(crown_y), r4(z)], "rotation": [0, r4(turn), 0],
         "scale": [r4(v) for v in crown],
         "components": [vis.renderer(crown_mesh, vis.material(color))]}
    if trunk:
        # The trunk from the ground up into the crown.
        o["children"] = [vis.part("Trunk", vis.BOX, vis.material(TRUNK),
                                  tuple(trunk[k] / crown[k] for k in range(3)),
                                  center=(0, (trunk[1] / 2 - crown_y) / crown[1], 0))]
    return o


def _bush(name, color, at, rng):
    w = rng.uniform(0.9, 1.8)
    return {"name": name, "position": [r4(at[0]), r4(0.4 * w), r4(at[1])],
            "scale": [r4(1.6 * w), r4(1.1 * w), r4(1.4 * w)],
            "components": [vis.renderer(CROWN, vis.material(color))]}


def _landmark(n, at):
    """Something tall to steer by: a water tower, a wind turbine's mast or a silo, in the
    level's own colour."""
    color = LANDMARK_COLORS[(n - 1) % len(LANDMARK_COLORS)]
    kind = n % 3
    if kind == 0:
        parts = [vis.part("Leg%d" % i, vis.BOX, vis.material((0.5, 0.5, 0.52)), (0.5, 16, 0.5),
                          center=(2.2 * dx, 8, 2.2 * dz))
                 for i, (dx, dz) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1)))]
        parts.append(vis.part("Tank", vis.CYLINDER, vis.material(color), (7, 5, 7), center=(0, 18.5, 0)))
    elif kind == 1:
        parts = [vis.part("Mast", vis.CYLINDER, vis.material(POST_WHITE), (1.4, 30, 1.4), center=(0, 15, 0)),
                 vis.part("Hub", vis.BOX, vis.material(color), (2, 2, 3), center=(0, 30, 0)),
                 vis.part("BladeA", vis.BOX, vis.material(POST_WHITE), (0.5, 13, 0.2),
                          center=(0, 36.5, -1.6)),
                 vis.part("BladeB", vis.BOX, vis.material(POST_WHITE), (0.5, 13, 0.2),
                          center=(-5.6, 26.8, -1.6), rotation=(0, 0, 120)),
                 vis.part("BladeC", vis.BOX, vis.material(POST_WHITE), (0.5, 13, 0.2),
                          center=(5.6, 26.8, -1.6), rotation=(0, 0, -120))]
    else:
        parts = [vis.part("Silo", vis.CYLINDER, vis.material(color), (6, 20, 6), center=(0, 10, 0)),
                 vis.part("Roof", CONE, vis.material((0.55, 0.55, 0.58)), (6.4, 3, 6.4), center=(0, 21.5, 0)),
                 vis.part("Barn", vis.BOX, vis.material((0.62, 0.2, 0.15)), (10, 6, 8), center=(9, 3, 0))]
    return {"name": "Landmark", "position": [r4(at[0]), 0, r4(at[1])], "children": parts}


def _scatter(n, theme, group, line, width, rng):
    """Trees, bushes and rocks in a band beside the road, none on it or on the props."""
    props = [(c["position"][0], c["position"][2]) for c in group["children"]
             if c["name"] not in ("road", "Path") and "position" in c]
    keep_off = width / 2 + ROAD_CLEARANCE

    def free(p, extra=0.0):
        return (_line_distance(p, line) > keep_off + extra and
                all(math.hypot(p[0] - q[0], p[1] - q[1]) > PROP_CLEARANCE + extra for q in props))

    def candidate(near, far):
        # Beside a random point of the road, out to `far` metres.
        i = rng.randrange(len(line) - 1)
        t = rng.random()
        ax, az = line[i]
        bx, bz = line[i + 1]
        cx, cz = ax + t * (bx - ax), az + t * (bz - az)
        angle = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(near, far)
        return (cx + d * math.cos(angle), cz + d * math.sin(angle))

    things = []
    tries = 0
    while len(things) < theme["count"] and tries < theme["count"] * 20:
        tries += 1
        p = candidate(keep_off, 110)
        if not free(p, 1.5):
            continue
        kind, color = theme["trees"][rng.randrange(len(theme["trees"]))]
        things.append(_tree("Tree%d" % (len(things) + 1), kind, color, p, rng))
    bushes = []
    tries = 0
    while len(bushes) < theme["count"] // 4 and tries < theme["count"] * 10:
        tries += 1
        p = candidate(keep_off, 40)
        if free(p):
            bushes.append(_bush("Bush%d" % (len(bushes) + 1), theme["trees"][0][1], p, rng))
    # The landmark: halfway along, well off the road on the side with room.
    mid = line[len(line) // 2]
    a, b = line[max(0, len(line) // 2 - 1)], line[min(len(line) - 1, len(line) // 2 + 1)]
    dx, dz = b[0] - a[0], b[1] - a[1]
    norm = math.hypot(dx, dz) or 1.0
    side = (dz / norm, -dx / norm)
    spot = None
    for offset in (45, -45, 60, -60, 80, -80):
        p = (mid[0] + side[0] * offset, mid[1] + side[1] * offset)
        if free(p, 12):
            spot = p
            break
    landmark = [_landmark(n, spot)] if spot else []
    return {"name": "Scenery", "children": things + bushes + landmark}


def _shoulders(road, width):
    """Gravel strips along both edges, just below the tarmac, and white edge posts."""
    box = next(c for c in road["components"] if c["type"] == "BoxCollider")
    _, thickness, length = box["size"]
    gravel = vis.material(SHOULDER_TINT, "road", GRAVEL_TEXTURE, (1, length / 4))
    parts = []
    for side, name in ((-1, "ShoulderL"), (1, "ShoulderR")):
        strip = vis.part(name, vis.BOX, gravel, (SHOULDER, thickness, length),
                         center=(side * (width / 2 + SHOULDER / 2), -0.02, 0))
        strip["components"][0]["castShadows"] = False
        parts.append(strip)
    posts = max(1, int(length // POST_STEP))
    for i in range(posts):
        z = -length / 2 + (i + 0.5) * length / posts
        for side in (-1, 1):
            x = side * (width / 2 + SHOULDER + 0.3)
            parts.append(vis.part("Post", vis.BOX, vis.material(POST_WHITE), (0.16, 1.0, 0.16),
                                  center=(x, thickness / 2 + 0.5, z)))
    road.setdefault("children", []).extend(parts)


def _sun_and_hills(theme, group, line, light_rotation):
    """World-aligned: the hills round the middle of the road, the sun in the light's
    quarter of the sky, low over them."""
    origin = group.get("position", [0, 0, 0])
    yaw = group.get("rotation", [0, 0, 0])[1]
    mid = line[len(line) // 2]
    cx, _, cz = _yaw_point((mid[0], 0, mid[1]), yaw)
    cx, cz = cx + origin[0], cz + origin[2]
    # Toward the sun: against the light's forward axis, seen from above.
    light_yaw = math.radians(light_rotation[1])
    ax, az = -math.sin(light_yaw), -math.cos(light_yaw)
    e = math.radians(SUN_ELEVATION)
    sun = vis.part("SunDisc", SUN_MESH, vis.material(SUN_COLOR, "unlit"), (SUN_SIZE,) * 3,
                   center=(cx + ax * SUN_DISTANCE * math.cos(e), SUN_DISTANCE * math.sin(e),
                           cz + az * SUN_DISTANCE * math.cos(e)))
    sun["components"][0]["castShadows"] = False
    hills = vis.part("Hills", HILLS, vis.material(theme["hills"]),
                     (HILLS_RADIUS, 1, HILLS_RADIUS), center=(cx, 0, cz))
    hills["components"][0]["castShadows"] = False
    return _world_aligned("Sky", group, [], [sun, hills])


def _ground(theme, group):
    ground = _world_aligned("Ground", group, [vis.renderer(
        GROUND_MESH, vis.material(theme["ground"], texture=GRASS_TEXTURE))])
    ground["components"][0]["castShadows"] = False
    return ground


def dress_levels(doc, light_rotation):
    """Adds every level's surroundings to the play scene `doc`; the ground's own renderer
    goes (each level draws its own)."""
    objects = doc["objects"]
    terrain = next(o for o in objects if o["name"] == "Terrain")
    terrain["components"] = [c for c in terrain["components"] if c["type"] != "MeshRenderer"]
    manager = next(o for o in objects if o["name"] == "LevelManager")
    for group in manager["children"]:
        if not group["name"].startswith("L"):
            continue
        n = int(group["name"][1:])
        theme = THEMES[(n - 1) % len(THEMES)]
        rng = random.Random(1000 + n)
        line = _centre_line(group)
        width = _road_width(group)
        scenery = _scatter(n, theme, group, line, width, rng)
        for road in group["children"]:
            if road["name"] == "road":
                _shoulders(road, width)
        group.setdefault("components", []).append(_render_settings(theme))
        group["children"] += [_ground(theme, group), _sun_and_hills(theme, group, line, light_rotation),
                              scenery]
    return doc


# --- meshes and pictures ------------------------------------------------------------------

def ground_obj(ground_min, ground_max, tile):
    """The terrain's grid (as tools/levelgen.py writes it for the collider), with texture
    coordinates from the world's x and z, GRASS_REPEAT metres per repeat."""
    n = int(round((ground_max - ground_min) / tile))
    lines = ["# The levels' visible ground, written by tools/scenery.py."]
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("v %g 0 %g" % (ground_min + i * tile, ground_min + j * tile))
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("vt %g %g" % (r4((ground_min + i * tile) / GRASS_REPEAT),
                                       r4((ground_min + j * tile) / GRASS_REPEAT)))
    lines.append("vn 0 1 0")
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i + 1
            b, c, d = a + 1, a + n + 1, a + n + 2
            lines.append("f %d/%d/1 %d/%d/1 %d/%d/1" % (a, a, c, c, b, b))
            lines.append("f %d/%d/1 %d/%d/1 %d/%d/1" % (b, b, c, c, d, d))
    return "\n".join(lines) + "\n"


def crown_obj():
    """A lumpy ball of diameter about 1: an octahedron's faces split once and pushed out,
    some corners a little further than others."""
    rng = random.Random(3)
    top, bottom = (0, 0.5, 0), (0, -0.5, 0)
    ring = [(0.5 * math.cos(a), 0, 0.5 * math.sin(a)) for a in (i * math.pi / 2 for i in range(4))]
    faces = []
    for i in range(4):
        a, b = ring[i], ring[(i + 1) % 4]
        faces += [(top, a, b), (bottom, b, a)]
    bump = {}

    def out(p):
        key = tuple(round(c, 4) for c in p)
        if key not in bump:
            bump[key] = 0.5 * rng.uniform(0.88, 1.08)
        length = math.sqrt(sum(c * c for c in p)) or 1
        return tuple(c / length * bump[key] for c in p)

    split = []
    for a, b, c in faces:
        ab = tuple((a[k] + b[k]) / 2 for k in range(3))
        bc = tuple((b[k] + c[k]) / 2 for k in range(3))
        ca = tuple((c[k] + a[k]) / 2 for k in range(3))
        split += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
    tris = []
    for tri in split:
        pts = [out(p) for p in tri]
        centre = tuple(sum(p[k] for p in pts) / 3 for k in range(3))
        tris.append(vis._face([(p, (0.5 + p[0], 0.5 + p[2])) for p in pts], centre))
    return vis._obj("A lumpy ball for tree crowns, bushes and rocks, written by tools/scenery.py.",
                    tris)


def cone_obj(segments=8):
    faces = []
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        p0 = (0.5 * math.cos(a0), -0.5, 0.5 * math.sin(a0))
        p1 = (0.5 * math.cos(a1), -0.5, 0.5 * math.sin(a1))
        mid = (a0 + a1) / 2
        n = (math.cos(mid), 0.5, math.sin(mid))
        faces.append(vis._face([(p0, (0, 0)), (p1, (1, 0)), ((0, 0.5, 0), (0.5, 1))], n))
        faces.append(vis._face([((0, -0.5, 0), (0.5, 0.5)), (p0, (0, 0)), (p1, (1, 0))], (0, -1, 0)))
    return vis._obj("A cone of diameter 1 and height 1 along y, written by tools/scenery.py.", faces)


def hills_obj(segments=96):
    """A ring of hills of radius 1 (scaled in x/z by the scene) facing its centre: peaks
    from 25 to 95 units high, rough and uneven, so every way looks different."""
    rng = random.Random(9)
    heights = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        h = 50 + 25 * math.sin(3 * a + 1) + 15 * math.sin(7 * a + 2) + rng.uniform(-6, 6)
        heights.append(max(25.0, h))
    faces = []
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        b0 = (math.cos(a0), 0, math.sin(a0))
        b1 = (math.cos(a1), 0, math.sin(a1))
        # The peaks stand a little behind the foot of the slope.
        t0 = (1.04 * math.cos(a0), heights[i], 1.04 * math.sin(a0))
        t1 = (1.04 * math.cos(a1), heights[(i + 1) % segments], 1.04 * math.sin(a1))
        mid = (a0 + a1) / 2
        inward = (-math.cos(mid), 0.3, -math.sin(mid))
        faces.append(vis._face([(b0, (0, 0)), (b1, (1, 0)), (t1, (1, 1)), (t0, (0, 1))], inward))
    return vis._obj("A ring of hills round the origin, written by tools/scenery.py.", faces)


def _noise_png(size, base, spread, seed, speck=None):
    """A tileable picture of soft noise round a colour: value noise on a coarse lattice
    that wraps, plus fine grain (and a few specks of another colour)."""
    rng = random.Random(seed)
    cells = 8
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def smooth(x, y):
        gx, gy = x * cells / size, y * cells / size
        i, j = int(gx), int(gy)
        fx, fy = gx - i, gy - j
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v00 = lattice[j % cells][i % cells]
        v10 = lattice[j % cells][(i + 1) % cells]
        v01 = lattice[(j + 1) % cells][i % cells]
        v11 = lattice[(j + 1) % cells][(i + 1) % cells]
        return (v00 * (1 - fx) + v10 * fx) * (1 - fy) + (v01 * (1 - fx) + v11 * fx) * fy

    grain = [[rng.random() for _ in range(size)] for _ in range(size)]

    def pixel(x, y):
        if speck and grain[y][x] > 0.985:
            return speck
        v = 0.65 * smooth(x, y) + 0.35 * grain[y][x] - 0.5
        return tuple(max(0, min(255, int(base[k] + spread[k] * v))) for k in range(3))

    return vis.png_bytes(size, size, pixel)


def grass_png():
    """Grass, pale so that each level's tint colours it: blades of light and dark green."""
    return _noise_png(128, (178, 196, 150), (70, 70, 60), 17, speck=(214, 206, 140))


def gravel_png():
    return _noise_png(64, (150, 142, 130), (90, 86, 80), 18)


ASSETS = {
    CROWN: crown_obj,
    CONE: cone_obj,
    HILLS: hills_obj,
    GRASS_TEXTURE: grass_png,
    GRAVEL_TEXTURE: gravel_png,
}


def write_assets(content_dir, ground_min, ground_max, tile):
    for name, make in ASSETS.items():
        path = Path(content_dir) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        data = make()
        if isinstance(data, str):
            path.write_text(data)
        else:
            path.write_bytes(data)
    path = Path(content_dir) / GROUND_MESH
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(ground_obj(ground_min, ground_max, tile))
