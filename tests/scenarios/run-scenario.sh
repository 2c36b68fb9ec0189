#!/bin/sh
# run-scenario.sh HAULER CONTENT SCRIPT
# Runs one scenario in a fresh data directory. Header lines of the script set
# what the run must end with:
#   #! exit N            expected exit code (default 0)
#   #! output TEXT       text the run must print (may repeat)
set -u
hauler=$1; content=$2; script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
want=$(sed -n 's/^#! exit \([0-9]*\).*/\1/p' "$script" | head -n 1)
[ -n "$want" ] || want=0
out=$("$hauler" --headless --content "$content" --data-dir "$data" --scenario "$script" 2>&1)
code=$?
status=0
if [ "$code" -ne "$want" ]; then
  echo "exit code $code, expected $want"
  status=1
fi
sed -n 's/^#! output //p' "$script" | while IFS= read -r text; do
  case "$out" in
    *"$text"*) ;;
    *) echo "missing output: $text"; exit 1 ;;
  esac
done || status=1
if [ "$status" -ne 0 ]; then
  printf '%s\n' "--- output ---" "$out"
  if [ -f "$data/hauler.log" ]; then
    echo "--- last lines of the game's log ---"
    tail -n 40 "$data/hauler.log"
  fi
fi
exit $status
