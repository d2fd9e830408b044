#!/usr/bin/env bash
# Start-up benchmark of quillet.exe under Wine: the time from exec to the
# main window being mapped on a virtual X display, and the peak resident
# memory, for quillet.exe and for a bare Win32 window with the same frame,
# menu bar and client size (bare_window_win32.cpp), both from the release
# build with the same toolchain, stripped as they ship. They are started
# alternately in one warm Wine prefix (booted, its wineserver kept running);
# the medians are compared. Goal: quillet.exe within 1.10 times the bare
# window in both. Exits 1 when a goal is missed.
# Usage: bash bench/startup/run_win32.sh [--no-wm] [PAIRS]   (default 31 pairs)
set -euo pipefail
with_wm=1
if [ "${1:-}" = --no-wm ]; then
    with_wm=0
    shift
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/packages.sh
. "$top/scripts/packages.sh"
ensure_i386_architecture
ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" xvfb openbox
pairs=${1:-31}

# The probe is a Linux program that watches the X display.
probe_build="$top/build/bench"
cmake -S "$top" -B "$probe_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$probe_build" -j"$(nproc)" --target startup_probe >/dev/null
build="$top/build/bench-windows"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLET_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillet bare_window_win32 >/dev/null

work=$(mktemp -d)
xvfb="" wm=""
export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/bin" "$work/quillet" "$work/bare" "$WINEPREFIX"
i686-w64-mingw32-strip --strip-all -o "$work/bin/quillet.exe" "$build/src/win32/quillet.exe"
i686-w64-mingw32-strip --strip-all -o "$work/bin/bare_window.exe" \
    "$build/bench/bare_window_win32.exe"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$fd" number
export DISPLAY=":$number"
if [ "$with_wm" = 1 ]; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi
# A warm prefix: made once, with its wineserver kept running between starts,
# as on a desktop where Windows is up before the program is started.
wineserver -p
wineboot --init >/dev/null 2>&1

probe="$probe_build/bench/startup_probe"
# Quillet reads its record file at every start; the first run creates it.
# The first runs also start Wine's desktop process for the display.
for _ in 1 2 3; do
    "$probe" "$work/quillet" wine "$work/bin/quillet.exe" >/dev/null
    "$probe" "$work/bare" wine "$work/bin/bare_window.exe" >/dev/null
done
for ((i = 0; i < pairs; i++)); do
    echo "quillet $("$probe" "$work/quillet" wine "$work/bin/quillet.exe")"
    echo "bare $("$probe" "$work/bare" wine "$work/bin/bare_window.exe")"
done >"$work/runs"

median() { # program column
    awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$work/runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
qt=$(median quillet 2) bt=$(median bare 2) qm=$(median quillet 3) bm=$(median bare 3)
qs=$(stat -c %s "$work/bin/quillet.exe") bs=$(stat -c %s "$work/bin/bare_window.exe")
awk -v qt="$qt" -v bt="$bt" -v qm="$qm" -v bm="$bm" -v qs="$qs" -v bs="$bs" -v n="$pairs" \
    -v wm="$with_wm" 'BEGIN {
    printf "median of %d alternating runs each under Wine, %s\n", n,
        wm ? "under openbox" : "without a window manager"
    printf "%-28s %12s %12s %8s\n", "", "quillet.exe", "bare window", "ratio"
    printf "%-28s %12.1f %12.1f %8.3f\n", "exec to window mapped (ms)", qt, bt, qt / bt
    printf "%-28s %12d %12d %8.3f\n", "peak resident memory (KiB)", qm, bm, qm / bm
    printf "%-28s %12d %12d %8.3f\n", "executable, stripped (bytes)", qs, bs, qs / bs
    ok = (qt / bt <= 1.10 && qm / bm <= 1.10)
    print ok ? "goal met: within 1.10x in time and memory" : "goal missed: over 1.10x"
    exit ok ? 0 : 1
}'
