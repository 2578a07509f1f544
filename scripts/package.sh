#!/usr/bin/env bash
# Builds the Debian package kelvarn_<version>_<arch>.deb into build-deb/ (or $KELVARN_DEB_DIR):
# a Release tree of its own in the installed layout, without the tests, with Debian's
# hardening flags. The build speaks on stderr; stdout gets the package's path alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" package >&2
build=${KELVARN_DEB_DIR:-$root/build-deb}
# Read by CMake when the tree is first configured.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
KELVARN_BUILD_DIR=$build KELVARN_BUILD_TYPE=Release bash "$root/scripts/build.sh" \
  -DKELVARN_PORTABLE=OFF -DKELVARN_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
rm -f "$build"/kelvarn_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/kelvarn_*.deb
