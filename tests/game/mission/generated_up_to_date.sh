#!/bin/sh
# generated_up_to_date.sh REPO — the committed play scene, its ground mesh, the
# meshes and pictures it draws with and its sound clips are what
# tools/levelgen.py and tools/audiogen.py make from
# their sources now. The generators write only into a temporary folder: other
# tests read the committed files while this one runs.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 -B "$repo/tools/levelgen.py" --out "$tmp/scenes/GamePlay.json" \
  --terrain "$tmp/meshes/terrain.obj" --assets "$tmp" || exit 1
python3 -B "$repo/tools/audiogen.py" --out "$tmp/audio/gameplay" || exit 1
"$repo/tests/tools/same_as_committed.sh" "$tmp" "$repo/content" || exit 1
echo "generated play scene, ground mesh and clips are up to date"
