# shellcheck shell=bash disable=SC2154,SC2034 # run.sh's and lib.sh's variables
# Sourced by run.sh: what a screen reader reads of both windows, against
# the description.

ATSPI_TREE=""

# Like start_quillet, with the session bus that the accessibility bus hangs on.
start_quillet_on_bus() {
    local session=(DISPLAY="${DISPLAY:-}")
    if wayland_session; then
        session=(XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$SWAY_SOCKET")
    fi
    (cd "$WORK_DIR" && exec env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        "${session[@]}" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$QUILLET") \
        >>"$E2E_ROOT/quillet.out" 2>>"$E2E_ROOT/quillet.err" &
    QUILLET_PID=$!
}

read_atspi_tree() {
    ATSPI_TREE=$(timeout 30 /usr/bin/python3 "$here/atspi_tree.py" "$APPLICATION_TITLE" "$@" 2>>"$E2E_ROOT/atspi.err") ||
        fail "no AT-SPI tree for $*: $(cat "$E2E_ROOT/atspi.err")"
}

expect_read_out() {
    local line
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$ATSPI_TREE" ||
            fail "a screen reader does not read: $line$(printf '\n%s' "$ATSPI_TREE")"
    done
}

# The line atspi_tree.py prints for control $2 of window class $1, from the
# description (the points file): its role's name, what a screen reader
# reads out for it, its description.
described_line() {
    local kind="KIND_$1_$2" spoken="SPOKEN_$1_$2" description="DESCRIPTION_$1_$2" role
    case ${!kind:-} in
    edit) role=text ;;
    check_box) role="check box" ;;
    button) role="push button" ;;
    picture) role=image ;;
    *) fail "no line to read for $1's $2 (${!kind:-not described})" ;;
    esac
    printf '%s\t%s\t%s' "$role" "${!spoken}" "${!description}"
}

# The lines for those controls of window class $1 that take part in the
# case: fields, boxes, buttons and pictures.
described_lines() {
    local list="CONTROLS_$1[@]" name kind
    for name in "${!list}"; do
        kind="KIND_$1_$name"
        case ${!kind} in
        edit | check_box | button | picture) described_line "$1" "$name" && echo ;;
        esac
    done
}

case_screen_reader_names() {
    skip_on_win32 "Wine offers no AT-SPI bridge; accessibility_client reads quillet.exe" \
        "through MSAA instead"
    local tool
    for tool in dbus-launch dbus-send /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null 2>&1 || fail "missing $tool (Debian: dbus-x11 at-spi2-core)"
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "missing pyatspi (python3-pyatspi)"
    start_display
    # A session bus of the display's own, ending with it, and the
    # accessibility bus switched on before the program starts, as a screen
    # reader leaves it.
    if wayland_session; then
        start_session_bus
    else
        x dbus-launch --sh-syntax --exit-with-x11 </dev/null >"$E2E_ROOT/bus.env" \
            2>"$E2E_ROOT/bus.log" || fail "dbus-launch: $(cat "$E2E_ROOT/bus.log")"
        eval "$(cat "$E2E_ROOT/bus.env")"
    fi
    enable_accessibility
    start_quillet_on_bus
    wait_main_window
    read_atspi_tree "$CAPTION_TPassword"
    local lines=()
    mapfile -t lines < <(described_lines TPassword)
    ((${#lines[@]} > 0)) || fail "the points file describes no controls"
    expect_read_out "${lines[@]}"
    ! grep -qi 'box[1-6]' <<<"$ATSPI_TREE" || fail "a designed name is read out: $ATSPI_TREE"

    show_help_by_menu
    read_atspi_tree "$CAPTION_TPassword" "$CAPTION_THelp"
    mapfile -t lines < <(described_lines THelp)
    expect_read_out "$(printf 'frame\t%s\t' "$CAPTION_THelp")" "${lines[@]}"
    close_main_window
    expect_exit_code 0
    # The Wayland session's bus ends with its session.
    [[ -z ${DBUS_SESSION_BUS_PID:-} ]] || kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
}
