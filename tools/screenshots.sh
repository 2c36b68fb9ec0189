#!/bin/sh
# Takes the screenshots that the game's AppStream metainfo shows (dist/screenshots/*.png,
# committed): plays tools/screenshots.scn in a 1280 x 720 window, under a virtual X server
# when there is no display. They are pictures of the game as it draws, not generated art:
# take them again when its looks change.
# Usage: tools/screenshots.sh [HAULER]   (default: build/release/app/hauler)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
hauler=$(realpath "${1:-$repo/build/release/app/hauler}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$hauler"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$hauler" --content "$repo/content" --data-dir "$data" --size 1280x720 --dt 0.0166667 \
  --scenario "$repo/tools/screenshots.scn"
mkdir -p "$repo/dist/screenshots"
for shot in showcase levels loaded; do
  cp "$data/$shot.png" "$repo/dist/screenshots/$shot.png"
done
echo "wrote dist/screenshots/{showcase,levels,loaded}.png"
