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

# The check refuses what a boot refuses: a build list without scenes, and the game's
# scenes without the stored ad service they make; a missing scene names its build entry.
cp -rL "$fixture" "$tmp/noscenes"
printf '{"scenes": []}' >"$tmp/noscenes/build.json"
expect 2 "hauler: $tmp/noscenes/build.json: at /scenes: expected at least one scene" \
    "$hauler" --check-content "$tmp/noscenes"
expect 2 "$tmp/noscenes/build.json: at /scenes: expected at least one scene" \
    "$hauler" --headless --content "$tmp/noscenes" --data-dir "$tmp/d11" --run 0.1
cp -rL "$fixture" "$tmp/noads"
rm "$tmp/noads/resources/AdsController.json"
expect 2 "hauler: $tmp/noads/resources/AdsController.json: cannot be read (does not exist" \
    "$hauler" --check-content "$tmp/noads"
expect 2 "$tmp/noads/resources/AdsController.json: cannot be read (does not exist)" \
    "$hauler" --headless --content "$tmp/noads" --data-dir "$tmp/d12" --run 1
cp -rL "$fixture" "$tmp/gone"
rm "$tmp/gone/scenes/MainMenu.json"
gone="$tmp/gone/scenes/MainMenu.json: cannot be read (does not exist); the scene \"MainMenu\" of $tmp/gone/build.json (at /scenes/1)"
expect 2 "hauler: $gone" "$hauler" --check-content "$tmp/gone"
printf 'load MainMenu\n' >"$tmp/scripts/menu.scn"
expect 2 "menu.scn:1: content error: $gone" \
    "$hauler" --headless --content "$tmp/gone" --data-dir "$tmp/d13" --scenario "$tmp/scripts/menu.scn"

# A data directory that could keep nothing is refused before the game starts.
touch "$tmp/afile"
long=$(printf '%0300d' 0)
for bad in "$tmp/afile:is not a directory" "/dev/null:is not a directory" \
    "/proc:is on the kernel's proc file system" "$tmp/afile/sub:cannot be made" \
    "$tmp/$long:is too long (" "/$(printf 'a/%.0s' $(seq 2100)):is too long ("; do
  dir=${bad%%:*}
  expect 2 "${bad#*:}" "$hauler" --headless --content "$fixture" --data-dir "$dir" --run 0.1
done

# One kind of run at a time.
expect 2 "hauler: --autoplay and --scenario exclude each other" "$hauler" --headless \
    --content "$fixture" --data-dir "$tmp/d14" --autoplay --scenario "$tmp/scripts/ok.scn"
expect 2 "hauler: --scene starts a plain run and cannot go with --autoplay" "$hauler" --headless \
    --content "$fixture" --data-dir "$tmp/d14" --scene MainMenu --autoplay
expect 2 "hauler: --scene starts a plain run and cannot go with --scenario" "$hauler" --headless \
    --content "$fixture" --data-dir "$tmp/d14" --scenario "$tmp/scripts/ok.scn" --scene MainMenu

# A script error quotes at most 80 characters of the script, however long its line.
python3 -c 'print("x" * 3000000)' >"$tmp/scripts/huge.scn"
python3 -c 'print("load " + "w" * 3000000)' >"$tmp/scripts/hugeload.scn"
for script in huge hugeload; do
  out=$("$hauler" --headless --content "$fixture" --data-dir "$tmp/d15" \
        --scenario "$tmp/scripts/$script.scn" 2>&1)
  code=$?
  if [ "$code" -ne 2 ] || [ "${#out}" -gt 1200 ] ||
     ! printf '%s' "$out" | grep -q '\.\.\." (3000000 characters)'; then
    echo "FAIL: $script.scn exited $code with ${#out} characters: $(printf '%s' "$out" | cut -c1-300)"
    failures=$((failures + 1))
  fi
done

# SIGTERM ends a headless run as closing the window does: a plain run exits 0, a script cut
# short exits 5; the preferences are written either way.
printf 'pref set probe int 3\nboot\nrun 100000\n' >"$tmp/scripts/long.scn"
printf 'expect pref probe 3\n' >"$tmp/scripts/probe.scn"
for run in plain script; do
  if [ $run = plain ]; then
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d16" >"$tmp/term.out" 2>&1 &
  else
    "$hauler" --headless --content "$fixture" --data-dir "$tmp/d17" \
      --scenario "$tmp/scripts/long.scn" >"$tmp/term.out" 2>&1 &
  fi
  game=$!
  sleep 3
  kill -TERM "$game"
  wait "$game"
  code=$?
  want=0
  [ $run = script ] && want=5
  if [ "$code" -ne "$want" ]; then
    echo "FAIL: SIGTERM on a $run run: exit $code, expected $want"; tail -n 3 "$tmp/term.out"
    failures=$((failures + 1))
  fi
done
grep -q "stopped by SIGTERM before the run was over" "$tmp/term.out" ||
  { echo "FAIL: no stop message"; failures=$((failures + 1)); }
expect 0 "" "$hauler" --headless --content "$fixture" --data-dir "$tmp/d17" \
    --scenario "$tmp/scripts/probe.scn"

[ $failures -eq 0 ] && echo ok
exit $failures
