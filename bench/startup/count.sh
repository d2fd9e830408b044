#!/usr/bin/env bash
# Start-up counted instead of timed, for a busy machine: Quillet, the
# same-widgets floor (same_widgets.cpp) and the bare Qt window each run once
# under valgrind's callgrind on a private Xvfb under openbox, until their
# window is drawn (quit_when_drawn.cpp); the count is
# split where the main window's map request leaves (the end of Qt's
# QXcbWindow::show), which is what run.sh's time waits for; the drawing
# follows it. The instructions executed are the same from run to run within
# a few thousandths. Then each runs under massif for the peak of its heap.
# Prints the three as a Markdown table, with the ratios against both
# floors; with --by-object also where Quillet's instructions beyond the
# same-widgets floor go, by library, up to the map.
# Goal: within 1.03 times the same-widgets floor to the map and to drawn;
# exits 1 when it is missed.
# Usage: bash bench/startup/count.sh [--by-object]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" xvfb openbox valgrind

# shellcheck source=setup.sh
. "$top/bench/startup/setup.sh"
bench_setup openbox quillet_drawn same_widgets_drawn bare_drawn

declare -A mapped drawn heap
for program in quillet same_widgets bare; do
    mkdir "$work/$program"
    exe="$build/bench/${program}_drawn"
    # Quillet reads its record file at every start; the first run creates it.
    (cd "$work/$program" && "$exe")
    (cd "$work/$program" && valgrind --tool=callgrind --dump-after='QXcbWindow::show()' \
        --callgrind-out-file="$work/$program.cg" "$exe" 2>"$work/$program.cg.log")
    mapped[$program]=$(awk '/^summary:/ { print $2 }' "$work/$program.cg.1")
    drawn[$program]=$(cat "$work/$program".cg* | awk '/^summary:/ { s += $2 } END { print s }')
    (cd "$work/$program" && valgrind --tool=massif --pages-as-heap=no \
        --massif-out-file="$work/$program.ms" "$exe" 2>"$work/$program.ms.log")
    heap[$program]=$(awk -F= '/^mem_heap_B=/ { h = $2 } /^mem_heap_extra_B=/ { t = h + $2; if (t > m) m = t } END { print m }' "$work/$program.ms")
done
awk -v qm="${mapped[quillet]}" -v wm="${mapped[same_widgets]}" -v bm="${mapped[bare]}" \
    -v qd="${drawn[quillet]}" -v wd="${drawn[same_widgets]}" -v bd="${drawn[bare]}" \
    -v qh="${heap[quillet]}" -v wh="${heap[same_widgets]}" -v bh="${heap[bare]}" 'BEGIN {
    printf "One run each under callgrind (instructions) and massif (heap).\n\n"
    printf "| | Quillet | same widgets | bare Qt | / same widgets | / bare |\n"
    printf "|---|---|---|---|---|---|\n"
    printf "| instructions, exec to map | %d | %d | %d | %.3f | %.3f |\n", qm, wm, bm, qm / wm, qm / bm
    printf "| instructions, exec to drawn | %d | %d | %d | %.3f | %.3f |\n", qd, wd, bd, qd / wd, qd / bd
    printf "| peak heap (KiB) | %d | %d | %d | %.3f | %.3f |\n", qh / 1024, wh / 1024, bh / 1024, qh / wh, qh / bh
    print ""
    ok = (qm / wm <= 1.03 && qd / wd <= 1.03)
    print ok ? "goal met: within 1.03x the same-widgets floor in instructions to the map and to drawn" \
             : "goal missed: over 1.03x the same-widgets floor in instructions to the map or to drawn"
    exit ok ? 0 : 1
}' || status=$?
if [ "${1:-}" = --by-object ]; then
    # The dump at the map holds each function's own cost; later dumps do
    # not split so, and are left out.
    for program in quillet same_widgets; do
        callgrind_annotate --inclusive=no --threshold=100 "$work/$program.cg.1" 2>/dev/null |
            perl -ne 'if (/^\s*([\d,]+) \(\s*[\d.]+%\)\s+.*\[(?:.*\/)?([^\/\]]+)\]\s*$/) {
                          ($v, $o) = ($1, $2); $v =~ s/,//g; $o =~ s/^\w+_drawn$/the-program/; $s{$o} += $v }
                      END { print "$_ $s{$_}\n" for keys %s }' >"$work/$program.objects"
    done
    echo "Quillet's instructions beyond the same-widgets floor up to the map, by object:"
    join -a1 -a2 -e0 -o 0,1.2,2.2 <(sort "$work/quillet.objects") <(sort "$work/same_widgets.objects") |
        awk '{ d = $2 - $3; if (d > 50000 || d < -50000) printf "%14d  %s\n", d, $1 }' | sort -rn
fi
exit "${status:-0}"
