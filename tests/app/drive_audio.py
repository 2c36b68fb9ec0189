#!/usr/bin/env python3
"""drive_audio.py OUTPUT.raw HAULER.LOG: reads the disk driver's output (signed 16-bit
stereo at 44.1 kHz) and the marks the scenario logged ("audio mark NAME at S s of
output"), and checks the drive between the first and the last mark: sound (above
-50 dBFS) in at least 90 % of its half seconds, and the accelerating phase louder than
the idling one."""
import math
import re
import struct
import sys

RATE = 44100
FRAME = 4  # bytes: two 16-bit channels
QUIET = 32767 * 10 ** (-50 / 20)


def marks(log):
    found = {}
    for line in open(log, encoding="utf-8", errors="replace"):
        m = re.search(r"audio mark (\S+) at ([0-9.]+) s of output", line)
        if m:
            found[m.group(1)] = float(m.group(2))
    return found


def loudness(data, start, end):
    """RMS of the left channel between two times (seconds)."""
    a, b = int(start * RATE), int(end * RATE)
    samples = struct.unpack_from("<%dh" % (2 * (b - a)), data, a * FRAME)[0::2]
    return math.sqrt(sum(s * s for s in samples) / max(len(samples), 1))


def main():
    raw, log = sys.argv[1], sys.argv[2]
    data = open(raw, "rb").read()
    length = len(data) / FRAME / RATE
    at = marks(log)
    need = ["idle", "accelerate", "brake", "coast", "end"]
    missing = [n for n in need if n not in at]
    if missing:
        print("missing audio marks %s in %s" % (missing, log))
        return 1
    if at["end"] > length:
        print("the output (%.2f s) ends before the last mark (%.2f s)" % (length, at["end"]))
        return 1
    halves, heard = 0, 0
    t = at["idle"]
    while t + 0.5 <= at["end"]:
        halves += 1
        heard += loudness(data, t, t + 0.5) > QUIET
        t += 0.5
    share = heard / max(halves, 1)
    # Each phase without its first half second, while the engine catches up.
    idle = loudness(data, at["idle"] + 0.5, at["accelerate"])
    accelerating = loudness(data, at["accelerate"] + 0.5, at["brake"])
    print("drive of %.1f s of output: sound in %d of %d half seconds (%.0f %%); "
          "RMS idling %.0f, accelerating %.0f (x%.2f)"
          % (at["end"] - at["idle"], heard, halves, 100 * share, idle, accelerating,
             accelerating / max(idle, 1e-9)))
    ok = True
    if halves < 30:
        print("the drive lasted only %d half seconds of output" % halves)
        ok = False
    if share < 0.9:
        print("silent in more than a tenth of the half seconds")
        ok = False
    if not accelerating > 1.3 * idle:
        print("accelerating is not louder than idling")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
