#!/usr/bin/env python3
"""Checks the map panel's pixels in two 1280 x 720 screenshots of the play scene: with
the map on, a dark frame round a grass-green picture; with it off, the 3D view's sky
there. Regions are pixels from the top left (the panel: 992..1256 x 110..374).

    map_pixels.py ON.png OFF.png
"""
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of (r, g, b, a) byte strings of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                sys.exit("%s: expected 8-bit RGBA, got depth %d colour type %d"
                         % (path, depth, colour))
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(cur))
        prev = cur
    return width, height, rows


def mean(png, x0, y0, x1, y1):
    _, _, rows = png
    total, n = [0, 0, 0], 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            for k in range(3):
                total[k] += rows[y][x * 4 + k]
            n += 1
    return [t / n / 255 for t in total]


failures = []


def check(ok, what, colour):
    if not ok:
        failures.append("%s: mean (%.2f, %.2f, %.2f)" % ((what,) + tuple(colour)))


def main():
    on, off = read_png(sys.argv[1]), read_png(sys.argv[2])
    for png, name in ((on, sys.argv[1]), (off, sys.argv[2])):
        if png[:2] != (1280, 720):
            sys.exit("%s: expected 1280 x 720, got %d x %d" % ((name,) + png[:2]))
    frame = mean(on, 993, 140, 995, 320)
    check(max(frame) < 0.2, "map on: the dark frame down the panel's left side", frame)
    top = mean(on, 1000, 116, 1248, 132)
    check(top[1] > top[0] + 0.03 and top[1] > top[2] + 0.03,
          "map on: grass green along the picture's top (the 3D view has sky there)", top)
    sky = mean(off, 1000, 116, 1248, 132)
    check(sky[2] > sky[1], "map off: the 3D view's sky where the picture was", sky)
    frame_off = mean(off, 993, 140, 995, 320)
    check(max(frame_off) >= 0.2, "map off: no frame", frame_off)
    if failures:
        sys.exit("\n".join(failures))
    print("the map panel shows the map camera's picture, and hides with the map")


main()
