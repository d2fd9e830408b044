#!/usr/bin/env bash
# Makes the README's pictures of the two windows on a virtual X display:
# docs/main-window.png and docs/help-window.png.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" imagemagick

cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUILLET_BUILD_BENCH=OFF >/dev/null
cmake --build "$top/build/release" --target quillet -j"$(nproc)"

work=$(mktemp -d)
pids=()
# shellcheck source=../tests/e2e/display.sh
. "$top/tests/e2e/display.sh"
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    display_stop
    rm -rf "$work"
}
trap cleanup EXIT

display_start "$work" 800x500x24

# Sample entries, with the mask on so no real-looking password shows.
printf 'TRUE\r\nWebmail|~|jdoe|~|correct horse|~|Work|~|Home|~|;\r\nBank|~|jane.doe|~|s3cr3t|~|Home|~|;\r\nLibrary|~|jd1984|~|books|~|School|~|;\r\n|~||~||~|;\r\n|~||~||~|;\r\n|~||~||~|;\r\n' \
    >"$work/Password.Txt"
(cd "$work" && exec "$top/build/release/src/qt/quillet") &
pids+=($!)

wait_for() {
    local name=$1 id="" deadline=$((SECONDS + 10))
    while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] || sleep 0.2
    done
    [ -n "$id" ] || { echo "no window named $name" >&2; exit 1; }
    echo "$id"
}

main=$(wait_for Quillet)
xdotool mousemove 5 5
sleep 0.5
mkdir -p "$top/docs"
import -window "$main" -frame "$top/docs/main-window.png"
xdotool key --window "$main" alt+h
sleep 0.3
xdotool key a
help=$(wait_for Help)
sleep 0.5
import -window "$help" -frame "$top/docs/help-window.png"
echo "wrote docs/main-window.png and docs/help-window.png"
