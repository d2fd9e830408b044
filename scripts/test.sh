#!/usr/bin/env bash
# Installs what the tests need, checks the code's format and the scripts
# with shellcheck (scripts/check_style.sh), builds Quillet twice (plain, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test, runs
# the README's run command as a user would, then cross-builds the Windows
# build and runs its tests under Wine, and last makes the Debian package
# twice (the same bytes from two folders) and tries it. Every build treats
# warnings as errors. Exits non-zero when anything fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The house style first, as it takes seconds: formatting and shellcheck.
bash "$top/scripts/check_style.sh"

jobs=$(nproc)

cmake -S "$top" -B "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLET_WERROR=ON >/dev/null
cmake --build "$top/build/test" -j"$jobs"
ctest --test-dir "$top/build/test" --output-on-failure -j"$jobs" --timeout 300

cmake -S "$top" -B "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON \
    -DQUILLET_E2E=OFF -DQUILLET_WERROR=ON >/dev/null
cmake --build "$top/build/sanitize" -j"$jobs"
ctest --test-dir "$top/build/sanitize" --output-on-failure -j"$jobs" --timeout 300

# What the README tells a user to type first: its Release build must print
# no warning, as users do not build with -Werror.
bash "$top/tests/e2e/run_command.sh"

# The Windows build under Wine (scripts/test_win32.sh). QUILLET_SKIP_WINDOWS=1
# leaves it out of a quick local run; CI always runs it.
if [ "${QUILLET_SKIP_WINDOWS:-0}" != 1 ]; then
    bash "$top/scripts/test_win32.sh"
fi

# The Debian package: made by the packaging command (which runs the unit
# and window tests at build time), made again from a copy of the tree in
# another folder and compared byte for byte, checked by lintian, installed,
# started, removed and purged in clean Debian roots, and tested there by
# autopkgtest.
ensure_packages "${PACKAGE_TEST_PACKAGES[@]}"
# Its build log is shown (a failing test's output with it), tersely: the
# package's path is its last line.
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }terse" \
    bash "$top/scripts/package.sh" -DQUILLET_WERROR=ON | tee "$top/build/package.log"
deb=$(tail -n 1 "$top/build/package.log")
bash "$top/tests/packaging/reproducible.sh" "$top" "$(dirname "$deb")" -DQUILLET_WERROR=ON
bash "$top/tests/packaging/deb_test.sh" "$deb"
