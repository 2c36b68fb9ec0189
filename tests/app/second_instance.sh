#!/bin/sh
# A second game started on the same data folder is refused (exit 3, a message naming the
# folder) while the first runs; once the first has gone, the folder is free again. SECOND
# (default HAULER) is the executable of the second game, e.g. the game under node beside a
# desktop one.
# Usage: second_instance.sh HAULER CONTENT_DIR [SECOND]
set -u
hauler=$1
content=$2
second=${3:-$1}
data=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; rm -rf "$data"' EXIT

"$hauler" --headless --content "$content" --data-dir "$data" --run 100000 >/dev/null 2>&1 &
first=$!
# The first holds the folder once its id is in the lock file.
tries=0
until [ "$(cat "$data/hauler.lock" 2>/dev/null)" = "$first" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
        echo "FAIL: the first game never took the lock"
        exit 1
    fi
    sleep 0.05
done

out=$("$second" --headless --content "$content" --data-dir "$data" --run 0.1 2>&1)
code=$?
if [ $code -ne 3 ]; then
    echo "FAIL: the second game exited $code, expected 3: $out"
    exit 1
fi
case $out in
*"another Hauler is already running on the data folder '$data' (process $first)"*) ;;
*)
    echo "FAIL: unexpected message: $out"
    exit 1
    ;;
esac

kill -9 "$first"
wait "$first" 2>/dev/null
out=$("$second" --headless --content "$content" --data-dir "$data" --run 0.1 2>&1)
code=$?
if [ $code -ne 0 ]; then
    echo "FAIL: after the first was killed, a new game exited $code: $out"
    exit 1
fi
echo "ok"
