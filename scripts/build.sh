#!/usr/bin/env bash
# Configures and builds into build/ (or $KELVARN_BUILD_DIR). Arguments go to the configure step
# (-DKELVARN_SANITIZE=ON ...); $KELVARN_BUILD_TYPE picks the build type (RelWithDebInfo) and
# $KELVARN_TARGET the targets to build instead of all (separated by blanks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVARN_BUILD_DIR:-$root/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# The configure step speaks only when it fails, and then says all it knows.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KELVARN_BUILD_TYPE:-RelWithDebInfo}" \
      -DKELVARN_WERROR=$werror "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "build.sh: configuring $build failed (see above)" >&2
  exit 1
fi
# shellcheck disable=SC2086 # one word a target
cmake --build "$build" --parallel "$(nproc)" ${KELVARN_TARGET:+--target $KELVARN_TARGET}
