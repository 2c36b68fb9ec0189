#!/bin/sh
# no_display.sh HAULER CONTENT: without a display the game says so in one line, points to
# --headless and exits 2 (--run bounds the run should a window open after all).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" --content "$2" --run 1 2>&1)
code=$?
printf '%s\n' "$out"
[ "$code" -eq 2 ] || { echo "exit code $code, expected 2"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
case "$out" in
  *"no display"*--headless*) exit 0 ;;
esac
echo "expected a message naming the missing display and --headless"
exit 1
