#!/usr/bin/env bash
# Start-up benchmark: the time from exec to the main window being mapped on a
# virtual X display (Xvfb, no window manager), and the peak resident memory,
# for Quillet and for a bare Qt window with the same frame and menu bar.
# The two are started alternately; the medians are compared. Goal: Quillet
# within 1.05 times the bare window in both. Exits 1 when a goal is missed.
# A window manager (openbox) draws the frames, as on a desktop; --no-wm
# measures on the bare X server instead.
# Usage: bash bench/startup/run.sh [--no-wm] [PAIRS]   (default 31 pairs)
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
pairs=${1:-31}

# A window manager draws the frame, as on a desktop; the probe then sees the
# frame being mapped once the manager has taken the window in.
wm=openbox
[ "$with_wm" = 1 ] || wm=none
# shellcheck source=setup.sh
. "$top/bench/startup/setup.sh"
bench_setup "$wm" quillet bare_window startup_probe

probe="$build/bench/startup_probe"
quillet="$build/src/qt/quillet"
bare="$build/bench/bare_window"
mkdir "$work/quillet" "$work/bare"
# Quillet reads its record file at every start; the first run creates it.
for _ in 1 2; do
    "$probe" "$work/quillet" "$quillet" >/dev/null
    "$probe" "$work/bare" "$bare" >/dev/null
done
for ((i = 0; i < pairs; i++)); do
    echo "quillet $("$probe" "$work/quillet" "$quillet")"
    echo "bare $("$probe" "$work/bare" "$bare")"
done >"$work/runs"

median() { # program column
    awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$work/runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
qt=$(median quillet 2) bt=$(median bare 2) qm=$(median quillet 3) bm=$(median bare 3)
awk -v qt="$qt" -v bt="$bt" -v qm="$qm" -v bm="$bm" -v n="$pairs" -v wm="$with_wm" 'BEGIN {
    printf "median of %d alternating runs each, %s\n", n, wm ? "under openbox" : "without a window manager"
    printf "%-28s %10s %10s %8s\n", "", "Quillet", "bare Qt", "ratio"
    printf "%-28s %10.1f %10.1f %8.3f\n", "exec to window mapped (ms)", qt, bt, qt / bt
    printf "%-28s %10d %10d %8.3f\n", "peak resident memory (KiB)", qm, bm, qm / bm
    ok = (qt / bt <= 1.05 && qm / bm <= 1.05)
    print ok ? "goal met: within 1.05x in time and memory" : "goal missed: over 1.05x"
    exit ok ? 0 : 1
}'
