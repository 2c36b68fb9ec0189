#!/bin/sh
# Runs the browser tests (page.test.mjs) in Debian's chromium against the page build.
# Usage: browser_tests.sh [--install-only] SOURCE_DIR WEB_BUILD_DIR
# puppeteer-core comes from npm once into WEB_BUILD_DIR/browser-tests (no browser download:
# the installed chromium is used); the tests run there, the screenshots go to a temporary
# folder, or to HAULER_SHOTS when it names one (kept, to be looked at).
set -eu
install_only=0
if [ "$1" = --install-only ]; then
  install_only=1
  shift
fi
src=$1
web=$2
work="$web/browser-tests"
mkdir -p "$work"
if ! cmp -s "$src/tests/web/package.json" "$work/package.json" || [ ! -d "$work/node_modules/puppeteer-core" ]; then
  cp "$src/tests/web/package.json" "$work/package.json"
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
[ "$install_only" = 0 ] || exit 0
cp "$src/tests/web/browser.mjs" "$src/tests/web/page.test.mjs" "$work/"
if [ -n "${HAULER_SHOTS:-}" ]; then
  shots=$HAULER_SHOTS
  mkdir -p "$shots"
else
  shots=$(mktemp -d)
  trap 'rm -rf "$shots"' EXIT
fi
cd "$work"
HAULER_SOURCE_DIR="$src" HAULER_WEB_PAGE="$web/game/page" HAULER_SHOTS="$shots" \
  node --test --test-reporter=spec page.test.mjs
