#!/usr/bin/env python3
"""man_page.py HAULER MAN_PAGE VERSION SOURCE_DIR

`hauler --version` names the project's version and, in a git checkout, the checkout's
commit; the manual page (troff source) documents the options of `hauler --help` with
the same arguments, the same exit codes, and the same version."""
import re
import subprocess
import sys


def help_options(text):
    """{option: argument} from the usage text's option lines ("  --size WxH  ...")."""
    found = {}
    for line in text.splitlines():
        m = re.match(r"^  (--[a-z-]+)(?: (\[?[A-Za-z]+\]?))?(?:\s|$)", line)
        if m:
            found[m.group(1)] = m.group(2) or ""
    return found


def help_exit_codes(text):
    tail = text[text.index("Exit codes:"):]
    return sorted(int(c) for c in re.findall(r"(?:^|; |: )(\d) ", " ".join(tail.split())))


def troff_text(line):
    """The words of a troff line without its macro and font escapes."""
    line = re.sub(r"^\.[A-Z]+ ?", "", line)
    line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace('"', "")
    return " ".join(line.split())


def man_sections(source):
    sections, name = {}, None
    for line in source.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip()
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def tagged(lines):
    """The tag line after each .TP, as text."""
    return [troff_text(lines[i + 1]) for i, l in enumerate(lines) if l == ".TP" and i + 1 < len(lines)]


def main():
    hauler, man_page, version, source = sys.argv[1:5]
    failures = []

    out = subprocess.run([hauler, "--version"], capture_output=True, text=True)
    commit = subprocess.run(["git", "-C", source, "rev-parse", "--short=12", "HEAD"],
                            capture_output=True, text=True)
    want = f"hauler {version}"
    if commit.returncode == 0:
        want += f" (commit {commit.stdout.strip()})"
    if out.returncode != 0 or out.stdout != want + "\n":
        failures.append(f"hauler --version printed {out.stdout!r} (exit {out.returncode}), "
                        f"expected {want!r}")

    usage = subprocess.run([hauler, "--help"], capture_output=True, text=True, check=True).stdout
    source_text = open(man_page, encoding="utf-8").read()
    sections = man_sections(source_text)

    documented = {}
    for tag in tagged(sections.get("OPTIONS", [])):
        m = re.match(r"^(--[a-z-]+)(?: (.+))?$", tag)
        if not m:
            failures.append(f"{man_page}: OPTIONS entry {tag!r} is not an option")
            continue
        documented[m.group(1)] = (m.group(2) or "").replace(" ", "")
    options = help_options(usage)
    if not options:
        failures.append("hauler --help lists no options")
    for name, arg in options.items():
        if name not in documented:
            failures.append(f"{man_page}: {name} (in --help) is not documented")
        elif documented[name] != arg:
            failures.append(f"{man_page}: {name} takes {documented[name]!r}, --help says {arg!r}")
    for name in documented:
        if name not in options:
            failures.append(f"{man_page}: {name} is not an option of --help")

    codes = sorted(int(t) for t in tagged(sections.get("EXIT STATUS", [])))
    if codes != help_exit_codes(usage):
        failures.append(f"{man_page}: exit codes {codes}, --help lists {help_exit_codes(usage)}")

    th = re.search(r'^\.TH HAULER 6 "[^"]*" "hauler ([^"]*)"', source_text, re.M)
    if not th or th.group(1) != version:
        failures.append(f"{man_page}: the .TH line does not name version {version}")

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"ok: {len(options)} options and {len(codes)} exit codes agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
