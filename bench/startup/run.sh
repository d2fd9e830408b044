#!/usr/bin/env bash
# Start-up benchmark: the time from exec to the main window being mapped on a
# virtual X display, and the peak resident memory, for Quillet and for two
# floors with the same frame, menu bar and fonts: the bare Qt window
# (bare_window.cpp, nothing in it) and the same-widgets floor
# (same_widgets.cpp: the main window's widgets as src/forms describes them,
# plain, with no logic). The three are started in turn; the medians are
# compared, and printed as a Markdown table with the rounds and the
# machine's load, to be pasted as it stands. Goal: Quillet within 1.03
# times the same-widgets floor in time and memory. Exits 1 when a goal is
# missed. Instructions, which a busy machine does not blur, are counted by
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

# A window manager draws the frame, as on a desktop; the probe then sees the
# frame being mapped once the manager has taken the window in.
wm=openbox
[ "$with_wm" = 1 ] || wm=none
# shellcheck source=setup.sh
. "$top/bench/startup/setup.sh"
bench_setup "$wm" quillet bare_window same_widgets startup_probe

probe="$build/bench/startup_probe"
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
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() { # program column
    awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$work/runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for program in "${programs[@]}"; do
    echo "$program $(median "$program" 2) $(median "$program" 3)"
done >"$work/medians"
awk -v n="$rounds" -v wm="$with_wm" -v load="$load_before / $load_after" -v cores="$(nproc)" '
{ v[$1, 2] = $2; v[$1, 3] = $3 }
function row(label, c, format) {
    printf "| %s | " format " | " format " | " format " | %.3f | %.3f |\n", label, v["quillet", c],
        v["widgets", c], v["bare", c], v["quillet", c] / v["widgets", c], v["quillet", c] / v["bare", c]
}
END {
    printf "Median of %d rounds (Quillet, same-widgets floor, bare window in turn), %s; load average %s before / after, %d cores.\n\n",
        n, wm ? "under openbox" : "without a window manager", load, cores
    printf "| | Quillet | same widgets | bare Qt | / same widgets | / bare |\n"
    printf "|---|---|---|---|---|---|\n"
    row("exec to window mapped (ms)", 2, "%.1f")
    row("peak resident memory (KiB)", 3, "%d")
    print ""
    ok = (v["quillet", 2] / v["widgets", 2] <= 1.03 && v["quillet", 3] / v["widgets", 3] <= 1.03)
    print ok ? "goal met: within 1.03x the same-widgets floor in time and memory" \
             : "goal missed: over 1.03x the same-widgets floor in time or memory"
    exit ok ? 0 : 1
}' "$work/medians"
