#!/usr/bin/env bash
# Builds Quillet's Debian package from debian/ with dpkg-buildpackage, and
# writes it, its -dbgsym package (the debugging symbols) and the source
# package it was built from (.dsc and .tar.xz) into build/deb/; the
# package's path is printed last. Further arguments go to CMake (through
# QUILLET_CMAKE_ARGS, which debian/rules reads).
# Usage: bash scripts/package.sh [-DOPTION=VALUE...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
# shellcheck source=source_tree.sh
. "$top/scripts/source_tree.sh"
ensure_build_depends "$top"

for arg in "$@"; do
    if [[ $arg =~ [[:space:]] ]]; then
        echo "package.sh: a CMake argument with white space cannot be passed on: $arg" >&2
        exit 2
    fi
done

# dpkg-buildpackage writes its results into the folder above the source
# tree, so it builds a copy in build/package: the clone's own parent folder
# gets nothing.
build="$top/build/package"
out="$top/build/deb"
rm -rf "$build" "$out"
copy_source_tree "$top" "$build/quillet"

# As many jobs as processors, unless DEB_BUILD_OPTIONS says otherwise.
jobs=(-Jauto)
[[ " ${DEB_BUILD_OPTIONS:-} " =~ [[:space:]]parallel= ]] && jobs=()
(cd "$build/quillet" &&
    QUILLET_CMAKE_ARGS="$*" dpkg-buildpackage -us -uc "${jobs[@]}")

mkdir -p "$out"
mv "$build"/*.deb "$build"/*.dsc "$build"/*.tar.xz "$out/"
deb=$(echo "$out"/quillet_*.deb)
[ -f "$deb" ] || { echo "package.sh: no package was made" >&2; exit 1; }
echo "$deb"
