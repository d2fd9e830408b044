#!/usr/bin/env bash
# Builds the Debian packages a second time, from a copy of the source tree in
# another folder (as a second clone would be, its files newer) and without
# the tests (DEB_BUILD_OPTIONS=nocheck, which must not change what is
# shipped), and compares them byte for byte with those that the packaging
# command made in DEB_DIR.
# On a difference it names what differs: the ar member, then the files of
# the package and their listing.
# Usage: reproducible.sh SOURCE_DIR DEB_DIR [CMake argument...]
set -euo pipefail
source_dir=$(realpath "$1")
debs=$(realpath "$2")
shift 2
# shellcheck source=../../scripts/source_tree.sh
. "$source_dir/scripts/source_tree.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
other="$work/another-clone-of-quillet"
copy_source_tree "$source_dir" "$other"
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" \
    bash "$other/scripts/package.sh" "$@" >"$work/build.log" 2>&1 || {
    echo "FAIL: the second build failed:" >&2
    tail -n 40 "$work/build.log" >&2
    exit 1
}

# Where two packages differ: their ar members, the files they install, and
# the file list with owners, modes and times.
explain() {
    local a=$1 b=$2 name x
    name=$(basename "$a")
    for x in a b; do
        mkdir -p "$work/$x/ar" "$work/$x/tree"
        (cd "$work/$x/ar" && ar x "${!x}")
        dpkg-deb -R "${!x}" "$work/$x/tree"
    done
    for member in $(ar t "$a"); do
        cmp -s "$work/a/ar/$member" "$work/b/ar/$member" ||
            echo "  $name: the ar member $member differs" >&2
    done
    diff -rq --no-dereference "$work/a/tree" "$work/b/tree" | sed "s|$work/[ab]/tree||g; s|^|  $name: |" >&2 || true
    diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | sed "s|^|  $name: listing |" >&2 || true
    rm -rf "$work/a" "$work/b"
}

failures=0 compared=0
# Neither build's folder may show in what it installed (the binary above all;
# the debugging symbols are compressed, so there the comparison below tells).
for pair in "$source_dir:$debs" "$other:$other/build/deb"; do
    # package.sh builds in build/package.
    folder=${pair%%:*}/build/package
    for deb in "${pair#*:}"/*.deb; do
        rm -rf "$work/x" && dpkg-deb -x "$deb" "$work/x"
        if grep -rlaF "$folder" "$work/x" >"$work/leaks"; then
            echo "FAIL: $(basename "$deb") names the folder it was built in, $folder, in:" >&2
            sed "s|^$work/x||; s|^|  |" "$work/leaks" >&2
            failures=$((failures + 1))
        fi
    done
done
for a in "$debs"/*.deb; do
    b="$other/build/deb/$(basename "$a")"
    if [ ! -f "$b" ]; then
        echo "FAIL: the second build made no $(basename "$a")" >&2
        failures=$((failures + 1))
    elif ! cmp -s "$a" "$b"; then
        echo "FAIL: $(basename "$a") differs between the two builds:" >&2
        explain "$a" "$b"
        failures=$((failures + 1))
    fi
    compared=$((compared + 1))
done
for b in "$other"/build/deb/*.deb; do
    [ -f "$debs/$(basename "$b")" ] || {
        echo "FAIL: only the second build made $(basename "$b")" >&2
        failures=$((failures + 1))
    }
done
((compared > 0)) || { echo "FAIL: no package in $debs" >&2; exit 1; }
((failures == 0)) || exit 1
echo "reproducible: $compared package(s) built twice, in $source_dir and in $other, are byte-identical"
