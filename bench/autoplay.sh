#!/bin/sh
# bench/autoplay.sh [HAULER] — the whole fifteen-level autoplay, headless, with
# real physics: prints the run's wall time, the simulated time it covered, the
# real-time factor (simulated seconds per wall second; goal >= 3000) and the peak
# memory (maximum resident set; goal <= 16 MB), measured by /usr/bin/time -v.
# Without an argument it builds and uses the release build.
set -eu
cd "$(dirname "$0")/.."
hauler=$(bench/release-hauler.sh "${1:-}")
data=$(mktemp -d)
out=$(mktemp)
stats=$(mktemp)
trap 'rm -rf "$data" "$out" "$stats"' EXIT
status=0
/usr/bin/time -v "$hauler" --headless --autoplay --data-dir "$data" >"$out" 2>"$stats" || status=$?
tail -n 3 "$out"
wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$stats" |
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats")
game=$(sed -n "s/^simulated time \([0-9.]*\) s.*/\1/p" "$out" | tail -n 1)
awk -v w="$wall" -v g="$game" -v r="$rss" 'BEGIN {
  printf "wall time       %.2f s\n", w
  printf "simulated time  %.1f s\n", g
  printf "real-time factor %.0fx (goal >= 3000x)\n", (w > 0 ? g / w : 0)
  printf "peak memory     %.1f MB (goal <= 16 MB)\n", r / 1024
}'
exit $status
