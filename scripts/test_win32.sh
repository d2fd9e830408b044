#!/usr/bin/env bash
# The Windows stage of the tests: builds the release quillet.exe with the
# README's command, cross-builds the tests for 32-bit Windows beside it and
# runs them under Wine: the core suites, the window tests and the end-to-end
# cases against that release quillet.exe, then the zip and the installer
# made from it as a Windows user gets them. Wine runs as a
# user other than root (as root it ignores the read-only attribute), in a
# private prefix made fresh for the run, with one wineserver started before
# the suites so that they do not each pay Wine's start-up. Where root can
# mount, a 64 KiB tmpfs is drive Q: for the full-disk case. A FIFO, and as
# root a node with /dev/zero's numbers, stand for what is no record file.
# Every program built is checked for imports that Windows XP does not have.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_i386_architecture
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

started=$(date +%s)
toolchain=cmake/toolchains/i686-w64-mingw32.cmake
# The README's Windows command, with warnings as errors as in every test
# build. A directory that once held the tests keeps them in its cache; it
# starts afresh, as a user's would.
release="$top/build/windows"
if grep -qx 'BUILD_TESTING:BOOL=ON' "$release/CMakeCache.txt" 2>/dev/null; then
    rm -rf "$release"
fi
(cd "$top" && cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQUILLET_WERROR=ON >/dev/null && cmake --build build/windows -j"$(nproc)")
quillet="$release/src/win32/quillet.exe"
build="$top/build/windows-tests"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=ON -DQUILLET_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# Windows XP's kernel32 lacks these; a program that imports one is refused
# by XP's loader.
failed=0
# The command builds the release executable alone, without symbols.
others=$(find "$release" -name '*.exe' -not -path '*/CMakeFiles/*' -not -path "$quillet")
if [ -n "$others" ]; then
    echo "the Windows command built more than quillet.exe: $others" >&2
    failed=1
fi
if i686-w64-mingw32-objdump -h "$quillet" | grep -q '\.debug' ||
    [ -n "$(i686-w64-mingw32-nm "$quillet" 2>/dev/null)" ]; then
    echo "quillet.exe is not stripped" >&2
    failed=1
fi
echo "quillet.exe (release): $(stat -c %s "$quillet") bytes"
# The rooms' direction holds for win32 as for qt: a wrong-way include does
# not compile (tests/direction; the compiler runs here, no Wine needed).
echo "== the rooms' direction in the Windows build"
ctest --test-dir "$build" -L direction --output-on-failure >/dev/null || failed=1
vista_only='GetTickCount64|SRWLock|ConditionVariable|InitOnce|CreateSymbolicLink|'
vista_only+='GetFinalPathNameByHandle|GetFileInformationByHandleEx|SetFileInformationByHandle|'
vista_only+='CancelIoEx'
while IFS= read -r exe; do
    if i686-w64-mingw32-objdump -p "$exe" | grep -E "$vista_only"; then
        echo "$exe imports functions that Windows XP lacks" >&2
        failed=1
    fi
done < <(find "$release" "$build" -name '*.exe' -not -path '*/CMakeFiles/*')
# quillet.exe stands alone: it may import only DLLs that every Windows has.
system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|msvcrt)\.dll$'
while IFS= read -r dll; do
    if ! grep -Eqi "$system_dlls" <<<"$dll"; then
        echo "quillet.exe imports $dll, which is no system DLL" >&2
        failed=1
    fi
done < <(i686-w64-mingw32-objdump -p "$quillet" | sed -n 's/^\tDLL Name: //p')

# The zip and the installer, from the same build.
package_output=$(bash "$top/scripts/package_win32.sh")
mapfile -t packages < <(tail -n 2 <<<"$package_output")
# Built again from two clones of the last commit, in other folders, they
# are the same byte for byte.
echo "== win32.package.reproducible: the downloads built twice"
bash "$top/tests/win32/reproducible_test.sh" "$top" || failed=1

suites=("$build/tests/platform/platform_tests.exe" "$build/tests/store/store_tests.exe"
        "$build/tests/forms/forms_tests.exe")
# The windows' tests and the end-to-end cases with what they run.
window_files=("$build/tests/win32/win32_tests.exe" "$build/tests/win32/accessibility_client.exe"
              "$quillet" "$build/tests/e2e/form_points.exe")
e2e_files=("$top"/tests/e2e/*.sh "$top/tests/e2e/cases.txt" "$top/tests/win32/package_test.sh"
           "$top/tests/win32/shell_link.py" "$top/tests/win32/resources_test.py")
user_name="quillet-wine"
# shellcheck source=plain_user.sh
. "$top/scripts/plain_user.sh"
plain_user "$user_name"

# Everything Wine touches lives here, owned by the user that runs it; the
# suites are copied in, since that user may not reach the build directory.
work=$(mktemp -d /tmp/quillet-wine.XXXXXX)
full="$work/full"
prefix="$work/prefix"
wine_env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" WINEPREFIX="$prefix"
          WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
mounted=no
cleanup() {
    "${run_as[@]}" "${wine_env[@]}" wineserver -k >/dev/null 2>&1 || true
    if [ "$mounted" = yes ]; then
        umount "$full" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
special="$work/special"
mkdir -p "$work/home" "$work/bin" "$prefix" "$full" "$special"
cp "${suites[@]}" "$work/bin/"
mkfifo "$special/fifo"
if [ "$(id -u)" -eq 0 ]; then
    mknod "$special/zero" c 1 5
    # The first loop device's numbers: "on a disk", yet no file. Never read.
    mknod "$special/disk" b 7 0
fi
cp "${window_files[@]}" "${packages[@]}" "$work/bin/"
mkdir -p "$work/e2e"
cp "${e2e_files[@]}" "$work/e2e/"
if [ ${#run_as[@]} -gt 0 ]; then
    chown -R "$user_name:$user_name" "$work"
fi

"${run_as[@]}" "${wine_env[@]}" wineserver -p
"${run_as[@]}" "${wine_env[@]}" wineboot -i >/dev/null 2>&1

special_files=(QUILLET_SPECIAL_FILES="Z:${special//\//\\}")
full_drive=()
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o "size=64k,mode=0700,uid=$user_name" tmpfs "$full" \
    2>/dev/null; then
    mounted=yes
    ln -s "$full" "$prefix/dosdevices/q:"
    full_drive=(QUILLET_FULL_DRIVE=Q:)
else
    echo "No tmpfs for the full-disk case; the fault seam covers a full disk."
fi

for suite in "${suites[@]}"; do
    name=$(basename "$suite")
    echo "== $name under Wine"
    if ! (cd "$work/bin" && timeout 600 "${run_as[@]}" "${wine_env[@]}" "${full_drive[@]}" \
        "${special_files[@]}" \
        wine "$work/bin/$name" --gtest_brief=1); then
        failed=1
    fi
done

# The windows: their tests on a display of their own, then the end-to-end
# cases against quillet.exe, each with its own display. Windows need a Wine
# prefix whose desktop process runs on their display, so these have prefixes
# of their own, copied from one made here.
e2e_env=(env HOME="$work/home" TMPDIR="$work" QUILLET_E2E_BUILD=win32
         QUILLET_E2E_WINE_TEMPLATE="$work/e2e-prefix" QUILLET_E2E_POINTS="$work/e2e/points.sh")
if ! timeout 300 "${run_as[@]}" "${e2e_env[@]}" bash "$work/e2e/wine_prefix.sh" "$work/e2e-prefix" \
    "$work/bin/form_points.exe" "$work/e2e/points.sh"
then
    failed=1
fi
"${run_as[@]}" cp -a "$work/e2e-prefix" "$work/window-prefix"
window_env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" WINEPREFIX="$work/window-prefix"
            WINEDEBUG=-all)
echo "== win32_tests.exe under Wine on Xvfb"
if ! (cd "$work/bin" && timeout 600 "${run_as[@]}" "${window_env[@]}" \
    bash "$work/e2e/on_display.sh" "$work/bin/win32_tests.exe" --gtest_brief=1); then
    failed=1
fi
# The release quillet.exe read by a screen reader's calls from a process of
# its own: every control's accessible name, description and role.
echo "== accessibility_client.exe: quillet.exe as a screen reader reads it"
if ! (cd "$work/bin" && timeout 300 "${run_as[@]}" "${window_env[@]}" \
    bash "$work/e2e/on_display.sh" "$work/bin/accessibility_client.exe" --gtest_brief=1); then
    failed=1
fi
"${run_as[@]}" "${window_env[@]}" wineserver -k >/dev/null 2>&1 || true
# Again on screens of other DPIs (the prefix's LogPixels, which Wine takes
# for the screen's): the windows' layout scaled, with every caption whole in
# its control; at 144 also the client areas and a move back to 96. The
# screen is too small for the windows' frames at 192, not for their controls.
at_dpi() {
    local dpi=$1 filter=$2 prefix_dpi="$work/window-prefix-$1"
    "${run_as[@]}" cp -a "$work/e2e-prefix" "$prefix_dpi"
    local env_dpi=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" WINEPREFIX="$prefix_dpi"
                   WINEDEBUG=-all QUILLET_TEST_DPI="$dpi")
    "${run_as[@]}" "${env_dpi[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "${run_as[@]}" "${env_dpi[@]}" wineserver -w
    echo "== win32_tests.exe under Wine on Xvfb at $dpi DPI"
    if ! (cd "$work/bin" && timeout 600 "${run_as[@]}" "${env_dpi[@]}" \
        bash "$work/e2e/on_display.sh" "$work/bin/win32_tests.exe" --gtest_brief=1 \
        --gtest_filter="$filter"); then
        failed=1
    fi
    "${run_as[@]}" "${env_dpi[@]}" wineserver -k >/dev/null 2>&1 || true
}
at_dpi 120 'Forms/*'
at_dpi 144 'Forms/*:ScaledToTheScreen.*:DpiChangeTest.*'
at_dpi 192 'Forms/*'
echo "== e2e.win32: quillet.exe under Wine on Xvfb with openbox"
run_case() {
    local case=$1 status=0
    timeout 300 "${run_as[@]}" "${e2e_env[@]}" bash "$work/e2e/run.sh" "$case" \
        "$work/bin/quillet.exe" "$work/failures" >"$work/e2e-$case.log" 2>&1 || status=$?
    case $status in
    0) echo "e2e.win32.$case: passed" ;;
    77) echo "e2e.win32.$case: skipped: $(sed -n 's/^SKIP: //p' "$work/e2e-$case.log")" ;;
    *) echo "e2e.win32.$case: FAILED"; sed 's/^/    /' "$work/e2e-$case.log"; return 1 ;;
    esac
}
# The zip and the installer, tried as a Windows user would, beside the cases.
run_package_test() {
    local status=0
    timeout 300 "${run_as[@]}" "${e2e_env[@]}" bash "$work/e2e/package_test.sh" \
        "$work/bin/${packages[0]##*/}" "$work/bin/${packages[1]##*/}" "$work/failures" \
        >"$work/package.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "win32.package: passed"
    else
        echo "win32.package: FAILED"; sed 's/^/    /' "$work/package.log"; return 1
    fi
}
run_package_test &
# Side by side, as many as there are processors.
running=1
while IFS= read -r case; do
    case $case in "" | "#"*) continue ;; esac
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_case "$case" &
    running=$((running + 1))
done <"$top/tests/e2e/cases.txt"
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
echo "Windows stage: $(($(date +%s) - started)) s"
exit "$failed"
