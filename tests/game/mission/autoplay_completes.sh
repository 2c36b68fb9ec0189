#!/bin/sh
# autoplay_completes.sh HAULER — the autoplay passes the splash and the menu
# through their buttons and completes all fifteen levels with real physics,
# ending with the Unlock counter at 16.
set -u
hauler=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$hauler" --headless --autoplay --data-dir "$data" 2>/dev/null)
code=$?
status=0
[ "$code" -eq 0 ] || { echo "exit code $code, expected 0"; status=1; }
for want in "scene MainMenu" "chose level 1" "cargo loaded" "level 15 complete, Unlock counter 15" \
            "Unlock counter 16" "all 15 levels completed"; do
  case "$out" in
    *"$want"*) ;;
    *) echo "missing from the transcript: $want"; status=1 ;;
  esac
done
[ "$(printf '%s\n' "$out" | grep -c 'cargo loaded')" -eq 15 ] || { echo "expected 15 loads"; status=1; }
[ "$status" -eq 0 ] || printf '%s\n' "--- transcript ---" "$out"
exit $status
