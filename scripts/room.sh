#!/usr/bin/env bash
# The quick loop while changing one room: builds that room's tests (and what
# they link) in build/test, the test command's tree, and runs them through
# CTest. ROOM is platform, store, forms or qt; the Windows room's tests run
# under Wine (bash scripts/test_win32.sh). Further arguments go to ctest
# (-R PATTERN, say).
# Usage: bash scripts/room.sh ROOM [ctest argument...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
room=${1:-}
case $room in
platform | store | forms | qt) shift ;;
*)
    echo "usage: bash scripts/room.sh platform|store|forms|qt [ctest argument...]" >&2
    exit 2
    ;;
esac
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

build="$top/build/test"
jobs=$(nproc)
# Configured as the test command configures it, so both share the tree.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_WERROR=ON >/dev/null
fi
cmake --build "$build" --target "${room}_tests" -j"$jobs"
# CTest run in the room's own folder of the tree runs that room's tests alone.
ctest --test-dir "$build/tests/$room" --output-on-failure -j"$jobs" --timeout 300 "$@"
