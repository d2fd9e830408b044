# shellcheck shell=bash
# Sourced by lib.sh: what the program holds and shows, read as a person reads
# it: the clipboard and the focused field's text, the error box, and the
# files it writes.

# --- the clipboard -----------------------------------------------------------

clipboard_is() {
    CLIPBOARD=$(read_selection clipboard) || CLIPBOARD=""
    [[ $CLIPBOARD == "$1" ]]
}

clipboard_is_not() {
    require_running
    ! clipboard_is "$1"
}

# Sends the copy keys and sets COPIED to what reached the clipboard. A
# sentinel put there first tells a copy that has arrived from a stale one.
copy_with() {
    local sentinel="quillet-e2e-sentinel-$RANDOM$RANDOM"
    printf '%s' "$sentinel" | set_selection clipboard >/dev/null 2>&1
    wait_for "the sentinel on the clipboard" clipboard_is "$sentinel"
    keys "$@"
    wait_for "a copy on the clipboard" clipboard_is_not "$sentinel"
    COPIED=$CLIPBOARD
}

# An EDIT control of Windows knows no Ctrl+A: there the text is selected
# from its end back to its start.
focused_text_is() {
    if win32_build; then
        copy_with End shift+Home ctrl+c
    else
        copy_with ctrl+a ctrl+c
    fi
    [[ $COPIED == "$1" ]]
}

# Some effects (access letters) arrive a little later, so the read is
# repeated until it matches or the deadline passes.
expect_focused_text() {
    local expected=$1 what=$2
    local deadline
    deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
    until focused_text_is "$expected"; do
        (($(now_us) > deadline)) || continue
        fail "$what: read '$COPIED', expected '$expected'"
    done
}

# --- the error box -----------------------------------------------------------

# Waits for the modal error box, captioned "Quillet", and leaves it open;
# FOUND_WINDOW is the box. Its message cannot be read from outside on X11
# (Qt copies a message box's text on Ctrl+C only on Windows, Wine's box
# not at all); the unit tests check the wording. Wine marks no window
# modal on X; there the box must stand above every other window instead.
expect_error_box() {
    wait_for "the error box" found_error_box
    # Qt tells a Wayland compositor nothing of a box's modality; the unit
    # tests check it.
    wayland_session && return 0
    if win32_build; then
        stacked_above_the_others "$FOUND_WINDOW" || fail "the error box is not above every window"
    else
        window_has_state "$FOUND_WINDOW" _NET_WM_STATE_MODAL || fail "the error box is not modal"
    fi
}

dismiss_error_box() {
    activate "$1"
    keys Return
    wait_for "the error box to close" no_window Quillet DIALOG
}

# --- files -------------------------------------------------------------------

# Writes the given lines, each ended by CR LF, to a file.
write_lines() {
    local path=$1
    shift
    printf '%s\r\n' "$@" >"$path"
}

files_equal() {
    cmp -s "$1" "$2"
}

expect_same_file() {
    local actual=$1 expected=$2 what=$3
    if ! files_equal "$actual" "$expected"; then
        log "expected (start):"
        head -c 320 "$expected" | od -c >&2 || true
        log "actual (start):"
        head -c 320 "$actual" | od -c >&2 || true
        fail "$what"
    fi
}

# Saves through File > Save until the file shows the expected content: the
# effect of an access letter typed just before may still be under way.
save_until_file_is() {
    local expected=$1
    local deadline
    deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
    local file=$WORK_DIR/Password.Txt
    while (($(now_us) < deadline)); do
        activate "$MAIN_WINDOW"
        keys alt+f s
        local polls
        for ((polls = 0; polls < 20; polls++)); do
            files_equal "$file" "$expected" && return 0
            require_running
            sleep 0.05
        done
    done
    expect_same_file "$file" "$expected" "File > Save did not write the expected file"
}
