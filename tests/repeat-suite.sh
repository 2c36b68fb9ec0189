#!/bin/sh
# repeat-suite.sh [-n RUNS] [-j JOBS] [-p PRESET] [-l LOGDIR]
# Runs the whole test suite of an already built preset RUNS times in a row (default 100,
# `ctest --preset PRESET -j JOBS`, default asan and every core) to find flaky tests. Prints
# one line per run, then how many runs passed, how often each test failed, and whether the
# source tree is as the first run found it. The output of every failed run is kept in
# LOGDIR (default a new temporary folder). Exit 0 when every run passed and the tree is
# unchanged.
set -u
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$self")/.." || exit 2
runs=100
jobs=$(nproc)
preset=asan
logs=""
usage="usage: tests/repeat-suite.sh [-n RUNS] [-j JOBS] [-p PRESET] [-l LOGDIR]"
while getopts n:j:p:l: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    p) preset=$OPTARG ;;
    l) logs=$OPTARG ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
for n in "$runs" "$jobs"; do
  case $n in
    '' | *[!0-9]* | 0) echo "$usage: RUNS and JOBS are whole numbers above 0, not '$n'" >&2; exit 2 ;;
  esac
done
[ "$#" -eq 0 ] || { echo "$usage" >&2; exit 2; }

# The window tests need a display: run the whole series under one virtual X server.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$self" -n "$runs" -j "$jobs" -p "$preset" ${logs:+-l "$logs"}
fi

if ! ctest --preset "$preset" -N >/dev/null 2>&1; then
  echo "no tests for preset '$preset': build it first (cmake --preset $preset && cmake --build --preset $preset)" >&2
  exit 2
fi
[ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/hauler-repeat-XXXXXX")
mkdir -p "$logs" || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/tools/source_tree.py snapshot . "$work/tree-at-start.json" >/dev/null || exit 2

echo "running the $preset suite $runs times with -j$jobs; logs of failed runs in $logs"
passed=0
failed=0
started=$(date +%s)
i=1
while [ "$i" -le "$runs" ]; do
  t0=$(date +%s)
  log="$work/run.log"
  if ctest --preset "$preset" -j"$jobs" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $i/$runs: passed ($(($(date +%s) - t0)) s)"
  else
    failed=$((failed + 1))
    cp "$log" "$logs/run-$i.log"
    # ctest lists them after "The following tests FAILED:" as "  N - name (Failed)".
    sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" \
      >"$work/names"
    [ -s "$work/names" ] || echo "(ctest itself failed: see $logs/run-$i.log)" >"$work/names"
    cat "$work/names" >>"$work/failures"
    echo "run $i/$runs: FAILED ($(($(date +%s) - t0)) s): $(tr '\n' ' ' <"$work/names")"
  fi
  i=$((i + 1))
done

echo "$runs runs in $(($(date +%s) - started)) s: $passed passed, $failed failed"
if [ -s "$work/failures" ]; then
  echo "failures by test:"
  sort "$work/failures" | uniq -c | sort -rn
fi
tree=$(python3 tests/tools/source_tree.py compare . "$work/tree-at-start.json")
tree_status=$?
case $tree_status in
  0) echo "source tree unchanged" ;;
  77) echo "source tree not checked: not a git checkout" ;;
  *) echo "$tree" ;;
esac
[ "$failed" -eq 0 ] && { [ "$tree_status" -eq 0 ] || [ "$tree_status" -eq 77 ]; }
