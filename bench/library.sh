#!/usr/bin/env bash
# A whole library: kelvarn-cli converting a generated tree to MP3 with the folder tree kept and
# the album images cut by their sheets, against GNU parallel running the same per-item ffmpeg
# commands (those kelvarn-cli -PRINT gives for the run, with the run's jobs side by side). The
# tree: ALBUMS album folders (Artist N/Album M) of TRACKS short FLAC files of LENGTH seconds,
# every album with the same track names, plus IMAGES album images of IMAGE_TRACKS tracks of
# LENGTH seconds, each with its sheet beside it.
#
#   bash bench/library.sh [path/to/kelvarn-cli]
#
# Without a path a Release build is made in build-release/. Environment: ROUNDS (3),
# ALBUMS (200), TRACKS (10), IMAGES (10), IMAGE_TRACKS (6), LENGTH (5), JOBS ($(nproc)).
# kelvarn-cli's time includes its folder search, the reading of the sheets, the tags and the
# playlists; GNU parallel's only the ffmpeg commands (the folders are made beforehand).
# Printed: median wall times and their ratio, target <= 1.05.
#
# Section "sync" (BENCH, default "convert sync"): a library kept in step. SYNC_ALBUMS folders
# (2 000) of TRACKS files of SYNC_LENGTH seconds (0.5) are converted once with -SYNC; then, with
# a warm cache, the run over the unchanged library (no FFmpeg starts) against
# find SRC -type f -printf '%s %T@\n' over the same tree (target <= 5 x), its peak memory
# (target <= 200 MB), and the run after RETAG sources (1 000) had a tag changed with metaflac,
# per source re-tagged (target <= 20 ms). Never part of the test run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
cli=$(bench_cli "${1:-}")
rounds=${ROUNDS:-3}
albums=${ALBUMS:-200}
tracks=${TRACKS:-10}
images=${IMAGES:-10}
image_tracks=${IMAGE_TRACKS:-6}
length=${LENGTH:-5}
jobs=${JOBS:-$(nproc)}
sections=" ${BENCH:-convert sync} "
sync_albums=${SYNC_ALBUMS:-2000}
sync_length=${SYNC_LENGTH:-0.5}
retag=${RETAG:-1000}
bench_require ffmpeg parallel metaflac /usr/bin/time

bench_workdir "$cli"
mkdir -p "$work/lib"

# pink_flac SECONDS FILE: pink noise, stereo, 44.1 kHz, 16 bit.
pink_flac() {
    ffmpeg -v error -y -f lavfi -i "anoisesrc=d=$1:c=pink:a=0.15:r=44100" \
        -af "aformat=sample_fmts=s16:channel_layouts=stereo" -ar 44100 -ac 2 -c:a flac "$2"
}

# album_tree DIR ALBUMS PER_ARTIST FILE: ALBUMS folders "Artist N/Album M" (PER_ARTIST albums an
# artist) below DIR, each holding TRACKS copies of FILE with the same track names.
album_tree() {
    local a t dir
    for a in $(seq 1 "$2"); do
        dir="$1/Artist $(((a - 1) / $3 + 1))/Album $a"
        mkdir -p "$dir"
        for t in $(seq -w 1 "$tracks"); do
            cp "$4" "$dir/$t - Track.flac"
        done
    done
}

convert_section() {
    echo "Generating $((albums * tracks)) FLAC files of ${length}s in $albums folders and" \
        "$images images of $image_tracks tracks ..."
    # One FLAC made once, copied under every name (with its own tags): the generation is not what
    # is measured.
    pink_flac "$length" "$work/one.flac"
    album_tree "$work/lib" "$albums" 2 "$work/one.flac"
    image_seconds=$((length * image_tracks))
    pink_flac "$image_seconds" "$work/image.flac"
    for i in $(seq 1 "$images"); do
        dir="$work/lib/Images/Image $i"
        mkdir -p "$dir"
        cp "$work/image.flac" "$dir/image.flac"
        {
            echo 'PERFORMER "Bench"'
            echo "TITLE \"Image $i\""
            echo 'FILE "image.flac" WAVE'
            for t in $(seq 1 "$image_tracks"); do
                s=$(((t - 1) * length))
                printf '  TRACK %02d AUDIO\n    TITLE "Part %d"\n    INDEX 01 %02d:%02d:00\n' \
                    "$t" "$t" $((s / 60)) $((s % 60))
            done
        } >"$dir/image.cue"
    done

    switches=("-JOBS=$jobs" -KEEPFOLDERS=1 -SPLITIMAGES=1 -OVERWRITE=1)
    # The commands of the same run, writing into out_p; their folders made once, untimed.
    "$work/bin/kelvarn-cli" "${switches[@]}" "-OUTDIR=$work/out_p" -PRINT "$work/lib" >"$work/cmds"
    sed -n 's/.* "\(.*\)"$/\1/p' "$work/cmds" | while IFS= read -r out; do dirname "$out"; done |
        sort -u | while IFS= read -r d; do mkdir -p "$d"; done
    items=$(wc -l <"$work/cmds")

    run_kelvarn() {
        rm -rf "$work/out_k"
        "$work/bin/kelvarn-cli" "${switches[@]}" "-OUTDIR=$work/out_k" "$work/lib" 2>/dev/null
    }
    run_parallel() {
        find "$work/out_p" -type f -delete
        parallel -j"$jobs" <"$work/cmds" 2>/dev/null
    }

    bench_rounds "$rounds" "$work/none" kelvarn parallel
    count=$(find "$work/out_k" -name '*.mp3' | wc -l)
    playlists=$(find "$work/out_k" -name '*.m3u' | wc -l)
    echo
    echo "items: $items ($((albums * tracks)) files, $((images * image_tracks)) tracks of" \
        "$images images), ${length}s each, jobs: $jobs, rounds: $rounds"
    echo "kelvarn outputs: $count MP3, $playlists playlists"
    printf 'median wall time  kelvarn-cli: %8.2f s\n' "$(bench_median "${BENCH_TIMES[kelvarn]}")"
    printf 'median wall time  parallel:    %8.2f s\n' "$(bench_median "${BENCH_TIMES[parallel]}")"
    bench_ratio "kelvarn / parallel" "${BENCH_TIMES[kelvarn]}" "${BENCH_TIMES[parallel]}" 1.05
}

sync_section() {
    local src=$work/sync_lib dst=$work/sync_out
    echo "Generating $((sync_albums * tracks)) FLAC files of ${sync_length}s in" \
        "$sync_albums folders ..."
    pink_flac "$sync_length" "$work/short.flac"
    album_tree "$src" "$sync_albums" 10 "$work/short.flac"
    local sync=("$work/bin/kelvarn-cli" "-JOBS=$jobs" -SYNC "-OUTDIR=$dst")
    echo "Converting them once ..."
    "${sync[@]}" "$src" >/dev/null

    run_unchanged() { "${sync[@]}" "$src" 2>/dev/null; }
    run_find() { find "$src" -type f -printf '%s %T@\n'; }
    run_find >/dev/null # the cache warm for both
    bench_rounds "$rounds" "$work/none" unchanged find
    /usr/bin/time -o "$work/memory" -f %M "${sync[@]}" "$src" >/dev/null 2>&1

    # RETAG sources get a new comment; the next run rewrites their outputs' tags.
    # (awk reads to the end: head would leave sort writing to a closed pipe)
    find "$src" -name '*.flac' | sort | awk -v n="$retag" 'NR <= n' |
        while IFS= read -r f; do metaflac --set-tag="COMMENT=retagged" "$f"; done
    local took
    took=$(bench_wall "${sync[@]}" "$src") # its summary (stderr) counts the tags updated

    echo
    echo "sync: $((sync_albums * tracks)) files in $sync_albums folders, ${sync_length}s each," \
        "jobs: $jobs, rounds: $rounds"
    printf 'median wall time  unchanged run: %8.3f s\n' "$(bench_median "${BENCH_TIMES[unchanged]}")"
    printf 'median wall time  find:          %8.3f s\n' "$(bench_median "${BENCH_TIMES[find]}")"
    bench_ratio "unchanged run / find" "${BENCH_TIMES[unchanged]}" "${BENCH_TIMES[find]}" 5
    printf '%-34s %.1f MB   target <= 200\n' "peak memory of the unchanged run:" \
        "$(awk '{print $1 / 1024}' "$work/memory")"
    printf '%-34s %.2f ms (%s sources in %.2f s)   target <= 20\n' "re-tag per source:" \
        "$(awk -v t="$took" -v n="$retag" 'BEGIN {print t * 1000 / n}')" "$retag" "$took"
}

if [[ $sections == *" convert "* ]]; then convert_section; fi
if [[ $sections == *" sync "* ]]; then sync_section; fi

printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
