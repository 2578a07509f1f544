#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# qt6-svg-dev draws the pictures; fonts-noto-cjk shows Japanese (and Chinese sheet titles);
# desktop-file-utils checks the launcher; xdg-user-dirs names the desktop folder.
pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libtag1-dev
      libuchardet-dev libmediainfo-dev libmediainfo0v5 ffmpeg flac clang libclang-rt-14-dev parallel
      fonts-dejavu-core fonts-noto-cjk desktop-file-utils xdg-user-dirs)
# "loopback": what the loopback stage needs besides (tests/jobs/loopback.sh runs an sshd of
# its own); installing it starts no service.
no_services=
if [ "${1:-}" = loopback ]; then
  pkgs=(openssh-server openssh-client parallel ffmpeg)
  no_services=1
fi
missing=()
for p in "${pkgs[@]}"; do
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
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
