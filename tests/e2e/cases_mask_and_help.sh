# shellcheck shell=bash disable=SC2154 # file is run.sh's
# Sourced by run.sh: the mask (the hover reveal, a ticked mask saved and
# loaded) and the help window (opened by button and menu, where it comes
# back, how it closes).

write_masked_file() {
    write_lines "$file" TRUE "mail|~|me|~|secret|~|;" "bank|~|you|~|hunter2|~|Work|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
}

# The mask is read with the keyboard: a click into the field would move the
# pointer over it, which shows the password.
case_mask_hover_and_untick() {
    write_masked_file
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys Tab Tab
    expect_focused_text '******' "Password1 at start"
    pointer_to "${PASSWORD1[@]}"
    expect_focused_text secret "Password1 under the pointer"
    # Controls other than the password fields neither show nor hide.
    local spot sx sy name
    for spot in "${HOME1[*]} the Home1 box" "${PASSWORD_LABEL[*]} a label" \
        "${HELP_BUTTON[*]} the Help button"; do
        read -r sx sy name <<<"$spot"
        pointer_to "$sx" "$sy"
        expect_focused_text secret "Password1 after the pointer moved over $name"
    done
    pointer_to "${BACKGROUND_LEFT[@]}"
    expect_focused_text '******' "Password1 after the pointer moved over the background"
    pointer_to "${PASSWORD1[@]}"
    expect_focused_text secret "Password1 under the pointer again"
    pointer_to "${BACKGROUND_MIDDLE[@]}"
    expect_focused_text '******' "Password1 after the pointer moved over the middle background"
    keys alt+m
    write_lines "$expected" FALSE "mail|~|me|~|secret|~|;" "bank|~|you|~|hunter2|~|Work|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

case_mask_saved_ticked() {
    write_masked_file
    start_display
    start_quillet
    wait_main_window
    # An edit away from the password fields, so that the save can be seen.
    click_at "${SERVICE6[@]}"
    type_text x
    write_lines "$expected" TRUE "mail|~|me|~|secret|~|;" "bank|~|you|~|hunter2|~|Work|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "x$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

help_hidden() {
    require_running
    no_window Help NORMAL
}

help_at() {
    [[ $(window_position "$1") == "$2" ]]
}

show_help_by_button() {
    click_at "${HELP_BUTTON[@]}"
    wait_for "the Help window" found_help_window
}

case_help_window() {
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys alt+h a
    wait_for "the Help window from Help > About" found_help_window
    local help=$FOUND_WINDOW
    local position
    position=$(window_position "$help")
    if wayland_session; then
        log "on top: on Wayland as the main window's child (e2e.kwin.owned_windows)"
    else
        window_has_state "$help" _NET_WM_STATE_ABOVE || fail "the Help window does not stay on top"
    fi

    # A key that does nothing can only be checked by waiting a little.
    activate "$help"
    keys Escape
    sleep 0.5
    found_help_window || fail "Esc hid the Help window"

    keys Return
    wait_for "Enter to hide the Help window" help_hidden
    show_help_by_button
    # A Wayland compositor places windows itself; sway centres each showing.
    wayland_session ||
        wait_for "the Help window to reappear at $position" help_at "$FOUND_WINDOW" "$position"

    activate "$FOUND_WINDOW"
    keys space
    wait_for "space to hide the Help window" help_hidden

    show_help_by_button
    activate "$FOUND_WINDOW"
    keys alt+F4
    wait_for "the close box to hide the Help window" help_hidden
    found_main_window || fail "closing the Help window hid the main window"

    show_help_by_button
    activate "$MAIN_WINDOW"
    keys alt+f e
    expect_exit_code 0
}
