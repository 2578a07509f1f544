#!/usr/bin/env bash
# A job list run across machines, on loopback. An sshd of our own listens on 127.0.0.1 and
# 127.0.0.2 at a free port, with a throwaway host key and a throwaway key of the current user;
# GNU parallel runs the job list of eight FLAC files with hostile names and of a three-track
# sheet on the two logins. Every output must equal, byte for byte, what kelvarn-cli writes
# when it converts the same items itself, and the sheet's playlist must name them. Then one
# login's port is wrong, and --retries still completes every job on the other. The daemon,
# its keys and every file end with the script, whatever happened.
#
#   bash tests/jobs/loopback.sh [path/to/kelvarn-cli]     (default: build/src/cli/kelvarn-cli)
#
# Needs sshd and ssh (Debian openssh-server, openssh-client), GNU parallel and ffmpeg. Runs
# as root (the remote user is root) or as an ordinary user (the remote user is that user).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=$(realpath "${1:-$root/build/src/cli/kelvarn-cli}")
sshd=$(command -v sshd || echo /usr/sbin/sshd)
for tool in "$sshd" ssh ssh-keygen parallel ffmpeg perl; do
  command -v "$tool" >/dev/null || { echo "loopback: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-loopback.XXXXXX")
pid=
made_privsep=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -n "$made_privsep" ] && rmdir /run/sshd 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { echo "loopback: FAILED: $*" >&2; exit 1; }
user=$(id -un)
began=$SECONDS

# --- the daemon ------------------------------------------------------------------------------
ssh-keygen -q -t ed25519 -N '' -C kelvarn-loopback-host -f "$tmp/host_key"
ssh-keygen -q -t ed25519 -N '' -C kelvarn-loopback-user -f "$tmp/user_key"
cp "$tmp/user_key.pub" "$tmp/authorized_keys"
# Run as root sshd drops privileges into its separation folder, which only the package's
# service would otherwise make.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
  mkdir -m 755 /run/sshd
  made_privsep=1
fi

free_port() {
  perl -MIO::Socket::INET -e \
    'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1", LocalPort => 0)->sockport'
}

start_sshd() {
  port=$(free_port)
  cat >"$tmp/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
ListenAddress 127.0.0.2
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
AuthorizedKeysFile $tmp/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
MaxStartups 100:30:200
MaxSessions 50
LogLevel INFO
EOF
  : >"$tmp/sshd.log"
  "$sshd" -D -e -f "$tmp/sshd_config" 2>"$tmp/sshd.log" &
  pid=$!
  for _ in $(seq 100); do
    if [ "$(grep -c "Server listening on 127.0.0.[12] port $port" "$tmp/sshd.log")" -eq 2 ]; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  return 1
}
# Another program may take the port between its choice and the daemon's start: choose again.
for attempt in 1 2 3 4 5; do
  start_sshd && break
  [ "$attempt" -eq 5 ] && { cat "$tmp/sshd.log" >&2; fail "sshd did not start"; }
done

hostkey=$(cut -d' ' -f1,2 "$tmp/host_key.pub")
printf '[127.0.0.1]:%s %s\n[127.0.0.2]:%s %s\n' "$port" "$hostkey" "$port" "$hostkey" \
  >"$tmp/known_hosts"
cat >"$tmp/ssh_config" <<EOF
Host *
  User $user
  IdentityFile $tmp/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $tmp/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
  LogLevel ERROR
EOF
ssh -F "$tmp/ssh_config" -p "$port" 127.0.0.2 true || { cat "$tmp/sshd.log" >&2; fail "no login"; }

# --- the items -------------------------------------------------------------------------------
# The program of the "remote" logins has settings of its own that differ in every choice the
# lines freeze; the local one converts with its own for reference.
install_copy() { # folder Kelvarn.ini __Last.ini
  mkdir -p "$1/profiles"
  cp "$cli" "$1/kelvarn-cli"
  printf '%b' "$2" >"$1/Kelvarn.ini"
  printf '%b' "$3" >"$1/profiles/__Last.ini"
}
install_copy "$tmp/here" '[MAIN]\r\nTagComposer=0\r\nCuePregap=1\r\ncbOutputExists=1\r\n' \
  '[AUDIO]\r\nAudioBitrateMode=0\r\nAudioBitrate=160\r\nVolume=90\r\n'
install_copy "$tmp/remote" '[MAIN]\r\nTagComposer=1\r\nCuePregap=0\r\ncbOutputExists=2\r\nCueFileMask=<TITLE>\r\n' \
  '[AUDIO]\r\nOutputFormat=WAV\r\nVolume=300\r\n[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartS=1\r\n'
here=$tmp/here/kelvarn-cli

music="$tmp/music/it's \"shared\" \$HOME"
mkdir -p "$music"
names=("it's \"quoted\".flac" "\$HOME \$(touch pwned) \${x}.flac" "\`id\` back\`tick.flac"
       $'new\nline.flac' "-leading dash.flac" "semi;colon | pipe & amp > gt.flac"
       "ünïcödé 日本 *?[a].flac" "{} {1} ::: %s \\ back.flac")
files=()
for i in "${!names[@]}"; do
  f="$music/${names[$i]}"
  ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=$((300 + 40 * i)):duration=2" \
    -ac 2 -metadata "TITLE=${names[$i]}" -metadata "ARTIST=Loop \$back" \
    -metadata "COMPOSER=Writer" -metadata "TRACKNUMBER=$((i + 1))" "$f"
  files+=("$f")
done
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=220:duration=6" -ac 2 "$music/image.flac"
sheet="$music/live 'at' \"\$HOME\".cue"
printf '%s\r\n' 'PERFORMER "Band $1"' "TITLE \"It's \`live\`\"" 'SONGWRITER "Writer"' \
  'FILE "image.flac" WAVE' \
  '  TRACK 01 AUDIO' "    TITLE \"One 'a'\"" '    INDEX 01 00:00:00' \
  '  TRACK 02 AUDIO' '    TITLE "Two $b"' '    INDEX 01 00:02:00' \
  '  TRACK 03 AUDIO' '    TITLE "Three `c`"' '    INDEX 00 00:03:00' '    INDEX 01 00:04:00' \
  >"$sheet"

out=$tmp/out
ref=$tmp/ref
"$here" -SAVEJOBS="$tmp/files.txt" -OUTDIR="$out/files" "${files[@]}"
"$here" -SAVEJOBS="$tmp/sheet.txt" -OUTDIR="$out/sheet" "$sheet"
cat "$tmp/files.txt" "$tmp/sheet.txt" >"$tmp/jobs.txt"
[ "$(grep -c "^kelvarn-cli \|^nl=" "$tmp/jobs.txt")" -eq 11 ] || fail "not 11 job lines"
head -n1 "$tmp/jobs.txt" | grep -q '^# Ternwick FLAC to MP3 Converter 1.1 ' || fail "no version line"
find "$out" -name '*.mp3' | grep -q . && fail "saving a job list converted something"

"$here" -SILENT=1 -OUTDIR="$ref/files" "${files[@]}" >/dev/null
"$here" -SILENT=1 -OUTDIR="$ref/sheet" "$sheet" >/dev/null

# --- the runs --------------------------------------------------------------------------------
export PARALLEL_HOME=$tmp/parallel
run_jobs() { # nodes file
  PATH="$tmp/remote:$PATH" parallel --will-cite --env PATH --sshloginfile "$1" --jobs 2 \
    --joblog "$tmp/log.txt" --retries 2 <"$tmp/jobs.txt" >"$tmp/parallel.out" 2>&1 ||
    { cat "$tmp/parallel.out" >&2; return 1; }
  echo "loopback: every job done after $((SECONDS - began)) s"
}

check_outputs() { # what the run was
  for part in files sheet; do
    diff <(cd "$ref/$part" && ls -A) <(cd "$out/$part" && ls -A) >&2 ||
      fail "$1: other files in $part"
    while IFS= read -r -d '' f; do
      name=${f#"$ref/$part/"}
      case $name in *.m3u) continue ;; esac
      cmp -s "$f" "$out/$part/$name" || fail "$1: $part/$name differs"
    done < <(find "$ref/$part" -type f -print0)
  done
  [ "$(find "$out/files" -name '*.mp3' | wc -l)" -eq 0 ] && fail "$1: no outputs"
  m3u=$(find "$ref/sheet" -name '*.m3u')
  expected=$(REF="$ref/" OUT="$out/" perl -pe 's/\Q$ENV{REF}\E/$ENV{OUT}/g' "$m3u")
  [ "$expected" = "$(cat "$out/sheet/${m3u##*/}")" ] || fail "$1: the playlist differs"
  [ "$(grep -c . "$m3u")" -eq 3 ] || fail "$1: the playlist does not name three tracks"
  [ -e "$music/pwned" ] || [ -e "$HOME/pwned" ] || [ -e pwned ] && fail "$1: a name ran as a command"
  return 0
}

login() { echo "ssh -F $tmp/ssh_config -p $1 $2"; }
{ login "$port" 127.0.0.1; login "$port" 127.0.0.2; } >"$tmp/nodes.txt"
run_jobs "$tmp/nodes.txt" || fail "parallel reported failed jobs"
check_outputs "two logins"
[ "$(awk -F'\t' 'NR > 1 {print $2}' "$tmp/log.txt" | sort -u | wc -l)" -eq 2 ] ||
  fail "the jobs did not run on both logins"

# One login's port is wrong now: its jobs fail and are retried on the other. Its ssh notes
# each try, so that the test knows the wrong login was tried.
find "$out" -type f ! -name '*.m3u' -delete
bad=$(free_port)
printf '#!/bin/sh\necho "$*" >>"%s/tried"\nexec ssh "$@"\n' "$tmp" >"$tmp/ssh-noting"
chmod +x "$tmp/ssh-noting"
{ echo "1/$tmp/ssh-noting -F $tmp/ssh_config -p $bad 127.0.0.2"; login "$port" 127.0.0.1; } \
  >"$tmp/nodes.txt"
run_jobs "$tmp/nodes.txt" || fail "parallel with a wrong port reported failed jobs"
check_outputs "one wrong port"
grep -q "127.0.0.2" "$tmp/tried" || fail "no job was tried on the login with the wrong port"
echo "loopback: $(grep -c . "$tmp/tried") ssh calls to the wrong port"
awk -F'\t' -v port="$port" 'NR > 1 && ($7 != 0 || $2 !~ ("-p " port " 127.0.0.1$")) {bad = 1}
  END {exit bad}' "$tmp/log.txt" || { cat "$tmp/log.txt" >&2; fail "a job did not end well on the good login"; }
[ "$(awk 'NR > 1' "$tmp/log.txt" | wc -l)" -eq 13 ] || fail "not every job in the log"

echo "loopback: passed in $((SECONDS - began)) s"
