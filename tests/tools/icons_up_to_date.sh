#!/bin/sh
# icons_up_to_date.sh REPO: the committed application icons (dist/icons) are what
# tools/icongen.py draws now.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 -B "$repo/tools/icongen.py" --out "$tmp" || exit 1
exec "$repo/tests/tools/same_as_committed.sh" "$tmp" "$repo/dist/icons"
