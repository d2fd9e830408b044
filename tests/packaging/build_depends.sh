#!/usr/bin/env bash
# The packaging command installs what dpkg-buildpackage will ask for: every
# package that debian/control's Build-Depends names (debhelper-compat is
# debhelper's) is in the installer's list, and so are dpkg-buildpackage
# itself and the compiler, which Build-Depends leaves to build-essential.
# Usage: build_depends.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
# shellcheck source=../../scripts/packages.sh
. "$source_dir/scripts/packages.sh"

# Build-Depends with its continuation lines, one name a line, without
# versions, alternatives after the first, or architecture lists.
names=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
             on && /^[ \t]/ { print; next }
             { on = 0 }' "$source_dir/debian/control" |
    tr ',' '\n' | sed 's/|.*//; s/[(\[<].*//; s/[[:space:]]//g; /^$/d; s/^debhelper-compat$/debhelper/')
[ -n "$names" ] || { echo "FAIL: no Build-Depends in debian/control" >&2; exit 1; }

missing=()
for name in $names build-essential dpkg-dev; do
    printf '%s\n' "${PACKAGE_PACKAGES[@]}" | grep -qxF "$name" || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: PACKAGE_PACKAGES in scripts/packages.sh lacks: ${missing[*]}" >&2
    exit 1
fi
echo "build dependencies: all $(echo "$names" | wc -l) of debian/control are installed by package.sh"
