#!/usr/bin/env bash
# Long-text benchmark, on a virtual X display under openbox: the processor
# time that Quillet takes while nothing happens with a long text in the
# focused field (loaded from the record file), given the focus by the
# window's start and again by a click into it from another field (with the
# processor time the click itself takes, and then one character typed
# there), and how long the window takes
# to answer after a paste of more than a field holds (cut at the 16 MiB
# bound): the time from Ctrl+V to the answer of File > Save sent right
# behind it (the file written, or the error box for content over the
# bound), then the idle time once that box is closed. It prints the table
# that bench/README.md shows; it exits 2 when it cannot measure (no build,
# a tool or the display missing).
# Usage: bash bench/long_text/run.sh [path to quillet or quillet.exe]
# (default: a Release build). For quillet.exe, run under Wine in a prefix of
# its own, the cases of the loaded texts alone.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
quillet=${1:-}
if [[ $quillet == *.exe ]]; then
    export QUILLET_E2E_BUILD=win32
    wine_template=$(mktemp -d "${TMPDIR:-/tmp}/quillet-bench-wine.XXXXXX")
    bash "$top/tests/e2e/wine_prefix.sh" "$wine_template/prefix" >/dev/null
    export QUILLET_E2E_WINE_TEMPLATE=$wine_template/prefix
fi
if [[ -z $quillet ]]; then
    # shellcheck source=../../scripts/packages.sh
    . "$top/scripts/packages.sh"
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build="$top/build/bench"
    if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
        cmake --build "$build" -j6 --target quillet >/dev/null; }; then
        echo "cannot measure: the Release build failed" >&2
        exit 2
    fi
    quillet="$build/src/qt/quillet"
fi
[ -x "$quillet" ] || { echo "cannot measure: no program at $quillet" >&2; exit 2; }
quillet=$(realpath "$quillet")
# shellcheck source=../../tests/e2e/lib.sh
. "$top/tests/e2e/lib.sh"
# Until the display is up, a failure means that nothing could be measured.
e2e_fail=$(declare -f fail)
fail() {
    echo "cannot measure: $*" >&2
    exit 2
}
require_tools
e2e_init "$quillet" ""
# The run has its own copy of the prefix now.
[[ -z ${wine_template:-} ]] || rm -rf "$wine_template"
file=$WORK_DIR/Password.Txt
ticks=$(getconf CLK_TCK)

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$QUILLET_PID/stat"
}

# Per cent of one core over `seconds`, after `settle` seconds of quiet.
idle_cpu() {
    local settle=$1 seconds=$2
    sleep "$settle"
    local before after
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    awk -v t=$((after - before)) -v s="$seconds" -v hz="$ticks" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# A record file whose first service is `length` bytes long.
write_long_file() {
    {
        printf 'FALSE\r\n'
        head -c "$1" /dev/zero | tr '\0' a
        printf '|~|me|~|pw|~|;\r\n'
        printf '|~||~||~|;\r\n%.0s' 1 2 3 4 5
    } >"$file"
}

close_main_window() {
    activate "$MAIN_WINDOW"
    keys alt+F4
}

answered() {
    require_running
    [[ $(stat -c %s "$file") -gt 1000000 ]] || find_window Quillet DIALOG
}

start_display
eval "$e2e_fail"
row() {
    printf '| %s | %s |\n' "$1" "$2"
}
echo "$(basename "$quillet"), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| case | result |"
echo "|---|---|"
# Service1's centre in its client coordinates, from its row of the window's
# description (left 24, top 56, 121 x 21).
readonly SERVICE1=(84 66)

# Processor seconds from now until a second passes without any.
seconds_until_quiet() {
    local start last now
    start=$(cpu_ticks)
    last=$start
    while sleep 1; do
        now=$(cpu_ticks)
        ((now != last)) || break
        last=$now
    done
    awk -v t=$((last - start)) -v hz="$ticks" 'BEGIN { printf "%.1f", t / hz }'
}

for length in 1000 1048576 16000000; do
    write_long_file "$length"
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    # Service1 has the focus; the start's own repaints settle first.
    row "$length characters: idle, the field focused at start" "$(idle_cpu 15 10) % of a core"
    # The focus goes to Name1, then comes back by a click.
    keys Tab
    sleep 10
    click_at "${SERVICE1[@]}"
    row "$length characters: the click into it" "$(seconds_until_quiet) s of a core"
    row "$length characters: idle after the click, pointer on it" "$(idle_cpu 5 10) % of a core"
    # An edit lays the whole text out again and repaints it.
    keys x
    row "$length characters: one character typed there" "$(seconds_until_quiet) s of a core"
    close_main_window
    expect_exit_code 0
done
win32_build && exit 0

rm -f "$file"
start_quillet
wait_main_window
activate "$MAIN_WINDOW"
head -c $((20 * 1024 * 1024)) /dev/zero | tr '\0' b >"$E2E_ROOT/paste.txt"
x xclip -selection clipboard -i "$E2E_ROOT/paste.txt"
started=$(now_us)
keys ctrl+v alt+f s
deadline=$((started + 300 * 1000000))
until answered; do
    (($(now_us) < deadline)) || fail "no answer to File > Save within 300 s of the paste"
    sleep 0.05
done
row "20 MiB paste, then File > Save answered" "$((($(now_us) - started) / 1000)) ms"
if find_window Quillet DIALOG; then
    dismiss_error_box "$FOUND_WINDOW"
fi
row "idle after the paste" "$(idle_cpu 10 10) % of a core"
close_main_window
expect_exit_code 0
