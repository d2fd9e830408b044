# shellcheck shell=bash
# Sourced by the start-up benchmarks of quillet.exe under Wine (with `top`
# set to the repository). win32_bench_setup WM builds counting_probe (a
# Linux program) and the three executables, strips them as they ship into
# $work/bin (quillet.exe, same_controls.exe, bare_window.exe), starts a
# private Xvfb with the window manager WM (openbox, or none) and makes a
# warm Wine prefix; all of it is cleaned up on exit. Sets `work` and
# `probe_build`. The wineserver is left to the caller: `wineserver -p` for a
# plain one, or one started with its request trace.
# shellcheck source=../../scripts/packages.sh disable=SC2154 # top: the caller's
. "$top/scripts/packages.sh"
# shellcheck source=../../tests/e2e/display.sh
. "$top/tests/e2e/display.sh"

win32_bench_cleanup() {
    wineserver -k 2>/dev/null || true
    display_stop
    rm -rf "$work"
}

win32_bench_setup() {
    local wm=$1 build
    ensure_i386_architecture
    ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" xvfb openbox
    probe_build="$top/build/bench"
    cmake -S "$top" -B "$probe_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$probe_build" -j4 --target counting_probe >/dev/null
    build="$top/build/bench-windows"
    cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/i686-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLET_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" -j4 --target quillet bare_window_win32 same_controls_win32 >/dev/null

    work=$(mktemp -d)
    trap win32_bench_cleanup EXIT
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir -p "$work/home" "$work/bin" "$work/quillet" "$work/controls" "$work/bare" "$WINEPREFIX"
    i686-w64-mingw32-strip --strip-all -o "$work/bin/quillet.exe" "$build/src/win32/quillet.exe"
    i686-w64-mingw32-strip --strip-all -o "$work/bin/bare_window.exe" \
        "$build/bench/bare_window_win32.exe"
    i686-w64-mingw32-strip --strip-all -o "$work/bin/same_controls.exe" \
        "$build/bench/same_controls_win32.exe"
    display_start "$work" 1024x768x24 "$wm"
    # Made once, as on a desktop where Windows is up before the program is
    # started; wineboot's own server ends when the boot is done.
    wineboot --init >/dev/null 2>&1
    wineserver -w
}
