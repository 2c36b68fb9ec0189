#!/bin/sh
# The play scene in a window shows the map camera's picture in the framed panel in the
# top-right corner, and nothing there once the map hides itself.
#   minimap_window.sh HAULER CONTENT_DIR
set -u
hauler=$1
content=$2
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/map.scn" <<EOF
ads init fail
boot
set static sceneManager.level 1
load GamePlay
press Canvas/conrolchose/Buttons
run 0.5
expect active Canvas/Minimap true
screenshot $tmp/on.png
run 1.2
expect active Canvas/Minimap false
screenshot $tmp/off.png
EOF
# The desktop libraries under the window leave their own allocations behind at exit; this
# run checks pixels, the window tests check leaks.
ASAN_OPTIONS=detect_leaks=0 "$hauler" --size 1280x720 --no-vsync --dt 0.016667 \
  --content "$content" --data-dir "$tmp/data" --scenario "$tmp/map.scn" || exit 1
python3 "$here/map_pixels.py" "$tmp/on.png" "$tmp/off.png"
