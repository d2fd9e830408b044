#!/usr/bin/env bash
# Runs a command (by default the test command, bash scripts/test.sh) in a
# fresh Debian 13 (trixie) root, as a fresh machine would: mmdebstrap makes
# the root from the mirror this machine's apt uses, the clone is copied in
# with its uncommitted changes (the build directory left out), /proc, /sys,
# /dev, /dev/pts and /dev/shm are mounted, and the command runs there as
# root. Everything is unmounted and removed afterwards, even on failure.
# Needs root.
# Usage: debian13_root.sh [--keep DIR] [COMMAND...]
#   --keep DIR  make the root in DIR (or reuse it when it is there) and leave
#               it there, for another run or for a look around
# QUILLET_SKIP_WINDOWS is passed in.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
suite=trixie
keep=""
if [ "${1:-}" = --keep ]; then
    keep=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    set -- bash scripts/test.sh
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "debian13_root.sh needs root (mmdebstrap, chroot, mounts)" >&2
    exit 1
fi
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages mmdebstrap

# The mirrors this machine's apt reads, in either format, as "URI SUITE"
# lines: the archive is the first that serves a release, the security
# archive the first that serves a -security suite (when there is one).
apt_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() {
                 if (types ~ /(^| )deb( |$)/)
                     for (u in uris) for (s in suites) print uris[u], suites[s]
                 delete uris; delete suites; types = ""
             }
             /^[[:space:]]*$/ { flush(); next }
             /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
             /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); split($0, uris, /[[:space:]]+/) }
             /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); split($0, suites, /[[:space:]]+/) }
             END { flush() }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/\2 \3/p' "$file"
    done
}
sources_found=$(apt_sources)
mirror=$(awk '$2 !~ /-security$/ { print $1; exit }' <<<"$sources_found")
security=$(awk '$2 ~ /-security$/ { print $1; exit }' <<<"$sources_found")
if [ -z "$mirror" ]; then
    echo "no Debian mirror found in /etc/apt/sources.list(.d)" >&2
    exit 1
fi
sources=("deb $mirror $suite main" "deb $mirror $suite-updates main")
if [ -n "$security" ]; then
    sources+=("deb $security $suite-security main")
fi

if [ -n "$keep" ]; then
    root=$(mkdir -p "$keep" && cd "$keep" && pwd)
else
    root=$(mktemp -d "${TMPDIR:-/tmp}/quillet-$suite.XXXXXX")
fi
mounted=()
teardown() {
    local status=$? i pid
    # What the command left running in the root (a display, a wineserver)
    # would keep its mounts busy.
    for pid in /proc/[0-9]*; do
        if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then
            kill -KILL "${pid#/proc/}" 2>/dev/null || true
        fi
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    # Never remove through a mount that is still there.
    if [ -z "$keep" ]; then
        if findmnt -rn -o TARGET | grep -qE "^$root(/|$)"; then
            echo "left $root: something is still mounted there" >&2
        else
            rm -rf --one-file-system "$root"
        fi
    fi
    exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT TERM

if [ ! -x "$root/usr/bin/apt-get" ]; then
    echo "== making a Debian $suite root in $root from $mirror"
    rmdir "$root" 2>/dev/null || true
    mmdebstrap --quiet --variant=apt "$suite" "$root" "${sources[@]}"
fi

# The clone as its working tree stands, tracked and untracked files alike,
# with its history, so that the command sees what a clone would.
dest="$root/quillet"
# A kept root keeps its builds too.
if [ -d "$dest/build" ]; then
    mv "$dest/build" "$root/quillet-build"
fi
rm -rf "$dest"
git clone --quiet --no-local "$top" "$dest"
(cd "$top" && git ls-files -z -co --exclude-standard |
    tar --null --no-recursion -T - -cf -) | tar -C "$dest" -xf -
(cd "$top" && git ls-files -z -d) | (cd "$dest" && xargs -0r rm -f --)
if [ -d "$root/quillet-build" ]; then
    mv "$root/quillet-build" "$dest/build"
fi

bind() {
    local target=${root}${2%/}
    mkdir -p "$target"
    mount "${@:3}" "$1" "$target"
    mounted+=("$target")
}
# The root is a mount point of its own, as / is on a machine: mmdebstrap,
# which the package test runs in it, makes its mounts private below /.
bind "$root" / --bind
bind proc /proc -t proc
bind sysfs /sys -t sysfs
bind /dev /dev --bind
bind /dev/pts /dev/pts --bind
bind tmpfs /dev/shm -t tmpfs -o mode=1777,nosuid,nodev
bind tmpfs /run -t tmpfs -o mode=0755,nosuid,nodev
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

pass=()
if [ -n "${QUILLET_SKIP_WINDOWS:-}" ]; then
    pass+=("QUILLET_SKIP_WINDOWS=$QUILLET_SKIP_WINDOWS")
fi
echo "== in the Debian $suite root: $*"
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" "${pass[@]}" sh -c 'cd /quillet && exec "$@"' sh "$@"
