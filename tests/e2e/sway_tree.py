#!/usr/bin/env python3
"""Answers questions about sway's windows from `swaymsg -t get_tree` (SWAYSOCK
in the environment names the compositor).

Usage: sway_tree.py find PATTERN [SECONDS]   the id of a visible window whose
                                             title matches, waiting up to
                                             SECONDS; status 1 when none came
       sway_tree.py gone PATTERN [SECONDS]   waits until none matches; 1 when
                                             one stays
       sway_tree.py geometry ID              the client area: X Y WIDTH HEIGHT
       sway_tree.py app-id ID                the window's Wayland app id
       sway_tree.py focused ID [SECONDS]     waits until ID has the focus

A window's client area begins at its rect (the container, inside sway's title
bar) plus its window_rect (the surface inside the container's border)."""
import json
import re
import subprocess
import sys

from polling import poll


def tree():
    out = subprocess.run(["swaymsg", "-r", "-t", "get_tree"], check=True, capture_output=True, timeout=10).stdout
    return json.loads(out)


def views(node):
    """The windows (nodes that hold a client), depth first."""
    if node.get("pid") is not None:
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def by_id(con_id):
    for view in views(tree()):
        if view["id"] == con_id:
            return view
    raise SystemExit("sway_tree: no window %d" % con_id)


def matching(pattern):
    regex = re.compile(pattern)
    return [v for v in views(tree()) if v.get("visible") and regex.search(v.get("name") or "")]


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    command, arg = argv[1], argv[2]
    seconds = float(argv[3]) if len(argv) > 3 else 0
    if command == "find":
        found = poll(seconds, lambda: (matching(arg) or [None])[0])
        if found is None:
            return 1
        print(found["id"])
    elif command == "gone":
        if poll(seconds, lambda: True if not matching(arg) else None) is None:
            return 1
    elif command == "geometry":
        view = by_id(int(arg))
        rect, inner = view["rect"], view["window_rect"]
        print(rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])
    elif command == "app-id":
        print(by_id(int(arg)).get("app_id") or "")
    elif command == "focused":
        if poll(seconds, lambda: True if by_id(int(arg)).get("focused") else None) is None:
            return 1
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
