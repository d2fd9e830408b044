# shellcheck shell=bash
# Sourced by run.sh: the program as its installed menu entry starts it. The
# program under test is an installed bin/quillet, and the entry the one
# installed beside it (tests/packaging/menu_entry.sh stages the tree).

# The installed menu entry of the program under test.
menu_entry() {
    local entries=("${QUILLET%/bin/quillet}"/share/applications/*.desktop)
    ((${#entries[@]} == 1)) && [[ -f ${entries[0]} ]] ||
        fail "not one menu entry beside $QUILLET: ${entries[*]}"
    echo "${entries[0]}"
}

any_program_window() {
    find_window Quillet NORMAL || find_window Quillet DIALOG
}

# Some launchers start programs in "/", where the file cannot be made: the
# entry's Exec line, run there by GLib's launcher, must still keep the file
# in the home directory. The window's X11 class is the one the entry names.
case_menu_entry_from_root() {
    skip_on_win32 "the menu entry is the Linux package's"
    command -v gio >/dev/null || fail "missing tool: gio (Debian: libglib2.0-bin)"
    ((EUID != 0)) || fail "the menu entry is tried as a plain user, not as root"
    local entry
    entry=$(menu_entry)
    start_display
    (cd / && exec env -i PATH="${QUILLET%/quillet}:$PATH" HOME="$HOME" LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" gio launch "$entry") \
        >>"$E2E_ROOT/quillet.out" 2>>"$E2E_ROOT/quillet.err"
    # The launcher has let the program go; its window names its process.
    # The staged bin directory comes first on PATH, as /usr/bin would.
    wait_for "a window of the program" any_program_window
    local pid
    pid=$(x xprop -id "$FOUND_WINDOW" _NET_WM_PID | sed -n 's/.* = //p')
    [[ -n $pid ]] || fail "window $FOUND_WINDOW names no process"
    QUILLET_PID=$pid
    no_window Quillet DIALOG || fail "an error box came up, started from the menu in /"
    wait_main_window
    # The program keeps no link to its working directory that another
    # process could read (it is not dumpable): the file shows where it runs.
    [[ $(stat -c %s "$HOME/Password.Txt" 2>/dev/null) == 84 ]] ||
        fail "no default Password.Txt in the home directory: $(ls -la "$HOME")"

    local class wm_class
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    wm_class=$(x xprop -id "$MAIN_WINDOW" WM_CLASS | sed -n 's/.* = //p')
    [[ -n $class && $wm_class == *", \"$class\"" ]] ||
        fail "the window's WM_CLASS is $wm_class; the entry's StartupWMClass is '$class'"

    kill -TERM "$pid"
    wait_for "quillet to end" quillet_gone
    QUILLET_PID=""
}

app_id_sent() {
    require_running
    grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$1"
}

# On a Wayland compositor the window's app id is the menu entry's id, by
# which a shell finds its entry and icon. libwayland logs every request
# that the program sends to the compositor, naming the object
# xdg_toplevel@17 in libwayland 1.21 (Debian 12), xdg_toplevel#17 from 1.23
# on (Debian 13).
case_wayland_app_id() {
    skip_on_win32 "Wayland is Linux's"
    local id log=$E2E_ROOT/wayland-requests.log
    id=$(basename "$(menu_entry)" .desktop)
    start_wayland_display
    (cd "$WORK_DIR" && exec env -i PATH="$PATH" HOME="$HOME" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_SOCKET" \
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$QUILLET") \
        >>"$E2E_ROOT/quillet.out" 2>"$log" &
    QUILLET_PID=$!
    wait_for "the window's app id" app_id_sent "$log"
    local sent
    sent=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)")$/\1/p' "$log")
    [[ $sent == "$id" ]] || fail "the window's app id is '$sent', the menu entry's id is '$id'"
    kill -TERM "$QUILLET_PID"
    expect_exit_code 0
}
