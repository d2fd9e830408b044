#!/usr/bin/env bash
# Makes what a Windows user downloads, from the release build of quillet.exe
# (the README's Windows command, in build/windows):
# a portable zip (quillet.exe, README.txt, LICENSE.txt, in CR LF) and an
# installer made with NSIS (per-user, no administrator rights, a Start-menu
# shortcut that starts in the user's Documents folder, an entry in the list
# of installed programs). Prints the zip's path and then the installer's as
# its last two lines.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages cmake g++-mingw-w64-i686-posix zip nsis

build="$top/build/windows"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quillet -j"$(nproc)" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

out="$top/build/windows-package"
stage="$out/stage"
rm -rf "$out"
mkdir -p "$stage"
# The release links without symbols: the program ships as built.
cp "$build/src/win32/quillet.exe" "$stage/quillet.exe"
# Notepad before Windows 10 shows a file with bare LFs as one line.
sed 's/\r*$/\r/' "$top/packaging/windows/README.txt" >"$stage/README.txt"
sed 's/\r*$/\r/' "$top/LICENSE" >"$stage/LICENSE.txt"
# The files carry the time of the last commit (or SOURCE_DATE_EPOCH) and
# fixed modes, so that one source gives the same zip and installer
# whatever the folder, the clock or the umask.
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || date +%s)}
chmod 0644 "$stage"/*
touch -d "@$stamp" "$stage"/*

zip_file="$out/quillet-$version-win32.zip"
(cd "$stage" && TZ=UTC zip -q -X -D "$zip_file" quillet.exe README.txt LICENSE.txt)

installer="$out/quillet-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DICON="$top/src/win32/mainicon.ico" -DOUTFILE="$installer" \
    "$top/packaging/windows/quillet.nsi"

echo "$zip_file"
echo "$installer"
