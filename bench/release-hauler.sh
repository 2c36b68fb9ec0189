#!/bin/sh
# bench/release-hauler.sh [HAULER] — prints the game executable the whole-run
# benchmarks time: HAULER when given, else the release build's, built first.
set -eu
cd "$(dirname "$0")/.."
if [ -n "${1:-}" ]; then
  echo "$1"
  exit 0
fi
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target hauler >/dev/null
echo "$PWD/build/release/app/hauler"
