#!/bin/sh
# bench/play_fps.sh [HAULER] — frames per second of the play scene (level 1 at
# 1280x720, shadows on, the map shown and its camera drawing) on llvmpipe with two
# rasteriser threads on two CPUs, with the pond's mirror visible and switched off.
# Each case runs the same script twice, with 100 and 1000 frames of driving, and reports
# the second run's extra frames over its extra wall time, so start-up and scene
# loading drop out. Goal: at least 45 fps with shadows. Needs a display or xvfb-run.
# HAULER_BENCH_CPUS picks the two CPUs (default 0,1).
# Without an argument it builds and uses the release build.
set -eu
cd "$(dirname "$0")/.."
hauler=$(bench/release-hauler.sh "${1:-}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { # seconds MIRROR FRAMES: wall seconds of one windowed run
  sed -e "s/@MIRROR@/$1/" -e "s/@FRAMES@/$2/" bench/play/level1.scn.in >"$work/run.scn"
  rm -rf "$work/data"
  start=$(date +%s.%N)
  LP_NUM_THREADS=2 taskset -c "${HAULER_BENCH_CPUS:-0,1}" xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$hauler" --scenario "$work/run.scn" --data-dir "$work/data" --dt 0.0166667 --no-vsync \
    >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
for mirror in true false; do
  short=$(seconds "$mirror" 100)
  long=$(seconds "$mirror" 1000)
  awk -v m="$mirror" -v s="$short" -v l="$long" \
    'BEGIN { printf "play scene level 1, mirror %s: %.1f fps\n", m, 900 / (l - s) }'
done
