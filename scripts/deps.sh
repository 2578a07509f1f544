#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing:
#   deps.sh [set ...]      without a set: run
#   run      build and start the programs (scripts/run.sh)
#   screens  run, and the fonts of every language (scripts/screens.sh)
#   test     every stage of scripts/test.sh: run, fuzz, the test tools and the package's
#   fuzz     run, and the sanitizer and fuzz builds (bench/fuzz-campaign.sh)
#   package  run, and building and checking the Debian package (scripts/package.sh)
#   bench    run, and what the benchmarks compare against (bench/)
#   loopback what the loopback stage of scripts/test.sh needs besides (tests/jobs/loopback.sh
#            runs an sshd of its own); installing it starts no service
set -euo pipefail

declare -A sets
# Building: the compiler, CMake, Ninja, Qt (Core, Widgets, Test), TagLib, uchardet, libebur128
# (ReplayGain's loudness), the header of libmediainfo; scdoc writes the manual pages. Running: ffmpeg converts, libmediainfo adds a
# second probe pass, Qt's SVG plugins draw the icons, a font shows the texts and xdg-user-dirs
# names the desktop folder.
sets[run]="build-essential cmake ninja-build pkg-config qt6-base-dev libtag1-dev libuchardet-dev
           libebur128-dev libmediainfo-dev scdoc ffmpeg libmediainfo0v5 libqt6svg6
           fonts-dejavu-core xdg-user-dirs"
# Japanese (and Chinese sheet titles) need CJK fonts.
sets[screens]="fonts-noto-cjk"
# clang and its runtime build the sanitizer and fuzz builds.
sets[fuzz]="clang libclang-rt-dev"
# The tests: metaflac tags fixtures and mutagen reads the written tags as a second opinion; the
# windows are drawn in every language; the launcher and the AppStream file are checked.
sets[test]="flac fonts-noto-cjk desktop-file-utils appstream python3-mutagen"
# The package stage: dpkg-shlibdeps and file for CPack, lintian, and an X server on which the
# desktop program is closed as a user closes it (a client message sent with python3-xlib).
sets[package]="dpkg-dev file lintian appstream desktop-file-utils xvfb python3-xlib"
# The benchmarks measure kelvarn-cli against GNU parallel, and CPU times with GNU time.
sets[bench]="parallel time"
sets[loopback]="openssh-server openssh-client parallel ffmpeg"

pkgs=()
no_services=
# shellcheck disable=SC2206 # a set is package names, split on purpose
for task in "${@:-run}"; do
  case $task in
    run) pkgs+=(${sets[run]}) ;;
    screens) pkgs+=(${sets[run]} ${sets[screens]}) ;;
    test) pkgs+=(${sets[run]} ${sets[fuzz]} ${sets[test]} ${sets[package]}) ;;
    fuzz) pkgs+=(${sets[run]} ${sets[fuzz]}) ;;
    package) pkgs+=(${sets[run]} ${sets[package]}) ;;
    bench) pkgs+=(${sets[run]} ${sets[bench]}) ;;
    loopback)
      pkgs+=(${sets[loopback]})
      no_services=1
      ;;
    *)
      echo "deps.sh: no set named '$task' (run, screens, test, fuzz, package, bench, loopback)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${pkgs[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  if [ -n "$no_services" ] && [ ! -e /usr/sbin/policy-rc.d ]; then
    # Debian's way to keep a package's service from starting when it is installed.
    "${sudo_cmd[@]}" sh -c 'printf "#!/bin/sh\nexit 101\n" >/usr/sbin/policy-rc.d &&
                            chmod 755 /usr/sbin/policy-rc.d'
    trap '"${sudo_cmd[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  # Waits for another apt run on the machine instead of failing at once.
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" "${apt[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" "${apt[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
