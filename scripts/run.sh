#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
build=${KELVARN_BUILD_DIR:-$root/build}
if [ -x "$build/src/gui/kelvarn" ]; then
  exec "$build/src/gui/kelvarn" "$@"
elif [ -x "$build/src/cli/kelvarn-cli" ]; then
  exec "$build/src/cli/kelvarn-cli" "${@:---help}"
else
  echo "Built the core library and the tests; no program exists yet to start."
fi
