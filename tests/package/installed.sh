#!/usr/bin/env bash
# The Debian package as its users get it: installed with apt-get, its files where a Debian
# program keeps them, the programs run from /usr/bin by an unprivileged user with a fresh home,
# lintian's verdict, and a clean removal. Installs and removes the package on this machine.
#   installed.sh <kelvarn_*.deb>
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

work=$(mktemp -d)
chmod 755 "$work"
home=$work/home
mkdir "$home"
"${sudo_cmd[@]}" chown nobody:nogroup "$home"
# The X server's own process (not the shell that started it), from the file it writes.
xvfb_pidfile=$home/xvfb.pid
stop_xvfb() {
  local pid
  pid=$(cat "$xvfb_pidfile" 2>/dev/null) || return 0
  [ -n "$pid" ] || return 0
  "${sudo_cmd[@]}" kill "$pid" 2>/dev/null || true
  timeout 10 tail --pid="$pid" -f /dev/null || "${sudo_cmd[@]}" kill -9 "$pid" 2>/dev/null || true
  "${sudo_cmd[@]}" rm -f "$xvfb_pidfile"
}
cleanup() {
  stop_xvfb
  if dpkg-query -W -f='${Status}' kelvarn 2>/dev/null | grep -q installed; then
    "${apt[@]}" purge -y -qq kelvarn >/dev/null
  fi
  "${sudo_cmd[@]}" rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "installed.sh: $*" >&2
  exit 1
}
step() { echo "-- $*"; }

# The unprivileged user, with nothing of this shell's environment but what is named.
as_user() {
  "${sudo_cmd[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 KELVARN_TEST_RUN="${KELVARN_TEST_RUN:-}" "$@"
}

# The tags ffprobe reads from a file, one "key=value" a line, keys in lower case.
tags() {
  ffprobe -v error -show_entries format_tags -of default=noprint_wrappers=1 "$1" |
    sed -E 's/^TAG://; s/^([^=]*)=/\L\1=/' | sort
}

step "apt-get install ./$(basename "$deb")"
(cd "$(dirname "$deb")" && "${apt[@]}" install -y -qq "./$(basename "$deb")" >/dev/null)
dpkg-query -W -f='${Depends}\n' kelvarn | grep -qw ffmpeg || fail "ffmpeg is not a dependency"
dpkg-query -W -f='${Depends}\n' kelvarn | grep -qw libqt6widgets6 ||
  fail "the libraries' dependencies (dpkg-shlibdeps) are missing"
dpkg-query -W -f='${Depends}\n' kelvarn | grep -q 'libebur128-' ||
  fail "libebur128 (ReplayGain's loudness) is not a dependency"
dpkg-query -W -f='${Recommends}\n' kelvarn | grep -qw libmediainfo0v5 ||
  fail "libmediainfo0v5 is not recommended"

step "the files where Debian keeps them"
for f in /usr/bin/kelvarn /usr/bin/kelvarn-cli /usr/share/kelvarn/lang/English.ini \
  /usr/share/kelvarn/data/cue_file_mask.txt /usr/share/kelvarn/styles /usr/share/kelvarn/profiles \
  /usr/share/applications/kelvarn.desktop /usr/share/icons/hicolor/48x48/apps/kelvarn.png \
  /usr/share/icons/hicolor/scalable/apps/kelvarn.svg /usr/share/metainfo/com.ternwick.kelvarn.metainfo.xml \
  /usr/share/man/man1/kelvarn.1.gz /usr/share/man/man1/kelvarn-cli.1.gz \
  /usr/share/bash-completion/completions/kelvarn-cli /usr/share/doc/kelvarn/copyright; do
  [ -e "$f" ] || fail "$f is missing"
done
appstreamcli validate --no-net /usr/share/metainfo/com.ternwick.kelvarn.metainfo.xml >/dev/null ||
  fail "the installed AppStream file is not valid"
desktop-file-validate /usr/share/applications/kelvarn.desktop || fail "the launcher is not valid"
zcat /usr/share/man/man1/kelvarn-cli.1.gz | grep -q '^\.SH EXIT STATUS' ||
  fail "the manual page of kelvarn-cli has no exit codes"

step "kelvarn-cli converts a FLAC file with its tags"
as_user mkdir -p "$home/music"
as_user ffmpeg -v error -f lavfi -i sine=frequency=440:duration=2 -metadata TITLE="Installed Song" \
  -metadata ARTIST="The Packagers" -metadata ALBUM="From /usr/bin" -metadata TRACKNUMBER=3 \
  -c:a flac "$home/music/01.flac"
as_user /usr/bin/kelvarn-cli -SILENT=1 -OUTDIR="$home/cli" "$home/music/01.flac" ||
  fail "kelvarn-cli ended with $?"
expected=$'album=From /usr/bin\nartist=The Packagers\ntitle=Installed Song\ntrack=3'
[ "$(tags "$home/cli/01.mp3" | grep -E '^(album|artist|title|track)=')" = "$expected" ] ||
  fail "the MP3 of kelvarn-cli lacks the tags: $(tags "$home/cli/01.mp3" | tr '\n' ' ')"
[ ! -e "$home/.config/Kelvarn" ] || fail "kelvarn-cli wrote into the config folder"

step "kelvarn -AUTOCONVERT -AUTOCLOSE on the offscreen platform"
as_user env QT_QPA_PLATFORM=offscreen timeout 300 /usr/bin/kelvarn -AUTOCONVERT -AUTOCLOSE \
  -OUTDIR="$home/gui" "$home/music/01.flac" || fail "kelvarn ended with $?"
[ "$(tags "$home/gui/01.mp3" | grep -E '^(album|artist|title|track)=')" = "$expected" ] ||
  fail "the MP3 of kelvarn lacks the tags"
[ ! -e "$home/.config/Kelvarn/Kelvarn.ini" ] || fail "an unattended run wrote the settings"

step "kelvarn started and closed by its user keeps the settings in ~/.config/Kelvarn"
# shellcheck disable=SC2016 # $$ and "$0" belong to the inner shell
as_user sh -c 'echo $$ >"$0"; exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24' \
  "$xvfb_pidfile" >"$work/display" 2>/dev/null &
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=:$(head -n1 "$work/display")
[ "$display" != ":" ] || fail "Xvfb did not start"
as_user env DISPLAY="$display" /usr/bin/kelvarn &
program=$!
# The user may not read the source tree (a clone in a private folder): it runs a copy.
cp "$here/close-window.py" "$work/close-window.py" && chmod 644 "$work/close-window.py"
as_user env DISPLAY="$display" python3 "$work/close-window.py" "Ternwick FLAC to MP3 Converter" 120 ||
  fail "the window could not be closed"
timeout 60 tail --pid="$program" -f /dev/null || fail "kelvarn did not end after its window closed"
wait "$program" || fail "kelvarn ended with $?"
# The settings file starts with a UTF-8 byte-order mark.
[ -f "$home/.config/Kelvarn/Kelvarn.ini" ] || fail "no \$HOME/.config/Kelvarn/Kelvarn.ini"
sed '1s/^\xEF\xBB\xBF//' "$home/.config/Kelvarn/Kelvarn.ini" | grep -q '^\[MAIN\]' ||
  fail "\$HOME/.config/Kelvarn/Kelvarn.ini has no section MAIN"
[ -e "$home/.config/Kelvarn/profiles/__Last.ini" ] || fail "no ~/.config/Kelvarn/profiles/__Last.ini"
dpkg --verify kelvarn || fail "the installed files changed"
stop_xvfb

step "lintian"
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian reports an error"

step "apt-get purge kelvarn"
"${apt[@]}" purge -y -qq kelvarn >/dev/null
if dpkg-query -W -f='${Status}' kelvarn 2>/dev/null | grep -q installed; then
  fail "the package is still installed"
fi
for f in /usr/bin/kelvarn /usr/bin/kelvarn-cli /usr/share/kelvarn /usr/share/doc/kelvarn \
  /usr/share/man/man1/kelvarn.1.gz; do
  [ ! -e "$f" ] || fail "$f is left after the removal"
done
echo "installed.sh: the package installs, works for its user, and goes again"
