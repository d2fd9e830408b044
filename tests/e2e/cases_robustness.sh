# shellcheck shell=bash
# Sourced by run.sh: cases off the happy path, as a person meets them. They
# use run.sh's constants and its file, before and expected paths.

readonly HINT=x-kde-passwordManagerHint

# A FIFO as Password.Txt: the start reports it instead of hanging, and a
# save refuses to put a regular file in its place.
case_fifo_start() {
    skip_on_win32 "Windows has no FIFO in a directory; Wine shows one as a file that blocks"
    mkfifo "$file"
    start_display
    start_quillet
    expect_error_box
    dismiss_error_box "$FOUND_WINDOW"
    wait_main_window
    activate "$MAIN_WINDOW"
    keys alt+f s
    expect_error_box
    dismiss_error_box "$FOUND_WINDOW"
    [[ -p $file ]] || fail "the save replaced the FIFO"
    close_main_window
    expect_exit_code 0
    [[ -p $file ]] || fail "Password.Txt is no longer a FIFO"
}

# A file past the size bound fails to load; the save after that keeps it
# whole beside the new one, and only the first save does.
case_save_after_failed_load() {
    write_lines "$file" FALSE "mail|~|me|~|secret|~|Home|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    # One byte past the bound: 16 MiB of text and 256 bytes for the separators.
    truncate -s $((16 * 1024 * 1024 + 256 + 1)) "$file"
    cp "$file" "$before"
    start_display
    start_quillet
    expect_error_box
    dismiss_error_box "$FOUND_WINDOW"
    wait_main_window
    activate "$MAIN_WINDOW"
    type_text new
    write_lines "$expected" FALSE "new$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    expect_same_file "$file.unread" "$before" "the first save did not keep the unread file"
    activate "$MAIN_WINDOW"
    keys alt+f s
    sleep 0.5
    local listing
    listing=$(cd "$WORK_DIR" && echo *)
    [[ $listing == "Password.Txt Password.Txt.unread" ]] ||
        fail "after two saves the directory holds: $listing"
    close_main_window
    expect_exit_code 0
}

clipboard_targets() {
    x xclip -o -selection "$1" -t TARGETS 2>/dev/null || true
}

# What another program offers while Password1 has the focus stays that
# program's, while Password1's own copies carry the secret hint.
case_foreign_clipboard_kept() {
    skip_on_win32 "the hint is X's (x-kde-passwordManagerHint); quillet.exe marks its copies with" \
        "Windows' clipboard-history formats, which the window tests check"
    write_lines "$file" FALSE "mail|~|me|~|secret|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys Tab Tab
    expect_focused_text secret "Password1"
    clipboard_targets clipboard | grep -qx "$HINT" || fail "Password1's copy carries no hint"

    local selection
    for selection in clipboard primary; do
        printf '<b>elsewhere</b>' | x xclip -selection "$selection" -t text/html -i
        # A take-over would come at once, on the change notice.
        sleep 1
        require_running
        local targets html
        targets=$(clipboard_targets "$selection")
        html=$(x xclip -o -selection "$selection" -t text/html 2>/dev/null || true)
        ! grep -qx "$HINT" <<<"$targets" || fail "the $selection was taken over: $targets"
        [[ $html == '<b>elsewhere</b>' ]] || fail "the $selection now holds '$html'"
    done
    close_main_window
    expect_exit_code 0
}

# Saves killed with SIGKILL leave no copy of the passwords, and a normal
# save clears what an older killed save left under a name.
case_killed_save_leaves_no_copy() {
    skip_on_win32 "nameless files, the temporaries' names and their clean-up belong to the POSIX" \
        "file layer; the Win32 layer's save is the Windows core tests' case"
    start_display
    local try
    for try in 1 2 3; do
        write_lines "$file" FALSE "mail|~|me|~|secret$try|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
            "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
        start_quillet
        wait_main_window
        activate "$MAIN_WINDOW"
        keys alt+f s
        kill -KILL "$QUILLET_PID"
        wait "$QUILLET_PID" 2>/dev/null || true
        QUILLET_PID=""
    done
    # What a save killed on a file system without nameless files, an hour
    # ago, leaves.
    local stale=$WORK_DIR/.Password.Txt.k1lled00.tmp
    cp "$file" "$stale"
    touch -d '-1 hour' "$stale"
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    type_text x
    write_lines "$expected" FALSE "mailx|~|me|~|secret3|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
    local copies
    copies=$(grep -rl --exclude=Password.Txt secret "$WORK_DIR" || true)
    [[ -z $copies ]] || fail "copies of the passwords left: $copies"
}

# Under a file-size limit (ulimit -f) a save fails with an error box instead
# of killing the program; the old file stays and the program runs on. Core
# dumps are off.
case_file_size_limit() {
    skip_on_win32 "a file-size limit is a POSIX resource limit; Wine lets its SIGXFSZ end the" \
        "process, and Windows has no such limit"
    local long
    long=$(printf 'x%.0s' {1..6000})
    write_lines "$file" FALSE "$long|~|me|~|secret|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    cp "$file" "$before"
    start_display
    # 4 KiB for the program alone; the soft limit is raised again at once.
    ulimit -S -f 4
    start_quillet
    ulimit -S -f unlimited
    wait_main_window
    grep -Eq '^Max core file size +0 +0 ' "/proc/$QUILLET_PID/limits" ||
        fail "core dumps are not off: $(grep core "/proc/$QUILLET_PID/limits")"
    activate "$MAIN_WINDOW"
    keys alt+f s
    expect_error_box
    dismiss_error_box "$FOUND_WINDOW"
    require_running
    expect_same_file "$file" "$before" "the limited save changed the file"
    local listing
    listing=$(cd "$WORK_DIR" && ls -A)
    [[ $listing == Password.Txt ]] || fail "the limited save left: $listing"
    close_main_window
    expect_exit_code 0
}
