#!/bin/sh
# headless_and_window_agree.sh HAULER CONTENT SCRIPT: the same scenario passes headless and in
# a window.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
for mode in --headless --no-vsync; do
  "$1" "$mode" --content "$2" --data-dir "$work/$mode" --scenario "$3" ||
    { echo "FAIL: $3 with $mode"; exit 1; }
done
echo "headless and windowed runs agree"
