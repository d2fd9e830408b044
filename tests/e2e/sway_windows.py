#!/usr/bin/env python3
"""Lists the windows of one process as sway holds them, for the cases.

Usage: swaymsg -t get_tree | sway_windows.py PID
Prints one line per window of the process, tab-separated: sway's
container id, whether it has the focus (1 or 0), the client area's left,
top, width and height on the output, and the title.
"""
import json
import sys


def walk(node, pid, out):
    if node.get("pid") == pid:
        rect, inner = node["rect"], node["window_rect"]
        out.append("\t".join(str(v) for v in (
            node["id"], 1 if node.get("focused") else 0, rect["x"] + inner["x"],
            rect["y"] + inner["y"], inner["width"], inner["height"], node.get("name") or "")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, pid, out)


def main():
    out = []
    walk(json.load(sys.stdin), int(sys.argv[1]), out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
