#!/usr/bin/env python3
"""Prints what a screen reader sees of Quillet through AT-SPI.

Usage: atspi_tree.py APPLICATION WINDOW...
Waits (at most 20 s) until the application named APPLICATION shows every named
window, then prints one line per object below them: the kind of control,
name and description, separated by tabs. The kind is the role's name in
AT-SPI's list of roles ("push button" for ROLE_PUSH_BUTTON), not the text
at-spi2 gives for it, which differs between releases ("push button",
"button"). Exit code 1 when the windows never come.
"""
import sys
import time

import pyatspi


def windows_of(application):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == application:
            return [app.getChildAtIndex(j) for j in range(app.childCount)]
    return []


def kind(accessible):
    return str(pyatspi.Role(accessible.getRole())).removeprefix("ROLE_").replace("_", " ").lower()


def walk(accessible, lines):
    lines.append("\t".join((kind(accessible), accessible.name, accessible.description)))
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            walk(child, lines)


def main():
    application = sys.argv[1]
    wanted = set(sys.argv[2:])
    deadline = time.monotonic() + 20
    while True:
        try:
            windows = [w for w in windows_of(application) if w is not None]
            if wanted <= {w.name for w in windows}:
                lines = []
                for window in windows:
                    walk(window, lines)
                print("\n".join(lines))
                return 0
        except Exception:  # the application may still be registering
            pass
        if time.monotonic() > deadline:
            print(f"atspi_tree: no {application} windows {sorted(wanted)}", file=sys.stderr)
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
