#!/bin/sh
# The autoplay of the headless game under node tells the desktop executable's story: the
# same lines in the same order (scenes, cargo, levels, ads, the Unlock counter), each at
# nearly the same simulated time, and all fifteen levels complete on both. The times may
# drift by a frame or a few: the two builds' maths libraries (glibc's and emscripten's musl)
# round some functions differently in the last bit, and a long drive's physics carries
# that along.
# Usage: autoplay_same.sh HAULER HAULER_NODE CONTENT_DIR
set -u
desktop=$1
node=$2
content=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/desktop" "$work/node"
"$desktop" --headless --autoplay --content "$content" --data-dir "$work/desktop" \
    >"$work/desktop.txt" 2>&1 || { echo "FAIL: the desktop autoplay exited $?"; tail -20 "$work/desktop.txt"; exit 1; }
"$node" --headless --autoplay --content "$content" --data-dir "$work/node" \
    >"$work/node.txt" 2>&1 || { echo "FAIL: the autoplay under node exited $?"; tail -20 "$work/node.txt"; exit 1; }
exec python3 - "$work/desktop.txt" "$work/node.txt" <<'PY'
import re
import sys

# Simulated seconds two builds' times of the same event may differ by.
TOLERANCE = 1.0
STAMP = re.compile(r"^\[(\d+(?:\.\d+)?)s\] (.*)$")
SUMMARY = re.compile(r"^simulated time [\d.]+ s in \d+ frames, (.*)$")


def read(path):
    events, summary = [], None
    for line in open(path, encoding="utf-8").read().splitlines():
        m = STAMP.match(line)
        if m:
            events.append((float(m.group(1)), m.group(2)))
            continue
        m = SUMMARY.match(line)
        if m:
            summary = m.group(1)
            continue
        events.append((None, line))
    return events, summary


desktop, desktop_summary = read(sys.argv[1])
node, node_summary = read(sys.argv[2])
if node_summary != "15 of 15 levels completed" or desktop_summary != node_summary:
    sys.exit(f"FAIL: summaries differ or incomplete: desktop {desktop_summary!r}, node {node_summary!r}")
for i, (d, n) in enumerate(zip(desktop, node)):
    if d[1] != n[1]:
        sys.exit(f"FAIL: line {i + 1} differs: desktop {d[1]!r}, node {n[1]!r}")
    if (d[0] is None) != (n[0] is None) or (d[0] is not None and abs(d[0] - n[0]) > TOLERANCE):
        sys.exit(f"FAIL: line {i + 1} ({d[1]!r}) at {d[0]} s on the desktop, {n[0]} s under node")
if len(desktop) != len(node):
    sys.exit(f"FAIL: {len(desktop)} lines on the desktop, {len(node)} under node")
drift = max(abs(d[0] - n[0]) for d, n in zip(desktop, node) if d[0] is not None)
print(f"the same {len(node)} events on both, times at most {drift:.1f} s apart")
PY
