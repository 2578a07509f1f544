#!/usr/bin/env bash
# Builds the Debian package kelvarn_<version>_<arch>.deb into build-deb/ (or $KELVARN_DEB_DIR):
# a tree of its own in the installed layout, without the tests, with Debian's hardening flags.
# It compiles only the programs and links the libraries of the normal tree (build/ or
# $KELVARN_BUILD_DIR), building there what is missing; a normal tree made for the sanitizers,
# for fuzzing, without optimisation or without the desktop program is not taken, and then
# everything is built here. The build speaks on stderr; stdout gets the package's path alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" package >&2
build=${KELVARN_DEB_DIR:-$root/build-deb}
libs=${KELVARN_BUILD_DIR:-$root/build}

if [ ! -f "$libs/CMakeCache.txt" ]; then
  KELVARN_BUILD_DIR=$libs KELVARN_TARGET=kelvarn_libraries bash "$root/scripts/build.sh" >&2
fi
cached() { sed -n "s/^$1:[A-Z]*=//p" "$libs/CMakeCache.txt"; }
is_on() { [[ ${1^^} =~ ^(ON|1|TRUE|YES|Y)$ ]]; }
reuse=()
if ! is_on "$(cached KELVARN_SANITIZE)" && ! is_on "$(cached KELVARN_FUZZ)" &&
  is_on "$(cached KELVARN_DESKTOP)" && [ -z "$(cached KELVARN_LIBRARIES_FROM)" ] &&
  [[ $(cached CMAKE_BUILD_TYPE) =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]]; then
  cmake --build "$libs" --parallel "$(nproc)" --target kelvarn_libraries >&2
  # The programs are compiled by the compiler that compiled the libraries.
  reuse=(-DKELVARN_LIBRARIES_FROM="$libs" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)")
else
  echo "package.sh: the libraries of $libs do not go into a package; building them in $build" >&2
  reuse=(-DKELVARN_LIBRARIES_FROM=)
fi

# Read by CMake when the tree is first configured.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
KELVARN_BUILD_DIR=$build KELVARN_BUILD_TYPE=Release bash "$root/scripts/build.sh" \
  -DKELVARN_PORTABLE=OFF -DKELVARN_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr "${reuse[@]}" >&2
rm -f "$build"/kelvarn_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/kelvarn_*.deb
