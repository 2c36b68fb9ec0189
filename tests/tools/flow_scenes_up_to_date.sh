#!/bin/sh
# flow_scenes_up_to_date.sh REPO: the committed start-up and menu scenes and the
# build list are what tools/gen_flow_scenes.py makes now.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$repo/tools/gen_flow_scenes.py" --out "$tmp" || exit 1
status=0
for f in build.json "scenes/Splash.json" "scenes/MainMenu.json" "scenes/playarea 2.json"; do
  if ! cmp -s "$tmp/$f" "$repo/content/$f"; then
    echo "content/$f is out of date: run tools/gen_flow_scenes.py"
    diff "$repo/content/$f" "$tmp/$f" | head -n 20
    status=1
  fi
done
exit $status
