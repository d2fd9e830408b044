# shellcheck shell=bash
# Sourced by the start-up benchmarks (with `top` set to the repository):
# bench_setup WM TARGET... builds the targets in the benchmarks' own Release
# build and starts a private Xvfb with the window manager WM (openbox, or
# none) in a temporary directory; both are cleaned up on exit. Sets `build`
# and `work`.
# shellcheck source=../../tests/e2e/display.sh disable=SC2154 # top: the caller's
. "$top/tests/e2e/display.sh"

bench_cleanup() {
    display_stop
    rm -rf "$work"
}

bench_setup() {
    local wm=$1
    shift
    build="$top/build/bench"
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
    work=$(mktemp -d)
    trap bench_cleanup EXIT
    display_start "$work" 1024x768x24 "$wm"
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
}
