# shellcheck shell=bash disable=SC2154 # file, expected and here are run.sh's
# Sourced by run.sh: what a person notices on a desktop. The error box above
# the help window, Alt keys, windows centred with their frames, one task-bar
# entry and a start that fails; what a screen reader reads is in
# cases_screen_reader.sh.

# --- helpers -----------------------------------------------------------------

screen_size() {
    x xwininfo -root | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w, h }'
}

# Left, right, top and bottom, as the window manager tells them.
frame_extents() {
    x xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','
}

CENTRE_REPORT=""

# Whether the window, frame and title bar included, is centred on the screen.
centred_with_frame() {
    local window=$1
    local left right top bottom
    read -r left right top bottom < <(frame_extents "$window") || true
    if [[ -z ${bottom:-} ]]; then
        CENTRE_REPORT="no _NET_FRAME_EXTENTS"
        return 1
    fi
    local cx cy width height screen_width screen_height
    read -r cx cy < <(window_position "$window")
    read -r width height < <(window_size "$window")
    read -r screen_width screen_height < <(screen_size)
    local outer_width=$((width + left + right)) outer_height=$((height + top + bottom))
    local want_x=$(((screen_width - outer_width) / 2)) want_y=$(((screen_height - outer_height) / 2))
    ((want_x >= 0)) || want_x=0
    ((want_y >= 0)) || want_y=0
    CENTRE_REPORT="frame at $((cx - left)),$((cy - top)), outer ${outer_width}x${outer_height}"
    CENTRE_REPORT+=" (extents $left $right $top $bottom), centred is $want_x,$want_y"
    ((cx - left == want_x && cy - top == want_y))
}

expect_centred_with_frame() {
    local window=$1 what=$2
    local deadline
    deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
    until centred_with_frame "$window"; do
        (($(now_us) < deadline)) || fail "$what is not centred with its frame: $CENTRE_REPORT"
        sleep 0.05
    done
    log "$what: $CENTRE_REPORT"
}

# Window ids bottom to top, in decimal as xdotool gives them.
stacking() {
    local id
    for id in $(x xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ','); do
        echo $((id))
    done
}

is_top_most() {
    [[ $(stacking | tail -n 1) == "$1" ]]
}

# Succeeds when window $1 is stacked above window $2.
stacked_above() {
    local order
    order=$(stacking | grep -n -x -e "$1" -e "$2" | cut -d: -f2 | tr '\n' ' ')
    [[ $order == "$2 $1 " ]]
}

# The first line of a failed start says so plainly; the toolkit's own lines
# follow it and must name the cause.
expect_fatal_start_report() {
    local err=$1 cause=$2
    local first=""
    read -r first <"$err" || true
    [[ $first == "$FATAL_START_LINE"* ]] || fail "stderr does not begin with the clear line: $first"
    tail -n +2 "$err" | grep -qF -- "$cause" ||
        fail "the toolkit's messages after the clear line do not mention '$cause'"
}

show_help_by_menu() {
    activate "$MAIN_WINDOW"
    keys alt+h a
    wait_for "the Help window" found_help_window
}

# --- cases -------------------------------------------------------------------

case_error_box_above_help() {
    skip_on_wayland "the stacking is read from the X window manager; on Wayland" \
        "e2e.kwin.owned_windows finds the box above the help window"
    start_display
    write_lines "$file" FALSE "mail|~|me|~|pw|~|Work|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    chmod 0444 "$file"
    start_quillet
    wait_main_window
    show_help_by_menu
    local help=$FOUND_WINDOW position
    position=$(window_position "$help")
    # The two boxes are centred alike, so the small one would sit wholly
    # under the help window were it not on top.
    activate "$MAIN_WINDOW"
    keys alt+f s
    expect_error_box
    local box=$FOUND_WINDOW
    wait_for "the error box to be the top-most window" is_top_most "$box"
    # Wine marks no window modal on X (expect_error_box checks the stacking).
    win32_build || window_has_state "$box" _NET_WM_STATE_MODAL || fail "the error box is not modal"
    window_has_state "$help" _NET_WM_STATE_ABOVE || fail "the Help window lost its on-top state"
    dismiss_error_box "$box"
    found_help_window || fail "the Help window went with the error box"
    window_has_state "$help" _NET_WM_STATE_ABOVE ||
        fail "after the error box the Help window no longer stays on top"
    [[ $(window_position "$help") == "$position" ]] ||
        fail "the Help window moved from $position to $(window_position "$help")"
    activate "$MAIN_WINDOW"
    wait_for "the Help window above the main window" stacked_above "$help" "$MAIN_WINDOW"
    close_main_window
    expect_exit_code 0
}

case_alt_keys() {
    start_display
    write_lines "$file" FALSE "mail|~|me|~|pw|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    # None of these is an access letter (Alt+Space is the window manager's).
    keys alt+s alt+x alt+e alt+b alt+shift+q alt+1
    type_text typed
    # A Windows edit field selects its text when the focus first enters it,
    # so there the typing replaces the service.
    local service=mailtyped
    win32_build && service=typed
    expect_focused_text "$service" "Service1 after Alt chords that are no access letters"

    # Each quick press of an access letter counts: three leave the box
    # ticked, three more untick it.
    quick_keys alt+m alt+m alt+m
    write_lines "$expected" TRUE "$service|~|me|~|pw|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    quick_keys alt+m alt+m alt+m
    write_lines "$expected" FALSE "$service|~|me|~|pw|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

# The openbox configuration, with another theme and title font for the second
# round, so that the frame is not the one openbox gives by default.
use_openbox_frame() {
    local theme=$1 size=$2
    mkdir -p "$XDG_CONFIG_HOME/openbox"
    sed -e "s|<name>Clearlooks</name>|<name>$theme</name>|" -e "s|<size>8</size>|<size>$size</size>|g" \
        /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
    x openbox --reconfigure
    wait_for "openbox to take the $theme theme" openbox_theme_is "$theme"
}

openbox_theme_is() {
    [[ $(x xprop -root _OB_THEME 2>/dev/null) == *"\"$1\""* ]]
}

case_centred_with_frames() {
    skip_on_wayland "a Wayland compositor places each window itself, and the frames are its" \
        "own; the protocol gives a window no say in its place"
    skip_on_win32 "Win32 centres the window rectangle, which under Wine is Wine's own idea of" \
        "the frame, not the X window manager's; the window tests check the centring"
    [[ -r /etc/xdg/openbox/rc.xml ]] || fail "no /etc/xdg/openbox/rc.xml to vary the frame with"
    start_display
    local frame extents=()
    for frame in Clearlooks:8 Onyx:16; do
        use_openbox_frame "${frame%:*}" "${frame#*:}"
        start_quillet
        wait_main_window
        expect_centred_with_frame "$MAIN_WINDOW" "the main window ($frame)"
        extents+=("$(frame_extents "$MAIN_WINDOW")")
        show_help_by_menu
        expect_centred_with_frame "$FOUND_WINDOW" "the Help window ($frame)"
        close_main_window
        expect_exit_code 0
    done
    [[ ${extents[0]} != "${extents[1]}" ]] || fail "both rounds had the same frame: ${extents[0]}"
}

# The window's frame, title bar included: "X Y WIDTH HEIGHT TOP", TOP being
# the height of the frame above the client area.
FRAME=()
read_frame() {
    local left right top bottom cx cy width height
    read -r left right top bottom < <(frame_extents "$1") || true
    [[ -n ${bottom:-} ]] || return 1
    read -r cx cy < <(window_position "$1")
    read -r width height < <(window_size "$1")
    FRAME=($((cx - left)) $((cy - top)) $((width + left + right)) $((height + top + bottom)) "$top")
}

# The frame's corner where the title bar can be reached: at 0,0 for the Qt
# build. Under Wine the X window manager frames the Win32 window's client
# area, and Wine's own frame (at 0,0) is a little thicker than openbox's,
# so there the frame may start a few pixels in, never above or left of the
# screen.
frame_at_top_left() {
    read_frame "$1" || return 1
    if win32_build; then
        ((FRAME[0] >= 0 && FRAME[0] <= 8 && FRAME[1] >= 0 && FRAME[1] <= 8))
    else
        ((FRAME[0] == 0 && FRAME[1] == 0))
    fi
}

# On a screen smaller than the windows, each comes up with its title bar on
# the screen; dragged by it, the main window brings its close box into
# view, which then closes it.
case_small_screen_title_bar() {
    skip_on_wayland "a Wayland compositor places each window itself and drags it by its own" \
        "title bar; the protocol gives a window no say in its place"
    start_display 400x240x24
    start_quillet
    wait_for "the main window" found_main_window
    MAIN_WINDOW=$FOUND_WINDOW
    wait_for "the main window's frame at the top left (${FRAME[*]:-no frame})" \
        frame_at_top_left "$MAIN_WINDOW"
    log "main window frame: ${FRAME[*]}"
    local x=${FRAME[0]} y=${FRAME[1]} width=${FRAME[2]} top=${FRAME[4]}
    # Wine 10 takes a foreground window that covers the whole screen, as
    # the window shrunk to this screen does, for a full-screen one and clips
    # the cursor to it; the clip is undone and made again without end, so
    # the window's thread never reads another X event: no key, no click.
    if win32_build && [[ $(wine_major_version) == 10 ]]; then
        skip "Wine 10 stops reading input for a window that covers the whole screen" \
            "(its full-screen cursor clip is undone and redone without end)"
    fi

    show_help_by_menu
    wait_for "the Help window's frame at the top left (${FRAME[*]:-no frame})" \
        frame_at_top_left "$FOUND_WINDOW"
    log "Help window frame: ${FRAME[*]}"
    keys alt+F4
    wait_for "the Help window to hide" no_window Help NORMAL

    # The close box is the last button of the title bar, at its right end.
    # Where that lies beyond the screen, the title bar, held in its middle,
    # is dragged left until it is on it. (Windows, and Wine, make a new
    # window no larger than the screen and its frame, so there it may be
    # there already.)
    if ((x + width - top / 2 - 2 >= 400)); then
        local shift=$((width - 400 + 40)) grab_x=$((x + 200)) grab_y=$((y + top / 2))
        x xdotool mousemove "$grab_x" "$grab_y" sleep 0.2 mousedown 1 sleep 0.2 \
            mousemove "$((grab_x - shift / 2))" "$grab_y" sleep 0.2 \
            mousemove "$((grab_x - shift))" "$grab_y" sleep 0.2 mouseup 1
        wait_for "the main window to follow its title bar" moved_left_by "$MAIN_WINDOW" "$x" \
            "$shift"
        log "dragged to: ${FRAME[*]}"
    fi
    x xdotool mousemove "$((FRAME[0] + FRAME[2] - top / 2 - 2))" "$((FRAME[1] + top / 2))" \
        sleep 0.2 click 1
    expect_exit_code 0
}

moved_left_by() {
    read_frame "$1" || return 1
    ((FRAME[0] <= $2 - $3 + 20 && FRAME[0] + FRAME[2] <= 400))
}

# The program's windows that a task bar lists: the visible ones of its
# process that are not kept off it.
task_bar_entries() {
    local window
    for window in $(x xdotool search --all --onlyvisible --pid "$QUILLET_PID" 2>/dev/null); do
        window_has_state "$window" _NET_WM_STATE_SKIP_TASKBAR || echo "$window"
    done
}

case_help_no_task_bar_entry() {
    skip_on_wayland "the task bar reads the X window manager's hints; on Wayland the help" \
        "window is the main window's child, which e2e.kwin.owned_windows checks"
    start_display
    start_quillet
    wait_main_window
    show_help_by_menu
    local help=$FOUND_WINDOW round entries
    ! window_has_state "$MAIN_WINDOW" _NET_WM_STATE_SKIP_TASKBAR ||
        fail "the main window, the program's one entry, is kept off the task bar"
    for round in first again after_minimise; do
        window_has_state "$help" _NET_WM_STATE_SKIP_TASKBAR ||
            fail "the Help window has a task-bar entry of its own ($round)"
        entries=$(task_bar_entries)
        [[ $entries == $((MAIN_WINDOW)) ]] ||
            fail "the task bar lists $(wc -w <<<"$entries") windows of the program, not the main window alone ($round)"
        window_has_state "$help" _NET_WM_STATE_ABOVE || fail "the Help window is not on top ($round)"
        [[ $(window_type "$help") == NORMAL ]] || fail "the Help window became $(window_type "$help")"
        x xprop -id "$help" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE ||
            fail "the Help window cannot be minimised ($round)"
        # With the Help window up, the main window still takes typing, and
        # the Help window stays in front of it.
        activate "$MAIN_WINDOW"
        type_text "$round"
        expect_focused_text "$round" "Service1 typed with the Help window up ($round)"
        found_help_window || fail "activating the main window hid the Help window ($round)"
        wait_for "the Help window above the main window ($round)" stacked_above "$help" "$MAIN_WINDOW"
        keys End shift+Home BackSpace
        case $round in
        first)
            activate "$help"
            keys Return
            wait_for "OK to hide the Help window" help_hidden
            show_help_by_menu
            ;;
        again)
            x xdotool windowminimize "$help"
            wait_for "the Help window to be minimised" window_has_state "$help" _NET_WM_STATE_HIDDEN
            show_help_by_menu
            ;;
        esac
    done
    close_main_window
    expect_exit_code 0
}

case_fatal_start_names_the_plugin() {
    skip_on_wayland "the case chooses the Wayland plugin on an X display, whose report is the" \
        "same on any session; e2e.fatal_start_names_the_plugin runs it"
    skip_on_win32 "there is no toolkit plugin to choose; the Win32 controls are the system's"
    start_display
    local status=0
    # An X display is there, but the chosen platform's plugin is not.
    (cd "$WORK_DIR" && exec timeout 10 env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" QT_QPA_PLATFORM=wayland \
        "$QUILLET") >"$E2E_ROOT/quillet.out" 2>"$E2E_ROOT/quillet.err" || status=$?
    ((status != 124)) || fail "the failed start did not end within 10 s"
    ((status != 0)) || fail "the failed start ended with exit code 0"
    expect_fatal_start_report "$E2E_ROOT/quillet.err" wayland
    log "stderr: $(cat "$E2E_ROOT/quillet.err")"
}
