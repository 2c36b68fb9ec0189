#!/bin/sh
# Level 1 driven for 20 s in a window, heard through SDL's disk audio driver (the mixed
# output written to a raw file): there is sound in nearly every half second, and the
# engine is louder while the truck accelerates than while it idles.
#   drive_audio.sh HAULER CONTENT_DIR
set -u
hauler=$1
content=$2
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The zones are switched off so that the drive is the engine's alone: no hold in the
# loading zone, no completion muting the sound. The music stays at the stored volume,
# 0 in a fresh data folder. The run goes on a second past the last mark, so that the
# driver has written what was mixed up to it.
cat >"$tmp/drive.scn" <<SCRIPT
ads init fail
boot
set static sceneManager.level 1
load GamePlay
press Canvas/conrolchose/Buttons
activate LevelManager/L1/LoadZone false
activate LevelManager/L1/Finish false
run 1
audio mark idle
run 5
audio mark accelerate
keys down W
run 7
keys up W
audio mark brake
keys down S
run 4
keys up S
audio mark coast
run 4
audio mark end
expect volume 1
run 1
SCRIPT
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" ASAN_OPTIONS=detect_leaks=0 \
  "$hauler" --size 1280x720 --no-vsync --dt 0.016667 --content "$content" \
  --data-dir "$tmp/data" --scenario "$tmp/drive.scn" >"$tmp/run.txt" 2>&1 ||
  { cat "$tmp/run.txt"; exit 1; }
python3 "$here/drive_audio.py" "$tmp/out.raw" "$tmp/data/hauler.log"
