#!/bin/sh
# flow_scenes_up_to_date.sh REPO: the committed start-up and menu scenes, the build
# list, their sounds and the splash picture are what tools/gen_flow_scenes.py and
# tools/gen_flow_assets.py make now.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 -B "$repo/tools/gen_flow_scenes.py" --out "$tmp" || exit 1
python3 -B "$repo/tools/gen_flow_assets.py" --out "$tmp" || exit 1
exec "$repo/tests/tools/same_as_committed.sh" "$tmp" "$repo/content"
