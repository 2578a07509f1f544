#!/usr/bin/env bash
# Wall time of kelvarn-cli against GNU parallel and a serial ffmpeg loop, all converting the
# same generated FLAC files to MP3 with the default encoder options (VBR "-q:a 2").
#
#   bash bench/parallel.sh [path/to/kelvarn-cli]
#
# Without a path a Release build is made in build-release/. Environment: ROUNDS (5),
# FILES (16), LENGTH (seconds per file, 60), JOBS ($(nproc)). Printed: median wall times, the
# CPU limit (CPU time of the GNU parallel run's ffmpeg processes divided by the number of
# processors) and the ratios. Never part of the test run; the machine should be otherwise
# idle for stable figures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
cli=$(bench_cli "${1:-}")
rounds=${ROUNDS:-5}
files=${FILES:-16}
length=${LENGTH:-60}
jobs=${JOBS:-$(nproc)}
bench_require ffmpeg parallel

bench_workdir "$cli"
mkdir -p "$work/in"

bench_flacs "$work/in" "$files" "$length" -metadata artist="Bench" -metadata album="Bench album"

run_kelvarn() {
    rm -rf "$work/out_k"
    "$work/bin/kelvarn-cli" "-JOBS=$jobs" "-OUTDIR=$work/out_k" -OVERWRITE=1 "$work"/in/*.flac
}
# GNU parallel runs each job in a shell; its "times" gives the job's CPU time at no cost.
run_parallel() {
    rm -rf "$work/out_p" "$work/cpu" && mkdir -p "$work/out_p" "$work/cpu"
    parallel -j"$jobs" "ffmpeg -v error -y -i {} -vn -sn -c:a libmp3lame -q:a 2" \
        "$work/out_p/{/.}.mp3 && times >$work/cpu/{#}" ::: "$work"/in/*.flac
}
run_serial() {
    rm -rf "$work/out_s" && mkdir -p "$work/out_s"
    for f in "$work"/in/*.flac; do
        ffmpeg -v error -y -i "$f" -vn -sn -c:a libmp3lame -q:a 2 \
            "$work/out_s/$(basename "${f%.flac}").mp3"
    done
}

bench_rounds "$rounds" "$work/cpu"
count=$(ls "$work/out_k"/*.mp3 | wc -l)
echo
echo "files: $files x ${length}s, jobs: $jobs, rounds: $rounds, kelvarn outputs: $count"
bench_summary
