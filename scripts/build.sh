#!/usr/bin/env bash
# Configures and builds into build/ (or $KELVARN_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVARN_BUILD_DIR:-$root/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KELVARN_BUILD_TYPE:-RelWithDebInfo} \
      -DKELVARN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
