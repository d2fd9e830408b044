#!/usr/bin/env bash
# The kill storm of run.sh for the Windows build under Wine: two copies of
# save_loop.exe (save_loop_win32.cpp, built here with the Win32 file layer)
# save the record file in one directory without end and are ended together
# at a random instant once both are saving: by kill -9 of their processes
# (as TerminateProcess or End task ends them) or by `wineserver -k` (Wine
# itself ending). After each round it counts torn files and temporary files
# left, then runs what a start of quillet.exe runs and counts what is still
# left.
#
#   bash bench/kill_storm/run_win32.sh [rounds per pass, default 100]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-100}

work=$(mktemp -d /var/tmp/quillet-wine-storm.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$HOME"

exe="$work/save_loop.exe"
# The file layer as the Windows build has it: every source of the room but
# the POSIX ones.
platform=()
for source in "$top"/src/platform/*.cpp; do
    [[ $source == *_posix.cpp ]] || platform+=("$source")
done
if ! i686-w64-mingw32-g++-posix -std=c++20 -O2 -static -DNOMINMAX -D_WIN32_WINNT=0x0501 \
    -I"$top/src" -o "$exe" "$top/bench/kill_storm/save_loop_win32.cpp" "${platform[@]}" \
    -ladvapi32 ||
    ! wineboot -i >/dev/null 2>&1; then
    echo "cannot measure: save_loop.exe could not be built, or Wine not started" >&2
    exit 2
fi
wineserver -p 2>/dev/null || true

# The Unix processes of the copies that save: Wine runs the program in a
# process of its own, not in the one that `wine` started.
savers() {
    pgrep -f "^$exe save [AB]\$" || true
}

# The two contents, as the copies write them.
for letter in A B; do
    mkdir -p "$work/ref$letter"
    (cd "$work/ref$letter" && exec wine "$exe" save "$letter") &
    pid=$!
    while [ ! -e "$work/ref$letter/ready.$letter" ]; do sleep 0.05; done
    # shellcheck disable=SC2046
    kill -9 $(savers)
    wait "$pid" 2>/dev/null || true
    sleep 0.2
    cp "$work/ref$letter/Password.Txt" "$work/$letter"
done

leftovers() {
    find "$1" -maxdepth 1 -iname '.Password.Txt.*.tmp' | wc -l
}

printf '| folder | end | rounds | torn files | left after the end | left after the next start |\n'
printf '|---|---|---|---|---|---|\n'
for way in kill wineserver; do
    dir=$(mktemp -d "$work/storm.XXXXXX")
    cp "$work/A" "$dir/Password.Txt"
    torn=0 left=0 after_start=0
    for ((round = 0; round < rounds; round++)); do
        rm -f "$dir"/ready.*
        (cd "$dir" && exec wine "$exe" save A) &
        first=$!
        (cd "$dir" && exec wine "$exe" save B) &
        second=$!
        while [ ! -e "$dir/ready.A" ] || [ ! -e "$dir/ready.B" ]; do sleep 0.02; done
        sleep "0.0$(printf '%02d' $((RANDOM % 40)))"
        if [ "$way" = kill ]; then
            # shellcheck disable=SC2046
            kill -9 $(savers) 2>/dev/null || true
        else
            wineserver -k
        fi
        wait "$first" "$second" 2>/dev/null || true
        if [ "$way" = wineserver ]; then
            wineserver -w
            wineserver -p 2>/dev/null || true
        else
            # Wine closes the handles of a killed process, and deletes what
            # is marked for deletion then, a moment after the process ends.
            sleep 0.1
        fi
        if ! cmp -s "$dir/Password.Txt" "$work/A" && ! cmp -s "$dir/Password.Txt" "$work/B"; then
            torn=$((torn + 1))
            cp "$work/A" "$dir/Password.Txt"
        fi
        n=$(leftovers "$dir")
        left=$((left + n))
        if [ "$n" -gt 0 ]; then
            (cd "$dir" && wine "$exe" start)
            m=$(leftovers "$dir")
            after_start=$((after_start + m))
            find "$dir" -maxdepth 1 -iname '.Password.Txt.*.tmp' -delete
        fi
    done
    rm -rf "$dir"
    fstype=$(df --output=fstype "$work" | tail -n 1)
    printf '| %s | %s | %d | %d | %d | %d |\n' "$fstype" "$way" "$rounds" \
        "$torn" "$left" "$after_start"
done
