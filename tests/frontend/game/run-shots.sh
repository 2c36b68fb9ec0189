#!/bin/sh
# run-shots.sh HAULER SHOT_CHECK CONTENT SCRIPT OUT SOURCE_DIR
# Plays one scenario in a window (frames of 1/60 s) in the fresh data directory OUT, where
# its screenshots stay for a look; then checks the regions its header names. The window is
# 1280x720 unless the script's header says `#! size WxH`; `#! exit N` and `#! output TEXT`
# say what a script that must fail ends with and prints, as for tests/scenarios.
set -u
hauler=$1; check=$2; content=$3; script=$4; out=$5; src=$6
rm -rf "$out"
mkdir -p "$out"
size=$(sed -n 's/^#! size \([0-9]*x[0-9]*\)$/\1/p' "$script" | head -n 1)
size=${size:-1280x720}
# The system's GL and D-Bus libraries keep one-time allocations until exit, some in modules
# already unloaded when LeakSanitizer looks (no name to suppress them by). A leak report
# fails the run only when one of its stacks passes through our own sources.
leaked=23
want=$(sed -n 's/^#! exit \([0-9]*\).*/\1/p' "$script" | head -n 1)
want=${want:-0}
# The exit code of a run that must fail is its own: no leak report there.
leaks=""
[ "$want" -ne 0 ] && leaks=":detect_leaks=0"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}abort_on_error=0:exitcode=$leaked$leaks" \
  "$hauler" --content "$content" --data-dir "$out" --size "$size" --dt 0.0166667 \
  --scenario "$script" > "$out/run.txt" 2>&1
code=$?
# The leak report's exit code hides the scenario's own: a failed line names the script.
if [ "$code" -eq "$leaked" ] && ! grep -q "^    #[0-9].* $src/" "$out/run.txt" &&
  ! grep -q "^$script:[0-9]*:" "$out/run.txt"; then
  code=0
fi
if [ "$code" -ne "$want" ]; then
  echo "the scenario ended with exit code $code, expected $want"
  cat "$out/run.txt"
  [ -f "$out/hauler.log" ] && tail -n 40 "$out/hauler.log"
  exit 1
fi
if [ "$want" -ne 0 ]; then
  # A script that must fail has no pictures to look at, only what the run must print.
  sed -n 's/^#! output //p' "$script" | while IFS= read -r text; do
    grep -qF "$text" "$out/run.txt" || { echo "missing output: $text"; exit 1; }
  done || { cat "$out/run.txt"; exit 1; }
  exit 0
fi
"$check" "$script" "$out"
