# shellcheck shell=bash disable=SC2154 # file is run.sh's
# Sourced by run.sh: the program's windows as a Wayland compositor holds
# them. There a window stays above another, and out of the task bar, only
# as its child; on X the window manager's hints do it (cases_desktop.sh).

# KWin, asked through its scripting interface, holds the help window as the
# main window's child and the error box as the child of the topmost window
# of the program (the help window, while it is shown), so each stays above
# its owner; only the main window is no one's, the program's one entry in
# the task bar. The controls are pressed through the accessibility bus:
# KWin's virtual output has no input devices.
case_kwin_owned_windows() {
    skip_on_win32 "Wayland is Linux's"
    command -v dbus-daemon >/dev/null || fail "missing tool: dbus-daemon (Debian: dbus-daemon)"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "missing pyatspi (python3-pyatspi)"
    start_kwin
    enable_accessibility
    write_lines "$file" FALSE "mail|~|me|~|pw|~|;" "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW"
    # File > Save then fails with "File access denied", also for root.
    chmod 0444 "$file"
    start_quillet_on_wayland
    wait_for "the main window on KWin" kwin_has_windows 1
    local main
    main=$(cut -f 1 <<<"$KWIN_LIST")
    press "push button" Help
    wait_for "the help window on KWin" kwin_has_windows 2
    local help
    help=$(awk -F '\t' '$2 == "Help" { print $1 }' <<<"$KWIN_LIST")
    # The main window activated, as a click on it does: the help window
    # stays above it.
    KWIN_LIST=$(kwin_windows "$main")
    (($(kwin_field "$help" stack) > $(kwin_field "$main" stack))) ||
        fail "the help window went below the main window: $KWIN_LIST"
    press "menu item" Save
    wait_for "the error box on KWin" kwin_has_windows 3
    log "KWin holds (id, caption, transient, for, skipTaskbar, keepAbove, modal, stacking):"
    sed 's/^/    /' <<<"$KWIN_LIST" >&2
    # KWin 5 captions it "Quillet <2>", KWin 6 "Quillet".
    local box
    box=$(awk -F '\t' -v m="$main" -v h="$help" '$1 != m && $1 != h { print $1 }' <<<"$KWIN_LIST")
    [[ -n $main && -n $help && -n $box ]] || fail "not the three windows: $KWIN_LIST"
    [[ $(kwin_field "$main" caption) == Quillet && $(kwin_field "$box" caption) == Quillet* ]] ||
        fail "not the main window and the box: $KWIN_LIST"
    [[ $(kwin_field "$main" transient) == false ]] || fail "the main window is someone's child"
    [[ $(kwin_field "$help" transient) == true && $(kwin_field "$help" for) == "$main" ]] ||
        fail "the help window is not the main window's child"
    [[ $(kwin_field "$box" transient) == true && $(kwin_field "$box" for) == "$help" ]] ||
        fail "the error box is not the help window's child"
    (($(kwin_field "$box" stack) > $(kwin_field "$help" stack))) ||
        fail "the error box is below the help window"
    [[ $(awk -F '\t' '$3 == "false"' <<<"$KWIN_LIST" | grep -c .) == 1 ]] ||
        fail "more than the main window stands on its own"
    kill -TERM "$QUILLET_PID"
    expect_exit_code 0
}
