#!/usr/bin/env bash
# Start-up times, whole processes on the offscreen platform, several rounds alternating:
#  - the desktop program's entry over a program folder with a settings file, 20 profiles and
#    every shipped language and style, until its event loop is idle, beside a plain window of
#    its kind (menus, a tool bar, a tabbed list, a side panel of labelled controls) made from
#    literals alone (target: at most 1.3 x);
#  - kelvarn-cli --version beside a minimal Qt Core program (target: at most 1.5 x);
#  - for reference, the plain window and the desktop program beside a minimal Qt Widgets
#    program that shows one main window the same way: what text and controls cost by
#    themselves;
#  - for reference, the desktop program over a folder that holds only the settings it wrote
#    itself (built-in English, no language, profile or style files) beside the full one: what
#    reading those costs.
# Never part of the tests.  bash bench/startup.sh [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
rounds=${1:-15}
bench_release_build kelvarn-cli kelvarn-bench-startup kelvarn-bench-minimal-gui \
    kelvarn-bench-minimal-core kelvarn-bench-plain-window >&2
build=$root/build-release
export QT_QPA_PLATFORM=offscreen

app=$(mktemp -d)
bare=$(mktemp -d)
trap 'rm -rf "$app" "$bare"' EXIT
cp -r "$root/lang" "$root/styles" "$root/data" "$root/profiles" "$app/"
for i in $(seq 1 16); do
    printf '[MAIN]\r\nDisplayName=Profile %s\\nfor the benchmark [clb=200,230,255]\r\n[AUDIO]\r\nOutputFormat=MP3\r\nAudioBitrateMode=0\r\nAudioBitrate=192\r\nVolume=%s\r\n' \
        "$i" "$((90 + i))" >"$app/profiles/Bench $i.ini"
done
printf '[MAIN]\r\nLeft=0\r\nTop=0\r\nWidth=918\r\nHeight=615\r\nLanguageIni=German.ini\r\nStyleName=Graphite Dark\r\nJobs=2\r\n' \
    >"$app/Kelvarn.ini"
echo "program folder: $(ls "$app/profiles" | wc -l) profiles, $(ls "$app/lang" | wc -l) languages," \
    "$(ls "$app/styles" | wc -l) styles"

"$build/bench/kelvarn-bench-startup" "$bare" 2>/dev/null # writes its settings there
desktop=() minimal=() cli=() core=() plain=() bare_start=()
for r in $(seq 1 "$rounds"); do
    desktop+=("$(bench_wall "$build/bench/kelvarn-bench-startup" "$app")")
    minimal+=("$(bench_wall "$build/bench/kelvarn-bench-minimal-gui")")
    plain+=("$(bench_wall "$build/bench/kelvarn-bench-plain-window")")
    bare_start+=("$(bench_wall "$build/bench/kelvarn-bench-startup" "$bare")")
    cli+=("$(bench_wall "$build/src/cli/kelvarn-cli" --version)")
    core+=("$(bench_wall "$build/bench/kelvarn-bench-minimal-core")")
done
report() {
    local name=$1 a=$2 b=$3 against=$4 target=${5:-}
    local ma mb ratios mr
    ma=$(bench_median "$a")
    mb=$(bench_median "$b")
    ratios=$(bench_ratios "$a" "$b")
    mr=$(bench_median "$ratios")
    printf '%-34s %6.1f ms   %s %6.1f ms   ratio %.3f%s\n' "$name" "$(awk -v s="$ma" 'BEGIN {print s * 1000}')" \
        "$against" "$(awk -v s="$mb" 'BEGIN {print s * 1000}')" "$mr" \
        "${target:+ (target <= $target)}"
}
echo "medians of $rounds rounds, ratios pair by pair:"
report "desktop program start" "${desktop[*]}" "${plain[*]}" "plain  " 1.3
report "kelvarn-cli --version" "${cli[*]}" "${core[*]}" minimal 1.5
echo "for reference:"
report "plain window of the same kind" "${plain[*]}" "${minimal[*]}" minimal
report "desktop program start" "${desktop[*]}" "${minimal[*]}" minimal
report "desktop program, full folder" "${desktop[*]}" "${bare_start[*]}" "bare   "
