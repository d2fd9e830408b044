#!/usr/bin/env bash
# Start-up counted instead of timed, for a busy machine: Quillet and the bare
# Qt window each run once under valgrind's callgrind on a private Xvfb under
# openbox, until their window is drawn (quit_when_drawn.cpp); the count is
# split where the main window's map request leaves (the end of Qt's
# QXcbWindow::show), which is what run.sh's time waits for; the drawing
# follows it. The instructions executed are the same from run to run within
# a few thousandths. Then each runs under massif for the peak of its heap.
# Prints both, with the ratios, and with --by-object where Quillet's extra
# instructions up to the map go, by library.
# Usage: bash bench/startup/count.sh [--by-object]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" xvfb openbox valgrind

# shellcheck source=setup.sh
. "$top/bench/startup/setup.sh"
bench_setup openbox quillet_drawn bare_drawn

declare -A mapped drawn heap
for program in quillet bare; do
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
awk -v qm="${mapped[quillet]}" -v bm="${mapped[bare]}" -v qd="${drawn[quillet]}" \
    -v bd="${drawn[bare]}" -v qh="${heap[quillet]}" -v bh="${heap[bare]}" 'BEGIN {
    printf "%-32s %14s %14s %8s\n", "", "Quillet", "bare Qt", "ratio"
    printf "%-32s %14d %14d %8.3f\n", "instructions, exec to map", qm, bm, qm / bm
    printf "%-32s %14d %14d %8.3f\n", "instructions, exec to drawn", qd, bd, qd / bd
    printf "%-32s %14d %14d %8.3f\n", "peak heap (KiB)", qh / 1024, bh / 1024, qh / bh
}'
if [ "${1:-}" = --by-object ]; then
    for program in quillet bare; do
        callgrind_annotate --inclusive=no --threshold=100 "$work/$program.cg.1" 2>/dev/null |
            perl -ne 'if (/^\s*([\d,]+) \(\s*[\d.]+%\)\s+.*\[(?:.*\/)?([^\/\]]+)\]\s*$/) {
                          ($v, $o) = ($1, $2); $v =~ s/,//g; $o =~ s/^\w+_drawn$/the-program/; $s{$o} += $v }
                      END { print "$_ $s{$_}\n" for keys %s }' >"$work/$program.objects"
    done
    echo "extra instructions up to the map, by object (Quillet - bare):"
    join -a1 -a2 -e0 -o 0,1.2,2.2 <(sort "$work/quillet.objects") <(sort "$work/bare.objects") |
        awk '{ d = $2 - $3; if (d > 100000 || d < -100000) printf "%14d  %s\n", d, $1 }' | sort -rn
fi
