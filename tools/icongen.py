#!/usr/bin/env python3
"""Writes the game's application icon in the hicolor theme's sizes: a cargo truck with an
amber cab and a loaded bed, on a road under a blue sky, in a rounded square on a clear
ground. One picture is drawn at 768 x 768 and averaged down to each size (768 is a
multiple of every one), so the edges are smooth at each. Output: dist/icons/hauler-N.png
(committed; tests/tools/icons_up_to_date.sh checks them). Run from anywhere:

    tools/icongen.py [--out DIR]
"""
import argparse
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from visuals import png_bytes  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
BASE = 768
OUT = Path(__file__).resolve().parent.parent / "dist" / "icons"

SKY_TOP = (74, 144, 226)
SKY_LOW = (168, 212, 245)
GRASS = (92, 158, 70)
ROAD = (58, 60, 66)
LANE = (236, 236, 230)
CAB = (255, 178, 36)
CAB_DARK = (205, 128, 20)
WINDOW = (190, 226, 250)
BED = (70, 78, 92)
CRATE = (196, 142, 78)
CRATE_EDGE = (128, 86, 44)
TYRE = (28, 30, 34)
HUB = (214, 218, 226)


def rounded(x, y, x0, y0, x1, y1, r):
    """Inside the rectangle [x0, x1] x [y0, y1] with corners rounded by r."""
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


WHEELS = ((0.27, 0.72), (0.43, 0.72), (0.74, 0.72))


def colour(x, y):
    """The picture at (x, y) in [0, 1] (y down): (r, g, b) or None outside the tile."""
    if not rounded(x, y, 0.04, 0.04, 0.96, 0.96, 0.17):
        return None
    for wx, wy in WHEELS:
        d = math.hypot(x - wx, y - wy)
        if d <= 0.085:
            return HUB if d <= 0.035 else TYRE
    # The cab: a box with a sloping front, a window and a bumper.
    if 0.62 <= x <= 0.86 and 0.36 <= y <= 0.70 and x <= 0.86 - max(0.0, 0.46 - y) * 0.5:
        if 0.68 <= x <= 0.80 and 0.41 <= y <= 0.52 and x <= 0.80 - max(0.0, 0.46 - y) * 0.5:
            return WINDOW
        return CAB_DARK if y >= 0.64 else CAB
    # The bed and its load of three crates.
    if 0.12 <= x <= 0.61 and 0.60 <= y <= 0.68:
        return BED
    for c in range(3):
        x0 = 0.14 + c * 0.155
        if x0 <= x <= x0 + 0.145 and 0.44 <= y <= 0.60:
            edge = x - x0 < 0.014 or x0 + 0.145 - x < 0.014 or y - 0.44 < 0.014 or 0.60 - y < 0.014
            diagonal = abs((x - x0) / 0.145 - (y - 0.44) / 0.16) < 0.09
            return CRATE_EDGE if edge or diagonal else CRATE
    if y >= 0.74:
        if 0.83 <= y <= 0.86 and (x * 8) % 1.0 < 0.5:
            return LANE
        return ROAD
    if y >= 0.66:
        return GRASS
    return mix(SKY_TOP, SKY_LOW, max(0.0, min(1.0, (y - 0.04) / 0.62)))


def draw():
    """The 768 x 768 picture as rows of (r, g, b, a)."""
    rows = []
    for j in range(BASE):
        y = (j + 0.5) / BASE
        row = []
        for i in range(BASE):
            c = colour((i + 0.5) / BASE, y)
            row.append((0, 0, 0, 0) if c is None else (c[0], c[1], c[2], 255))
        rows.append(row)
    return rows


def average(rows, size):
    """The picture averaged down to size x size (colours weighted by their cover)."""
    step = BASE // size
    out = []
    for j in range(size):
        line = []
        for i in range(size):
            r = g = b = a = 0
            for y in range(j * step, (j + 1) * step):
                for p in rows[y][i * step:(i + 1) * step]:
                    r += p[0] * p[3]
                    g += p[1] * p[3]
                    b += p[2] * p[3]
                    a += p[3]
            if a == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((round(r / a), round(g / a), round(b / a), round(a / (step * step))))
        out.append(line)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=OUT, help="where the PNGs go")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    rows = draw()
    for size in SIZES:
        pixels = average(rows, size)
        data = png_bytes(size, size, lambda x, y: pixels[y][x], alpha=True)
        (args.out / f"hauler-{size}.png").write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
