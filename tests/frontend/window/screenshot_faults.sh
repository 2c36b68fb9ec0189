#!/bin/sh
# screenshot_faults.sh HAULER CONTENT: the scenario's `screenshot FILE` refuses a device or a
# FIFO at once (a script error, exit 2, the reason logged), and a game killed (-9) at random
# moments while it writes screenshots never leaves a truncated PNG under a final name.
hauler=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS=detect_leaks=0

mkfifo "$work/fifo.png"
for target in /dev/full "$work/fifo.png"; do
  printf 'boot\nscreenshot %s\n' "$target" >"$work/refused.scn"
  out=$(timeout 60 "$hauler" --content "$content" --data-dir "$work/d" --no-vsync \
        --scenario "$work/refused.scn" 2>&1)
  code=$?
  [ "$code" -eq 2 ] || fail "screenshot $target: exit code $code, expected 2"
  printf '%s\n' "$out" | grep -q "refused.scn:2: screenshot $target could not be written" ||
    fail "screenshot $target: no script error: $out"
  grep -q "screenshot $target not written: the path is not a regular file" "$work/d/hauler.log" ||
    fail "screenshot $target: the reason is not logged"
done

# check_pngs DIR: every PNG under its final name is whole (chunks, CRCs, the image data).
check_pngs() {
  python3 - "$1" <<'PY'
import os, struct, sys, zlib
bad = 0
for name in sorted(os.listdir(sys.argv[1])):
    if name.startswith(".") or not name.endswith(".png"):
        continue
    data = open(os.path.join(sys.argv[1], name), "rb").read()
    ok = data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, ended = 8, b"", False
    while ok and pos + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        ok = len(body) == length and len(crc) == 4 and \
            struct.unpack(">I", crc)[0] == zlib.crc32(kind + body)
        idat += body if kind == b"IDAT" else b""
        ended = kind == b"IEND"
        pos += 12 + length
    try:
        zlib.decompress(idat)
    except zlib.error:
        ok = False
    if not (ok and ended):
        print("truncated or broken:", name, len(data), "bytes")
        bad += 1
sys.exit(1 if bad else 0)
PY
}

: >"$work/loop.scn"
echo boot >>"$work/loop.scn"
for i in $(seq 2000); do echo "screenshot shots/s$((i % 4)).png" >>"$work/loop.scn"; done
kills=${KILLS:-8}
for k in $(seq "$kills"); do
  "$hauler" --content "$content" --data-dir "$work/k" --no-vsync --size 1280x720 \
    --scenario "$work/loop.scn" >"$work/loop.out" 2>&1 &
  game=$!
  # Killed once it has written a few, at a random moment.
  for _ in $(seq 600); do [ -e "$work/k/shots/s3.png" ] && break; sleep 0.05; done
  sleep "0.$(od -An -N1 -tu1 /dev/urandom | tr -d ' ')"
  kill -9 "$game"
  wait "$game" 2>/dev/null
  [ -e "$work/k/shots/s3.png" ] || fail "no screenshot was written: $(tail -n 5 "$work/loop.out")"
  check_pngs "$work/k/shots" || fail "after kill $k"
done
echo "refused devices and FIFOs; $kills kills left only whole PNGs"
