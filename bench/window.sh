#!/usr/bin/env bash
# The main window over a long list, offscreen: dropping a folder of 30 000 files, Check all,
# Invert selection twice, removing half of the rows, and a run of 10 000 items at 2 jobs with
# a stand-in ffmpeg that ends at once. Prints each step's time, the time from CONVERT to the
# first job and how late the event loop answered during the run, beside the targets.
# Never part of the tests.  bash bench/window.sh [path/to/kelvarn-bench-window] [options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
if [ -n "${1:-}" ] && [ -x "$1" ]; then
    program=$1
    shift
else
    bench_release_build kelvarn-bench-window >&2
    program=$root/build-release/bench/kelvarn-bench-window
fi
QT_QPA_PLATFORM=offscreen "$program" "$@"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
