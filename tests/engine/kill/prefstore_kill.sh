#!/bin/bash
# Kill -9 at random moments while the preference store commits, then check the file:
# SQLite's integrity check passes, the counter is the last value whose commit returned (or
# the one after, whose commit was under way), its blob was written in the same transaction,
# and the next start reads it back (nothing moved aside).
#
#   prefstore_kill.sh WRITER KILLS [SEED]
set -u
writer=$1
kills=$2
RANDOM=${3:-1}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/prefs.sqlite
failures=0
previous=0
for ((i = 1; i <= kills; i++)); do
    "$writer" write "$file" >"$dir/out" 2>"$dir/err" &
    pid=$!
    # 0 to 60 ms: some kills land in the open, most in the middle of a commit.
    sleep "0.0$((RANDOM % 60 + 1))" 2>/dev/null || sleep 0.01
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    if [ "$status" -ne 137 ]; then
        echo "kill $i: the writer ended by itself with status $status: $(cat "$dir/err")"
        failures=$((failures + 1))
        continue
    fi
    last=$(tail -n 1 "$dir/out")
    last=${last:-$previous}
    if [ ! -e "$file" ]; then
        # Killed before the store made its file (a slow start): nothing may have been committed.
        if [ "$last" -ne 0 ]; then
            echo "kill $i: the file is gone after committed $last"
            failures=$((failures + 1))
        fi
        continue
    fi
    read -r verdict counter matches < <("$writer" check "$file")
    if [ "$verdict" != "ok" ] || [ "$matches" != 1 ] ||
        [ "$counter" -lt "$last" ] || [ "$counter" -gt $((last + 1)) ]; then
        echo "kill $i: integrity '$verdict', counter $counter after committed $last, blob matches $matches"
        failures=$((failures + 1))
    fi
    previous=$counter
    if ls "$dir" | grep -q corrupt; then
        echo "kill $i: the store was moved aside"
        failures=$((failures + 1))
        break
    fi
done
echo "kills: $kills, failures: $failures, last counter: $previous"
[ "$failures" -eq 0 ]
