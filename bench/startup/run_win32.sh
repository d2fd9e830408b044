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
# Usage: bash bench/startup/run_win32.sh [--no-wm] [ROUNDS]   (default 31)
set -euo pipefail
with_wm=1
if [ "${1:-}" = --no-wm ]; then
    with_wm=0
    shift
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=win32_setup.sh
. "$top/bench/startup/win32_setup.sh"
rounds=${1:-31}
# The system calls are counted on the kernel's raw_syscalls tracepoint,
# whose number tracefs gives; without it there is no count to compare.
counting=1
if [ ! -r /sys/kernel/tracing/events/raw_syscalls/sys_enter/id ] &&
    [ ! -r /sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id ]; then
    counting=0
    echo "cannot count system calls: no tracefs at /sys/kernel/tracing" \
        "(as root: mount -t tracefs tracefs /sys/kernel/tracing); CPU and times only" >&2
fi
win32_bench_setup "$([ "$with_wm" = 1 ] && echo openbox || echo none)"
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

median() { # program column
    awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$work/runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Columns: 2 map ms, 3 drawn ms, 4 CPU to map, 5 CPU to drawn, 6 calls to
# map, 7 calls to drawn, 8 peak KiB.
{
    for program in "${programs[@]}"; do
        printf '%s' "$program"
        for column in 2 3 4 5 6 7 8; do
            printf ' %s' "$(median "$program" "$column")"
        done
        printf ' %s\n' "$(stat -c %s "$work/bin/${exe[$program]}")"
    done
} >"$work/medians"
load_before=$load
load=$(cut -d' ' -f1-3 /proc/loadavg)
awk -v n="$rounds" -v wm="$with_wm" -v counting="$counting" -v cores="$(nproc)" \
    -v load="$load_before / $load" '
{ for (c = 2; c <= 9; c++) v[$1, c] = $c }
function figure(x, format) {
    return x < 0 ? "n/a" : sprintf(format, x)
}
function row(label, c, format) {
    printf "| %s | %s | %s | %s | %s | %s |\n", label, figure(v["quillet", c], format),
        figure(v["controls", c], format), figure(v["bare", c], format), ratio(c, "controls"),
        ratio(c, "bare")
}
function ratio(c, floor) {
    return (v[floor, c] > 0 && v["quillet", c] >= 0) ? sprintf("%.3f", v["quillet", c] / v[floor, c]) : "n/a"
}
END {
    printf "Median of %d rounds (quillet.exe, same-controls floor, bare window in turn) under Wine, %s; load average %s before / after, %d cores.\n\n",
        n, wm ? "under openbox" : "without a window manager", load, cores
    printf "| | quillet.exe | same controls | bare window | / same controls | / bare |\n"
    printf "|---|---|---|---|---|---|\n"
    row("exec to window mapped (ms)", 2, "%.1f")
    row("exec to all drawn (ms)", 3, "%.1f")
    row("CPU to mapped (ms)", 4, "%.1f")
    row("CPU to all drawn (ms)", 5, "%.1f")
    row("system calls to mapped", 6, "%d")
    row("system calls to all drawn", 7, "%d")
    row("peak resident memory (KiB)", 8, "%d")
    row("executable, stripped (bytes)", 9, "%d")
    print ""
    ok = 1
    uncounted = !counting
    for (c = 4; c <= 7; c++) {
        if (v["controls", c] <= 0 || v["quillet", c] < 0) {
            uncounted = 1
        } else if (v["quillet", c] / v["controls", c] > 1.03) {
            ok = 0
        }
    }
    if (uncounted) {
        # Half a measurement judges nothing: the CPU alone is told, not judged.
        print "not counted: system calls need tracefs and perf events on the raw_syscalls tracepoint; goal not judged" \
            (ok ? "" : " (CPU over 1.03x the same-controls floor)")
        exit 2
    }
    if (!ok) {
        print "goal missed: over 1.03x the same-controls floor in CPU or system calls"
        exit 1
    }
    print "goal met: within 1.03x the same-controls floor in CPU and system calls"
}' "$work/medians"
