#!/usr/bin/env bash
# Stages `cmake --install` into a temporary DESTDIR, under two prefixes, and
# checks the staged tree as a distribution would: every file in its place and
# nothing else, the icons at their sizes, the desktop entry and the AppStream
# data valid and naming one id, the manual page free of formatter warnings.
# Usage: staged_install.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$1
source=$2
id=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected_files() {
    local p=$1
    echo "$p/bin/quillet"
    echo "$p/share/applications/$id.desktop"
    echo "$p/share/metainfo/$id.metainfo.xml"
    echo "$p/share/icons/hicolor/scalable/apps/$id.svg"
    for size in 16 24 32 48 64 128 256; do
        echo "$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
    echo "$p/share/man/man1/quillet.1.gz"
    for doc in LICENSE README.md changelog.gz copyright; do
        echo "$p/share/doc/quillet/$doc"
    done
}

# The width and height stored in a PNG's header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8 }'
}

check_tree() {
    local prefix=$1
    local dest="$work/stage${prefix//\//_}"
    DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
    local root="$dest$prefix"

    diff <(expected_files "$prefix" | sort) <(cd "$dest" && find . ! -type d | sed 's|^\.||' | sort) ||
        fail "the staged tree under $prefix differs from the expected one (< missing, > extra)"
    [ -x "$root/bin/quillet" ] || fail "$prefix/bin/quillet is not executable"

    for size in 16 24 32 48 64 128 256; do
        local png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
        [ -f "$png" ] && [ "$(png_size "$png")" = "${size}x${size}" ] ||
            fail "icon ${size}x${size} is $(png_size "$png" 2>/dev/null)"
    done

    local desktop="$root/share/applications/$id.desktop"
    local out
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    for line in "Name=Quillet" "Icon=$id" "Type=Application"; do
        grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    grep -q '^Categories=.*Utility;' "$desktop" && grep -q '^Categories=.*Security;' "$desktop" ||
        fail "the desktop entry is not in Utility and Security"
    grep -qi '^Keywords=.*password' "$desktop" || fail "the desktop entry has no password keyword"

    local metainfo="$root/share/metainfo/$id.metainfo.xml"
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo has another id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q '<release version="1.0"' "$metainfo" || fail "the metainfo has no release 1.0"

    # Rendered with every warning on, the manual page must print nothing but
    # the page.
    local man="$work/quillet.1"
    gzip -dc "$root/share/man/man1/quillet.1.gz" >"$man"
    out=$(groff -man -ww -z "$man" 2>&1)
    [ -z "$out" ] || fail "groff warns: $out"
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man warns: $out"
    grep -q '@' "$man" && fail "the manual page holds an unreplaced @VARIABLE@"

    grep -q "Copyright: .*The Quillet developers" "$root/share/doc/quillet/copyright" &&
        grep -q "^License: Expat" "$root/share/doc/quillet/copyright" ||
        fail "the copyright file does not name the holder and the licence"
    cmp -s "$source/LICENSE" "$root/share/doc/quillet/LICENSE" || fail "LICENSE differs"
    cmp -s "$source/README.md" "$root/share/doc/quillet/README.md" || fail "README.md differs"
}

check_tree /usr
check_tree /opt/quillet

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "staged install: all checks passed"
