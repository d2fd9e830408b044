#!/usr/bin/env bash
# The Windows downloads are the same byte for byte whoever builds them and
# where: the last commit is cloned twice, into folders of different names
# and depths, each clone makes quillet.exe, the zip and the installer with
# scripts/package_win32.sh, a while apart, under another umask, and every
# file is compared. Names the file that differs and where.
# Usage: reproducible_test.sh [repository]   (default: this one)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repository=${1:-$(cd "$here/../.." && pwd)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first="$work/first"
second="$work/a/second-build-here"
mkdir -p "$work/a"
git clone -q "$repository" "$first"
git clone -q "$repository" "$second"

build_in() { # clone umask
    (cd "$1" && umask "$2" && bash scripts/package_win32.sh >"$1.log" 2>&1) || {
        sed 's/^/    /' "$1.log"
        echo "the package build in $1 failed" >&2
        exit 1
    }
}
build_in "$first" 022
# Let the clock move on, so that a recorded build time would show.
sleep 2
build_in "$second" 077

failed=0
# The zip's and the installer's names, as the first build printed them.
mapfile -t downloads < <(tail -n 2 "$first.log" | xargs -n 1 basename)
for file in stage/quillet.exe "${downloads[@]}"; do
    a="$first/build/windows-package/$file" b="$second/build/windows-package/$file"
    if ! [[ -s $a && -s $b ]]; then
        echo "$file: not made by both builds" >&2
        failed=1
    elif ! cmp -s "$a" "$b"; then
        echo "$file differs between the two builds: $(cmp "$a" "$b" 2>&1 | sed 's/.* differ: //'), $(cmp -l "$a" "$b" | wc -l) bytes in all" >&2
        failed=1
    else
        echo "$file: the same in both builds ($(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16))"
    fi
done
exit "$failed"
