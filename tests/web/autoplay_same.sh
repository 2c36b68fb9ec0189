#!/bin/sh
# The autoplay of the headless game under node prints the desktop executable's transcript,
# line for line, and both complete all fifteen levels.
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
grep -q "15 of 15 levels completed" "$work/node.txt" || {
    echo "FAIL: the autoplay under node did not complete the fifteen levels"
    tail -20 "$work/node.txt"
    exit 1
}
if ! diff -u "$work/desktop.txt" "$work/node.txt" >"$work/diff.txt"; then
    echo "FAIL: the transcripts differ (desktop, then node):"
    head -60 "$work/diff.txt"
    exit 1
fi
echo "the same $(wc -l <"$work/node.txt")-line transcript on both"
