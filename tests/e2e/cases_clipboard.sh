# shellcheck shell=bash disable=SC2154 # file is run.sh's
# Sourced by run.sh: what the clipboard managers that Debian ships keep of a
# password copied from its field, each running on the case's display.

readonly MANAGER_SECRET=Mgr-Secret-4711

# Starts manager $1 with its history in the case's home; MANAGER_PIDS are
# what to end afterwards. Diodon and GPaste need a session bus.
start_manager() {
    MANAGER_PIDS=()
    case $1 in
    copyq) copyq >/dev/null 2>&1 & MANAGER_PIDS+=($!) ;;
    parcellite) parcellite -n >/dev/null 2>&1 & MANAGER_PIDS+=($!) ;;
    diodon)
        zeitgeist-daemon >/dev/null 2>&1 & MANAGER_PIDS+=($!)
        diodon >/dev/null 2>&1 & MANAGER_PIDS+=($!)
        ;;
    gpaste) /usr/libexec/gpaste/gpaste-daemon >/dev/null 2>&1 & MANAGER_PIDS+=($!) ;;
    esac
    # None says when it watches the clipboard; each does within a second.
    sleep 2
}

stop_manager() {
    [[ $1 != copyq ]] || x copyq exit >/dev/null 2>&1 || true
    kill "${MANAGER_PIDS[@]}" 2>/dev/null || true
    wait "${MANAGER_PIDS[@]}" 2>/dev/null || true
}

# Where the manager keeps its history: the files that now hold the password.
kept_by_manager() {
    { grep -rl --exclude-dir=work "$MANAGER_SECRET" "$E2E_ROOT" 2>/dev/null || true; } |
        sed "s|^$E2E_ROOT/||" | tr '\n' ' '
}

# CopyQ keeps nothing of the copy (its own mark, and Klipper's from 7.1
# on); Parcellite, Diodon and GPaste honour no mark and keep it, as the
# README says. Each is started alone, the copy made, its history read.
case_clipboard_managers() {
    skip_on_win32 "the managers are X programs; Windows' clipboard history is the window tests'"
    skip_on_wayland "the managers are started on the X display here; a Wayland session's" \
        "manager reads the clipboard through its compositor, which this case does not drive"
    write_lines "$file" FALSE "mail|~|me|~|$MANAGER_SECRET|~|;" "$EMPTY_ROW" "$EMPTY_ROW" \
        "$EMPTY_ROW" "$EMPTY_ROW" "$EMPTY_ROW"
    start_display
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    local bus_pid=${bus##*$'\n'}
    start_quillet
    wait_main_window
    local manager tried=0
    for manager in copyq parcellite diodon gpaste; do
        local program=$manager
        [[ $manager != gpaste ]] || program=/usr/libexec/gpaste/gpaste-daemon
        if ! command -v "$program" >/dev/null; then
            log "$manager: not installed"
            continue
        fi
        tried=$((tried + 1))
        start_manager "$manager"
        activate "$MAIN_WINDOW"
        keys Tab Tab
        expect_focused_text "$MANAGER_SECRET" "Password1 under $manager"
        sleep 1.5
        local kept
        kept=$(kept_by_manager)
        stop_manager "$manager"
        rm -rf "${HOME:?}"/.config/copyq "$HOME"/.local/share/{parcellite,zeitgeist,gpaste}
        log "$manager keeps the copied password in: ${kept:-nothing}"
        if [[ $manager == copyq && -n $kept ]]; then
            fail "CopyQ keeps the copied password in $kept"
        fi
        keys shift+Tab shift+Tab
    done
    kill "$bus_pid" 2>/dev/null || true
    ((tried > 0)) || skip "no clipboard manager installed"
    close_main_window
    expect_exit_code 0
}
