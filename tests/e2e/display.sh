# shellcheck shell=bash
# Sourced by every script that needs a display: a private Xvfb, with openbox
# on it unless asked otherwise, each logging into a directory of the caller.
#
# display_start DIR [SCREEN] [openbox|none]: starts them and exports
# DISPLAY; DISPLAY_XVFB_PID and DISPLAY_WM_PID name the processes. Returns 1
# with the log on stderr when either does not come up within 20 s.
# display_stop: ends both.

DISPLAY_XVFB_PID=""
DISPLAY_WM_PID=""

display_alive() {
    [[ -e /proc/$1 ]] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

display_start() {
    local dir=$1 screen=${2:-1024x768x24} wm=${3:-openbox} number="" tries
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    DISPLAY_XVFB_PID=$!
    # Xvfb writes the number and a newline once it accepts clients.
    for ((tries = 0; tries < 400; tries++)); do
        read -r number <"$dir/display" 2>/dev/null && break
        display_alive "$DISPLAY_XVFB_PID" || break
        sleep 0.05
    done
    if [[ -z $number ]]; then
        echo "Xvfb did not open a display: $(cat "$dir/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$number"
    [[ $wm == none ]] && return 0
    # Openbox runs its start-up command once it has finished starting, which
    # is later than it announces itself on the root window.
    rm -f "$dir/openbox-ready"
    openbox --sm-disable --startup "touch '$dir/openbox-ready'" >"$dir/openbox.log" 2>&1 &
    DISPLAY_WM_PID=$!
    for ((tries = 0; tries < 400; tries++)); do
        [[ -e $dir/openbox-ready ]] && return 0
        display_alive "$DISPLAY_WM_PID" || break
        sleep 0.05
    done
    echo "openbox did not manage the display: $(cat "$dir/openbox.log")" >&2
    return 1
}

display_stop() {
    local pid
    for pid in $DISPLAY_WM_PID $DISPLAY_XVFB_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    DISPLAY_WM_PID=""
    DISPLAY_XVFB_PID=""
}
