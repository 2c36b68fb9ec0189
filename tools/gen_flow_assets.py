#!/usr/bin/env python3
"""Writes the small stand-in assets of the start-up screens and the main menu:
short tone WAV files under content/audio and a tiny splash picture under
content/textures. Run from anywhere; the output is committed."""

import math
import struct
import sys
import wave
import zlib
from pathlib import Path

CONTENT = Path(__file__).resolve().parent.parent / "content"
RATE = 8000  # samples per second, 8-bit mono keeps the files tiny


def tone(path, seconds, freq, volume=0.5):
    frames = bytearray()
    count = int(RATE * seconds)
    for i in range(count):
        fade = 1.0 - i / count  # a short decay, so clicks do not pop
        sample = math.sin(2 * math.pi * freq * i / RATE) * volume * fade
        frames.append(int(128 + 127 * sample))
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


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
    tone(CONTENT / "audio" / "click.wav", 0.05, 1200)
    tone(CONTENT / "audio" / "menu_music.wav", 0.5, 220, 0.3)
    tone(CONTENT / "audio" / "ambience.wav", 0.5, 110, 0.2)
    png(CONTENT / "textures" / "splash.png", 8, 8, (240, 150, 30))
    return 0


if __name__ == "__main__":
    sys.exit(main())
