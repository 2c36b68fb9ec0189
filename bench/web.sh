#!/bin/sh
# bench/web.sh — the browser build's download size, time to the first menu frame and
# level 1's frame rate in headless chromium on software GL, on two CPUs (bench/web_page.mjs).
# Builds the page first (scripts/web --no-serve). HAULER_SHOTS=DIR keeps screenshots;
# HAULER_BENCH_CPUS picks the two CPUs (default 0,1).
set -eu
cd "$(dirname "$0")/.."
scripts/web --no-serve >/dev/null
work=build/web/browser-tests
tests/web/browser_tests.sh --install-only "$(pwd)" "$(pwd)/build/web"
cp tests/web/browser.mjs bench/web_page.mjs "$work/"
cd "$work"
HAULER_SOURCE_DIR="$(cd ../../.. && pwd)" HAULER_WEB_PAGE="$(cd .. && pwd)/game/page" \
  exec taskset -c "${HAULER_BENCH_CPUS:-0,1}" node web_page.mjs
