# shellcheck shell=bash disable=SC2034,SC2120 # the globals are lib.sh's and the cases'; kwin_windows takes an optional id
# Sourced by lib.sh: the Wayland compositors that cases run on besides
# weston. KWin, KDE's own, which the cases ask through its scripting
# interface how it holds each window; sway, headless, whose seat the cases
# drive with keys, the clipboard and a virtual pointer. Both with a session
# bus of their own, as a desktop session has one.

KWIN_PID=""
SWAY_PID=""
KEYBOARD_PID=""
POINTER_PID=""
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

# The one field $2 (caption, transient, for, skip, above, modal, stack) of
# the window with id $1 in KWIN_LIST.
kwin_field() {
    local id=$1 field=$2 index
    case $field in
    caption) index=2 ;;
    transient) index=3 ;;
    for) index=4 ;;
    skip) index=5 ;;
    above) index=6 ;;
    modal) index=7 ;;
    stack) index=8 ;;
    *) fail "no such KWin field: $field" ;;
    esac
    awk -F '\t' -v w="$id" -v i="$index" '$1 == w { print $i }' <<<"$KWIN_LIST"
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

# --- sway, headless, with a seat the cases drive -----------------------------

SWAY_DIR=""
SWAY_SOCKET=""
SWAYSOCK=""
readonly SWAY_WIDTH=1024
readonly SWAY_HEIGHT=768

sway_ready() {
    process_gone "$SWAY_PID" && fail "sway ended: $(tail -20 "$E2E_ROOT/sway.log")"
    local socket
    for socket in "$SWAY_DIR"/runtime/wayland-[0-9]; do
        if [[ -S $socket ]] && compgen -G "$SWAY_DIR/runtime/sway-ipc.*" >/dev/null; then
            SWAY_SOCKET=$socket
            # For the tools that drive the seat.
            export WAYLAND_DISPLAY=$socket
            SWAYSOCK=$(compgen -G "$SWAY_DIR/runtime/sway-ipc.*" | head -n 1)
            export SWAYSOCK
            return 0
        fi
    done
    return 1
}

# sway refuses to run as root: as root it runs as a plain user, in a runtime
# directory of that user's; the program and the tools, root or not, reach
# its socket by its full path. Windows of a fixed size (all of Quillet's)
# float, as on a desktop; sway centres each on the output.
start_sway() {
    local tool
    for tool in sway swaymsg wtype wl-copy wl-paste; do
        command -v "$tool" >/dev/null || fail "missing tool: $tool (Debian: sway wtype wl-clipboard)"
    done
    [[ -x ${QUILLET_E2E_POINTER:-} ]] ||
        fail "no virtual pointer client (QUILLET_E2E_POINTER: '${QUILLET_E2E_POINTER:-}')"
    local top run_as=()
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quillet-sway.XXXXXX")
    mkdir -m 0700 "$SWAY_DIR/runtime"
    if ((EUID == 0)); then
        # shellcheck source=../../scripts/plain_user.sh
        . "$top/scripts/plain_user.sh"
        plain_user quillet-sway
        chown -R quillet-sway: "$SWAY_DIR"
        chmod 0755 "$SWAY_DIR"
    fi
    cat >"$SWAY_DIR/config" <<CONFIG
output HEADLESS-1 resolution ${SWAY_WIDTH}x${SWAY_HEIGHT} position 0 0
focus_follows_mouse no
xwayland disable
CONFIG
    (cd / && exec "${run_as[@]}" env -i PATH="$PATH" HOME="$SWAY_DIR" \
        XDG_RUNTIME_DIR="$SWAY_DIR/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -c "$SWAY_DIR/config") >"$E2E_ROOT/sway.log" 2>&1 &
    SWAY_PID=$!
    wait_for "sway to open its socket" sway_ready
    # The headless seat has a keyboard only while a virtual one exists, and
    # a client binds a keyboard only once the seat has one: keys that a
    # short-lived wtype sends at once would be gone before the program's
    # keyboard is there. So one keyboard stays for the whole case (its one
    # key, an hour later, is never typed).
    wtype -s 3600000 -k Shift_L >>"$E2E_ROOT/wtype.log" 2>&1 &
    KEYBOARD_PID=$!
    # Likewise a pointer.
    "$QUILLET_E2E_POINTER" "$SWAY_WIDTH" "$SWAY_HEIGHT" sleep 3600000 \
        >>"$E2E_ROOT/pointer.log" 2>&1 &
    POINTER_PID=$!
}

# Sets SWAY_LIST to the program's windows (sway_windows.py's lines).
sway_windows() {
    SWAY_LIST=$(timeout 10 swaymsg -t get_tree 2>/dev/null |
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sway_windows.py" "$QUILLET_PID") ||
        SWAY_LIST=""
}

# The field $2 (focused, left, top, width, height) of the window with id $1.
sway_field() {
    local index
    case $2 in
    focused) index=2 ;;
    left) index=3 ;;
    top) index=4 ;;
    width) index=5 ;;
    height) index=6 ;;
    *) fail "no such sway field: $2" ;;
    esac
    sway_windows
    awk -F '\t' -v id="$1" -v i="$index" '$1 == id { print $i }' <<<"$SWAY_LIST"
}

# Wayland knows no window types: the main window is the "Quillet" of the
# designed width, the error box any other "Quillet".
sway_find_window() {
    local title=$1 type=$2 id width name
    sway_windows
    while IFS=$'\t' read -r id _ _ _ width _ name; do
        [[ $name == "$title" ]] || continue
        if [[ $title != Quillet ]] || { [[ $type == NORMAL ]] && ((width == CLIENT_WIDTH)); } ||
            { [[ $type == DIALOG ]] && ((width != CLIENT_WIDTH)); }; then
            FOUND_WINDOW=$id
            return 0
        fi
    done <<<"$SWAY_LIST"
    return 1
}

# One wtype call per sequence: each call gives the seat a keyboard map of
# its own. Takes xdotool's key names ("shift+Tab", "alt+f", "Return");
# Alt+F4, which the window manager answers on X, is sway's close here.
wtype_keys() {
    local args=() chord key mods
    for chord in "$@"; do
        if [[ $chord == alt+F4 ]]; then
            ((${#args[@]} == 0)) || x wtype -d "${WTYPE_DELAY:-40}" "${args[@]}"
            args=()
            x swaymsg kill >/dev/null
            continue
        fi
        IFS=+ read -r -a mods <<<"$chord"
        key=${mods[-1]}
        unset 'mods[-1]'
        local mod
        for mod in "${mods[@]}"; do
            args+=(-M "$mod")
        done
        args+=(-k "$key")
        for mod in "${mods[@]}"; do
            args+=(-m "$mod")
        done
    done
    ((${#args[@]} == 0)) || x wtype -d "${WTYPE_DELAY:-40}" "${args[@]}"
}

virtual_pointer() {
    x "$QUILLET_E2E_POINTER" "$SWAY_WIDTH" "$SWAY_HEIGHT" "$@"
}

stop_wayland_session() {
    stop_child "$PRESS_PID"
    stop_child "$KWIN_PID"
    stop_child "$KEYBOARD_PID"
    stop_child "$POINTER_PID"
    stop_child "$SWAY_PID"
    if [[ -n $SESSION_BUS_PID ]]; then
        kill "$SESSION_BUS_PID" 2>/dev/null || true
    fi
    if [[ -n $SWAY_DIR ]]; then
        rm -rf "$SWAY_DIR"
    fi
}
