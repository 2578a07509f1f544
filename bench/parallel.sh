#!/usr/bin/env bash
# Wall time of kelvarn-cli against GNU parallel and a serial ffmpeg loop, all converting the
# same generated FLAC files to MP3 with the default encoder options (VBR "-q:a 2").
#
#   bash bench/parallel.sh [path/to/kelvarn-cli]
#
# Environment: ROUNDS (5), FILES (16), LENGTH (seconds per file, 60), JOBS ($(nproc)).
# Never part of the test run; the machine should be otherwise idle for stable figures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${KELVARN_CLI:-$root/build/src/cli/kelvarn-cli}}
rounds=${ROUNDS:-5}
files=${FILES:-16}
length=${LENGTH:-60}
jobs=${JOBS:-$(nproc)}

for tool in ffmpeg parallel; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "bench: no kelvarn-cli at $cli (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/bin"
# A private copy: no settings file or last-session profile beside it, so the defaults apply.
cp "$cli" "$work/bin/kelvarn-cli"

echo "Generating $files FLAC files of $length s (noise and tones, stereo, 44.1 kHz) ..."
for i in $(seq -w 1 "$files"); do
    ffmpeg -v error -y \
        -f lavfi -i "anoisesrc=d=$length:c=pink:a=0.15:r=44100" \
        -f lavfi -i "sine=f=$((200 + 10#$i * 37)):d=$length:r=44100" \
        -filter_complex "[0][1]amix=inputs=2,aformat=sample_fmts=s16:channel_layouts=stereo" \
        -ar 44100 -ac 2 -c:a flac \
        -metadata title="Track $i" -metadata artist="Bench" -metadata album="Bench album" \
        "$work/in/track$i.flac"
done

now() { date +%s.%N; }

run_kelvarn() {
    rm -rf "$work/out_k"
    "$work/bin/kelvarn-cli" "-JOBS=$jobs" "-OUTDIR=$work/out_k" -OVERWRITE=1 "$work"/in/*.flac \
        >/dev/null
}
run_parallel() {
    rm -rf "$work/out_p" && mkdir -p "$work/out_p"
    parallel -j"$jobs" ffmpeg -v error -y -i {} -vn -sn -c:a libmp3lame -q:a 2 \
        "$work/out_p/{/.}.mp3" ::: "$work"/in/*.flac
}
run_serial() {
    rm -rf "$work/out_s" && mkdir -p "$work/out_s"
    for f in "$work"/in/*.flac; do
        ffmpeg -v error -y -i "$f" -vn -sn -c:a libmp3lame -q:a 2 \
            "$work/out_s/$(basename "${f%.flac}").mp3"
    done
}

declare -A times
line=
for round in $(seq 1 "$rounds"); do
    # Alternate the order so that no contestant always runs on a warm or cold cache.
    if ((round % 2)); then order="kelvarn parallel serial"; else order="serial parallel kelvarn"; fi
    for who in $order; do
        t0=$(now)
        "run_$who"
        t1=$(now)
        took=$(echo "$t1 - $t0" | bc -l)
        times[$who]+="$took "
        line+=" $who $(printf '%.2f' "$took") s"
    done
    echo "round $round:$line"
    line=
done

median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

mk=$(median "${times[kelvarn]}")
mp=$(median "${times[parallel]}")
ms=$(median "${times[serial]}")
count=$(ls "$work/out_k"/*.mp3 | wc -l)
echo
echo "files: $files x ${length}s, jobs: $jobs, rounds: $rounds, kelvarn outputs: $count"
printf 'median wall time  kelvarn-cli: %8.2f s\n' "$mk"
printf 'median wall time  parallel:    %8.2f s\n' "$mp"
printf 'median wall time  serial loop: %8.2f s\n' "$ms"
printf 'kelvarn / parallel: %.3f   (target <= 1.05)\n' "$(echo "$mk / $mp" | bc -l)"
printf 'serial / kelvarn:   %.3f   (target >= 1.8 on 2 cores)\n' "$(echo "$ms / $mk" | bc -l)"
