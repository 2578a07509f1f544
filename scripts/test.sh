#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build first, then a job
# list through GNU parallel over ssh on loopback with the normal build's kelvarn-cli, then the
# whole suite again under AddressSanitizer + UBSan (build-asan/), then a short run of every
# fuzz target (build-fuzz/). Any failing stage fails the script. Long fuzz campaigns are
# bench/fuzz-campaign.sh, never part of this.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

times=()
stage_began=$SECONDS
stage_done() {
  times+=("$1: $((SECONDS - stage_began)) s")
  echo "== stage $1 passed after $((SECONDS - stage_began)) s"
  stage_began=$SECONDS
}

bash "$root/scripts/build.sh"
build=${KELVARN_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
stage_done normal

# The loopback script starts an sshd of its own and removes it with its keys in every case;
# whatever it leaves in its folder, or any process still naming that folder, fails the stage.
bash "$root/scripts/deps.sh" loopback
loopback_tmp=$(mktemp -d)
trap 'rm -rf "$loopback_tmp"' EXIT
TMPDIR=$loopback_tmp timeout 900 bash "$root/tests/jobs/loopback.sh" "$build/src/cli/kelvarn-cli"
[ -z "$(ls -A "$loopback_tmp")" ] || { echo "the loopback stage left files behind" >&2; exit 1; }
for f in /proc/[0-9]*/cmdline; do
  if [[ $(tr '\0' ' ' 2>/dev/null <"$f") == *"$loopback_tmp"* ]]; then
    echo "the loopback stage left a process behind: ${f%/cmdline}" >&2
    exit 1
  fi
done
stage_done loopback

# A sanitizer report must fail the test that caused it. Leaks count too (Qt itself reports
# none here, so nothing is suppressed).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

asan=$root/build-asan
CC=clang CXX=clang++ cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS=-O1 -DKELVARN_SANITIZE=ON >/dev/null
cmake --build "$asan" --parallel "$(nproc)"
(cd "$asan" && ctest --output-on-failure --parallel "$(nproc)" --timeout 1800)
stage_done sanitizers

fuzz=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKELVARN_SANITIZE=ON -DKELVARN_FUZZ=ON -DKELVARN_BUILD_TESTS=OFF >/dev/null
cmake --build "$fuzz" --parallel "$(nproc)" --target kelvarn_fuzz
(cd "$fuzz" && ctest --output-on-failure --parallel "$(nproc)" -R '^fuzz_')
stage_done fuzz

printf '%s\n' "${times[@]}"
