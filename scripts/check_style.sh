#!/usr/bin/env bash
# The house style, checked: every C++ file of the repository formatted with
# the root .clang-format, and every shell script clean of shellcheck's
# warnings and errors (its style hints are left to judgement). Exits
# non-zero and names the files when anything is off.
#
# clang-format's output moves from version to version, so the check takes
# the version the code is formatted with, clang-format-14, wherever the
# archive has it; on a system without it, the machine's clang-format checks
# against the same .clang-format, whose options every version since 14 reads.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages shellcheck
if ! command -v clang-format-14 >/dev/null 2>&1; then
    ensure_packages clang-format-14 2>/dev/null || ensure_packages clang-format
fi
format=clang-format
if command -v clang-format-14 >/dev/null 2>&1; then
    format=clang-format-14
fi
cd "$top"

failed=0
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if ! "$format" --dry-run --Werror --style=file "${sources[@]}" 2>/dev/null; then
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
