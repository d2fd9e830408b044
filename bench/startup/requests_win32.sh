#!/usr/bin/env bash
# Where quillet.exe's start-up goes beyond the same-controls floor under
# Wine, request by request: both are started in turn (as run_win32.sh
# does, through counting_probe, up to everything drawn) against a
# wineserver that traces every request, and the requests of each start are
# counted by name. Prints a Markdown table of the mean per start of each
# request whose count differs, largest difference first. Further programs
# can be set beside them (NAME=PATH, a quillet.exe built otherwise, say, to
# measure what one change takes out); each is started in a folder of its
# own, so each reads its own record file.
# Usage: bash bench/startup/requests_win32.sh [--starts N] [NAME=PATH...]
#   (default 3 starts each)
set -euo pipefail
starts=3
if [ "${1:-}" = --starts ]; then
    starts=$2
    shift 2
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=win32_setup.sh
. "$top/bench/startup/win32_setup.sh"
win32_bench_setup openbox
declare -A exe=([quillet]="$work/bin/quillet.exe" [controls]="$work/bin/same_controls.exe")
programs=(quillet controls)
for extra in "$@"; do
    name=${extra%%=*}
    exe[$name]=$(realpath "${extra#*=}")
    programs+=("$name")
done
for program in "${programs[@]}"; do
    mkdir -p "$work/$program"
done
# One line a request and one a reply: "0024: name( ... )", "0024: name() = ...".
wineserver -f -d1 -p 2>"$work/requests.log" &
probe="$probe_build/bench/counting_probe"
run() { # program
    "$probe" "$work/$1" wine "${exe[$1]}" >/dev/null
}
# The first starts make the record file and Wine's desktop process.
for _ in 1 2; do
    for program in "${programs[@]}"; do
        run "$program"
    done
done
for ((i = 0; i < starts; i++)); do
    for program in "${programs[@]}"; do
        from=$(wc -l <"$work/requests.log")
        run "$program"
        tail -n +"$((from + 1))" "$work/requests.log" |
            sed -nE 's/^[0-9a-f]{4}: ([a-z_]+)\( .*/\1/p; s/^[0-9a-f]{4}: ([a-z_]+)\(\)$/\1/p' |
            sed "s/^/$program /"
    done
done >"$work/counted"
awk -v starts="$starts" -v names="${programs[*]}" '
{ n[$1, $2]++; seen[$2] = 1 }
END {
    k = split(names, p, " ")
    header = "| request |"
    rule = "|---|"
    for (i = 1; i <= k; i++) {
        header = header " " p[i] " |"
        rule = rule "---|"
    }
    for (i = 3; i <= k; i++) {
        header = header " " p[i] " - quillet |"
        rule = rule "---|"
    }
    printf "Requests per start (mean of %d) up to everything drawn, under openbox.\n\n", starts
    print header " quillet - controls |"
    print rule "---|"
    for (r in seen) {
        d = (n["quillet", r] - n["controls", r]) / starts
        moved = d != 0
        for (i = 3; i <= k; i++) {
            moved = moved || n[p[i], r] != n["quillet", r]
        }
        if (!moved) {
            continue
        }
        line = "| " r " |"
        for (i = 1; i <= k; i++) {
            line = line sprintf(" %.1f |", n[p[i], r] / starts)
        }
        for (i = 3; i <= k; i++) {
            line = line sprintf(" %+.1f |", (n[p[i], r] - n["quillet", r]) / starts)
        }
        printf "%g\t%s %+.1f |\n", (d < 0 ? -d : d), line, d | "sort -s -t\"\t\" -k1,1gr | cut -f2"
    }
    close("sort -s -t\"\t\" -k1,1gr | cut -f2")
    for (i = 1; i <= k; i++) {
        total = 0
        for (r in seen) {
            total += n[p[i], r]
        }
        printf "%s%s %.1f", (i == 1 ? "\nAll requests per start: " : ", "), p[i], total / starts
    }
    print ""
}' "$work/counted"
