# shellcheck shell=bash disable=SC2154 # file, before and expected are run.sh's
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
    selection_types "$1" || true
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
        printf '<b>elsewhere</b>' | set_selection "$selection" text/html
        # A take-over would come at once, on the change notice.
        sleep 1
        require_running
        local targets html
        targets=$(clipboard_targets "$selection")
        html=$(read_selection "$selection" text/html || true)
        ! grep -qx "$HINT" <<<"$targets" || fail "the $selection was taken over: $targets"
        [[ $html == '<b>elsewhere</b>' ]] || fail "the $selection now holds '$html'"
    done
    close_main_window
    expect_exit_code 0
}

# A password copied from its field leaves the clipboard 30 seconds later and
# when the program ends; another program's clipboard stays, also at the end.
case_copied_password_cleared() {
    write_lines "$file" FALSE "mail|~|me|~|secret|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys Tab Tab
    # Copied by the field's context menu, whose copy neither build sees as
    # a key or a message of its own.
    printf 'sentinel' | set_selection clipboard
    wait_for "the sentinel on the clipboard" clipboard_is sentinel
    if win32_build; then
        keys End shift+Home
    else
        keys ctrl+a
    fi
    pointer_to "${PASSWORD1[@]}"
    click_button 3
    sleep 0.5
    keys c
    wait_for "Password1's copy by its context menu" clipboard_is secret
    local copied
    copied=$(now_us)
    local deadline=$((copied + 40 * 1000000))
    while clipboard_is secret; do
        require_running
        (($(now_us) < deadline)) || fail "the copied password is still on the clipboard after 40 s"
        sleep 0.5
    done
    local seconds=$((($(now_us) - copied) / 1000000))
    ((seconds >= 25)) || fail "the copied password left the clipboard after $seconds s, not 30"
    [[ -z $CLIPBOARD ]] || fail "the clipboard holds '$CLIPBOARD' instead of nothing"
    log "the copied password left the clipboard after about $seconds s"

    # Another program's text, put there after the copy, outlasts the end.
    expect_focused_text secret "Password1 copied by the keys"
    printf 'elsewhere' | set_selection clipboard
    wait_for "the other program's text on the clipboard" clipboard_is elsewhere
    click_at "${CANCEL[@]}"
    expect_exit_code 0
    clipboard_is elsewhere || fail "the end took the other program's clipboard: '$CLIPBOARD'"

    # The end takes the password along; Windows would keep it otherwise.
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    keys Tab Tab
    expect_focused_text secret "Password1 after the new start"
    close_main_window
    expect_exit_code 0
    ! clipboard_is secret || fail "the copied password outlasted the end"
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
    skip_on_wayland "a Wayland client draws into shared-memory files, which a 4 KiB file-size" \
        "limit leaves the toolkit unable to size; the save under the limit is e2e.file_size_limit"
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

primary_is() {
    local text
    text=$(read_selection primary) || text=""
    [[ $text == "$1" ]]
}

primary_holds_nothing() {
    require_running
    primary_is ""
}

# Under Wine the selection never held it, and another program's stays.
expect_primary_given_up() {
    local text=$1 what=$2
    if win32_build; then
        ! primary_is "$text" || fail "the primary selection holds '$text' after $what"
        return 0
    fi
    wait_for "the primary selection to be given up after $what" primary_holds_nothing
}

# What the pointer selects in a password field: on X the primary selection,
# marked secret. Windows has no such selection, and quillet.exe under Wine
# offers none: what the pointer selects stays in the field.
expect_selected_into_primary() {
    local text=$1 what=$2
    if win32_build; then
        sleep 0.5
        ! primary_is "$text" || fail "quillet.exe put $what into the primary selection"
        return 0
    fi
    wait_for "$what in the primary selection" primary_is "$text"
    clipboard_targets primary | grep -qx "$HINT" || fail "the primary selection carries no hint"
}

# A double-click (or a drag) over a shown password puts it into the primary
# selection; once the field turns into asterisks or is emptied, or the
# program ends, the selection holds it no longer. Another program's
# selection stays as it is.
case_primary_follows_mask() {
    write_lines "$file" TRUE "mail|~|me|~|correct horse|~|;" "bank|~|you|~|hunter2|~|Work|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    start_display
    start_quillet
    wait_main_window
    activate "$MAIN_WINDOW"
    # Into the first word of Password1, and across the whole of Password2.
    local -r word=($((BOX_Password1[0] + 15)) "${POINT_Password1[1]}")
    local -r password2_start=($((BOX_Password2[0] + 3)) "${POINT_Password2[1]}")
    local -r password2_end=($((BOX_Password2[0] + BOX_Password2[2] - 3)) "${POINT_Password2[1]}")

    # Masked by the pointer over the background.
    pointer_to "${word[@]}"
    double_click
    expect_selected_into_primary correct "the double-clicked word"
    pointer_to "${BACKGROUND_LEFT[@]}"
    expect_primary_given_up correct masking

    # Another program's selection, taken while the password is selected.
    pointer_to "${word[@]}"
    double_click
    expect_selected_into_primary correct "the word double-clicked again"
    printf elsewhere | set_selection primary
    pointer_to "${BACKGROUND_LEFT[@]}"
    sleep 1
    primary_is elsewhere || fail "masking took another program's primary selection"

    # Emptied by Clear All Fields, after a drag over a whole password.
    pointer_to "${password2_start[@]}"
    button_down 1
    pointer_to "${password2_end[@]}"
    button_up 1
    expect_selected_into_primary hunter2 "the dragged password"
    keys alt+c
    expect_primary_given_up hunter2 "Clear All Fields"

    # Ended with a password selected in clear.
    click_at "${PASSWORD1[@]}"
    type_text s3cret
    double_click
    expect_selected_into_primary s3cret "the typed password"
    close_main_window
    expect_exit_code 0
    ! primary_is s3cret || fail "the primary selection still holds the password after the end"
}

# The tip at a field that refused a character: Qt's tooltip, or the tip
# window of quillet.exe, whose title is its text. On Wayland a tip is a
# popup surface of the window, which no tool lists: there only what the
# field keeps is checked (the unit tests check the tip).
refusal_tip_shown() {
    require_running
    if wayland_session; then
        log "the tip is not looked for on Wayland"
        return 0
    fi
    local window
    for window in $(x xdotool search --onlyvisible --name '' 2>/dev/null); do
        if [[ $(window_type "$window") == TOOLTIP ]] ||
            [[ $(x xdotool getwindowname "$window" 2>/dev/null) == *"$REFUSAL_TIP_MARK"* ]]; then
            return 0
        fi
    done
    return 1
}

# Types $1, which the field must refuse, until the tip shows (the tip goes
# after a few seconds, so it is looked for after each try).
type_until_refused() {
    local tries deadline
    for ((tries = 0; tries < 5; tries++)); do
        type_text "$1"
        deadline=$(($(now_us) + 3000000))
        while (($(now_us) < deadline)); do
            refusal_tip_shown && return 0
            sleep 0.05
        done
    done
    fail "no tip naming what cannot be kept after typing $1 five times"
}

# Puts $1 on the clipboard and pastes it at the end of Password1, which has
# the focus, by the field's own menu, its Paste chosen by its access letter.
paste_by_menu() {
    printf '%s' "$1" | set_selection clipboard
    wait_for "$1 on the clipboard" clipboard_is "$1"
    # At the end of the text, not over the selection a read left.
    keys End
    pointer_to "${PASSWORD1[@]}"
    click_button 3
    sleep 0.5
    keys p
}

# What the record file cannot keep is refused as it comes, never changed:
# typed Polish and Cyrillic letters (each refused with a beep and a tip;
# an ANSI window of Wine would get "z" for "ź" and "?" for "П"), a pasted
# line break, a typed separator. Only what the code page holds is saved.
case_refused_characters() {
    write_lines "$file" FALSE "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW"
    start_display
    start_quillet
    wait_main_window
    click_at "${PASSWORD1[@]}"
    # Keys that the keyboard map lacks are typed through a key that xdotool
    # maps for the moment, which now and then reaches the program late or
    # not at all: the letters the field keeps are ones the map has, and the
    # refused ones are typed again until their tip shows.
    type_until_refused 'łź'
    type_text 'ab'
    type_until_refused 'Пароль'
    type_text '-'
    expect_focused_text 'ab-' "Password1 after typing łź, ab, Пароль, -"
    printf 'one\ntwo' | set_selection clipboard
    keys End ctrl+v
    expect_focused_text 'ab-' "Password1 after pasting two lines"
    local kept=ab-
    if ! win32_build; then
        # The field's own menu pastes as the keys do: a refusal with its tip,
        # and what is kept once.
        paste_by_menu 'aПb'
        wait_for "the tip of a paste refused by the menu" refusal_tip_shown
        expect_focused_text 'ab-' "Password1 after pasting aПb by its menu"
        paste_by_menu 'é€'
        kept='ab-é€'
        expect_focused_text "$kept" "Password1 after pasting é€ by its menu"
    fi
    keys End
    type_text '|~|x'
    expect_focused_text "$kept|~x" "Password1 after typing |~|x"
    write_lines "$expected" FALSE "|~||~|$(iconv -f UTF-8 -t CP1252 <<<"$kept")|~x|~|;" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    save_until_file_is "$expected"
    close_main_window
    expect_exit_code 0
}
