#!/usr/bin/env bash
# Stages `cmake --install` and starts the program as its installed menu
# entry does, as a plain user with a home of its own (as root: a user made
# for it), on a private X display from "/", and on a headless Wayland
# compositor: the end-to-end cases in tests/e2e/cases_menu.sh.
# Usage: menu_entry.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

user_name=quillet-menu
# shellcheck source=../../scripts/plain_user.sh
. "$source/scripts/plain_user.sh"
plain_user "$user_name"

# The plain user may not reach the build or the sources: what it runs is
# copied to a place of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
mkdir "$work/e2e" "$work/tmp"
cp "$source"/tests/e2e/*.sh "$work/e2e/"
chmod 0755 "$work"
if [ ${#run_as[@]} -gt 0 ]; then
    chown -R "$user_name:$user_name" "$work"
fi

failed=0
for case in menu_entry_from_root wayland_app_id; do
    if ! "${run_as[@]}" env TMPDIR="$work/tmp" bash "$work/e2e/run.sh" "$case" \
        "$work/stage/usr/bin/quillet"; then
        failed=1
    fi
done
exit "$failed"
