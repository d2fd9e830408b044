#!/usr/bin/env python3
"""Presses a control of Quillet through AT-SPI, as an assistive tool would.

Usage: atspi_press.py ROLE NAME
ROLE is the role's name in AT-SPI's list of roles ("push button" for
ROLE_PUSH_BUTTON, as atspi_tree.py names them; the text at-spi2 gives for
a role differs between releases), NAME the control's accessible name. Waits (at most 20 s) for the control, then
does its first action. The toolkit answers a press only when the handler
has run, so a press that opens a modal box returns once the box is closed.
Exit code 1 when the control never comes.
"""
import sys
import time

import pyatspi


def kind(accessible):
    return str(pyatspi.Role(accessible.getRole())).removeprefix("ROLE_").replace("_", " ").lower()


def find(accessible, role, name):
    if accessible is None:
        return None
    if kind(accessible) == role and accessible.name == name:
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def main():
    role, name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 20
    control = None
    while control is None:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "Quillet":
                    control = find(app, role, name) or control
        except Exception:  # the application may still be registering
            pass
        if control is None:
            if time.monotonic() > deadline:
                print(f"atspi_press: no {role} named {name}", file=sys.stderr)
                return 1
            time.sleep(0.2)
    try:
        control.queryAction().doAction(0)
    except Exception as error:  # no answer while a modal box is up: pressed all the same
        print(f"atspi_press: {error}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
