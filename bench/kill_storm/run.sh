#!/usr/bin/env bash
# The kill storm: two copies save the record file in one directory without
# end (bench/kill_storm/save_loop.cpp, with Quillet's signal ends) and are
# ended together at a random instant, by kill -9 or by SIGTERM. After each
# round it counts a torn file (neither copy's whole content) and the
# temporary files left; after a kill -9 it then runs what a start of Quillet
# runs and counts what is still left. Passes: an ext4 (or other disk) folder
# and a tmpfs folder, each with nameless temporary files and with named ones
# (as on a file system without O_TMPFILE).
#
#   bash bench/kill_storm/run.sh [rounds per pass, default 400] [build dir]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-400}
build=${2:-$top/build/test}
loop="$build/bench/save_loop"
[ -x "$loop" ] || { echo "cannot measure: build $loop first (the test command's plain build)" >&2; exit 2; }

disk_base=${QUILLET_STORM_DISK:-/var/tmp}
tmpfs_base=${QUILLET_STORM_TMPFS:-/dev/shm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two contents, as the copies write them.
reference() {
    local dir="$work/ref$1"
    mkdir -p "$dir"
    (cd "$dir" && exec "$loop" save "$1") &
    local pid=$!
    sleep 0.2
    kill -TERM "$pid"
    wait "$pid" || true
    cp "$dir/Password.Txt" "$work/$1"
}
reference A
reference B

leftovers() {
    find "$1" -maxdepth 1 -name '.Password.Txt.*.tmp' | wc -l
}

printf '| folder | temporaries | signal | rounds | torn files | left after the end | left after the next start |\n'
printf '|---|---|---|---|---|---|---|\n'
for place in disk tmpfs; do
    if [ "$place" = disk ]; then base=$disk_base; else base=$tmpfs_base; fi
    for mode in nameless named; do
        for signal in KILL TERM; do
            dir=$(mktemp -d "$base/quillet-storm.XXXXXX")
            cp "$work/A" "$dir/Password.Txt"
            torn=0 left=0 after_start=0
            for ((round = 0; round < rounds; round++)); do
                extra=()
                [ "$mode" = named ] && extra=(named)
                (cd "$dir" && exec "$loop" save A "${extra[@]}") &
                first=$!
                (cd "$dir" && exec "$loop" save B "${extra[@]}") &
                second=$!
                sleep "0.0$(printf '%02d' $((RANDOM % 40)))"
                kill "-$signal" "$first" "$second" 2>/dev/null || true
                wait "$first" "$second" 2>/dev/null || true
                if ! cmp -s "$dir/Password.Txt" "$work/A" && ! cmp -s "$dir/Password.Txt" "$work/B"; then
                    torn=$((torn + 1))
                    cp "$work/A" "$dir/Password.Txt"
                fi
                n=$(leftovers "$dir")
                left=$((left + n))
                if [ "$n" -gt 0 ]; then
                    (cd "$dir" && "$loop" start)
                    m=$(leftovers "$dir")
                    after_start=$((after_start + m))
                    find "$dir" -maxdepth 1 -name '.Password.Txt.*.tmp' -delete
                fi
            done
            fstype=$(df --output=fstype "$dir" | tail -n 1)
            rm -rf "$dir"
            printf '| %s (%s) | %s | %s | %d | %d | %d | %d |\n' "$place" "$fstype" "$mode" \
                "$signal" "$rounds" "$torn" "$left" "$after_start"
        done
    done
done
