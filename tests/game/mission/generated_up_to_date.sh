#!/bin/sh
# generated_up_to_date.sh REPO — the committed play scene and its sound clips
# are what tools/levelgen.py and tools/audiogen.py make from their sources now.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
python3 "$repo/tools/levelgen.py" --out "$tmp/GamePlay.json" || exit 1
if ! cmp -s "$tmp/GamePlay.json" "$repo/content/scenes/GamePlay.json"; then
  echo "content/scenes/GamePlay.json is out of date: run tools/levelgen.py"
  diff "$repo/content/scenes/GamePlay.json" "$tmp/GamePlay.json" | head -n 20
  status=1
fi
python3 "$repo/tools/audiogen.py" --out "$tmp/audio" || exit 1
for clip in "$tmp"/audio/*.wav; do
  name=$(basename "$clip")
  if ! cmp -s "$clip" "$repo/content/audio/gameplay/$name"; then
    echo "content/audio/gameplay/$name is out of date: run tools/audiogen.py"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "generated play scene and clips are up to date"
exit $status
