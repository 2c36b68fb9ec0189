#!/bin/sh
# flow_scenes_up_to_date.sh REPO: the committed start-up and menu scenes and the
# build list are what tools/gen_flow_scenes.py makes now.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 -B "$repo/tools/gen_flow_scenes.py" --out "$tmp" || exit 1
exec "$repo/tests/tools/same_as_committed.sh" "$tmp" "$repo/content"
