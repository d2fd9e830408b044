#!/usr/bin/env bash
# Start-up benchmark on a virtual X display, for Quillet and for two floors
# with the same frame, menu bar and fonts: the bare Qt window
# (bare_window.cpp, nothing in it) and the same-widgets floor
# (same_widgets.cpp: the main window's widgets as src/forms describes them,
# plain, with no logic). The three are started in turn, each through
# counting_probe: the time from the exec to the main window mapped and to
# everything drawn (the program then falls quiet), the program's CPU time
# and system calls up to both, as the kernel counts them, and its peak
# resident memory. The medians are compared, and printed as a Markdown
# table with the rounds and the machine's load, to be pasted as it stands.
# Goal: Quillet within 1.03 times the same-widgets floor in CPU time and
# system calls, to the map and to drawn, and in memory. Exits 1 when a goal
# is missed, 2 when the system calls cannot be counted (no tracefs).
# Instructions, which a busy machine blurs even less, are counted by
# count.sh. A window manager (openbox) draws the frames, as on a desktop;
# --no-wm measures on the bare X server instead.
# Usage: bash bench/startup/run.sh [--no-wm] [ROUNDS]   (default 31)
set -euo pipefail
with_wm=1
if [ "${1:-}" = --no-wm ]; then
    with_wm=0
    shift
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" xvfb openbox
rounds=${1:-31}
# shellcheck source=report.sh
. "$top/bench/startup/report.sh"
counting=$(startup_counting)

# A window manager draws the frame, as on a desktop; the probe then sees the
# frame being mapped once the manager has taken the window in.
wm=openbox
[ "$with_wm" = 1 ] || wm=none
# shellcheck source=setup.sh
. "$top/bench/startup/setup.sh"
bench_setup "$wm" quillet bare_window same_widgets counting_probe

probe="$build/bench/counting_probe"
declare -A exe=([quillet]="$build/src/qt/quillet" [widgets]="$build/bench/same_widgets"
                [bare]="$build/bench/bare_window")
programs=(quillet widgets bare)
for program in "${programs[@]}"; do
    mkdir "$work/$program"
done
# Quillet reads its record file at every start; the first run creates it.
for _ in 1 2; do
    for program in "${programs[@]}"; do
        "$probe" "$work/$program" "${exe[$program]}" >/dev/null
    done
done
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((i = 0; i < rounds; i++)); do
    for program in "${programs[@]}"; do
        echo "$program $("$probe" "$work/$program" "${exe[$program]}")"
    done
done >"$work/runs"
startup_report "$work/runs" "quillet=Quillet widgets=same_widgets bare=bare_Qt" \
    "$([ "$with_wm" = 1 ] && echo "under openbox" || echo "without a window manager"); load average $load_before / $(cut -d' ' -f1-3 /proc/loadavg) before / after" \
    "$counting" 1
