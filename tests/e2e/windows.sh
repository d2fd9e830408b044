# shellcheck shell=bash
# Sourced by lib.sh: finding the program's windows, their places and states,
# the focus, and the keys and clicks that reach them, on X (xdotool, xprop)
# or on Wayland (the compositor's own tools).

# --- windows -----------------------------------------------------------------

# The first window type is the one meant; a dialog lists NORMAL as well,
# as a fallback for window managers that know no dialogs.
window_type() {
    x xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null |
        sed -n 's/.*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# Sets FOUND_WINDOW to the visible window with this exact title and window
# type (NORMAL or DIALOG).
find_window() {
    local title=$1 type=$2
    if wayland_session; then
        sway_find_window "$title" "$type"
        return
    fi
    local window
    for window in $(x xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        if [[ $(window_type "$window") == "$type" ]]; then
            FOUND_WINDOW=$window
            return 0
        fi
    done
    return 1
}

no_window() {
    ! find_window "$1" "$2"
}

found_main_window() {
    require_running
    find_window Quillet NORMAL
}

found_error_box() {
    require_running
    find_window Quillet DIALOG
}

found_help_window() {
    require_running
    find_window Help NORMAL
}

# Waits for the main window and measures its menu bar.
wait_main_window() {
    wait_for "the main window" found_main_window
    MAIN_WINDOW=$FOUND_WINDOW
    local width height
    read -r width height < <(window_size "$MAIN_WINDOW")
    ((width == CLIENT_WIDTH)) || fail "main window is $width wide, expected $CLIENT_WIDTH"
    MENU_BAR_HEIGHT=$((height - CLIENT_HEIGHT))
    ((MENU_BAR_HEIGHT > 0)) || fail "main window is only $height high"
}

window_size() {
    if wayland_session; then
        echo "$(sway_field "$1" width) $(sway_field "$1" height)"
        return
    fi
    x xwininfo -id "$1" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w, h }'
}

window_position() {
    if wayland_session; then
        echo "$(sway_field "$1" left) $(sway_field "$1" top)"
        return
    fi
    x xwininfo -id "$1" |
        awk '/Absolute upper-left X:/ { px = $4 } /Absolute upper-left Y:/ { py = $4 } END { print px, py }'
}

# The window is the topmost of the visible windows in the window manager's
# stacking order.
stacked_above_the_others() {
    local top=$1 window last=""
    for window in $(x xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
        if x xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then
            last=$((window))
        fi
    done
    [[ $last == $((top)) ]]
}

window_has_state() {
    x xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"
}

is_active() {
    if wayland_session; then
        [[ $(sway_field "$1" focused) == 1 ]]
        return
    fi
    [[ $(x xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

# Wine hands its own activation over a moment after X's: a window that a
# handler has just shown can still take it back. Under Wine a window counts
# as active once it has stayed so for a moment.
ask_active() {
    require_running
    if is_active "$1"; then
        win32_build || return 0
        sleep 0.3
        is_active "$1" && return 0
    fi
    if wayland_session; then
        x swaymsg "[con_id=$1] focus" >/dev/null 2>&1 || true
    else
        x xdotool windowactivate "$1" >/dev/null 2>&1 || true
    fi
    return 1
}

# Under Wine, openbox and Wine can also disagree the other way: a window
# that the program itself activates (the help window at its showing) has
# Wine's activation while openbox, which does not focus a new transient of
# a window the user is typing in, leaves X's focus where it was; Wine 8
# never asks the window manager itself. So a window is asked for once even
# when X already calls it active.
activate() {
    if win32_build; then
        x xdotool windowactivate "$1" >/dev/null 2>&1 || true
    fi
    wait_for "window $1 to become active" ask_active "$1"
}

# Keys go through XTEST to whatever window has the focus.
keys() {
    if wayland_session; then
        wtype_keys "$@"
        return
    fi
    x xdotool key --delay 40 "$@"
}

# Keys with no delay between them, as fast as a person can press.
quick_keys() {
    if wayland_session; then
        WTYPE_DELAY=1 wtype_keys "$@"
        return
    fi
    x xdotool key --delay 0 "$@"
}

type_text() {
    if wayland_session; then
        x wtype -d 20 -- "$1"
        return
    fi
    x xdotool type --delay 20 "$1"
}

# Coordinates are the main window's designed client coordinates, which
# start below the menu bar.
pointer_to() {
    (($# == 2)) || fail "no pointer point here: QUILLET_E2E_POINTS names none"
    if wayland_session; then
        local left top
        read -r left top < <(window_position "$MAIN_WINDOW")
        # By way of a point beside it, as a hand moves: a pointer that
        # arrives at once brings an entering and no move.
        local px=$((left + $1)) py=$((top + $2 + MENU_BAR_HEIGHT))
        virtual_pointer move $((px - 1)) "$py" move "$px" "$py"
        return
    fi
    x xdotool mousemove --window "$MAIN_WINDOW" "$1" $(($2 + MENU_BAR_HEIGHT))
}

click_at() {
    pointer_to "$1" "$2"
    click_button 1
}
