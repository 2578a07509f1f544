#!/usr/bin/env bash
# Regenerates the seeds that are real ffmpeg console text (probe output and a conversion's
# progress lines) with the installed ffmpeg. The other seeds are written by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/seeds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
ffmpeg -hide_banner -y -f lavfi -i "sine=frequency=440:duration=3" -ac 2 \
       -metadata TITLE=Song -metadata ARTIST=Band a.flac 2>/dev/null
ffmpeg -hide_banner -y -f lavfi -i testsrc=duration=1:size=160x120:rate=10 -f lavfi -i sine=duration=1 \
       -c:v mpeg4 -c:a aac -shortest v.mkv 2>/dev/null
# The build configuration line is long and says nothing to the parsers.
(ffmpeg -i a.flac 2>&1 || true) | grep -av configuration >"$seeds/probe/flac-stereo.txt"
(ffmpeg -i v.mkv 2>&1 || true) | grep -av configuration >"$seeds/probe/mkv-video-audio.txt"
ffmpeg -y -i a.flac -c:a libmp3lame -b:a 128k out.mp3 2>&1 | grep -av configuration >run.txt
# The output target reads three counters first, the line splitter four chunk-size bytes.
{ printf '\x05\x01\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00'; cat run.txt; } >"$seeds/output/mp3-run.bin"
{ printf '\x03\x41\xff\x10'; cat run.txt; } >"$seeds/linesplitter/mp3-run.bin"
