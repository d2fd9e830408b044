#!/usr/bin/env bash
# Tries the Debian package the way a person on a fresh Debian machine gets
# it: lintian first (on the package, the -dbgsym package and the source
# package beside it), then, in a clean minbase root made by mmdebstrap for each release the
# package is for, what the README tells a user to type: `apt install
# ./quillet_....deb`; `quillet` is started from PATH on a virtual display,
# shows its window and creates its file; `apt remove quillet` takes every
# file of the package away, and so does `apt purge quillet` after a second
# install. A package built on Debian 12 is for 12 and for 13 (users of 13
# install it too), one built on 13 for 13 alone (it needs Qt 6.8, whose
# core library 12 does not have). lintian runs on the machine, and again
# inside the root of each other release, after the purge. Last, for each
# release, Debian's own test of the installed package: autopkgtest runs
# debian/tests against the package in another clean root (its chroot
# server, from the machine). Needs root and Debian's mirror.
# Usage: deb_test.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# gone_after ROOT COMMAND: after apt's COMMAND, dpkg knows no quillet and
# no path of the package (listed in ROOT/tmp/files) nor any other file named
# after it is left.
gone_after() {
    local root=$1 what=$2
    local run=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8)
    if "${run[@]}" dpkg-query -W -f='${Status}\n' quillet 2>/dev/null | grep -qv '^unknown\|not-installed'; then
        echo "FAIL: dpkg still knows quillet after apt $what" >&2
        return 1
    fi
    local left=0 entry
    while read -r entry; do
        [ -n "$entry" ] && [ "$entry" != /. ] || continue
        if [ -d "$root$entry" ] && [ ! -L "$root$entry" ]; then
            # A directory may stay when another package owns it or it holds
            # files of others; an empty one of ours must go.
            if ! "${run[@]}" dpkg-query -S "$entry" >/dev/null 2>&1 &&
                [ -z "$(ls -A "$root$entry")" ]; then
                echo "FAIL: the empty directory $entry was left behind by apt $what" >&2
                left=$((left + 1))
            fi
        elif [ -e "$root$entry" ] || [ -L "$root$entry" ]; then
            echo "FAIL: $entry was left behind by apt $what" >&2
            left=$((left + 1))
        fi
    done <"$root/tmp/files"
    # Nothing else named after the package either (dpkg's own records included);
    # the user's file and the copied package are ours, not the package's.
    local stray
    stray=$(find "$root" -xdev \( -path "$root/tmp" -o -path "$root/proc" -o -path "$root/sys" \
        -o -path "$root/dev" \) -prune -o -iname '*quillet*' -printf '/%P\n')
    if [ -n "$stray" ]; then
        echo "FAIL: left behind by apt $what:" >&2
        echo "$stray" >&2
        left=$((left + 1))
    fi
    [ "$left" = 0 ] || return 1
    echo "apt $what removed all $(wc -l <"$root/tmp/files") paths of the package"
}

# The part that runs inside mmdebstrap's customize hook, on the root "$1".
in_root() {
    local root=$1 display=$2 lint=$3 deb=$4
    local others=("${@:5}")
    local run=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
               DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8)
    # What a user types, answered yes; apt's output is shown when it fails.
    user_apt() {
        "${run[@]}" sh -c "cd $(dirname "$deb") && apt -y $*" >"$root/tmp/apt.log" 2>&1 || {
            echo "FAIL: apt $* failed:" >&2
            cat "$root/tmp/apt.log" >&2
            return 1
        }
    }

    echo "apt install ./$(basename "$deb")"
    user_apt install "./$(basename "$deb")"

    local path
    path=$("${run[@]}" sh -c 'command -v quillet') || {
        echo "FAIL: quillet is not on PATH" >&2
        return 1
    }
    [ "$path" = /usr/bin/quillet ] || { echo "FAIL: quillet is $path" >&2; return 1; }

    # Started from PATH in a fresh working directory, as a user would.
    mkdir "$root/tmp/run"
    "${run[@]}" DISPLAY="$display" sh -c 'cd /tmp/run && exec quillet' \
        >"$root/tmp/quillet.log" 2>&1 &
    local pid=$! window="" deadline=$((SECONDS + 30))
    while [ -z "$window" ] && [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null |
            head -n 1 || true)
        [ -n "$window" ] || sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "FAIL: no Quillet window came up; its output:" >&2
        cat "$root/tmp/quillet.log" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    echo "window $window is shown"
    local file="$root/tmp/run/Password.Txt"
    local size mode
    size=$(stat -c %s "$file" 2>/dev/null || echo none)
    mode=$(stat -c %a "$file" 2>/dev/null || echo none)
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    [ "$size" = 84 ] && [ "$mode" = 600 ] ||
        { echo "FAIL: Password.Txt is $size bytes, mode $mode" >&2; return 1; }
    [ "$status" = 0 ] || { echo "FAIL: quillet ended with $status on SIGTERM" >&2; return 1; }
    echo "the default file was created in the working directory; SIGTERM ended it with 0"

    "${run[@]}" dpkg-query -L quillet >"$root/tmp/files"
    # The package keeps no configuration, so a remove leaves nothing to
    # purge (apt then no longer finds the package): each is tried on an
    # install of its own.
    echo "apt remove quillet"
    user_apt remove quillet
    gone_after "$root" remove
    echo "apt install ./$(basename "$deb"), then apt purge quillet"
    user_apt install "./$(basename "$deb")"
    user_apt purge quillet
    gone_after "$root" purge

    # This release's lintian, now that the root has served as a clean one.
    [ "$lint" = lintian ] || return 0
    "${run[@]}" apt-get install -y -qq --no-install-recommends lintian >"$root/tmp/apt.log" 2>&1 || {
        cat "$root/tmp/apt.log" >&2
        return 1
    }
    run_lintian "$("${run[@]}" lintian --version)" "$root" "${run[@]}" lintian "$deb" "${others[@]}"
}

# run_lintian NAME ROOT COMMAND...: no error and no warning, and says which
# tags it printed, down to the pedantic ones (none, at best). ROOT is where
# the lintian that COMMAND runs is installed, and where the paths it is
# given are ("" for the machine).
run_lintian() {
    local name=$1 root=$2 tags arg standards="" suppress=()
    shift 2
    # A lintian older than the Standards-Version that the source package
    # follows (Debian 12's knows 4.6.2 at most) can only say that it is
    # newer: that one tag is left out there, and said so.
    for arg in "$@"; do
        [[ $arg != *.dsc ]] || standards=$(sed -n 's/^Standards-Version: *//p' "$root$arg")
    done
    if [ -n "$standards" ] && ! grep -q "\"version\" : \"$standards\(\.0\)*\"" \
        "$root/usr/share/lintian/data/debian-policy/releases.json"; then
        suppress=(--suppress-tags newer-standards-version)
        name+=" (knows no Standards-Version $standards: newer-standards-version left out)"
    fi
    tags=$("$@" "${suppress[@]}" --display-info --pedantic --fail-on error,warning 2>&1) || {
        echo "FAIL: $name:" >&2
        echo "$tags" >&2
        return 1
    }
    tags=$(echo "$tags" | grep -v 'running with root privileges' || true)
    echo "$name: ${tags:-no tags}"
}

if [ "${1:-}" = --in-root ]; then
    shift
    in_root "$@"
    exit
fi

deb=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: trying the package in a clean Debian root needs root" >&2
    exit 0
fi
started=$SECONDS

# The debugging symbols' package and the source package beside it are
# checked too; the source package's tarball comes along.
debs=("$deb")
dbgsym="$(dirname "$deb")/$(basename "$deb" | sed 's/^quillet_/quillet-dbgsym_/')"
[ ! -f "$dbgsym" ] || debs+=("$dbgsym")
dsc=$(echo "$(dirname "$deb")"/quillet_*.dsc)
[ -f "$dsc" ] || { echo "FAIL: no source package beside $deb" >&2; exit 1; }
debs+=("$dsc")
tarball=$(echo "$(dirname "$deb")"/quillet_*.tar.xz)
run_lintian "$(lintian --version) on $(. /etc/os-release && echo "$PRETTY_NAME")" "" \
    lintian "${debs[@]}"

# The releases the package is for: the machine's own and the newer ones.
host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
releases=()
for release in bookworm trixie; do
    [ "$release" = "$host" ] || [ ${#releases[@]} -gt 0 ] && releases+=("$release")
done
[ ${#releases[@]} -gt 0 ] || releases=("$host")

# The machine's own mirrors, as its apt reads them from its sources
# (/etc/apt/sources.list.d/debian.sources on a fresh system): the archive
# and the security archive.
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk -v r="$host" '$2 == r { print $1; exit }')
security=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
    awk -v r="$host-security" '$2 == r { print $1; exit }')
updates=$(apt-get indextargets --format '$(RELEASE)' | grep -cx "$host-updates" || true)
[ -n "$archive" ] || { echo "FAIL: apt knows no mirror for $host" >&2; exit 1; }

[ -e /proc/self/mounts ] || { echo "FAIL: no /proc here, which mmdebstrap needs" >&2; exit 1; }
# mmdebstrap's unshare mode needs a user namespace, which a process inside a
# chroot may not make; there (the test command run in a root of its own) the
# root is made in root mode.
mode=${QUILLET_MMDEBSTRAP_MODE:-}
if [ -z "$mode" ]; then
    mode=root
    unshare --user --map-root-user --mount --pid --fork true 2>/dev/null && mode=unshare
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    set +e
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # mmdebstrap's unshare mode keeps its mounts in a namespace of its own,
    # and root mode takes its own down; should anything still be mounted,
    # let it go before the files are removed.
    findmnt -rn -o TARGET | grep "^$work/" | sort -r | while read -r mnt; do
        umount -l "$mnt"
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" number
display=":$number"

cp "${debs[@]}" "$tarball" "$work/"
copied=("$work/$(basename "$tarball")") inside=()
for x in "${debs[@]}"; do
    copied+=("$work/$(basename "$x")")
    inside+=("/tmp/$(basename "$x")")
done
for release in "${releases[@]}"; do
    sources="deb $archive $release main"
    [ "$updates" = 0 ] || sources+=$'\n'"deb $archive $release-updates main"
    [ -z "$security" ] || sources+=$'\n'"deb $security $release-security main"
    lint=lintian
    [ "$release" != "$host" ] || lint=no-lintian
    echo "a clean $release root ($mode mode), from $archive"
    root_started=$SECONDS
    TMPDIR=$work mmdebstrap --quiet --mode="$mode" --variant=minbase "$release" /dev/null \
        "$sources" \
        --customize-hook="copy-in ${copied[*]} /tmp" \
        --customize-hook="bash $here/deb_test.sh --in-root \"\$1\" $display $lint ${inside[*]}"
    echo "$release: passed in $((SECONDS - root_started)) s"

    # The source package's debian/tests against the package alone: the
    # testbed gets what the tests' Depends name, nothing of the tests'
    # machine. Its log is shown when it fails.
    echo "autopkgtest in a clean $release root"
    root_started=$SECONDS
    log="$work/autopkgtest-$release.log"
    if ! TMPDIR=$work mmdebstrap --quiet --mode="$mode" --variant=minbase "$release" /dev/null \
        "$sources" \
        --customize-hook="autopkgtest $work/$(basename "$dsc") $work/$(basename "$deb") -- chroot \"\$1\"" \
        >"$log" 2>&1; then
        echo "FAIL: autopkgtest on $release:" >&2
        cat "$log" >&2
        exit 1
    fi
    sed -n '/@@@@ summary/,/^autopkgtest/{/^autopkgtest/d; s/^/  /; p}' "$log"
    echo "$release: autopkgtest passed in $((SECONDS - root_started)) s"
done
echo "package test passed on ${releases[*]} in $((SECONDS - started)) s"
