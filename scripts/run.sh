#!/usr/bin/env bash
# Installs what Quillet needs, builds it and starts it in the current directory.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=packages.sh
. "$top/scripts/packages.sh"
ensure_packages "${RUN_PACKAGES[@]}"

cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUILLET_BUILD_BENCH=OFF -DQUILLET_WERROR=OFF >/dev/null
cmake --build "$top/build/release" --target quillet -j"$(nproc)"
exec "$top/build/release/src/qt/quillet"
