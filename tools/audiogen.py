#!/usr/bin/env python3
"""Writes the play scene's sound clips (content/audio/gameplay/*.wav).

Small synthesised clips: three music loops, the mission-end message, the
level-start cue and the fail sting. Deterministic, standard library only:

    tools/audiogen.py [--out DIR]   (default: content/audio/gameplay)
"""
import argparse
import math
import os
import struct
import wave

RATE = 11025

# Notes as semitones from A4; None is a rest. Each loop is (tempo in beats
# per second, [(note, beats), ...]).
MUSIC = {
    "music_road.wav": (4.0, [(0, 1), (4, 1), (7, 1), (12, 1), (7, 1), (4, 1), (0, 2),
                             (2, 1), (5, 1), (9, 1), (5, 1), (2, 2), (None, 2)]),
    "music_hills.wav": (3.0, [(-5, 2), (-1, 1), (2, 1), (7, 2), (2, 2), (-3, 2), (0, 1),
                              (4, 1), (9, 2), (4, 2)]),
    "music_night.wav": (2.5, [(-12, 2), (-9, 2), (-5, 2), (-9, 2), (-10, 2), (-7, 2),
                              (-3, 2), (None, 2)]),
}
CUES = {
    "mission_end.wav": (6.0, [(0, 1), (4, 1), (7, 1), (12, 3)]),
    "level_start.wav": (5.0, [(7, 1), (12, 2)]),
    "fail.wav": (4.0, [(5, 1), (1, 1), (-4, 3)]),
}


def render(tempo, notes, volume):
    frames = []
    for note, beats in notes:
        count = int(RATE * beats / tempo)
        freq = 0.0 if note is None else 440.0 * 2.0 ** (note / 12.0)
        for i in range(count):
            # A short attack and release keep the notes from clicking.
            env = min(1.0, i / 80.0, (count - i) / 400.0)
            s = math.sin(2 * math.pi * freq * i / RATE) + 0.3 * math.sin(4 * math.pi * freq * i / RATE)
            frames.append(int(max(-1.0, min(1.0, s * env * volume / 1.3)) * 32767))
    return struct.pack("<%dh" % len(frames), *frames)


def write(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "content", "audio", "gameplay"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (tempo, notes) in {**MUSIC, **CUES}.items():
        write(os.path.join(args.out, name), render(tempo, notes, 0.5 if name in MUSIC else 0.8))


if __name__ == "__main__":
    main()
