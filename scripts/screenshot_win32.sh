#!/usr/bin/env bash
# Makes the README's picture of quillet.exe under Wine on a virtual X display:
# docs/windows-main-window.png, the main window with the help window beside it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_i386_architecture
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" imagemagick

build="$top/build/windows-release"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target quillet -j"$(nproc)"

work=$(mktemp -d)
pids=()
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# shellcheck source=../tests/e2e/display.sh
. "$top/tests/e2e/display.sh"
cleanup() {
    wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    display_stop
    rm -rf "$work"
}
trap cleanup EXIT

display_start "$work" 1000x600x24
wineboot --init >/dev/null 2>&1
sleep 1

# Sample entries, with the mask on so no real-looking password shows.
mkdir -p "$work/run"
printf 'TRUE\r\nWebmail|~|jdoe|~|correct horse|~|Work|~|Home|~|;\r\nBank|~|jane.doe|~|s3cr3t|~|Home|~|;\r\nLibrary|~|jd1984|~|books|~|School|~|;\r\n|~||~||~|;\r\n|~||~||~|;\r\n|~||~||~|;\r\n' \
    >"$work/run/Password.Txt"
(cd "$work/run" && exec wine "$build/src/win32/quillet.exe") &
pids+=($!)

wait_for() {
    local name=$1 id="" deadline=$((SECONDS + 20))
    while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] || sleep 0.2
    done
    [ -n "$id" ] || { echo "no window named $name" >&2; exit 1; }
    echo "$id"
}

main=$(wait_for Quillet)
xdotool windowmove "$main" 10 30
xdotool mousemove 990 590
sleep 0.5
xdotool windowactivate "$main"
xdotool key alt+h
sleep 0.3
xdotool key a
help=$(wait_for Help)
xdotool windowmove "$help" 480 280
sleep 1
mkdir -p "$top/docs"
import -window root -crop 980x590+0+0 +repage "$top/docs/windows-main-window.png"
echo "wrote docs/windows-main-window.png"
