#!/usr/bin/env bash
# Makes the Wine prefix that every win32 end-to-end case copies, once.
# Usage: wine_prefix.sh <directory>
set -euo pipefail
prefix=$1
[[ -f $prefix/system.reg ]] && exit 0
rm -rf "$prefix"
# No display: the prefix needs none, and Wine asks nothing while it makes one.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot --init >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver --wait
[[ -f $prefix/system.reg ]] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
