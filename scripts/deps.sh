#!/bin/sh
# Installs the Debian packages the build and its tests need that are missing.
# Usage: scripts/deps.sh [package] [web] [browser]  (runs apt-get as root, or through sudo)
#   package  adds what building and checking the Debian package needs (scripts/package,
#            scripts/deb-test)
#   web      adds what the browser build needs (emscripten, and dpkg-dev and tcl to unpack
#            Debian's source packages and make SQLite's amalgamation)
#   browser  adds what the browser tests need (chromium, npm for puppeteer-core)
set -eu
packages="cmake make g++ pkg-config libbullet-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 git \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libstb-dev libimgui-dev libtinyobjloader-dev \
  libvorbis-dev libcli11-dev libsimdjson-dev fonts-dejavu-core xvfb xauth libgl1-mesa-dri \
  desktop-file-utils appstream"
for group in "$@"; do
  case "$group" in
    package) packages="$packages dpkg-dev file lintian debootstrap x11-utils" ;;
    web) packages="$packages emscripten dpkg-dev tcl" ;;
    browser)
      packages="$packages chromium"
      # Any node with npm will do (emscripten brings Debian's node).
      command -v npm >/dev/null 2>&1 || packages="$packages npm"
      ;;
    *) echo "deps.sh: unknown group '$group' (expected package, web or browser)" >&2; exit 2 ;;
  esac
done
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  apt_get="apt-get"
else
  apt_get="sudo apt-get"
fi
$apt_get update -q
DEBIAN_FRONTEND=noninteractive $apt_get install -y -q --no-install-recommends $missing
