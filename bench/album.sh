#!/usr/bin/env bash
# Cutting one album image by its CUE sheet. The image is generated: 40 minutes of pink noise and
# a tone, stereo, 44.1 kHz, cut by a sheet of 12 tracks of unequal lengths. Sections (BENCH,
# default "mp3 flac cuts replaygain"):
#   mp3         kelvarn-cli against GNU parallel and a serial loop running one ffmpeg per track
#               (-ss before -i, -t the track's length, the default encoder options: VBR
#               "-q:a 2"); the CPU limit is the CPU time of the parallel run's ffmpeg processes
#               divided by the number of processors, the best wall time the machine allows
#   flac        kelvarn-cli -FORMAT=FLAC against GNU parallel running the same per-track ffmpeg
#               commands (exact sample positions, compression level 5, one decoder thread when
#               jobs run side by side), and their CPU limit
#   cuts        the WAV and the FLAC cut of kelvarn-cli against shnsplit (Debian shntool, one
#               process) on the same image and sheet; and whether the cuts are the image's
#               samples
#   replaygain  MP3 with album ReplayGain (sample peak, and true peak) against MP3 without it;
#               FLAC with album ReplayGain against FLAC without it
#   rgdesign    (not by default) three ways of measuring a track, as plain per-track ffmpeg
#               MP3 commands under GNU parallel, against the same commands without measuring:
#               ffmpeg's ebur128 on the side of the encode, or in a pass of its own, both with
#               the album's own pass; or the encode's audio as a second output on a pipe to the
#               run's own meter (libebur128, kelvarn-bench-meter of a Release build), which
#               needs no album pass
#
#   bash bench/album.sh [path/to/kelvarn-cli]
#
# Without a path a Release build is made in build-release/. Environment: ROUNDS (5),
# JOBS ($(nproc)), MINUTES (40), BENCH, METER (a kelvarn-bench-meter to use rather than one
# of a Release build). The rounds alternate the order of the contestants.
# Printed: median wall times and the ratios with their targets. Never part of the test run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
cli=$(bench_cli "${1:-}")
rounds=${ROUNDS:-5}
jobs=${JOBS:-$(nproc)}
minutes=${MINUTES:-40}
sections=${BENCH:-mp3 flac cuts replaygain}
bench_require ffmpeg parallel
has() { [[ " $sections " == *" $1 "* ]]; }
has cuts && bench_require shnsplit flac

bench_workdir "$cli"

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

# Start and length of each track in seconds with millisecond texts, as ffmpeg takes them; and
# with microseconds, the exact positions of CUE frames (1/75 s) that the FLAC output uses.
sec_text() { printf '%d.%03d' $(($1 / 75)) $(($1 % 75 * 1000 / 75)); }
us_text() { printf '%d.%06d' $(($1 / 75)) $(((($1 % 75) * 1000000 + 37) / 75)); }
tracks=()
exact=()
for i in "${!starts[@]}"; do
    s=${starts[i]}
    if ((i + 1 < ${#starts[@]})); then e=${starts[i + 1]}; else e=$total_frames; fi
    tracks+=("$(printf '%02d' $((i + 1))) $(sec_text "$s") $(sec_text $((e - s)))")
    # The last track runs to the end of the image.
    if ((i + 1 < ${#starts[@]})); then len="-t $(us_text $((e - s)))"; else len=; fi
    exact+=("$(printf '%02d' $((i + 1)))|$(us_text "$s")|$len")
done

kelvarn_cut() {
    local out=$1
    shift
    rm -rf "$work/$out"
    "$work/bin/kelvarn-cli" "-JOBS=$jobs" "-OUTDIR=$work/$out" -OVERWRITE=1 "$@" "$work/album.cue"
}
run_kelvarn() { kelvarn_cut out_k; }
run_kelvarn_flac() { kelvarn_cut out_kf -FORMAT=FLAC; }
run_kelvarn_wav() { kelvarn_cut out_kw -FORMAT=WAV; }
run_kelvarn_rg() { kelvarn_cut out_krg -REPLAYGAIN=ALBUM; }
run_kelvarn_rg_true() { kelvarn_cut out_krgt -REPLAYGAIN=ALBUM -RGPEAK=TRUE; }
run_kelvarn_flac_rg() { kelvarn_cut out_kfrg -FORMAT=FLAC -REPLAYGAIN=ALBUM; }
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

# kelvarn-cli's FLAC commands decode on one thread when its jobs run side by side.
flac_threads=
((jobs > 1)) && flac_threads='-threads 1'
run_parallel_flac() {
    rm -rf "$work/out_pf" "$work/cpu_flac" && mkdir -p "$work/out_pf" "$work/cpu_flac"
    parallel -j"$jobs" --colsep '[|]' \
        "ffmpeg -v error -y $flac_threads -ss {2} -i $work/album.flac -vn -sn -c:a flac -compression_level 5 {=3 uq() =}" \
        "$work/out_pf/{1}.flac && times >$work/cpu_flac/{#}" ::: "${exact[@]}"
}
shnsplit_to() {
    rm -rf "$work/$1" && mkdir -p "$work/$1"
    shnsplit -q -O always -d "$work/$1" -o "$2" -f "$work/album.cue" "$work/album.flac"
}
run_shnsplit_wav() { shnsplit_to out_sw wav; }
run_shnsplit_flac() { shnsplit_to out_sf flac; }

# The two ways of measuring the tracks for ReplayGain, as plain commands; the album's own pass
# (ebur128 without peak over the whole image) runs beside the tracks in both.
measure='ebur128=peak=true:framelog=verbose'
album_pass="ffmpeg -v info -nostats -hide_banner -i $work/album.flac -af ebur128=framelog=verbose -f null - 2>/dev/null"
run_parallel_rg_side() {
    rm -rf "$work/out_rs" && mkdir -p "$work/out_rs"
    { echo "$album_pass"; for t in "${tracks[@]}"; do
        read -r no start length <<<"$t"
        echo "ffmpeg -v info -nostats -y -ss $start -t $length -i $work/album.flac -vn -sn -c:a libmp3lame -q:a 2 -af 'asplit[e][m];[m]$measure,anullsink;[e]anull' $work/out_rs/$no.mp3 2>/dev/null"
    done; } | parallel -j"$jobs"
}
# True peak in all three ways.
meter=${METER:-}
run_parallel_rg_pipe() {
    rm -rf "$work/out_rq" && mkdir -p "$work/out_rq"
    for t in "${tracks[@]}"; do
        read -r no start length <<<"$t"
        echo "ffmpeg -v error -y -ss $start -i $work/album.flac -vn -sn -c:a libmp3lame -q:a 2 -t $length $work/out_rq/$no.mp3 -map 0:a:0 -t $length -c:a pcm_f32le -f wav pipe:1 | $meter true >/dev/null"
    done | parallel -j"$jobs"
}
run_parallel_rg_pass() {
    rm -rf "$work/out_rp" && mkdir -p "$work/out_rp"
    { echo "$album_pass"; for t in "${tracks[@]}"; do
        read -r no start length <<<"$t"
        echo "ffmpeg -v error -y -ss $start -i $work/album.flac -vn -sn -c:a libmp3lame -q:a 2 -t $length $work/out_rp/$no.mp3"
        echo "ffmpeg -v info -nostats -ss $start -t $length -i $work/album.flac -af $measure -f null - 2>/dev/null"
    done; } | parallel -j"$jobs"
}

contestants=()
want() { for c in "$@"; do [[ " ${contestants[*]} " == *" $c "* ]] || contestants+=("$c"); done; }
has mp3 && want kelvarn parallel serial
has flac && want kelvarn_flac parallel_flac && BENCH_CPU_DIRS[flac]=$work/cpu_flac
has cuts && want kelvarn_wav shnsplit_wav kelvarn_flac shnsplit_flac
has replaygain && want kelvarn kelvarn_rg kelvarn_rg_true kelvarn_flac kelvarn_flac_rg
if has rgdesign; then
    if [ -z "$meter" ]; then
        bench_release_build kelvarn-bench-meter >&2
        meter=$root/build-release/bench/kelvarn-bench-meter
    fi
    want parallel parallel_rg_side parallel_rg_pass parallel_rg_pipe
fi
bench_rounds "$rounds" "$work/cpu" "${contestants[@]}"

# The samples of the image from the first track's start, and those of a cut's tracks joined.
samples() { ffmpeg -v error -i "$1" -f s16le - | md5sum | cut -d' ' -f1; }
joined() { for f in "$1"/*."$2"; do ffmpeg -v error -i "$f" -f s16le -; done | md5sum | cut -d' ' -f1; }

echo
echo "image: $minutes min, tracks: ${#tracks[@]}, jobs: $jobs, rounds: $rounds, sections: $sections"
if has mp3; then
    echo "== MP3"
    bench_summary
fi
if has flac; then
    echo "== FLAC output"
    printf 'median wall time  kelvarn-cli FLAC: %8.2f s, parallel: %8.2f s, CPU limit: %8.2f s\n' \
        "$(bench_median "${BENCH_TIMES[kelvarn_flac]}")" \
        "$(bench_median "${BENCH_TIMES[parallel_flac]}")" "$(bench_median "${BENCH_LIMIT[flac]}")"
    bench_ratio "kelvarn FLAC / CPU limit" "${BENCH_TIMES[kelvarn_flac]}" "${BENCH_LIMIT[flac]}" 1.10
    bench_ratio "kelvarn FLAC / parallel" "${BENCH_TIMES[kelvarn_flac]}" "${BENCH_TIMES[parallel_flac]}" -
fi
if has cuts; then
    echo "== Cuts against shnsplit"
    printf 'median wall time  kelvarn WAV %.2f s, shnsplit WAV %.2f s, kelvarn FLAC %.2f s, shnsplit FLAC %.2f s\n' \
        "$(bench_median "${BENCH_TIMES[kelvarn_wav]}")" "$(bench_median "${BENCH_TIMES[shnsplit_wav]}")" \
        "$(bench_median "${BENCH_TIMES[kelvarn_flac]}")" "$(bench_median "${BENCH_TIMES[shnsplit_flac]}")"
    bench_ratio "kelvarn WAV / shnsplit WAV" "${BENCH_TIMES[kelvarn_wav]}" "${BENCH_TIMES[shnsplit_wav]}" 0.6
    bench_ratio "kelvarn FLAC / shnsplit FLAC" "${BENCH_TIMES[kelvarn_flac]}" "${BENCH_TIMES[shnsplit_flac]}" 0.6
    image=$(samples "$work/album.flac")
    for cut in "kelvarn WAV:out_kw:wav" "kelvarn FLAC:out_kf:flac" "shnsplit WAV:out_sw:wav"; do
        IFS=: read -r label dir ext <<<"$cut"
        if [ "$(joined "$work/$dir" "$ext")" = "$image" ]; then same=yes; else same=no; fi
        echo "$label: the tracks joined are the image's samples: $same"
    done
fi
if has replaygain; then
    echo "== Album ReplayGain"
    bench_ratio "MP3 + album ReplayGain, sample peak / MP3" "${BENCH_TIMES[kelvarn_rg]}" \
        "${BENCH_TIMES[kelvarn]}" 1.10
    bench_ratio "MP3 + album ReplayGain, true peak / MP3" "${BENCH_TIMES[kelvarn_rg_true]}" \
        "${BENCH_TIMES[kelvarn]}" 1.25
    bench_ratio "FLAC + album ReplayGain / FLAC" "${BENCH_TIMES[kelvarn_flac_rg]}" \
        "${BENCH_TIMES[kelvarn_flac]}" 1.15
fi
if has rgdesign; then
    echo "== Measuring the tracks, against the MP3 commands alone"
    bench_ratio "ebur128 on the side of the encode / MP3" "${BENCH_TIMES[parallel_rg_side]}" \
        "${BENCH_TIMES[parallel]}" -
    bench_ratio "ebur128 in a pass of its own / MP3" "${BENCH_TIMES[parallel_rg_pass]}" \
        "${BENCH_TIMES[parallel]}" -
    bench_ratio "a pipe to the meter / MP3" "${BENCH_TIMES[parallel_rg_pipe]}" \
        "${BENCH_TIMES[parallel]}" -
fi
printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
