# Helpers shared by the benchmark scripts (sourced, not run).

# The kelvarn-cli to measure: the path given, or a Release build made in build-release/.
bench_cli() {
    if [ -n "${1:-}" ]; then
        [ -x "$1" ] || { echo "bench: no kelvarn-cli at $1" >&2; exit 2; }
        echo "$1"
        return
    fi
    bench_release_build kelvarn-cli >&2
    echo "$root/build-release/src/cli/kelvarn-cli"
}

# Builds the named targets in build-release/ (Release, no tests, the benchmark programs).
bench_release_build() {
    bash "$root/scripts/deps.sh" bench
    KELVARN_BUILD_DIR="$root/build-release" KELVARN_BUILD_TYPE=Release KELVARN_TARGET="$*" \
        bash "$root/scripts/build.sh" -DKELVARN_BUILD_TESTS=OFF -DKELVARN_BENCH=ON
}

# bench_workdir CLI: a fresh folder in $work, removed on exit, with a private copy of CLI as
# $work/bin/kelvarn-cli: no settings file or last-session profile beside it, so the defaults
# apply.
bench_workdir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/bin"
    cp "$1" "$work/bin/kelvarn-cli"
}

# Installs what the benchmarks need, then checks that the tools named are there.
bench_require() {
    bash "$root/scripts/deps.sh" bench >&2
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
    done
}

# bench_flacs DIR COUNT LENGTH [ffmpeg option ...]: COUNT FLAC files of LENGTH seconds (pink
# noise and a tone of its own each, stereo, 44.1 kHz, 16 bit, titled "Track NN") as
# DIR/trackNN.flac; the options go before the output name (more tags, say).
bench_flacs() {
    local dir=$1 count=$2 length=$3 i
    shift 3
    echo "Generating $count FLAC files of $length s (noise and tones, stereo, 44.1 kHz) ..."
    for i in $(seq -w 1 "$count"); do
        ffmpeg -v error -y \
            -f lavfi -i "anoisesrc=d=$length:c=pink:a=0.15:r=44100" \
            -f lavfi -i "sine=f=$((200 + 10#$i * 37)):d=$length:r=44100" \
            -filter_complex "[0][1]amix=inputs=2,aformat=sample_fmts=s16:channel_layouts=stereo" \
            -ar 44100 -ac 2 -c:a flac -metadata title="Track $i" "$@" "$dir/track$i.flac"
    done
}

# Wall seconds of a command (its output is dropped). The shell's own clock, not date: starting
# a date process inside the interval would add a millisecond to every start-up measured.
bench_wall() {
    local t0 t1
    t0=${EPOCHREALTIME/[^0-9]/.}
    "$@" >/dev/null
    t1=${EPOCHREALTIME/[^0-9]/.}
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f", b - a}'
}

# The median of blank-separated numbers.
bench_median() {
    tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g |
        awk '{a[NR] = $1} END {printf "%.6f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

# The round-by-round ratios a[i] / b[i] of two blank-separated lists.
bench_ratios() {
    paste -d' ' <(tr ' ' '\n' <<<"$1" | grep -v '^$') <(tr ' ' '\n' <<<"$2" | grep -v '^$') |
        awk '{printf "%.4f ", $1 / $2}'
}

# The CPU limit: the CPU time (user + system) of the ffmpeg processes recorded in DIR, one
# file per job holding the job shell's "times" output, divided by the number of processors.
bench_cpu_limit() {
    cat "$1"/* | awk -v n="$(nproc)" '
        NR % 2 == 0 { for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } }
        END { printf "%.3f", s / n }'
}

# bench_rounds ROUNDS CPU_DIR [CONTESTANT ...]: runs run_CONTESTANT for each contestant (by
# default kelvarn, parallel and serial), in alternating order, ROUNDS times; after each round
# the CPU limit is read from CPU_DIR, which run_parallel fills, and from every folder that
# BENCH_CPU_DIRS names (name -> folder; the limit goes to BENCH_LIMIT[name]). The times go to
# BENCH_TIMES[contestant] and BENCH_LIMITS.
declare -gA BENCH_TIMES=()
declare -gA BENCH_CPU_DIRS=()
declare -gA BENCH_LIMIT=()
BENCH_LIMITS=
bench_rounds() {
    local rounds=$1 cpu=$2 round order who took line limit name
    shift 2
    local contestants=("$@")
    ((${#contestants[@]})) || contestants=(kelvarn parallel serial)
    local reversed=()
    for ((i = ${#contestants[@]} - 1; i >= 0; i--)); do reversed+=("${contestants[i]}"); done
    for round in $(seq 1 "$rounds"); do
        # Alternate the order so that no contestant always runs on a warm or cold cache.
        if ((round % 2)); then order=("${contestants[@]}"); else order=("${reversed[@]}"); fi
        line=
        for who in "${order[@]}"; do
            took=$(bench_wall "run_$who")
            BENCH_TIMES[$who]+="$took "
            line+=" $who $(printf '%.2f' "$took") s"
        done
        if [ -d "$cpu" ]; then
            limit=$(bench_cpu_limit "$cpu")
            BENCH_LIMITS+="$limit "
            line+=", CPU limit $limit s"
        fi
        for name in "${!BENCH_CPU_DIRS[@]}"; do
            limit=$(bench_cpu_limit "${BENCH_CPU_DIRS[$name]}")
            BENCH_LIMIT[$name]+="$limit "
            line+=", CPU limit ($name) $limit s"
        done
        echo "round $round:$line"
    done
}

# bench_ratio LABEL A B TARGET: the ratio of the medians of two lists of times, the median of
# the round-by-round ratios, and the target it is held to.
bench_ratio() {
    local ma mb
    ma=$(bench_median "$2")
    mb=$(bench_median "$3")
    printf '%-34s %.3f (median of the rounds: %.3f)   target <= %s\n' "$1:" \
        "$(awk -v a="$ma" -v b="$mb" 'BEGIN {print a / b}')" \
        "$(bench_median "$(bench_ratios "$2" "$3")")" "$4"
}

# The medians, the CPU limit and the ratios of the rounds.
bench_summary() {
    local k=${BENCH_TIMES[kelvarn]} p=${BENCH_TIMES[parallel]} s=${BENCH_TIMES[serial]}
    local l=$BENCH_LIMITS mk mp ms ml
    mk=$(bench_median "$k")
    mp=$(bench_median "$p")
    ms=$(bench_median "$s")
    ml=$(bench_median "$l")
    printf 'median wall time  kelvarn-cli: %8.2f s\n' "$mk"
    printf 'median wall time  parallel:    %8.2f s\n' "$mp"
    printf 'median wall time  serial loop: %8.2f s\n' "$ms"
    printf 'median CPU limit:              %8.2f s   (ffmpeg CPU time of the parallel run / %d processors)\n' \
        "$ml" "$(nproc)"
    printf 'kelvarn / parallel:  %.3f (median of the rounds: %.3f)   target <= 1.05\n' \
        "$(awk -v a="$mk" -v b="$mp" 'BEGIN {print a / b}')" "$(bench_median "$(bench_ratios "$k" "$p")")"
    printf 'kelvarn / CPU limit: %.3f (median of the rounds: %.3f)   target <= 1.10\n' \
        "$(awk -v a="$mk" -v b="$ml" 'BEGIN {print a / b}')" "$(bench_median "$(bench_ratios "$k" "$l")")"
    printf 'serial / kelvarn:    %.3f\n' "$(awk -v a="$ms" -v b="$mk" 'BEGIN {print a / b}')"
    printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
}
