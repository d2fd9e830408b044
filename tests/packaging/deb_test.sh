#!/usr/bin/env bash
# Tries the Debian package the way a person on a fresh Debian 12 would get it:
# lintian first, then apt installs it into a clean minbase bookworm root made
# by mmdebstrap, `quillet` is started from PATH on a virtual display, shows
# its window and creates its file, and `apt-get purge` removes every file of
# the package again. Needs root and Debian's mirror.
# Usage: deb_test.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The part that runs inside mmdebstrap's customize hook, on the root "$1".
in_root() {
    local root=$1 deb=$2 display=$3
    local run=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
               DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8)

    echo "installing $(basename "$deb") with apt"
    "${run[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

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
    "${run[@]}" apt-get purge -y -qq quillet >/dev/null
    if "${run[@]}" dpkg-query -W -f='${Status}\n' quillet 2>/dev/null | grep -qv '^unknown\|not-installed'; then
        echo "FAIL: dpkg still knows quillet after the purge" >&2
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
                echo "FAIL: the empty directory $entry was left behind" >&2
                left=$((left + 1))
            fi
        elif [ -e "$root$entry" ] || [ -L "$root$entry" ]; then
            echo "FAIL: $entry was left behind" >&2
            left=$((left + 1))
        fi
    done <"$root/tmp/files"
    # Nothing else named after the package either (dpkg's own records included);
    # the user's file and the copied package are ours, not the package's.
    local stray
    stray=$(find "$root" -xdev \( -path "$root/tmp" -o -path "$root/proc" -o -path "$root/sys" \
        -o -path "$root/dev" \) -prune -o -iname '*quillet*' -printf '/%P\n')
    if [ -n "$stray" ]; then
        echo "FAIL: left behind after the purge:" >&2
        echo "$stray" >&2
        left=$((left + 1))
    fi
    [ "$left" = 0 ] || return 1
    echo "apt-get purge removed all $(wc -l <"$root/tmp/files") paths of the package"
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

tags=$(lintian --fail-on error,warning "$deb" 2>&1) || {
    echo "FAIL: lintian:" >&2
    echo "$tags" >&2
    exit 1
}
tags=$(echo "$tags" | grep -v 'running with root privileges' || true)
echo "lintian $(basename "$deb"): ${tags:-no tags}"

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    set +e
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # mmdebstrap's unshare mode keeps its mounts in a namespace of its own,
    # so nothing should be mounted here; should anything be, let it go
    # before the files are removed.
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

# The root is made through the machine's own apt sources for Debian 12.
mirrors=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -q '^[^#]*bookworm' "$file" && grep -q '^[^#]*/debian' "$file" &&
        mirrors+=("$file")
done

cp "$deb" "$work/"
TMPDIR=$work mmdebstrap --quiet --mode=unshare --variant=minbase bookworm /dev/null "${mirrors[@]}" \
    --customize-hook="copy-in $work/$(basename "$deb") /tmp" \
    --customize-hook="bash $here/deb_test.sh --in-root \"\$1\" /tmp/$(basename "$deb") $display"
echo "package test passed in $((SECONDS - started)) s"
