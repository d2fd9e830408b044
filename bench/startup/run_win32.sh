#!/usr/bin/env bash
# Start-up benchmark of quillet.exe under Wine, against two floors from the
# same toolchain with the same icon and manifest, stripped as they ship:
# the bare window (bare_window_win32.cpp: the same frame, menu bar and
# client size, nothing in it) and the same-controls floor
# (same_controls_win32.cpp: that frame holding the main window's child
# windows as src/forms describes them, with no logic). What quillet.exe
# takes beyond the second floor is its own; the rest is what Wine charges
# for native controls. The three are started in turn, in one warm Wine
# prefix (booted, its wineserver kept running), each through
# counting_probe: the time from the exec to the main window mapped and to
# everything drawn (the program then falls quiet), and up to both the CPU
# time and the system calls of the program with the Wine processes serving
# it, as the kernel counts them; and the peak resident memory. Medians are
# compared. Goal: quillet.exe within 1.03 times the same-controls floor in
# CPU time and system calls, to the map and to everything drawn. The table
# is Markdown, with the rounds and the machine's load, to be pasted as it
# stands; a figure that was not taken reads "n/a". Exits 1 when a goal is
# missed, 2 when the system calls cannot be counted (no tracefs).
# --quillet PATH measures that quillet.exe in place of the tree's own (one
# built with a part taken out, say, to weigh what that part costs).
# Usage: bash bench/startup/run_win32.sh [--no-wm] [--quillet PATH] [ROUNDS]
#   (default 31 rounds)
set -euo pipefail
with_wm=1
other=""
while [ $# -gt 0 ]; do
    case $1 in
    --no-wm) with_wm=0 ;;
    --quillet)
        other=$(realpath "$2")
        shift
        ;;
    *) break ;;
    esac
    shift
done
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=win32_setup.sh
. "$top/bench/startup/win32_setup.sh"
rounds=${1:-31}
# shellcheck source=report.sh
. "$top/bench/startup/report.sh"
counting=$(startup_counting)
win32_bench_setup "$([ "$with_wm" = 1 ] && echo openbox || echo none)"
if [ -n "$other" ]; then
    cp "$other" "$work/bin/quillet.exe"
fi
# Kept running between starts.
wineserver -p

probe="$probe_build/bench/counting_probe"
declare -A exe=([quillet]=quillet.exe [controls]=same_controls.exe [bare]=bare_window.exe)
programs=(quillet controls bare)
# Quillet reads its record file at every start; the first run creates it.
# The first runs also start Wine's desktop process for the display.
for _ in 1 2 3; do
    for program in "${programs[@]}"; do
        "$probe" "$work/$program" wine "$work/bin/${exe[$program]}" >/dev/null
    done
done
load=$(cut -d' ' -f1-3 /proc/loadavg)
for ((i = 0; i < rounds; i++)); do
    for program in "${programs[@]}"; do
        echo "$program $("$probe" "$work/$program" wine "$work/bin/${exe[$program]}")"
    done
done >"$work/runs"

sizes=()
for program in "${programs[@]}"; do
    sizes+=("$(stat -c %s "$work/bin/${exe[$program]}")")
done
startup_report "$work/runs" "quillet=quillet.exe controls=same_controls bare=bare_window" \
    "under Wine, $([ "$with_wm" = 1 ] && echo "under openbox" || echo "without a window manager"); load average $load / $(cut -d' ' -f1-3 /proc/loadavg) before / after" \
    "$counting" 0 "${sizes[@]}"
