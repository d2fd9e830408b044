# shellcheck shell=bash
# Sourced by lib.sh: the Wayland compositors that cases run on besides
# weston. KWin, KDE's own, which the cases ask through its scripting
# interface how it holds each window; sway, headless, whose seat the cases
# drive with keys, the clipboard and a virtual pointer. Both with a session
# bus of their own, as a desktop session has one.

KWIN_PID=""
SWAY_PID=""
SESSION_BUS_PID=""

# A private session bus, ended by cleanup; the accessibility bus starts on
# it when asked for, and is switched on as a screen reader leaves it.
start_session_bus() {
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$E2E_ROOT/bus.log") ||
        fail "dbus-daemon: $(cat "$E2E_ROOT/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    SESSION_BUS_PID=$(sed -n 2p <<<"$out")
    export DBUS_SESSION_BUS_ADDRESS
}

enable_accessibility() {
    timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null || fail "could not switch the accessibility bus on"
}

kwin_ready() {
    process_gone "$KWIN_PID" && fail "KWin ended: $(tail -20 "$E2E_ROOT/kwin.log")"
    [[ -S $XDG_RUNTIME_DIR/$WAYLAND_SOCKET ]] &&
        timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null |
        grep -q 'boolean true'
}

# KWin's virtual output, headless, with QPainter compositing (no GL to
# emulate). Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE),
# which a process without it in its bounding set (a plain user's, a
# container's) cannot execute: a copy of the binary, under the same name,
# has none.
start_kwin() {
    local kwin
    kwin=$(command -v kwin_wayland) || fail "missing tool: kwin_wayland (Debian: kwin-wayland)"
    mkdir -p "$E2E_ROOT/kwin-bin"
    cp "$kwin" "$E2E_ROOT/kwin-bin/kwin_wayland"
    start_session_bus
    KWIN_COMPOSE=Q QT_LOGGING_RULES='js.debug=true' \
        "$E2E_ROOT/kwin-bin/kwin_wayland" --virtual --no-lockscreen --socket "$WAYLAND_SOCKET" \
        --width 1024 --height 768 >"$E2E_ROOT/kwin.log" 2>&1 &
    KWIN_PID=$!
    wait_for "KWin to open its socket and take its bus name" kwin_ready
}

# Prints, for each window of the program that KWin manages, one line of
# tab-separated fields: its id, caption, whether it is transient, the id of
# the window it is transient for ("-" for none), skipTaskbar, keepAbove,
# modal and its place in the stacking order (higher is above), as KWin's own
# scripting interface gives them. Optional: the id of a window to activate
# first.
kwin_windows() {
    # Called in a subshell: a tag of its own from the clock.
    local tag script
    tag=quillet-windows-$(now_us)
    script=$E2E_ROOT/$tag.js
    sed "s/@TAG@/$tag/; s/@PID@/$QUILLET_PID/; s/@ACTIVATE@/${1:-}/" "$(dirname "${BASH_SOURCE[0]}")/kwin_windows.js" \
        >"$script"
    local call=(timeout 10 dbus-send --session --print-reply --dest=org.kde.KWin /Scripting)
    "${call[@]}" org.kde.kwin.Scripting.loadScript string:"$script" string:"$tag" >/dev/null ||
        fail "KWin did not load its script"
    "${call[@]}" org.kde.kwin.Scripting.start >/dev/null || fail "KWin did not run its script"
    wait_for "KWin's window list" grep -q "$tag"$'\t'end "$E2E_ROOT/kwin.log"
    "${call[@]}" org.kde.kwin.Scripting.unloadScript string:"$tag" >/dev/null || true
    sed -n "s/^.*$tag"$'\t'"window"$'\t'"//p" "$E2E_ROOT/kwin.log"
}

# Sets KWIN_LIST to the program's windows once there are $1 of them.
kwin_has_windows() {
    require_running
    KWIN_LIST=$(kwin_windows)
    [[ $(grep -c . <<<"$KWIN_LIST") == "$1" ]]
}

# The one field $2 (id, transient, for, skip, above, modal, stack) of the
# window with caption $1 in KWIN_LIST; KWin numbers a repeated caption
# ("Quillet <2>").
kwin_field() {
    local caption=$1 field=$2 index
    case $field in
    id) index=1 ;;
    transient) index=3 ;;
    for) index=4 ;;
    skip) index=5 ;;
    above) index=6 ;;
    modal) index=7 ;;
    stack) index=8 ;;
    *) fail "no such KWin field: $field" ;;
    esac
    awk -F '\t' -v c="$caption" -v i="$index" '$2 == c { print $i }' <<<"$KWIN_LIST"
}

# Starts Quillet as a Wayland session starts a program: the session type
# and the compositor's socket set, no platform chosen for it.
start_quillet_on_wayland() {
    (cd "$WORK_DIR" && exec env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland \
        WAYLAND_DISPLAY="$WAYLAND_SOCKET" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        "$QUILLET") >>"$E2E_ROOT/quillet.out" 2>>"$E2E_ROOT/quillet.err" &
    QUILLET_PID=$!
}

# Presses a control through the accessibility bus, in the background: a
# press that opens a modal box is answered only once the box is closed.
PRESS_PID=""
press() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_press.py" "$1" "$2" \
        >>"$E2E_ROOT/press.log" 2>&1 &
    PRESS_PID=$!
}

stop_wayland_session() {
    stop_child "$PRESS_PID"
    stop_child "$KWIN_PID"
    stop_child "$SWAY_PID"
    if [[ -n $SESSION_BUS_PID ]]; then
        kill "$SESSION_BUS_PID" 2>/dev/null || true
    fi
}
