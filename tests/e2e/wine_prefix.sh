#!/usr/bin/env bash
# Makes the Wine prefix that every win32 end-to-end case copies, once, and
# with it the cases' pointer points from form_points.exe.
# Usage: wine_prefix.sh <directory> [<form_points.exe> <points file>]
set -euo pipefail
prefix=$1
# Wine 10 crashes as it starts (free(): invalid pointer) whenever TMPDIR is
# set, which the cases' scratch directories are made with; Wine itself has no
# use for it.
unset TMPDIR
if [[ ! -f $prefix/system.reg ]]; then
    rm -rf "$prefix"
    # No display: the prefix needs none, and Wine asks nothing while it makes one.
    env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        wineboot --init >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver --wait
    [[ -f $prefix/system.reg ]] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
fi
if (($# == 3)); then
    env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all wine "$2" | tr -d '\r' >"$3"
    WINEPREFIX="$prefix" wineserver --wait
fi
