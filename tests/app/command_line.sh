#!/bin/sh
# The executable's answers to a script it cannot run and to content that breaks at run time,
# where the window frontend comes from, and hauler --check-content. Builds broken copies of a
# fixture in a temporary folder.
# Usage: command_line.sh HAULER FIXTURE_CONTENT_DIR
set -u
hauler=$1
fixture=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect CODE TEXT COMMAND...: the command exits CODE and prints TEXT.
expect() {
    want=$1
    text=$2
    shift 2
    out=$("$@" 2>&1)
    code=$?
    case $out in
    *"$text"*) found=1 ;;
    *) found=0 ;;
    esac
    if [ "$code" -ne "$want" ] || [ "$found" -ne 1 ]; then
        echo "FAIL: $* exited $code (expected $want), output:"
        echo "$out"
        echo "(expected to contain: $text)"
        failures=$((failures + 1))
    fi
}


mkdir -p "$tmp/scripts"
printf 'boot\nexpect scene Splash\n' >"$tmp/scripts/ok.scn"
expect 0 "" "$hauler" --headless --content "$fixture" --data-dir "$tmp/d1" \
    --scenario "$tmp/scripts/ok.scn"
expect 2 "$tmp/scripts:0: cannot read the scenario file (is not a regular file)" \
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d2" --scenario "$tmp/scripts"
expect 2 "$tmp/none.scn:0: cannot read the scenario file (does not exist)" \
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d3" --scenario "$tmp/none.scn"
mkfifo "$tmp/fifo.scn"
expect 2 "cannot read the scenario file (is not a regular file)" \
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d4" --scenario "$tmp/fifo.scn"
expect 2 "--data-dir needs a directory, got an empty one" \
    "$hauler" --headless --content "$fixture" --data-dir "" --run 0.1
expect 2 "--dt expects seconds per frame from 0.000001 to 1" \
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d5" --dt 1e-9 --run 1

# A prefab the game builds at start-up, broken: the run stops with its file and place.
cp -rL "$fixture" "$tmp/broken"
sed -i 's/"name": "AdsController",/"name": "AdsController", "colour": 1,/' \
    "$tmp/broken/resources/AdsController.json"
where="$tmp/broken/resources/AdsController.json: at /object/colour"
expect 2 "$where" "$hauler" --headless --content "$tmp/broken" --data-dir "$tmp/d6" \
    --scenario "$tmp/scripts/ok.scn"
# --run only bounds a regression: the error must end the run at once.
expect 2 "hauler: $where" "$hauler" --headless --content "$tmp/broken" --data-dir "$tmp/d7" \
    --run 30

# The window frontend is a module beside the executable (hauler-window.so). Without a
# display it loads, every symbol it needs being the executable's, and says there is no
# display; without the module the executable names what it could not load, and a
# headless run does not need it.
expect 2 "no display to open a window on" env -u DISPLAY -u WAYLAND_DISPLAY \
    "$hauler" --content "$fixture" --data-dir "$tmp/d8" --run 0.1
mkdir "$tmp/alone"
cp "$hauler" "$tmp/alone/hauler"
expect 2 "cannot load the window frontend ($tmp/alone/hauler-window.so: cannot open shared" \
    "$tmp/alone/hauler" --content "$fixture" --data-dir "$tmp/d9" --run 0.1
expect 0 "" "$tmp/alone/hauler" --headless --content "$fixture" --data-dir "$tmp/d10" \
    --scenario "$tmp/scripts/ok.scn"

# The check reports every broken file, not just the first.
expect 0 "checked 7 scenes and 1 prefab in $fixture: 0 errors" "$hauler" --check-content "$fixture"
printf '{"objects": [{"name": "A", "position": [1e39, 0, 0]}]}' >"$tmp/broken/scenes/GamePlay.json"
expect 2 "$tmp/broken/scenes/GamePlay.json: at /objects/0/position/0" \
    "$hauler" --check-content "$tmp/broken"
expect 2 "$where" "$hauler" --check-content "$tmp/broken"
expect 2 "checked 7 scenes and 1 prefab in $tmp/broken: 2 errors" \
    "$hauler" --content "$tmp/broken" --check-content

[ $failures -eq 0 ] && echo ok
exit $failures
