#!/usr/bin/env bash
# What checking the sources costs a folder conversion. kelvarn-cli converts the same generated
# FLAC files with -VERIFY=0 and with -VERIFY=1 (the MD5 of the decoded audio, taken within the
# same decode and compared with STREAMINFO's); and ffmpeg alone converts them with and without
# "-err_detect crccheck", the check of the frames' own checksums that every job asks for.
#
#   bash bench/verify.sh [path/to/kelvarn-cli]
#
# Without a path a Release build is made in build-release/. Environment: ROUNDS (5),
# FILES (16), LENGTH (seconds per file, 60), JOBS ($(nproc)), FORMAT (MP3). Printed: the
# median wall times, the medians of the round-by-round ratios, and the CPU time (user and
# system, ffmpeg's included) of all kelvarn-cli runs with and without -VERIFY=1, which a busy
# machine disturbs less. Never part of the test run; the machine should be otherwise idle for
# stable figures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
cli=$(bench_cli "${1:-}")
rounds=${ROUNDS:-5}
files=${FILES:-16}
length=${LENGTH:-60}
jobs=${JOBS:-$(nproc)}
format=${FORMAT:-MP3}
bench_require ffmpeg /usr/bin/time

bench_workdir "$cli"
mkdir -p "$work/in"

bench_flacs "$work/in" "$files" "$length"

# The run's CPU time (its children's included) is added to cpu_0 or cpu_1.
run_kelvarn() {
    rm -rf "$work/out_$1"
    /usr/bin/time -a -o "$work/cpu_$1" -f "%U %S" \
        "$work/bin/kelvarn-cli" "-VERIFY=$1" "-FORMAT=$format" "-JOBS=$jobs" "-OUTDIR=$work/out_$1" \
        -OVERWRITE=1 "$work"/in/*.flac
}
run_plain() { run_kelvarn 0; }
run_verified() { run_kelvarn 1; }
# ffmpeg alone, one file after the other, with the same options a MP3 job has.
run_ffmpeg() {
    rm -rf "$work/out_f" && mkdir -p "$work/out_f"
    for f in "$work"/in/*.flac; do
        ffmpeg -v error -y "$@" -i "$f" -vn -sn -c:a libmp3lame -q:a 2 \
            "$work/out_f/$(basename "${f%.flac}").mp3"
    done
}
run_ffmpeg_unchecked() { run_ffmpeg; }
run_ffmpeg_crccheck() { run_ffmpeg -err_detect crccheck; }

contestants=(plain verified ffmpeg_unchecked ffmpeg_crccheck)
declare -A times=()
for round in $(seq 1 "$rounds"); do
    # Alternate the order so that no contestant always runs on a warm or cold cache.
    if ((round % 2)); then order=("${contestants[@]}"); else
        order=(ffmpeg_crccheck ffmpeg_unchecked verified plain)
    fi
    for who in "${order[@]}"; do
        took=$(bench_wall "run_$who")
        times[$who]+="$took "
    done
    echo "round $round of $rounds done"
done

echo
echo "files: $files x ${length}s, format: $format, jobs: $jobs, rounds: $rounds"
for who in "${contestants[@]}"; do
    printf '%-18s median %8.3f s   (%s)\n' "$who" "$(bench_median "${times[$who]}")" "${times[$who]}"
done
printf 'verified / plain          median ratio %.4f\n' \
    "$(bench_median "$(bench_ratios "${times[verified]}" "${times[plain]}")")"
sum() { awk '{ s += $1 + $2 } END { printf "%.3f", s }' "$1"; }
printf 'kelvarn CPU time: plain %s s, verified %s s, ratio %.4f\n' "$(sum "$work/cpu_0")" \
    "$(sum "$work/cpu_1")" "$(awk -v a="$(sum "$work/cpu_1")" -v b="$(sum "$work/cpu_0")" \
    'BEGIN { print a / b }')"
printf 'crccheck / unchecked      median ratio %.4f\n' \
    "$(bench_median "$(bench_ratios "${times[ffmpeg_crccheck]}" "${times[ffmpeg_unchecked]}")")"
