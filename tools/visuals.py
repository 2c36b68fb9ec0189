"""The game's 3D look, shared by the scene generators: the meshes and pictures the
scenes draw with (written as small OBJ and PNG files under content/), materials,
and models made of boxes, cylinders and rings as visual children of the objects
that the game's code and tests find by name (the children carry no colliders).

Mesh conventions (the engine's axes: x right, y up, z forward; all shapes centred
on their origin, flat-shaded, front faces clockwise seen from outside, as the
renderer and the ground mesh have them):
  meshes/box.obj      1 x 1 x 1; each face's texture runs u along its first axis
                      (x, or z on the x faces) and v along the other (z on the top)
  meshes/cylinder.obj diameter 1, height 1, along y
  meshes/ring.obj     a torus in the x/z plane, outer diameter 1, tube 0.16
  meshes/plane.obj    1 x 1 in x/z, facing up (+y), texture u along x and v along z
                      (the mirror's surface; stood up, the arrow boards)
"""
import math
import struct
import zlib
from pathlib import Path

BOX = "meshes/box.obj"
CYLINDER = "meshes/cylinder.obj"
RING = "meshes/ring.obj"
PLANE = "meshes/plane.obj"
ROAD_TEXTURE = "textures/road_lane.png"
ARROWS_TEXTURE = "textures/arrows.png"
LOCK_TEXTURE = "textures/lock.png"
STEERING_WHEEL_TEXTURE = "textures/steering_wheel.png"

# Layers the scenes use: 4 is never reflected, 5 is the interface.
LAYER_WATER = 4
LAYER_UI = 5


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


# --- materials and models --------------------------------------------------------------

def material(color, shader="standard", texture=None, tiling=None, name=None, reflection=False):
    m = {}
    if name:
        m["name"] = name
    if shader != "standard":
        m["shader"] = shader
    m["color"] = [r4(c) for c in color]
    if texture:
        m["mainTexture"] = texture
    if tiling:
        m["mainTextureScale"] = [r4(t) for t in tiling]
    if reflection:
        m["textures"] = [{"name": "_ReflectionTex"}]
    return m


def sun():
    """The scenes' directional light: high in the south-west sky, slightly warm, with
    soft shadows."""
    return {"name": "Sun", "rotation": [50, -30, 0],
            "components": [{"type": "Light", "intensity": 1.1}]}


def renderer(mesh, *materials):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": list(materials)}


def part(name, mesh, mat, size, center=(0, 0, 0), rotation=None, children=()):
    """A visual child: `mesh` scaled to `size` at `center` of its parent."""
    o = {"name": name, "position": [r4(v) for v in center]}
    if rotation is not None:
        o["rotation"] = [r4(v) for v in rotation]
    o["scale"] = [r4(v) for v in size]
    o["components"] = [renderer(mesh, mat)]
    if children:
        o["children"] = list(children)
    return o


def block(name, color, size, center=(0, 0, 0), rotation=None):
    return part(name, BOX, material(color), size, center, rotation)


# Truck colours: the showcase's three and the parts they share.
ORANGE = (1.0, 0.5, 0.05)
BLUE = (0.1, 0.35, 0.9)
RED = (0.85, 0.1, 0.1)
CHASSIS = (0.16, 0.16, 0.18)
GLASS = (0.18, 0.26, 0.36)
TYRE = (0.07, 0.07, 0.08)
HUB = (0.7, 0.7, 0.72)
DECK = (0.42, 0.36, 0.3)
LAMP = (1.0, 0.95, 0.7)

# Cargo: wooden boxes, blue barrels and a green container block tell apart at a glance.
WOOD = (0.74, 0.52, 0.26)
BARREL = (0.12, 0.36, 0.82)
BIGBOX = (0.2, 0.55, 0.3)


def wheel(name, x, z, radius, width):
    """A wheel pivot (the wheel visuals component spins it about x and steers it about y)
    with the tyre and hub as children: a cylinder laid on its side."""
    d = 2 * radius
    return {"name": name, "position": [r4(x), r4(radius), r4(z)], "children": [
        part("Tyre", CYLINDER, material(TYRE), (d, width, d), rotation=(0, 0, 90)),
        part("Hub", CYLINDER, material(HUB), (d * 0.55, width * 1.08, d * 0.55),
             rotation=(0, 0, 90)),
        # A light stripe across the tyre shows the wheel turning.
        block("Tread", HUB, (width * 1.02, 0.12, d * 0.98)),
    ]}


def wheels(axles, half_track, radius, width=0.45):
    """Six (or however many axles there are) wheels named by axle and side: Wheel1L, ..."""
    out = []
    for i, z in enumerate(axles, start=1):
        out.append(wheel("Wheel%dL" % i, -half_track, z, radius, width))
        out.append(wheel("Wheel%dR" % i, half_track, z, radius, width))
    return out


def cab_parts(paint, center, size):
    """The cab body, windscreen, side windows and lamps, around the cab's collider box."""
    cx, cy, cz = center
    w, h, l = size
    front = cz + l / 2
    return [
        block("Body", paint, (w, h, l), center),
        block("Windscreen", GLASS, (w * 0.86, h * 0.42, 0.04), (cx, cy + h * 0.2, front + 0.02),
              rotation=(-8, 0, 0)),
        block("WindowL", GLASS, (0.04, h * 0.36, l * 0.5), (cx - w / 2 - 0.02, cy + h * 0.22, cz + l * 0.1)),
        block("WindowR", GLASS, (0.04, h * 0.36, l * 0.5), (cx + w / 2 + 0.02, cy + h * 0.22, cz + l * 0.1)),
        block("Grille", CHASSIS, (w * 0.7, h * 0.3, 0.05), (cx, cy - h * 0.25, front + 0.03)),
        block("LampL", LAMP, (0.3, 0.18, 0.05), (cx - w * 0.36, cy - h * 0.28, front + 0.04)),
        block("LampR", LAMP, (0.3, 0.18, 0.05), (cx + w * 0.36, cy - h * 0.28, front + 0.04)),
    ]


def showcase_truck(paint):
    """A truck model with nothing but looks, for the menu's showcase: the play scene's
    truck's shape (chassis, cab, flat bed with rails, six wheels)."""
    return [
        block("Chassis", CHASSIS, (2.3, 0.6, 7.2), (0, 1.0, -0.2)),
        {"name": "Cab", "children": cab_parts(paint, (0, 2.15, 2.4), (2.3, 1.7, 2.2))},
        {"name": "Bed", "children": bed_parts(paint, 1.5, 4.8, 2.4, -1.2)},
    ] + wheels((2.8, -1.6, -2.9), 1.0, 0.5)


def bed_parts(paint, top, length, width, z):
    half = width / 2
    rail_y = top + 0.25
    return [
        block("Deck", DECK, (width, 0.2, length), (0, top - 0.1, z)),
        block("RailL", paint, (0.1, 0.5, length), (-half, rail_y, z)),
        block("RailR", paint, (0.1, 0.5, length), (half, rail_y, z)),
        block("Tailgate", paint, (width, 0.5, 0.1), (0, rail_y, z - length / 2)),
    ]


# --- meshes -------------------------------------------------------------------------------

def _obj(comment, quads_or_tris):
    """OBJ text from faces given as lists of (position, normal, uv) corners. Every face
    has vertices of its own, so that a reader that skips the normals and derives them
    from the faces meeting at a vertex still shades each face flat."""
    verts, norms, uvs = {}, {}, {}
    lines_v, lines_n, lines_t, lines_f = [], [], [], []

    def index(table, lines, key, fmt):
        if key not in table:
            table[key] = len(table) + 1
            lines.append(fmt % key[:fmt.count("%")])
        return table[key]

    for f, face in enumerate(quads_or_tris):
        corners = []
        for p, n, t in face:
            p = tuple(r4(c) for c in p) + (f,)
            n = tuple(r4(c) for c in n)
            t = tuple(r4(c) for c in t)
            vi = index(verts, lines_v, p, "v %g %g %g")
            ti = index(uvs, lines_t, t, "vt %g %g")
            ni = index(norms, lines_n, n, "vn %g %g %g")
            corners.append("%d/%d/%d" % (vi, ti, ni))
        lines_f.append("f " + " ".join(corners))
    return "\n".join(["# " + comment] + lines_v + lines_t + lines_n + lines_f) + "\n"


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _sub(a, b):
    return tuple(a[i] - b[i] for i in range(3))


def _clockwise(face, normal):
    """Clockwise seen from outside in the left-handed frame: cross(b - a, c - a) points
    along the outward normal."""
    a, b, c = (corner[0] for corner in face[:3])
    n = _cross(_sub(b, a), _sub(c, a))
    return sum(n[i] * normal[i] for i in range(3)) > 0


def _face(corners, normal):
    face = [(p, normal, t) for p, t in corners]
    if not _clockwise(face, normal):
        face.reverse()
    return face


def box_obj():
    h = 0.5
    faces = []
    # (normal, the face's u axis, v axis)
    sides = [((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
             ((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
             ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
    for n, u, v in sides:
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = tuple(n[i] * h + u[i] * su * h + v[i] * sv * h for i in range(3))
            corners.append((p, ((su + 1) / 2, (sv + 1) / 2)))
        faces.append(_face(corners, n))
    return _obj("A unit box, written by tools/visuals.py.", faces)


def cylinder_obj(segments=24):
    faces = []
    r, h = 0.5, 0.5
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        p0 = (r * math.cos(a0), r * math.sin(a0))
        p1 = (r * math.cos(a1), r * math.sin(a1))
        mid = (a0 + a1) / 2
        n = (math.cos(mid), 0, math.sin(mid))
        u0, u1 = i / segments, (i + 1) / segments
        faces.append(_face([((p0[0], -h, p0[1]), (u0, 0)), ((p1[0], -h, p1[1]), (u1, 0)),
                            ((p1[0], h, p1[1]), (u1, 1)), ((p0[0], h, p0[1]), (u0, 1))], n))
        for y, ny in ((h, 1), (-h, -1)):
            faces.append(_face([((0, y, 0), (0.5, 0.5)),
                                ((p0[0], y, p0[1]), (0.5 + p0[0], 0.5 + p0[1])),
                                ((p1[0], y, p1[1]), (0.5 + p1[0], 0.5 + p1[1]))], (0, ny, 0)))
    return _obj("A cylinder of diameter 1 and height 1 along y, written by tools/visuals.py.",
                faces)


def ring_obj(segments=24, sides=8, tube=0.08):
    faces = []
    big = 0.5 - tube

    def point(i, j):
        a = 2 * math.pi * i / segments
        b = 2 * math.pi * j / sides
        rr = big + tube * math.cos(b)
        return (rr * math.cos(a), tube * math.sin(b), rr * math.sin(a))

    for i in range(segments):
        for j in range(sides):
            a = 2 * math.pi * (i + 0.5) / segments
            b = 2 * math.pi * (j + 0.5) / sides
            n = (math.cos(b) * math.cos(a), math.sin(b), math.cos(b) * math.sin(a))
            corners = [(point(i, j), (i / segments, j / sides)),
                       (point(i + 1, j), ((i + 1) / segments, j / sides)),
                       (point(i + 1, j + 1), ((i + 1) / segments, (j + 1) / sides)),
                       (point(i, j + 1), (i / segments, (j + 1) / sides))]
            faces.append(_face(corners, n))
    return _obj("A ring in the x/z plane, outer diameter 1, written by tools/visuals.py.", faces)


def plane_obj():
    corners = [((-0.5, 0, -0.5), (0, 0)), ((0.5, 0, -0.5), (1, 0)), ((0.5, 0, 0.5), (1, 1)),
               ((-0.5, 0, 0.5), (0, 1))]
    return _obj("A 1 x 1 plane facing up, written by tools/visuals.py.",
                [_face(corners, (0, 1, 0))])


# --- pictures -------------------------------------------------------------------------------

def png_bytes(width, height, pixel, alpha=False):
    """An RGB PNG; pixel(x, y) gives (r, g, b) with y = 0 the top row (an RGBA one with
    (r, g, b, a) when alpha is set)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    return data


def road_lane_png():
    """Asphalt across u (the road's width), one dash period along v: white edge lines and
    a dashed white centre line, with a little fixed grain."""
    w, h = 64, 64

    def pixel(x, y):
        grain = ((x * 73 + y * 151) ^ (x * y * 31)) % 9
        g = 46 + grain
        asphalt = (g, g, g + 3)
        if x in (3, 4) or x in (w - 5, w - 4):
            return (226, 226, 220)
        if x in (31, 32) and y < h // 2:
            return (236, 236, 230)
        return asphalt

    return png_bytes(w, h, pixel)


def arrows_png():
    """Yellow chevrons on black that point along +u (the side the road turns to)."""
    w, h = 64, 32

    def pixel(x, y):
        d = abs(y - h / 2 + 0.5)
        phase = (x - d) % 32
        return (250, 200, 20) if phase < 12 else (20, 20, 20)

    return png_bytes(w, h, pixel)


def lock_png():
    """A light padlock on a dark slate tile: the level grid's mark for a locked level."""
    size = 64

    def pixel(x, y):
        dx, dy = x - 31.5, y - 30
        ring = 8 <= math.hypot(dx, dy) <= 12.5 and y <= 30
        body = 16 <= x <= 47 and 30 <= y <= 54
        keyhole = (math.hypot(x - 31.5, y - 39) <= 3.2) or (30 <= x <= 33 and 39 <= y <= 47)
        if body and not keyhole:
            return (205, 210, 220)
        if ring:
            return (170, 176, 188)
        return (38, 42, 52)

    return png_bytes(size, size, pixel)


def steering_wheel_png():
    """The on-screen steering wheel on a clear ground: a dark rim with a light edge, three
    spokes (left, right, down) to the hub, and an amber mark at the top of the rim that
    shows how far it is turned."""
    size = 128
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        if r > 62:
            return (0, 0, 0, 0)
        if r >= 48:
            if dy < 0 and abs(dx) <= 9:
                return (255, 178, 36, 255)
            return (214, 218, 226, 255) if r >= 59 else (46, 50, 60, 255)
        if r <= 14:
            return (214, 218, 226, 255) if r <= 8 else (46, 50, 60, 255)
        spoke = (abs(dy) <= 5 and dy >= -2) or (dy > 0 and abs(dx) <= 5)
        if spoke:
            return (46, 50, 60, 255)
        return (0, 0, 0, 0)

    return png_bytes(size, size, pixel, alpha=True)


ASSETS = {
    BOX: box_obj,
    CYLINDER: cylinder_obj,
    RING: ring_obj,
    PLANE: plane_obj,
    ROAD_TEXTURE: road_lane_png,
    ARROWS_TEXTURE: arrows_png,
    LOCK_TEXTURE: lock_png,
    STEERING_WHEEL_TEXTURE: steering_wheel_png,
}


def write_assets(content_dir, names):
    """Writes the named assets (paths relative to content/) under content_dir."""
    for name in names:
        path = Path(content_dir) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        data = ASSETS[name]()
        if isinstance(data, str):
            path.write_text(data)
        else:
            path.write_bytes(data)
