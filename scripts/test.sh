#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build first, then a job
# list through GNU parallel over ssh on loopback with the normal build's kelvarn-cli, then the
# whole suite again under AddressSanitizer + UBSan (build-asan/), then a short run of every
# fuzz target (build-fuzz/). Any failing stage fails the script. Long fuzz campaigns are
# bench/fuzz-campaign.sh, never part of this. Last, the Debian package is built (build-deb/),
# installed, used from /usr/bin by an unprivileged user, checked by lintian and removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test

# Every process a stage starts carries this mark in its environment (the package stage hands
# it on to what it runs as another user); one still running when its stage ends fails it.
export KELVARN_TEST_RUN="kelvarn-test-$$-$RANDOM$RANDOM"
left_behind() {
  local e pid ppid found=()
  for e in /proc/[0-9]*/environ; do
    pid=${e#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    ppid=$(awk '/^PPid:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || continue
    [ "$ppid" = "$$" ] && continue # this check's own pipeline
    if tr '\0' '\n' 2>/dev/null <"$e" | grep -qxF "KELVARN_TEST_RUN=$KELVARN_TEST_RUN"; then
      found+=("$pid: $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")")
    fi
  done
  [ "${#found[@]}" -eq 0 ] && return 0
  echo "the $1 stage left processes behind:" >&2
  printf '  %s\n' "${found[@]}" >&2
  return 1
}

times=()
stage_began=$SECONDS
stage_done() {
  left_behind "$1" || exit 1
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
CC=clang CXX=clang++ KELVARN_BUILD_DIR=$asan KELVARN_BUILD_TYPE=Debug bash "$root/scripts/build.sh" \
  -DCMAKE_CXX_FLAGS=-O1 -DKELVARN_SANITIZE=ON -DKELVARN_WERROR=OFF
(cd "$asan" && ctest --output-on-failure --parallel "$(nproc)" --timeout 1800)
stage_done sanitizers

fuzz=$root/build-fuzz
CC=clang CXX=clang++ KELVARN_BUILD_DIR=$fuzz KELVARN_TARGET=kelvarn_fuzz bash "$root/scripts/build.sh" \
  -DKELVARN_SANITIZE=ON -DKELVARN_FUZZ=ON -DKELVARN_BUILD_TESTS=OFF -DKELVARN_WERROR=OFF
(cd "$fuzz" && ctest --output-on-failure --parallel "$(nproc)" -R '^fuzz_')
stage_done fuzz

deb=$(bash "$root/scripts/package.sh")
bash "$root/tests/package/installed.sh" "$deb"
stage_done package

printf '%s\n' "${times[@]}"
