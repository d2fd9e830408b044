#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private Xvfb display with a
# window manager, as the windows would have on a desktop.
# Usage: on_display.sh <program.exe> [arguments]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=display.sh
. "$here/display.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/quillet-display.XXXXXX")
cleanup() {
    display_stop
    rm -rf "$root"
}
trap cleanup EXIT
display_start "$root"
wine "$@"
