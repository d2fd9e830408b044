#!/usr/bin/env bash
# What a Windows user downloads, tried as that user would under Wine: the
# zip holds quillet.exe, README.txt and LICENSE.txt alone, the texts in CR LF
# and the program with its manifest; the installer installs silently for the
# user alone, with a Start-menu shortcut that starts Quillet in Documents
# and an entry in the list of installed programs, and its uninstaller takes
# all that away again and leaves every Password.Txt alone. While the
# installed Quillet runs, neither changes anything and both say so in
# their exit code; an install over an installed copy replaces it.
# Usage: package_test.sh <zip> <installer> [directory for failure screenshots]
# Runs on a display of its own in a copy of QUILLET_E2E_WINE_TEMPLATE.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
. "$here/lib.sh"

(($# >= 2)) || fail "usage: package_test.sh <zip> <installer> [failure directory]"
zip_file=$1
installer=$2
CASE_NAME=package
# quillet-<version>-setup.exe
version=${installer##*/quillet-}
version=${version%-setup.exe}

readonly UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet'

check_zip() {
    local names
    names=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
    [[ $names == "LICENSE.txt README.txt quillet.exe " ]] || fail "the zip holds: $names"
    unzip -q "$zip_file" -d "$E2E_ROOT/zip"
    local text
    for text in README.txt LICENSE.txt; do
        [[ -s $E2E_ROOT/zip/$text ]] || fail "$text is empty"
        if grep -qv $'\r$' "$E2E_ROOT/zip/$text" ||
            [[ $(tail -c 1 "$E2E_ROOT/zip/$text" | od -An -tx1) != " 0a" ]]; then
            fail "$text has a line that does not end in CR LF"
        fi
    done
    /usr/bin/python3 "$here/resources_test.py" "$E2E_ROOT/zip/quillet.exe" ||
        fail "quillet.exe's resources are not as Windows needs them"
}

# Without TMPDIR, which makes Wine 10 crash as it starts.
in_wine() {
    env -u TMPDIR WINEPREFIX="$WINE_PREFIX" WINEDEBUG=-all DISPLAY="$DISPLAY" \
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$@"
}

# Sets KEY_VALUES to the values under the uninstall key, "name=data" a
# line; fails when the key is missing.
KEY_VALUES=""
read_uninstall_key() {
    KEY_VALUES=$(in_wine wine reg query "$UNINSTALL_KEY" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([A-Za-z]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p')
    [[ -n $KEY_VALUES ]]
}

key_value() {
    sed -n "s/^$1=//p" <<<"$KEY_VALUES"
}

no_uninstall_key() {
    ! read_uninstall_key
}

# Windows compares paths without regard to case.
same_path() {
    [[ ${1,,} == "${2,,}" ]]
}

check_shortcut() {
    [[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
    local target="" working_dir="" line
    while IFS= read -r line; do
        case $line in
        target=*) target=${line#target=} ;;
        working_dir=*) working_dir=${line#working_dir=} ;;
        esac
    done < <(/usr/bin/python3 "$here/shell_link.py" "$shortcut")
    same_path "$target" "$win_programs\\quillet.exe" ||
        fail "the shortcut starts '$target', not $win_programs\\quillet.exe"
    same_path "$working_dir" "$win_profile\\Documents" ||
        fail "the shortcut starts in '$working_dir', not $win_profile\\Documents"
}

check_uninstall_key() {
    read_uninstall_key || fail "no entry under $UNINSTALL_KEY"
    local row name want
    for row in "DisplayName=Quillet" "DisplayVersion=$version" \
        "Publisher=The Quillet developers" "DisplayIcon=$win_programs\\quillet.exe,0" \
        "UninstallString=\"$win_programs\\Uninstall.exe\"" \
        "QuietUninstallString=\"$win_programs\\Uninstall.exe\" /S"; do
        name=${row%%=*}
        want=${row#*=}
        [[ $(key_value "$name") == "$want" ]] ||
            fail "$name is '$(key_value "$name")', expected '$want'"
    done
    local size
    size=$(key_value EstimatedSize)
    [[ $size == 0x* ]] || fail "EstimatedSize is '$size', no DWORD"
    (($((size)) * 1024 >= $(stat -c %s "$programs/quillet.exe"))) ||
        fail "EstimatedSize $((size)) KiB is less than quillet.exe"
}

# Started through the shortcut, as the Start menu starts it, from another
# folder: the record file lands in Documents and nowhere else. Leaves it
# running.
start_through_shortcut() {
    mkdir -p "$E2E_ROOT/elsewhere"
    (cd "$E2E_ROOT/elsewhere" && in_wine wine start "$win_shortcut") \
        >>"$E2E_ROOT/quillet.out" 2>>"$E2E_ROOT/quillet.err"
    wait_for "the main window" find_window Quillet NORMAL
    MAIN_WINDOW=$FOUND_WINDOW
    # Wine keeps the Unix process, so the window names quillet.exe's pid.
    QUILLET_PID=$(x xdotool getwindowpid "$MAIN_WINDOW")
    wait_for "Password.Txt in Documents" test -f "$documents/Password.Txt"
    [[ -z $(ls -A "$E2E_ROOT/elsewhere") ]] || fail "Quillet wrote into the folder it was started from"
    [[ ! -e $programs/Password.Txt ]] || fail "Quillet wrote into its program folder"
}

close_quillet() {
    activate "$MAIN_WINDOW"
    keys alt+F4
    wait_for "Quillet to end" quillet_gone
    QUILLET_PID=""
}

start_by_shortcut() {
    start_through_shortcut
    close_quillet
}

# Sets LEFT to what the uninstall has not yet removed.
LEFT=""
uninstalled() {
    LEFT=""
    local file
    for file in "$programs/quillet.exe" "$programs/Uninstall.exe" "$shortcut"; do
        [[ ! -e $file ]] || LEFT+=" $file"
    done
    no_uninstall_key || LEFT+=" the key $UNINSTALL_KEY"
    [[ -z $LEFT ]]
}

# The uninstaller runs from a copy of itself, so that it can remove the
# original, and the first one returns at once.
wait_until_uninstalled() {
    local deadline
    deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
    until uninstalled; do
        (($(now_us) < deadline)) || fail "the uninstall left$LEFT"
        sleep 0.1
    done
}

# Usage: check_install_cycle <start through the shortcut: yes or no>
#                            <a Password.Txt of the user's in the program folder: yes or no>
check_install_cycle() {
    local start=$1 keep_in_programs=$2
    in_wine wine "$installer" /S || fail "the silent install failed"
    local file
    for file in quillet.exe README.txt LICENSE.txt Uninstall.exe; do
        [[ -f $programs/$file ]] || fail "the install left no $file in $programs"
    done
    cmp -s "$programs/quillet.exe" "$E2E_ROOT/zip/quillet.exe" ||
        fail "the installer's quillet.exe is not the zip's"
    check_shortcut
    check_uninstall_key
    [[ $start == no ]] || start_by_shortcut
    cp "$documents/Password.Txt" "$E2E_ROOT/documents-before.txt"
    if [[ $keep_in_programs == yes ]]; then
        printf 'TRUE\r\nmine|~|me|~|pw|~|;\r\n' >"$programs/Password.Txt"
        cp "$programs/Password.Txt" "$E2E_ROOT/programs-before.txt"
    fi

    in_wine wine "$programs/Uninstall.exe" /S || fail "the silent uninstall failed"
    wait_until_uninstalled
    cmp -s "$documents/Password.Txt" "$E2E_ROOT/documents-before.txt" ||
        fail "the uninstall changed Password.Txt in Documents"
    if [[ $keep_in_programs == yes ]]; then
        cmp -s "$programs/Password.Txt" "$E2E_ROOT/programs-before.txt" ||
            fail "the uninstall changed the Password.Txt kept in the program folder"
        [[ $(ls -A "$programs") == Password.Txt ]] ||
            fail "the uninstall left in the program folder: $(ls -A "$programs")"
        rm -r "$programs"
    else
        [[ ! -e $programs ]] || fail "the uninstall left $programs: $(ls -A "$programs")"
    fi
}

# What an install left, so that a refused run can be shown to change
# nothing: every file of the program folder, Documents and the shortcut
# with its inode, change time and contents, and the uninstall key.
snapshot() {
    local file
    for file in "$programs"/* "$documents"/* "$shortcut"; do
        [[ -e $file ]] || continue
        echo "$(stat -c '%n %i %Z %s' "$file") $(sha256sum <"$file" | cut -c1-16)"
    done
    read_uninstall_key || true
    echo "$KEY_VALUES"
}

# Usage: expect_unchanged <what ran> <snapshot before>
expect_unchanged() {
    local after
    after=$(snapshot)
    [[ $after == "$2" ]] || fail "$1 changed the install:
$(diff <(echo "$2") <(echo "$after"))"
}

# NSIS's uninstaller runs from a copy of itself in the temporary folder
# and the first one returns at once, with 0.
uninstaller_copies_gone() {
    ! pgrep -u "$(id -u)" -f 'Au_\.exe' >/dev/null
}

# The number of entries in the list of installed programs named Quillet.
quillet_entries() {
    in_wine wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s \
        2>/dev/null | tr -d '\r' | grep -c '^    DisplayName    REG_SZ    Quillet$' || true
}

# With the installed Quillet running, a silent install and a silent
# uninstall each end with a code other than 0 and leave everything as it
# was; once Quillet is closed, both go through.
check_while_running() {
    in_wine wine "$installer" /S || fail "the silent install failed"
    start_through_shortcut
    local before status
    before=$(snapshot)
    status=0
    in_wine wine "$installer" /S || status=$?
    ((status != 0)) || fail "a silent install while Quillet runs ended with 0"
    expect_unchanged "a silent install while Quillet runs" "$before"
    # The uninstaller itself, without the copy, gives its own exit code.
    status=0
    in_wine wine "$programs/Uninstall.exe" /S "_?=$win_programs" || status=$?
    ((status != 0)) || fail "a silent uninstall while Quillet runs ended with 0"
    expect_unchanged "a silent uninstall while Quillet runs" "$before"
    # As the list of installed programs runs it.
    in_wine wine "$programs/Uninstall.exe" /S || fail "the uninstaller's launcher failed"
    wait_for "the uninstaller's copy to end" uninstaller_copies_gone
    expect_unchanged "a silent uninstall (through its copy) while Quillet runs" "$before"
    require_running
    close_quillet
    in_wine wine "$installer" /S || fail "the silent install after Quillet was closed failed"
    in_wine wine "$programs/Uninstall.exe" /S || fail "the silent uninstall failed"
    wait_until_uninstalled
}

# Over an installed copy of an older version, whose program differs, and
# then over the same version: the program is replaced, the list holds one
# Quillet, and both Password.Txt files stay as they were.
check_install_over_a_copy() {
    in_wine wine "$installer" /S || fail "the silent install failed"
    printf 'older' >>"$programs/quillet.exe"
    in_wine wine reg add "$UNINSTALL_KEY" /v DisplayVersion /t REG_SZ /d 0.9 /f >/dev/null 2>&1
    printf 'TRUE\r\nmine|~|me|~|pw|~|;\r\n' >"$programs/Password.Txt"
    local kept="$E2E_ROOT/kept" round
    mkdir -p "$kept"
    cp -p "$programs/Password.Txt" "$kept/programs.txt"
    cp -p "$documents/Password.Txt" "$kept/documents.txt"
    for round in "over an older version" "over the same version"; do
        in_wine wine "$installer" /S || fail "the silent install $round failed"
        cmp -s "$programs/quillet.exe" "$E2E_ROOT/zip/quillet.exe" ||
            fail "the install $round left the old quillet.exe"
        [[ $(quillet_entries) == 1 ]] ||
            fail "after the install $round the list holds $(quillet_entries) entries for Quillet"
        check_uninstall_key
        cmp -s "$programs/Password.Txt" "$kept/programs.txt" ||
            fail "the install $round changed the Password.Txt in the program folder"
        cmp -s "$documents/Password.Txt" "$kept/documents.txt" ||
            fail "the install $round changed the Password.Txt in Documents"
    done
    in_wine wine "$programs/Uninstall.exe" /S || fail "the silent uninstall failed"
    wait_until_uninstalled
    rm "$programs/Password.Txt"
    rmdir "$programs"
}

require_tools
chmod +x "$installer"
e2e_init "$installer" "${3:-}"
check_zip
start_display

# The one profile beside Public is the user's.
user_dir=""
for profile in "$WINE_PREFIX"/drive_c/users/*/; do
    profile=${profile%/}
    [[ ${profile##*/} == Public ]] || user_dir=${profile##*/}
done
[[ -n $user_dir ]] || fail "the Wine prefix has no user profile"
profile=$WINE_PREFIX/drive_c/users/$user_dir
win_profile="C:\\users\\$user_dir"
# Wine links Documents to the Unix home; a Windows user has a folder.
if [[ -L $profile/Documents ]]; then
    rm "$profile/Documents"
fi
mkdir -p "$profile/Documents"
documents=$profile/Documents
programs=$profile/AppData/Local/Programs/Quillet
win_programs="$win_profile\\AppData\\Local\\Programs\\Quillet"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
win_shortcut="$win_profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Quillet.lnk"

# Once started through the shortcut, with nothing of the user's in the
# program folder; once with a Password.Txt there (a user who kept one
# beside the program), over the Password.Txt the first start made.
check_install_cycle yes no
check_install_cycle no yes
check_while_running
check_install_over_a_copy
log "package passed"
