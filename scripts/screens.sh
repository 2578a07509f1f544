#!/usr/bin/env bash
# Renders every window of the desktop program to PNG files under build/screens/ (offscreen,
# no display needed), so a person can look at them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" screens
bash "$root/scripts/build.sh"
build=${KELVARN_BUILD_DIR:-$root/build}
out=$build/screens
rm -rf "$out"
QT_QPA_PLATFORM=offscreen "$build/tests/ui/kelvarn-screens" "$out"
