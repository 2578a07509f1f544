#!/usr/bin/env bash
# Cutting one album image by its CUE sheet: kelvarn-cli against GNU parallel and a serial loop
# running one ffmpeg per track (-ss before -i, -t the track's length, the default encoder
# options: VBR "-q:a 2"). The image is generated: 40 minutes of pink noise and a tone, stereo,
# 44.1 kHz, cut by a sheet of 12 tracks of unequal lengths.
#
#   bash bench/album.sh [path/to/kelvarn-cli]
#
# Without a path a Release build is made in build-release/. Environment: ROUNDS (5),
# JOBS ($(nproc)), MINUTES (40). The rounds alternate the order of the contestants.
# Printed: median wall times, the CPU limit (CPU time of the GNU parallel run's ffmpeg
# processes divided by the number of processors, the best wall time the machine allows for
# that work) and the ratios. Never part of the test run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
cli=$(bench_cli "${1:-}")
rounds=${ROUNDS:-5}
jobs=${JOBS:-$(nproc)}
minutes=${MINUTES:-40}
bench_require ffmpeg parallel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# A private copy: no settings file or last-session profile beside it, so the defaults apply.
cp "$cli" "$work/bin/kelvarn-cli"

seconds=$((minutes * 60))
echo "Generating a $minutes-minute image (pink noise and a tone, stereo, 44.1 kHz) ..."
ffmpeg -v error -y \
    -f lavfi -i "anoisesrc=d=$seconds:c=pink:a=0.15:r=44100" \
    -f lavfi -i "sine=f=440:d=$seconds:r=44100" \
    -filter_complex "[0][1]amix=inputs=2,aformat=sample_fmts=s16:channel_layouts=stereo" \
    -ar 44100 -ac 2 -c:a flac "$work/album.flac"

# Twelve tracks of unequal lengths (shares of the whole, in per mille); every start but the
# first falls between whole seconds (CUE frames are 1/75 s).
shares=(40 130 78 110 60 148 50 95 125 70 31 63)
frames=0
total_frames=$((seconds * 75))
starts=()
{
    echo 'PERFORMER "Bench"'
    echo 'TITLE "Bench album"'
    echo 'FILE "album.flac" WAVE'
    for i in "${!shares[@]}"; do
        n=$(printf '%02d' $((i + 1)))
        start=$frames
        ((i > 0)) && start=$((frames + (i * 17) % 75))
        starts+=("$start")
        printf '  TRACK %s AUDIO\n    TITLE "Track %s"\n' "$n" "$n"
        printf '    INDEX 01 %02d:%02d:%02d\n' $((start / 75 / 60)) $((start / 75 % 60)) $((start % 75))
        frames=$((frames + shares[i] * total_frames / 1000))
    done
} >"$work/album.cue"

# Start and length of each track in seconds with millisecond texts, as ffmpeg takes them.
sec_text() { printf '%d.%03d' $(($1 / 75)) $(($1 % 75 * 1000 / 75)); }
tracks=()
for i in "${!starts[@]}"; do
    s=${starts[i]}
    if ((i + 1 < ${#starts[@]})); then e=${starts[i + 1]}; else e=$total_frames; fi
    tracks+=("$(printf '%02d' $((i + 1))) $(sec_text "$s") $(sec_text $((e - s)))")
done

run_kelvarn() {
    rm -rf "$work/out_k"
    "$work/bin/kelvarn-cli" "-JOBS=$jobs" "-OUTDIR=$work/out_k" -OVERWRITE=1 "$work/album.cue"
}
# GNU parallel runs each job in a shell; its "times" gives the job's CPU time at no cost.
run_parallel() {
    rm -rf "$work/out_p" "$work/cpu" && mkdir -p "$work/out_p" "$work/cpu"
    parallel -j"$jobs" --colsep ' ' \
        "ffmpeg -v error -y -ss {2} -i $work/album.flac -vn -sn -c:a libmp3lame -q:a 2 -t {3}" \
        "$work/out_p/{1}.mp3 && times >$work/cpu/{#}" ::: "${tracks[@]}"
}
run_serial() {
    local no start length
    rm -rf "$work/out_s" && mkdir -p "$work/out_s"
    for t in "${tracks[@]}"; do
        read -r no start length <<<"$t"
        ffmpeg -v error -y -ss "$start" -i "$work/album.flac" -vn -sn -c:a libmp3lame -q:a 2 \
            -t "$length" "$work/out_s/$no.mp3"
    done
}

bench_rounds "$rounds" "$work/cpu"
count=$(ls "$work/out_k"/*.mp3 | wc -l)
echo
echo "image: $minutes min, tracks: ${#tracks[@]}, jobs: $jobs, rounds: $rounds, kelvarn outputs: $count"
bench_summary
