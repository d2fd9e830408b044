#!/usr/bin/env bash
# The in-place storm: one copy rewrites the record file in place without end
# (bench/kill_storm/save_loop.cpp in-place: a folder that refuses new files,
# the long content A and the short B in turn) and is ended at a random
# instant, by kill -9 or by SIGTERM. After each round it counts a torn file
# (neither A nor B whole), a torn file that a load takes without a word,
# a file that is B followed by what is left of A (old bytes after the
# new content), and a whole file that a load refuses. Passes: a disk folder
# (QUILLET_STORM_DISK, default /work/tmp) and a tmpfs folder.
#
#   bash bench/kill_storm/run_in_place.sh [rounds per pass, default 400] [build dir]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-400}
build=$(cd "${2:-$top/build/test}" && pwd)
loop="$build/bench/save_loop"
[ -x "$loop" ] || { echo "build $loop first (the test command's plain build)" >&2; exit 1; }

disk_base=${QUILLET_STORM_DISK:-/work/tmp}
tmpfs_base=${QUILLET_STORM_TMPFS:-/dev/shm}
mkdir -p "$disk_base"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two contents, as the copy writes them.
printf 'FALSE\r\nA|~|%s|~||~|;\r\n' "$(head -c 65536 /dev/zero | tr '\0' A)" >"$work/A"
printf 'FALSE\r\nB|~|%s|~||~|;\r\n' "$(head -c 16384 /dev/zero | tr '\0' B)" >"$work/B"

printf '| folder | signal | rounds | torn files | torn, loaded without a word | B with old bytes of A after it | whole, refused by the load |\n'
printf '|---|---|---|---|---|---|---|\n'
for place in disk tmpfs; do
    if [ "$place" = disk ]; then base=$disk_base; else base=$tmpfs_base; fi
    for signal in KILL TERM; do
        dir=$(mktemp -d "$base/quillet-storm.XXXXXX")
        state="$dir.state"
        cp "$work/A" "$dir/Password.Txt"
        torn=0 silent=0 leftover=0 refused=0
        for ((round = 0; round < rounds; round++)); do
            (cd "$dir" && XDG_STATE_HOME="$state" exec "$loop" in-place) &
            pid=$!
            sleep "0.0$(printf '%02d' $((RANDOM % 40)))"
            kill "-$signal" "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            loads=0
            (cd "$dir" && XDG_STATE_HOME="$state" "$loop" check) || loads=1
            if cmp -s "$dir/Password.Txt" "$work/A" || cmp -s "$dir/Password.Txt" "$work/B"; then
                [ "$loads" -eq 0 ] || refused=$((refused + 1))
            else
                torn=$((torn + 1))
                [ "$loads" -ne 0 ] || silent=$((silent + 1))
                if cmp -s -n "$(stat -c %s "$work/B")" "$dir/Password.Txt" "$work/B"; then
                    leftover=$((leftover + 1))
                fi
            fi
            cp "$work/A" "$dir/Password.Txt"
            rm -rf "$state"
        done
        fstype=$(stat -f -c %T "$dir")
        rm -rf "$dir" "$state"
        printf '| %s (%s) | %s | %d | %d | %d | %d | %d |\n' "$place" "$fstype" "$signal" \
            "$rounds" "$torn" "$silent" "$leftover" "$refused"
    done
done
