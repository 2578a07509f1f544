#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" run
bash "$root/scripts/build.sh"
program=${KELVARN_BUILD_DIR:-$root/build}/src/gui/kelvarn
if [ ! -x "$program" ]; then
  echo "run.sh: $program was not built (is KELVARN_DESKTOP off in that build tree?)" >&2
  exit 1
fi
exec "$program" "$@"
