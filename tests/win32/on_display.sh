#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private Xvfb display with a
# window manager, as the windows would have on a desktop.
# Usage: on_display.sh <program.exe> [arguments]
set -euo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/quillet-display.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
: >"$root/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/display" >"$root/xvfb.log" 2>&1 &
pids+=($!)
for ((tries = 0; tries < 200; tries++)); do
    read -r number <"$root/display" 2>/dev/null && break
    sleep 0.05
done
[[ -n ${number:-} ]] || { echo "Xvfb did not start: $(cat "$root/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$number"
openbox --sm-disable --startup "touch '$root/ready'" >"$root/openbox.log" 2>&1 &
pids+=($!)
for ((tries = 0; tries < 200; tries++)); do
    [[ -e $root/ready ]] && break
    sleep 0.05
done
wine "$@"
