#!/usr/bin/env bash
# The house style, checked: every C++ file of the repository formatted with
# the root .clang-format, and every shell script clean of shellcheck's
# warnings and errors (its style hints are left to judgement). Exits
# non-zero and names the files when anything is off.
#
# clang-format's output moves from version to version, so the format is
# checked with the version the code is formatted with, clang-format-14,
# wherever the archive has it (Debian 12). Debian 13 has no clang-format-14,
# and a later one would ask for other line breaks: there the check says so
# and leaves the format to the Debian 12 run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
# It lists the files as git tracks them.
ensure_packages git shellcheck
format=clang-format-14
ensure_packages "$format" >/dev/null 2>&1 || format=""
cd "$top"

failed=0
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [ -z "$format" ]; then
    echo "format: not checked here: clang-format-14, the version the code is" \
        "formatted with, could not be installed (Debian 13's archive has none;" \
        "the Debian 12 run checks the format)"
elif ! "$format" --dry-run --Werror --style=file "${sources[@]}" 2>/dev/null; then
    echo "not formatted with $format and .clang-format (clang-format -i FILE):" >&2
    for source in "${sources[@]}"; do
        "$format" --dry-run --Werror --style=file "$source" >/dev/null 2>&1 || echo "  $source" >&2
    done
    failed=1
fi
mapfile -t scripts < <(git ls-files -- '*.sh')
if ! shellcheck --external-sources --source-path=SCRIPTDIR --severity=warning "${scripts[@]}"; then
    echo "shellcheck found the above in the scripts" >&2
    failed=1
fi
exit "$failed"
