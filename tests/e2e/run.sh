#!/usr/bin/env bash
# Runs one end-to-end case of Quillet on a private Xvfb display.
# Usage: run.sh <case> <path to quillet> [directory for failure screenshots]
# Exit code 0: passed, 77: skipped, anything else: failed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

readonly DEFAULT_ROW='|~||~||~||~|'
readonly EMPTY_ROW='|~||~||~|;'

# Client-area points: the centres of controls, from the description both
# builds are made of (form_points writes them as POINT_<name>), and two
# spots on the bare background.
# A case that points at nothing (the installed menu entry's) runs without them.
if [[ -n ${QUILLET_E2E_POINTS:-} ]]; then
    [[ -r $QUILLET_E2E_POINTS ]] || fail "no pointer points to read in $QUILLET_E2E_POINTS"
    # shellcheck source=/dev/null
    . "$QUILLET_E2E_POINTS"
fi
readonly SERVICE1=("${POINT_Service1[@]}")
readonly SERVICE2=("${POINT_Service2[@]}")
readonly SERVICE6=("${POINT_Service6[@]}")
readonly PASSWORD1=("${POINT_Password1[@]}")
readonly HOME1=("${POINT_Homebox1[@]}")
readonly PASSWORD_LABEL=("${POINT_Label3[@]}")
readonly SAVE_AND_EXIT=("${POINT_SaveandExit[@]}")
readonly CANCEL=("${POINT_QuitButton[@]}")
readonly HELP_BUTTON=("${POINT_HelpButton[@]}")
readonly BACKGROUND_LEFT=(10 200)
readonly BACKGROUND_MIDDLE=(300 220)

# Set once the working directory exists.
file=""
before=""
expected=""

close_main_window() {
    activate "$MAIN_WINDOW"
    keys alt+F4
}

# --- cases -------------------------------------------------------------------

case_start_creates_file() {
    start_display
    start_quillet
    wait_main_window
    no_window Help NORMAL || fail "the Help window is visible at start"
    write_lines "$expected" "$DEFAULT_ROW" "$DEFAULT_ROW" "$DEFAULT_ROW" "$DEFAULT_ROW" \
        "$DEFAULT_ROW" "$DEFAULT_ROW"
    [[ $(stat -c %s "$file") == 84 ]] || fail "new file is $(stat -c %s "$file") bytes, not 84"
    # Owner-only on the Unix side too, also for quillet.exe under Wine.
    [[ $(stat -c %a "$file") == 600 ]] || fail "new file has mode $(stat -c %a "$file"), not 600"
    expect_same_file "$file" "$expected" "the new file is not the default"
    close_main_window
    expect_exit_code 0
    expect_same_file "$file" "$expected" "closing the window changed the file"
}

case_signals_save_nothing() {
    skip_on_win32 "a POSIX signal reaches Wine, which ends by the signal itself (128 + its" \
        "number); the end of a Windows log-on (WM_ENDSESSION) is the win32 window tests' case"
    start_display
    local signal
    for signal in TERM HUP INT; do
        write_lines "$file" FALSE "$EMPTY_ROW" "mail|~|me|~|pw|~|Work|~|;" "$EMPTY_ROW" \
            "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
        cp "$file" "$before"
        start_quillet
        wait_main_window
        activate "$MAIN_WINDOW"
        type_text typed
        expect_focused_text typed "Service1 before SIG$signal"
        kill -s "$signal" "$QUILLET_PID"
        expect_exit_code 0
        expect_same_file "$file" "$before" "SIG$signal saved the edits"
    done
}

case_load_error_before_window() {
    ((EUID == 0)) || skip "making the working directory read-only needs root"
    mount -t tmpfs -o ro,size=1m tmpfs "$WORK_DIR" ||
        skip "cannot mount a read-only tmpfs here"
    MOUNTED_DIR=$WORK_DIR
    start_display
    start_quillet
    expect_error_box
    local box=$FOUND_WINDOW
    no_window Quillet NORMAL || fail "the main window is visible behind the load error"
    dismiss_error_box "$box"
    wait_main_window
    close_main_window
    expect_exit_code 0
}

case_save_and_exit() {
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    type_text svc
    keys Tab
    type_text me
    keys Tab
    type_text pw
    # Past Work to Home, which the space bar ticks.
    keys Tab Tab space
    click_at "${SAVE_AND_EXIT[@]}"
    expect_exit_code 0
    write_lines "$expected" FALSE "svc|~|me|~|pw|~|Home|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    expect_same_file "$file" "$expected" "Save and Exit wrote the wrong file"
    [[ $(stat -c %a "$file") == 600 ]] || fail "saved file has mode $(stat -c %a "$file"), not 600"
}

# Fills every control by Tab alone, from the focus the window starts with
# through Mask Passwords to Save and Exit.
case_tab_order() {
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    # Which of Work, Home and School each row ticks.
    local -a ticks=(100 010 001 000 101 111)
    local -a boxes=(Work Home School)
    local -a rows=()
    local row
    for row in 1 2 3 4 5 6; do
        local pattern=${ticks[row - 1]}
        type_text "s$row"
        keys Tab
        type_text "n$row"
        keys Tab
        type_text "p$row"
        keys Tab
        local line="s$row|~|n$row|~|p$row|~|"
        local box
        for box in 0 1 2; do
            if [[ ${pattern:box:1} == 1 ]]; then
                keys space
                line+="${boxes[box]}|~|"
            fi
            keys Tab
        done
        rows+=("$line;")
    done
    # Mask Passwords stays unticked; the next stop is Save and Exit.
    keys Tab space
    expect_exit_code 0
    write_lines "$expected" FALSE "${rows[@]}"
    expect_same_file "$file" "$expected" "the tab order put text into the wrong controls"
}

quit_by_cancel() {
    click_at "${CANCEL[@]}"
}

quit_by_file_exit() {
    activate "$MAIN_WINDOW"
    keys alt+f e
}

case_quit_without_saving() {
    start_display
    local way
    for way in cancel file_exit; do
        write_lines "$file" TRUE "mail|~|me|~|secret|~|Home|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
            "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
        cp "$file" "$before"
        start_quillet
        wait_main_window
        click_at "${SERVICE2[@]}"
        type_text changed
        expect_focused_text changed "Service2 before quitting by $way"
        "quit_by_$way"
        expect_exit_code 0
        expect_same_file "$file" "$before" "quitting by $way changed the file"
    done
}

case_clear_all_and_save() {
    write_lines "$file" TRUE "mail|~|me|~|secret|~|Work|~|Home|~|School|~|;" \
        "bank|~|you|~|hunter2|~|School|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "shop|~|her|~|x|~|Home|~|;"
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys alt+c
    # Clearing unticks Mask Passwords as well.
    write_lines "$expected" FALSE "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

save_by_menu() {
    activate "$MAIN_WINDOW"
    keys alt+f s
}

save_by_save_and_exit() {
    click_at "${SAVE_AND_EXIT[@]}"
}

# Root can write to a file of mode 0444, yet the program must refuse to.
case_save_read_only_file() {
    start_display
    local way main_during_box
    for way in menu:shown save_and_exit:hidden; do
        main_during_box=${way#*:}
        way=${way%:*}
        write_lines "$file" FALSE "$EMPTY_ROW" "mail|~|me|~|pw|~|Work|~|;" "$EMPTY_ROW" \
            "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
        chmod 0444 "$file"
        rm -f "$before"
        cp -p "$file" "$before"
        start_quillet
        wait_main_window
        activate "$MAIN_WINDOW"
        type_text x
        expect_focused_text x "Service1 before saving by $way"
        "save_by_$way"
        expect_error_box
        local box=$FOUND_WINDOW
        if [[ $main_during_box == shown ]]; then
            found_main_window || fail "the main window vanished behind the error box ($way)"
        else
            no_window Quillet NORMAL || fail "the main window is visible during the error ($way)"
        fi
        dismiss_error_box "$box"
        wait_main_window
        expect_same_file "$file" "$before" "a failed save by $way changed the file"
        [[ $(stat -c %a "$file") == 444 ]] || fail "a failed save by $way changed the file mode"
        close_main_window
        expect_exit_code 0
        rm -f "$file"
    done
}

# The save puts the plain passwords back while the window is hidden; when it
# fails, the window comes back with them masked again, and nothing is lost.
case_mask_after_failed_save_and_exit() {
    write_masked_file
    chmod 0444 "$file"
    cp -p "$file" "$before"
    start_display
    start_quillet
    wait_main_window
    click_at "${SAVE_AND_EXIT[@]}"
    expect_error_box
    dismiss_error_box "$FOUND_WINDOW"
    wait_main_window
    # Read with the keyboard from a field beside it; the pointer stays off
    # the background and the password fields.
    click_at "${SERVICE1[@]}"
    keys Tab
    expect_focused_text me "Name1 after the failed save"
    keys Tab
    expect_focused_text '******' "Password1 after the failed save"
    keys Tab Tab Tab Tab Tab Tab
    expect_focused_text '*******' "Password2 after the failed save"
    expect_same_file "$file" "$before" "the failed save changed the file"
    chmod 0644 "$file"
    write_lines "$expected" TRUE "mail|~|me|~|secret|~|;" "bank|~|you|~|hunter2|~|Work|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

# 10,000 bytes, high code-page bytes among them, which must come back as the
# same bytes.
case_long_service_round_trip() {
    local long
    long=$(printf 'abcdefgh\xe9\x80%.0s' {1..1000})
    local row1="$long|~|login|~|pass|~|Work|~|School|~|;"
    write_lines "$file" FALSE "$row1" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW"
    start_display
    start_quillet
    wait_main_window
    # A small edit elsewhere shows that the save really happened.
    click_at "${SERVICE2[@]}"
    type_text z
    write_lines "$expected" FALSE "$row1" "z$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}

case_no_display() {
    skip_on_wayland "the case starts the program with no display at all, the same on any" \
        "session; e2e.no_display runs it"
    skip_on_win32 "Wine, not the program, meets the missing display: it runs the program" \
        "without one, on its null driver, and never ends; Windows always has a desktop"
    local status=0
    (cd "$WORK_DIR" && exec timeout 10 env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        "$QUILLET") >"$E2E_ROOT/quillet.out" 2>"$E2E_ROOT/quillet.err" || status=$?
    ((status != 124)) || fail "without a display the program did not end within 10 s"
    ((status != 0)) || fail "without a display the program ended with exit code 0"
    expect_fatal_start_report "$E2E_ROOT/quillet.err" "could not connect to display"
    log "stderr: $(cat "$E2E_ROOT/quillet.err")"
}

# The counterparts of the end of a log-on: the display going away, and the
# main window closed while the help window is up. Both end with 0, unsaved.
case_session_ends() {
    start_display
    write_lines "$file" FALSE "mail|~|me|~|pw|~|Work|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    cp "$file" "$before"

    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys alt+h a
    wait_for "the Help window" found_help_window
    activate "$MAIN_WINDOW"
    type_text typed
    close_main_window
    expect_exit_code 0
    expect_same_file "$file" "$before" "closing with the Help window up saved the edits"

    skip_on_win32 "closing with the Help window up passed; a lost display ends Wine's X11" \
        "driver with exit code 1 before the program sees it (the log-off is WM_ENDSESSION)"

    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    type_text typed
    expect_focused_text mailtyped "Service1 before the display goes"
    stop_display
    expect_exit_code 0
    expect_same_file "$file" "$before" "losing the display saved the edits"
}

# shellcheck source=cases_mask_and_help.sh
. "$here/cases_mask_and_help.sh"
# shellcheck source=cases_robustness.sh
. "$here/cases_robustness.sh"
# shellcheck source=cases_desktop.sh
. "$here/cases_desktop.sh"
# shellcheck source=cases_screen_reader.sh
. "$here/cases_screen_reader.sh"
# shellcheck source=cases_menu.sh
. "$here/cases_menu.sh"
# shellcheck source=cases_clipboard.sh
. "$here/cases_clipboard.sh"
# shellcheck source=cases_wayland.sh
. "$here/cases_wayland.sh"

# --- dispatch ----------------------------------------------------------------

(($# >= 2)) || fail "usage: run.sh <case> <path to quillet> [failure directory]"
CASE_NAME=$1
declare -F "case_$CASE_NAME" >/dev/null || fail "no such case: $CASE_NAME"
require_tools
e2e_init "$2" "${3:-}"
file=$WORK_DIR/Password.Txt
before=$E2E_ROOT/before.txt
expected=$E2E_ROOT/expected.txt
"case_$CASE_NAME"
log "$CASE_NAME passed"
