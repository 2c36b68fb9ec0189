#!/usr/bin/env python3
"""install_test.py CMAKE BUILD_DIR SOURCE_DIR

`cmake --install` into a temporary prefix lays out a desktop game: the executable and its
window module, the content, the manual page, a valid desktop entry whose command and icon
are installed (the icon in every hicolor size it claims), valid AppStream metainfo whose
screenshots are the committed ones at their stated sizes. The installed game runs from
there without --content: headless through level 1, keeping the player's progress under
$XDG_DATA_HOME/hauler (else ~/.local/share/hauler), and in a window, which needs the
installed window module."""
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
    return ok


def png_size(path):
    data = Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def run(cmd, env, **kw):
    return subprocess.run(cmd, env=env, capture_output=True, text=True, **kw)


LEVEL_ONE = """ads init fail
boot
until expect scene MainMenu within 20
press Canvas/MainMenu/Play
press Canvas/VehicleSelection/Select
press Canvas/LevelSelection/Levels/Level1
until expect scene GamePlay within 20
frames 2
press Canvas/conrolchose/Buttons
trigger LevelManager/L1/LoadZone Truck
run 5
trigger LevelManager/L1/Finish Truck
until expect active Canvas/Complete true within 10
expect pref unlock 1
"""

KEPT = """boot
expect pref unlock 1
"""


def main():
    cmake, build, source = sys.argv[1:4]
    tmp = Path(tempfile.mkdtemp(prefix="hauler-install-"))
    prefix = tmp / "prefix"
    out = subprocess.run([cmake, "--install", build, "--prefix", str(prefix)],
                         capture_output=True, text=True)
    if not check(out.returncode == 0, f"cmake --install failed: {out.stderr}"):
        return report(tmp)

    # The desktop entry: valid, its command and icon installed.
    entries = sorted((prefix / "share/applications").glob("*.desktop"))
    check(len(entries) == 1, f"one desktop entry expected, found {entries}")
    entry = entries[0]
    app_id = entry.name[:-len(".desktop")]
    v = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
    check(v.returncode == 0 and not v.stdout.strip(),
          f"desktop-file-validate {entry}: {v.stdout}{v.stderr}")
    keys = dict(l.split("=", 1) for l in entry.read_text().splitlines() if "=" in l)
    check("Game" in keys.get("Categories", "").split(";"), "the entry is not in Categories=Game")
    command = keys.get("Exec", "").split()[0] if keys.get("Exec") else ""
    check((prefix / "bin" / command).is_file(), f"Exec={command} is not installed in bin/")
    icon = keys.get("Icon", "")
    sizes = []
    for d in sorted((prefix / "share/icons/hicolor").iterdir()):
        png = d / "apps" / f"{icon}.png"
        m = re.fullmatch(r"(\d+)x(\d+)", d.name)
        if m and png.is_file():
            n = int(m.group(1))
            sizes.append(n)
            check(png_size(png) == (n, n), f"{png} is not a {n} x {n} PNG: {png_size(png)}")
    check({16, 32, 48, 64, 128, 256} <= set(sizes),
          f"icon {icon!r} is installed in sizes {sizes}, not all of 16 to 256")

    # The metainfo: valid with the entry and icons around it; the screenshots committed.
    meta = prefix / "share/metainfo" / f"{app_id}.metainfo.xml"
    if check(meta.is_file(), f"no {meta}"):
        v = subprocess.run(["appstreamcli", "validate-tree", "--no-net", str(prefix)],
                           capture_output=True, text=True)
        check(v.returncode == 0, f"appstreamcli validate-tree: {v.stdout}{v.stderr}")
        root = ET.parse(meta).getroot()
        check(root.findtext("id") == app_id, f"the metainfo's id is not {app_id}")
        check(root.find("content_rating") is not None, "the metainfo has no content rating")
        shots = root.findall("screenshots/screenshot/image")
        check(len(shots) >= 1, "the metainfo shows no screenshots")
        for image in shots:
            name = image.text.rsplit("/", 1)[-1]
            committed = Path(source) / "dist/screenshots" / name
            want = (int(image.get("width")), int(image.get("height")))
            check(committed.is_file() and png_size(committed) == want,
                  f"screenshot {name}: dist/screenshots has {png_size(committed) if committed.is_file() else 'none'}, the metainfo says {want}")

    # The manual page is the one the build wrote.
    man = prefix / "share/man/man6/hauler.6.gz"
    check(man.is_file() and gzip.decompress(man.read_bytes()) ==
          (Path(build) / "app/hauler.6").read_bytes(), f"{man} is not the build's hauler.6")

    # The installed game, from the prefix, with no --content and no --data-dir.
    hauler = str(prefix / "bin/hauler")
    home = tmp / "home"
    home.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME",)}
    env["HOME"] = str(home)
    r = run([hauler, "--check-content"], env)
    content = prefix / "share/hauler/content"
    check(r.returncode == 0 and f" in {content}: 0 errors" in r.stdout,
          f"the installed game does not check its installed content: {r.stdout}{r.stderr}")
    scripts = tmp / "scripts"
    scripts.mkdir()
    (scripts / "level1.scn").write_text(LEVEL_ONE)
    (scripts / "kept.scn").write_text(KEPT)
    xdg = env | {"XDG_DATA_HOME": str(tmp / "xdg")}
    r = run([hauler, "--headless", "--scenario", str(scripts / "level1.scn")], xdg)
    check(r.returncode == 0, f"level 1 from the installed game: exit {r.returncode}\n{r.stdout}{r.stderr}")
    data = tmp / "xdg/hauler"
    check((data / "prefs.sqlite").is_file() and (data / "hauler.log").is_file(),
          f"the installed game kept no data under $XDG_DATA_HOME/hauler: {sorted(os.listdir(tmp / 'xdg')) if (tmp / 'xdg').is_dir() else 'nothing'}")
    check(not (home / ".local").exists(), "with XDG_DATA_HOME set the game wrote under ~/.local")
    r = run([hauler, "--headless", "--scenario", str(scripts / "kept.scn")], xdg)
    check(r.returncode == 0, f"the progress was not kept: {r.stdout}{r.stderr}")
    r = run([hauler, "--headless", "--scenario", str(scripts / "level1.scn")], env)
    check(r.returncode == 0 and (home / ".local/share/hauler/prefs.sqlite").is_file(),
          f"without XDG_DATA_HOME the data is not in ~/.local/share/hauler: {r.stdout}{r.stderr}")

    # A window needs the installed window module (nothing stands beside the executable).
    # The desktop's GL libraries keep allocations until exit: no leak check for this run.
    window_env = env | {"ASAN_OPTIONS": "detect_leaks=0", "XDG_DATA_HOME": str(tmp / "w")}
    r = run([hauler, "--run", "0.5", "--size", "320x240"], window_env, timeout=120)
    check(r.returncode == 0, f"the installed game in a window: exit {r.returncode}\n{r.stderr[-2000:]}")
    return report(tmp)


def report(tmp):
    subprocess.run(["rm", "-rf", str(tmp)])
    for f in FAILURES:
        print("FAIL:", f)
    if not FAILURES:
        print("ok")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
