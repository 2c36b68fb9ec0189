#!/bin/sh
# same_as_committed.sh GENERATED CONTENT: every file a generator wrote under
# GENERATED stands, byte for byte, at the same place under CONTENT.
set -u
generated=$1
content=$2
status=0
count=0
list=$(mktemp)
trap 'rm -f "$list"' EXIT
(cd "$generated" && find . -type f | sort) >"$list"
while IFS= read -r f; do
  count=$((count + 1))
  f=${f#./}
  if ! cmp -s "$generated/$f" "$content/$f"; then
    echo "$content/$f is out of date: run its generator in tools/"
    diff "$content/$f" "$generated/$f" 2>&1 | head -n 20
    status=1
  fi
done <"$list"
if [ "$count" -eq 0 ]; then
  echo "the generators wrote nothing under $generated"
  exit 1
fi
exit $status
