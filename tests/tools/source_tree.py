#!/usr/bin/env python3
"""Checks that a test run leaves the source tree as it found it.

    source_tree.py snapshot REPO FILE   notes every file of REPO now, into FILE
    source_tree.py compare REPO FILE    fails when a file of REPO differs from FILE
    source_tree.py covered CTEST BUILD FIXTURE
                                        fails when a test in BUILD runs outside FIXTURE

The files are those git knows or would add (tracked and untracked, not ignored: the
build folders are not looked at). Each is noted by its inode, size, mode and change
times, so a test that rewrites a file with the very bytes it held shows too: a reader
that opens the file meanwhile sees it half written. The tree may be dirty when a
developer runs the tests; only what changes during the run counts. Outside a git
checkout there is nothing to compare: compare exits 77, which CTest reports as skipped.
"""
import json
import os
import subprocess
import sys
from pathlib import Path

SKIPPED = 77


def git(repo, *args):
    return subprocess.run(["git", "-C", str(repo), "--no-optional-locks", *args],
                          capture_output=True, check=False)


def checkout_root(repo):
    try:
        done = git(repo, "rev-parse", "--show-toplevel")
    except FileNotFoundError:
        return None
    if done.returncode != 0:
        return None
    return Path(os.fsdecode(done.stdout.strip()))


def stamp(path):
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    return [st.st_ino, st.st_size, st.st_mode, st.st_mtime_ns, st.st_ctime_ns]


def tree_state(repo):
    """{path: stamp} for every file of the checkout below REPO, or None outside one."""
    root = checkout_root(repo)
    if root is None:
        return None
    done = git(repo, "ls-files", "-z", "--full-name", "--cached", "--others",
               "--exclude-standard", "--", ".")
    if done.returncode != 0:
        sys.exit("git ls-files failed in " + str(repo) + ": " +
                 done.stderr.decode(errors="replace"))
    paths = {os.fsdecode(p) for p in done.stdout.split(b"\0") if p}
    return {p: stamp(root / p) for p in sorted(paths)}


def change(old, new):
    if old is None:
        return "created"
    if new is None:
        return "removed"
    if old[0] != new[0]:
        return "replaced"
    if old[2] != new[2]:
        return "mode changed"
    return "written"


def snapshot(repo, file):
    state = tree_state(repo)
    record = {"checkout": state is not None, "paths": state or {}}
    Path(file).write_text(json.dumps(record, indent=1, sort_keys=True))
    print("source tree noted" if state is not None else
          "not a git checkout: the source tree is not checked")
    return 0


def compare(repo, file):
    try:
        before = json.loads(Path(file).read_text())
    except (OSError, ValueError) as e:
        print(f"{file}: no snapshot of the source tree from the start of the run ({e})")
        return 1
    if not before.get("checkout"):
        print("not a git checkout: the source tree is not checked")
        return SKIPPED
    after = tree_state(repo)
    if after is None:
        print(f"{repo} was a git checkout at the start of the run and is none now")
        return 1
    was = before["paths"]
    changed = sorted(p for p in set(was) | set(after) if was.get(p) != after.get(p))
    if not changed:
        print(f"the source tree is as the run found it ({len(after)} files)")
        return 0
    print("the source tree changed while the tests ran; tests write only into temporary folders:")
    for p in changed:
        print(f"  {p}: {change(was.get(p), after.get(p))}")
    return 1


def covered(ctest, build, fixture):
    done = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                          capture_output=True, check=False)
    if done.returncode != 0:
        print("cannot list the tests: " + done.stderr.decode(errors="replace"))
        return 1
    outside = []
    tests = json.loads(done.stdout)["tests"]
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not any(fixture in props.get(k, [])
                   for k in ("FIXTURES_REQUIRED", "FIXTURES_SETUP", "FIXTURES_CLEANUP")):
            outside.append(test["name"])
    if outside:
        print(f"{len(outside)} of {len(tests)} tests can run while the source tree check runs; "
              "add them with hauler_test or hauler_script_test (tests/CMakeLists.txt):")
        for name in outside:
            print("  " + name)
        return 1
    print(f"all {len(tests)} tests run inside the source tree check")
    return 0


def main(argv):
    commands = {"snapshot": (snapshot, 2), "compare": (compare, 2), "covered": (covered, 3)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    command, _ = commands[argv[1]]
    return command(*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
