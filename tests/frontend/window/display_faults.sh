#!/bin/sh
# display_faults.sh HAULER CONTENT: a display the window cannot use says so in one "hauler:"
# line and exits 2 (a DISPLAY naming no server, a garbage DISPLAY, an X server without a GL
# driver), and an X server that dies under the game ends it with a "hauler:" line and exit 4,
# the preferences written before intact.
hauler=$1 content=$2
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS=detect_leaks=0

# A display number no server listens on.
n=990
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

# expect_no_display NAME CODE OUTPUT: the run's last line is the no-display line.
expect_no_display() {
  printf '%s\n' "$3" | sed 's/^/  /'
  [ "$2" -eq 2 ] || fail "$1: exit code $2, expected 2"
  last=$(printf '%s\n' "$3" | grep -v '^libGL error:' | tail -n 1)
  [ "$(printf '%s\n' "$3" | grep -vc '^libGL error:')" -eq 1 ] || fail "$1: expected one line"
  case "$last" in
    "hauler: no display to open a window on ("*"--headless"*) ;;
    *) fail "$1: expected the no-display line" ;;
  esac
}

for display in ":$n" "garbage" "nohost.invalid:0"; do
  out=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" \
        timeout 60 "$hauler" --content "$content" --data-dir "$work/d" --run 1 2>&1)
  expect_no_display "DISPLAY=$display" $? "$out"
done

# Both named and neither there: SDL would go on to its "offscreen" driver and play unseen.
out=$(env -u SDL_VIDEODRIVER DISPLAY=":$n" WAYLAND_DISPLAY="wayland-$n" XDG_RUNTIME_DIR="$work" \
      timeout 60 "$hauler" --content "$content" --data-dir "$work/d" --run 1 2>&1)
expect_no_display "DISPLAY and WAYLAND_DISPLAY naming nothing" $? "$out"

# Our own X server, so that it can be killed under the game.
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
[ -s "$work/displayfd" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/displayfd")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

out=$(LIBGL_DRIVERS_PATH=/nonexistent timeout 60 "$hauler" --content "$content" \
      --data-dir "$work/d" --run 1 2>&1)
expect_no_display "no GL driver" $? "$out"

cat >"$work/long.scn" <<'SCN'
pref set probe int 7
boot
run 600
SCN
timeout 120 "$hauler" --content "$content" --data-dir "$work/d" --scenario "$work/long.scn" \
  --no-vsync >"$work/out" 2>&1 &
game=$!
# Killed once the game is drawing its frames (the pref is committed by the first).
for _ in $(seq 300); do
  cat "$work/d"/prefs.sqlite* 2>/dev/null | grep -q probe && break
  sleep 0.1
done
sleep 1
kill -9 "$xvfb"
wait "$game"
code=$?
xvfb=
sed 's/^/  /' "$work/out"
[ "$code" -eq 4 ] || fail "display killed: exit code $code, expected 4"
grep -q '^hauler: the display went away under the game (' "$work/out" ||
  fail "display killed: expected the display-lost line"
cat >"$work/check.scn" <<'SCN'
expect pref probe 7
SCN
"$hauler" --headless --content "$content" --data-dir "$work/d" --scenario "$work/check.scn" ||
  fail "the preference written before the display went away is not kept"
echo "all display faults handled"
