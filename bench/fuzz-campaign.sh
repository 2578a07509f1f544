#!/usr/bin/env bash
# Long fuzz campaigns, one target after another (or the ones named), never part of the tests.
# Each target keeps a growing corpus outside the repository, so later campaigns start where
# the last one stopped; crash reproducers land beside it.
#
#   bench/fuzz-campaign.sh [-t seconds-per-target] [-j jobs] [target ...]
#
# Environment: KELVARN_FUZZ_WORK (default ~/.cache/kelvarn-fuzz) holds corpus/<target>/ and
# artifacts/; KELVARN_CORPUS (default ../shared/corpus) adds the shared CUE sheets as seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=3600
jobs=1
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

work=${KELVARN_FUZZ_WORK:-$HOME/.cache/kelvarn-fuzz}
shared=${KELVARN_CORPUS:-$root/../shared/corpus}
build=$root/build-fuzz
case "$work/" in "$root"/*) echo "the corpus must live outside the repository" >&2; exit 2 ;; esac

bash "$root/scripts/deps.sh" fuzz
CC=clang CXX=clang++ KELVARN_BUILD_DIR=$build KELVARN_TARGET=kelvarn_fuzz bash "$root/scripts/build.sh" \
  -DKELVARN_SANITIZE=ON -DKELVARN_FUZZ=ON -DKELVARN_BUILD_TESTS=OFF -DKELVARN_WERROR=OFF

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n#fuzz_}")
  done
fi

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$work/artifacts"
cd "$work"   # parallel jobs write their fuzz-N.log files here
status=0
for t in "${targets[@]}"; do
  exe=$build/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
  corpus=$work/corpus/$t
  mkdir -p "$corpus"
  seeds=("$root/fuzz/seeds/$t")
  case $t in cue|textfile) [ -d "$shared/cue" ] && seeds+=("$shared/cue") ;; esac
  echo "== $t: ${seconds} s, corpus $corpus"
  log=$work/$t.log
  if ! "$exe" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
       -artifact_prefix="$work/artifacts/$t-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "   $t FOUND A FAULT: see $log and $work/artifacts/" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
done
exit $status
