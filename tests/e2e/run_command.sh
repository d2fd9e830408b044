#!/usr/bin/env bash
# Types the README's run command as a new user would: `bash scripts/run.sh`
# from the clone, in an empty working directory, on a private display with
# a window manager. The command must build without a warning, run the
# program it built, show the main window with no error box and create the
# default file in that directory; SIGTERM ends it with 0.
# Usage: run_command.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

# Generous: on a fresh clone the command builds the program first.
readonly BUILD_SECONDS=1800

require_tools
private_places
start_display

(cd "$WORK_DIR" && exec bash "$top/scripts/run.sh") \
    >"$E2E_ROOT/quillet.out" 2>"$E2E_ROOT/quillet.err" &
QUILLET_PID=$!

deadline=$((SECONDS + BUILD_SECONDS))
until find_window Quillet NORMAL; do
    if process_gone "$QUILLET_PID"; then
        log "the run command's output, last lines:"
        tail -n 30 "$E2E_ROOT/quillet.out" >&2
        fail "the run command ended before the main window showed"
    fi
    ((SECONDS < deadline)) || fail "no main window within $BUILD_SECONDS s of the run command"
    sleep 0.2
done
log "main window shown after $SECONDS s"

# run.sh execs the program, so the command's process is the program. Its
# argument list, unlike its exe link, stays readable for a user other than
# root (the program makes itself undumpable).
started=$(tr '\0' '\n' <"/proc/$QUILLET_PID/cmdline" | head -n 1)
[[ $started == "$top/build/release/src/qt/quillet" ]] ||
    fail "the run command runs $started, not the build it made"
no_window Quillet DIALOG || fail "an error box came up at start"

warnings=$(grep -Ei 'warning:|cmake warning' "$E2E_ROOT/quillet.out" "$E2E_ROOT/quillet.err" || true)
[[ -z $warnings ]] || fail "the run command's build printed warnings:"$'\n'"$warnings"

file=$WORK_DIR/Password.Txt
expected=$E2E_ROOT/expected.txt
row='|~||~||~||~|'
write_lines "$expected" "$row" "$row" "$row" "$row" "$row" "$row"
[[ $(stat -c %s "$file" 2>/dev/null) == 84 ]] ||
    fail "Password.Txt in the working directory is $(stat -c %s "$file" 2>&1), not 84 bytes"
expect_same_file "$file" "$expected" "the new file is not the default"
[[ $(ls -A "$WORK_DIR") == Password.Txt ]] ||
    fail "the working directory holds more than the record file: $(ls -A "$WORK_DIR")"

kill -TERM "$QUILLET_PID"
expect_exit_code 0
log "the run command passed"
