#!/usr/bin/env bash
# One short fuzz run for CTest: replays the seeds, then tries a bounded number of new inputs.
# usage: run-fuzz-test.sh <fuzzer> <runs> <seconds> <seed dir> [more read-only seed dirs...]
# A fixed random seed keeps the run repeatable. New inputs go to a scratch corpus that is
# removed afterwards; crash reproducers are kept in ./fuzz-artifacts/ (the test's working
# folder is the build tree, never the sources).
set -euo pipefail
fuzzer=$1 runs=$2 seconds=$3
shift 3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p fuzz-artifacts
seeds=()
for d in "$@"; do
  [ -d "$d" ] && seeds+=("$d")   # the shared corpus may be absent
done
"$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$PWD/fuzz-artifacts/$(basename "$fuzzer")-" "$scratch" "${seeds[@]}"
