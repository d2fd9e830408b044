# shellcheck shell=bash
# Sourced by run.sh: a private X display with a window manager, Quillet in
# a fresh working directory, and the waits, keys and reads that drive it as
# a person would. Every wait has a deadline, so a hung program fails its
# case instead of hanging the run.

# How long any single wait may take. Generous, because ctest -j runs many
# displays at once on busy machines; a passing wait returns at once anyway.
readonly WAIT_SECONDS=20
# Which build is under test, and where: "linux" (the Qt program on X),
# "wayland" (the Qt program on sway, a Wayland compositor) or "win32"
# (quillet.exe under Wine). CTest sets it; a case that cannot hold for one
# says so with skip_on_win32 or skip_on_wayland.
readonly E2E_BUILD=${QUILLET_E2E_BUILD:-linux}
# The designed client area below the menu bar.
readonly CLIENT_WIDTH=534
readonly CLIENT_HEIGHT=279

# shellcheck source=display.sh
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
# shellcheck source=wayland.sh
. "$(dirname "${BASH_SOURCE[0]}")/wayland.sh"
# shellcheck source=input.sh
. "$(dirname "${BASH_SOURCE[0]}")/input.sh"
# shellcheck source=windows.sh
. "$(dirname "${BASH_SOURCE[0]}")/windows.sh"
# shellcheck source=contents.sh
. "$(dirname "${BASH_SOURCE[0]}")/contents.sh"

E2E_ROOT=""
WORK_DIR=""
FAILURE_DIR=""
QUILLET=""
XVFB_PID=""
OPENBOX_PID=""
WESTON_PID=""
QUILLET_PID=""
MOUNTED_DIR=""
MAIN_WINDOW=""
MENU_BAR_HEIGHT=""
FOUND_WINDOW=""
CLIPBOARD=""
COPIED=""

log() {
    echo "e2e: $*" >&2
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

win32_build() {
    [[ $E2E_BUILD == win32 ]]
}

skip_on_win32() {
    ! win32_build || skip "not for quillet.exe under Wine: $*"
}

wayland_session() {
    [[ $E2E_BUILD == wayland ]]
}

skip_on_wayland() {
    ! wayland_session || skip "not on Wayland: $*"
}

# The major version of the Wine that runs quillet.exe ("10" for 10.0).
# Wine 10 aborts as it starts whenever TMPDIR is set.
wine_major_version() {
    env -u TMPDIR wine --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p'
}

# --- set-up and clean-up ---------------------------------------------------

require_tools() {
    local missing=()
    local tool
    local tools=(Xvfb openbox xdotool xclip xprop xwininfo timeout)
    win32_build && tools+=(wine wineserver)
    wayland_session && tools=(timeout)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if ((${#missing[@]} > 0)); then
        fail "missing tools: ${missing[*]} (Debian: xvfb openbox xdotool xclip x11-utils)"
    fi
}

# Arguments: the program under test, and where to leave a screenshot when a
# case fails.
e2e_init() {
    QUILLET=$1
    FAILURE_DIR=$2
    [[ -x $QUILLET ]] || fail "not an executable: $QUILLET"
    private_places
    if win32_build; then
        make_wine_prefix
    fi
}

# A fresh working directory, home and runtime directory, removed again at
# the end.
private_places() {
    E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e.XXXXXX")
    WORK_DIR=$E2E_ROOT/work
    mkdir -p "$WORK_DIR" "$E2E_ROOT/home" "$E2E_ROOT/runtime"
    chmod 0700 "$E2E_ROOT/runtime"
    trap cleanup EXIT
    # Nothing of the caller's desktop may leak in: no other display, no
    # personal openbox or Qt settings.
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
    export HOME=$E2E_ROOT/home
    export XDG_RUNTIME_DIR=$E2E_ROOT/runtime
    export XDG_CONFIG_HOME=$HOME/.config
    export XDG_CACHE_HOME=$HOME/.cache
}

# Each case has a Wine prefix of its own, so that its wineserver and the
# desktop process that serves the clipboard belong to its own display. It
# is a copy of the prefix that the fixture made once: hard links for the
# files Wine only reads, real copies of the registry, which it rewrites.
WINE_PREFIX=""
make_wine_prefix() {
    local template=${QUILLET_E2E_WINE_TEMPLATE:-}
    [[ -n $template && -f $template/system.reg ]] ||
        fail "no Wine prefix to copy (QUILLET_E2E_WINE_TEMPLATE: '$template')"
    WINE_PREFIX=$E2E_ROOT/wine
    cp -al "$template" "$WINE_PREFIX" 2>/dev/null || cp -a "$template" "$WINE_PREFIX"
    local registry
    for registry in "$WINE_PREFIX"/*.reg; do
        cp --remove-destination "$template/${registry##*/}" "$registry"
    done
}

# Sends SIGTERM, then SIGKILL to a child that ignores it.
stop_child() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        process_gone "$pid" && break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

save_diagnostics() {
    log "program stderr:"
    sed 's/^/    /' "$E2E_ROOT/quillet.err" >&2 2>/dev/null || true
    if wayland_session && [[ -n $SWAYSOCK ]]; then
        sway_windows
        log "sway holds (id, focused, left, top, width, height, title):"
        sed 's/^/    /' <<<"$SWAY_LIST" >&2
    fi
    local compositor
    for compositor in kwin sway press; do
        if [[ -s $E2E_ROOT/$compositor.log ]]; then
            log "$compositor's log (end):"
            tail -n 30 "$E2E_ROOT/$compositor.log" | sed 's/^/    /' >&2
        fi
    done
    if [[ -n ${DISPLAY:-} ]]; then
        log "visible windows:"
        local window
        for window in $(timeout 5 xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "    $window $(timeout 5 xdotool getwindowname "$window" 2>/dev/null)" >&2
        done
        if [[ -n $FAILURE_DIR ]] && command -v import >/dev/null 2>&1; then
            mkdir -p "$FAILURE_DIR"
            local shot
            shot=$FAILURE_DIR/${CASE_NAME:-e2e}.png
            if timeout 10 import -window root "$shot" 2>/dev/null; then
                log "screenshot: $shot"
            fi
        fi
    fi
}

cleanup() {
    local status=$?
    trap - EXIT
    if ((status != 0 && status != 77)); then
        save_diagnostics
    fi
    stop_child "$QUILLET_PID"
    stop_wayland_session
    if [[ -n $WINE_PREFIX ]]; then
        # The case's wineserver and desktop process, gone before their
        # prefix is removed.
        # Without TMPDIR, which Wine 10 aborts on.
        env -u TMPDIR WINEPREFIX="$WINE_PREFIX" timeout 10 wineserver -k 2>/dev/null || true
        env -u TMPDIR WINEPREFIX="$WINE_PREFIX" timeout 10 wineserver -w 2>/dev/null || true
    fi
    stop_child "$OPENBOX_PID"
    # The clipboard helpers end with the display they serve.
    stop_child "$XVFB_PID"
    stop_child "$WESTON_PID"
    if [[ -n $MOUNTED_DIR ]]; then
        umount "$MOUNTED_DIR" 2>/dev/null || umount -l "$MOUNTED_DIR" || true
    fi
    # Never remove anything below a mount point that is still there.
    if [[ -n $E2E_ROOT ]] && ! mountpoint -q "$WORK_DIR" 2>/dev/null; then
        rm -rf "$E2E_ROOT" 2>/dev/null || { sleep 1; rm -rf "$E2E_ROOT"; }
    fi
    exit "$status"
}

# --- waiting -----------------------------------------------------------------

now_us() {
    echo "${EPOCHREALTIME/./}"
}

# Usage: wait_for <what> <command...>; polls until the command succeeds.
wait_for() {
    local what=$1
    shift
    local deadline
    deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
    until "$@"; do
        if (($(now_us) > deadline)); then
            fail "gave up after ${WAIT_SECONDS} s waiting for $what"
        fi
        sleep 0.05
    done
}

# A child that has ended is either reaped already or a zombie.
process_gone() {
    local pid=$1
    [[ ! -e /proc/$pid ]] && return 0
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 0
    [[ -z $state || $state == Z ]]
}

# --- the display -------------------------------------------------------------

desktop_is() {
    [[ $(x xdotool get_desktop 2>/dev/null) == "$1" ]]
}

# The display goes away, as at the end of a session.
stop_display() {
    if wayland_session; then
        stop_child "$SWAY_PID"
        SWAY_PID=""
        return
    fi
    stop_child "$OPENBOX_PID"
    OPENBOX_PID=""
    stop_child "$XVFB_PID"
    XVFB_PID=""
}

# Optional: the screen's size and depth, as Xvfb takes it (WIDTHxHEIGHTxDEPTH).
start_display() {
    if wayland_session; then
        start_sway
        return
    fi
    display_start "$E2E_ROOT" "${1:-}" || fail "no display to run on"
    XVFB_PID=$DISPLAY_XVFB_PID
    OPENBOX_PID=$DISPLAY_WM_PID
    # The first XTEST key moves the server over to the XTEST keyboard, at
    # which openbox reloads its key bindings, and a key arriving during the
    # reload slips past them (a lost Alt+F4). So one harmless key first,
    # then a round trip through openbox, which puts the reload behind us.
    x xdotool key shift
    local desktop
    for desktop in 1 0; do
        x xdotool set_desktop "$desktop"
        wait_for "openbox to switch to desktop $desktop" desktop_is "$desktop"
    done
    # The pointer starts in the screen's centre, which is where the main
    # window opens; park it on the bare root window instead.
    x xdotool mousemove 0 0
}

# A Wayland compositor instead: weston, headless, its socket in the private
# runtime directory.
readonly WAYLAND_SOCKET=wayland-e2e

wayland_ready() {
    process_gone "$WESTON_PID" && fail "weston ended: $(cat "$E2E_ROOT/weston.log")"
    [[ -S $XDG_RUNTIME_DIR/$WAYLAND_SOCKET ]]
}

start_wayland_display() {
    command -v weston >/dev/null || fail "missing tool: weston (Debian: weston)"
    weston --backend=headless-backend.so --socket="$WAYLAND_SOCKET" --idle-time=0 --no-config \
        >"$E2E_ROOT/weston.log" 2>&1 &
    WESTON_PID=$!
    wait_for "weston to open its socket" wayland_ready
}

# Every X client call has a time bound of its own.
x() {
    timeout 10 "$@"
}

# --- the program -------------------------------------------------------------

start_quillet() {
    # Only the private display is passed on, and a UTF-8 locale so that Qt
    # stays quiet about the C locale. Wine keeps the Unix process, so the
    # pid and the exit code are quillet.exe's own.
    local program=("$QUILLET")
    if win32_build; then
        program=(env WINEPREFIX="$WINE_PREFIX" WINEDEBUG=-all wine "$QUILLET")
    fi
    # On Wayland as a session starts it: the session type and the socket,
    # no platform chosen for it.
    local session=(DISPLAY="${DISPLAY:-}")
    if wayland_session; then
        session=(XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$SWAY_SOCKET")
    fi
    (cd "$WORK_DIR" && exec env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        "${session[@]}" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" "${program[@]}") \
        >>"$E2E_ROOT/quillet.out" 2>>"$E2E_ROOT/quillet.err" &
    QUILLET_PID=$!
}

require_running() {
    process_gone "$QUILLET_PID" && fail "quillet ended unexpectedly"
    return 0
}

quillet_gone() {
    process_gone "$QUILLET_PID"
}

expect_exit_code() {
    local expected=$1
    wait_for "quillet to end" quillet_gone
    local status=0
    wait "$QUILLET_PID" || status=$?
    QUILLET_PID=""
    ((status == expected)) || fail "quillet ended with exit code $status, expected $expected"
}
