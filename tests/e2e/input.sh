# shellcheck shell=bash
# Sourced by lib.sh: the pointer's buttons and the selections, as a person
# and other programs use them, on X (xdotool, xclip) or on Wayland (the
# virtual pointer, wl-clipboard).

# Button $1 (1 left, 2 middle, 3 right) where the pointer is: clicked, or
# pressed (button_down) and let go (button_up).
click_button() {
    if wayland_session; then
        virtual_pointer click "$1"
    else
        x xdotool click "$1"
    fi
}

double_click() {
    if wayland_session; then
        virtual_pointer click 1 sleep 80 click 1
    else
        x xdotool click --repeat 2 --delay 80 1
    fi
}

button_down() {
    if wayland_session; then
        virtual_pointer down "$1"
    else
        x xdotool mousedown "$1"
    fi
}

button_up() {
    if wayland_session; then
        virtual_pointer up "$1"
    else
        x xdotool mouseup "$1"
    fi
}

# What selection $1 (clipboard or primary) holds, as text or as type $2.
read_selection() {
    if wayland_session; then
        local which=()
        [[ $1 == primary ]] && which=(--primary)
        x wl-paste "${which[@]}" --no-newline ${2:+--type "$2"} 2>/dev/null
        return
    fi
    x xclip -o -selection "$1" ${2:+-t "$2"} 2>/dev/null
}

# The types that selection $1 offers, one a line.
selection_types() {
    if wayland_session; then
        local which=()
        [[ $1 == primary ]] && which=(--primary)
        x wl-paste "${which[@]}" --list-types 2>/dev/null
        return
    fi
    x xclip -o -selection "$1" -t TARGETS 2>/dev/null
}

# Another program puts standard input on selection $1, as text or as type
# $2; it serves it until another takes the selection.
set_selection() {
    if wayland_session; then
        local which=()
        [[ $1 == primary ]] && which=(--primary)
        x wl-copy "${which[@]}" ${2:+--type "$2"}
        return
    fi
    x xclip -selection "$1" ${2:+-t "$2"} -i
}
