#!/usr/bin/env python3
"""Writes the sounds and the splash picture of the start-up screens and the main menu:
the menu's music (a loop of about fifty seconds), the menu's click, the click of every
other button, the loading screen's ambience (content/audio), and a tiny splash picture
(content/textures). Synthesised with tools/audiogen.py's instruments (mono, 16-bit,
22.05 kHz). The output is committed.

    tools/gen_flow_assets.py [--out CONTENT_DIR]
"""

import argparse
import math
import random
import struct
import sys
import zlib
from pathlib import Path

import audiogen as ag

CONTENT = Path(__file__).resolve().parent.parent / "content"


def click(seconds, hz, level, seed):
    """A short tick: a snap of noise and a quickly dying blip."""
    rng = random.Random(seed)
    n = int(seconds * ag.RATE)
    snap = ag.mul(ag.highpass(ag.noise(n, rng), 3000), ag.envelope(n, 0.0003, 0.002))
    blip = ag.tones(n, [(hz, 1.0, 0.012), (hz * 2.7, 0.3, 0.006)])
    body = [a * 0.6 + b for a, b in zip(snap, blip)]
    return ag.normalise(ag.mul(body, ag.envelope(n, 0.0003, seconds, hold=seconds * 0.6)), level)


def ambience():
    """Wind over open country: slow swells of low noise, six seconds round a loop."""
    rng = random.Random(31)
    n = 6 * ag.RATE
    wind = ag.lowpass(ag.lowpass(ag.noise(n, rng), 500, circular=True), 900, circular=True)
    swell = [0.6 + 0.4 * math.sin(ag.TAU * i / n * 2) * math.sin(ag.TAU * i / n * 3 + 1)
             for i in range(n)]
    return ag.normalise(ag.mul(wind, swell), 0.35)


def png(path, width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9))
    data += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(CONTENT), help="the content directory")
    out = Path(parser.parse_args().out)
    audio = out / "audio"
    audio.mkdir(parents=True, exist_ok=True)
    ag.write(str(audio / "click.wav"), click(0.06, 1500, 0.6, 41))
    ag.write(str(audio / "button.wav"), click(0.05, 2100, 0.45, 42))
    ag.write(str(audio / "menu_music.wav"), ag.render_track(ag.MENU_TRACK))
    ag.write(str(audio / "ambience.wav"), ambience())
    png(out / "textures" / "splash.png", 8, 8, (240, 150, 30))
    return 0


if __name__ == "__main__":
    sys.exit(main())
