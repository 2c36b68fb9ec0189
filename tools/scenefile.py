"""Writes scene files compactly but readably: one line per component, one line per
object's own fields (name, transform, flags), objects and their children below each
other. A scene read back is the same JSON; the file is about half the size of an
indented dump, which is what a load reads, parses and keeps in the content cache."""

import json


def _flat(value):
    if isinstance(value, dict):
        return all(_flat_list(v) for v in value.values())
    return _flat_list(value)


def _flat_list(value):
    if isinstance(value, list):
        return all(not isinstance(v, (dict, list)) for v in value)
    return not isinstance(value, dict)


def _write(value, depth):
    if isinstance(value, dict) and ("type" in value or _flat(value)):
        return json.dumps(value, separators=(",", ":"))
    if isinstance(value, list) and _flat_list(value):
        return json.dumps(value, separators=(",", ":"))
    pad = " " * (depth + 1)
    if isinstance(value, dict):
        items = ["%s%s:%s" % (pad, json.dumps(k), _write(v, depth + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    if isinstance(value, list):
        items = [pad + _write(v, depth + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
    return json.dumps(value)


def dumps(scene):
    """The scene document as the text of its file (ending in a newline)."""
    return _write(scene, 0) + "\n"
