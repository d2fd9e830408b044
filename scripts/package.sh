#!/usr/bin/env bash
# Builds Quillet's Debian package with Debian's own compiler flags and writes
# it into build/deb/ (printed at the end). Further arguments go to CMake.
# Usage: bash scripts/package.sh [-DOPTION=VALUE...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

build="$top/build/package"
out="$top/build/deb"

# The hardening flags that Debian builds its own packages with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

rm -rf "$build" "$out"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DQUILLET_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
# As dh_strip does: besides the symbols, the compiler's notes go too.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$build/src/qt/quillet"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(echo "$out"/quillet_*.deb)
[ -f "$deb" ] || { echo "package.sh: no package was made" >&2; exit 1; }
echo "$deb"
