#!/bin/sh
# Runs a test program as the unprivileged user "nobody" when started as root, so that tests of
# missing permissions run in CI too. The program is copied to a folder that user can reach;
# the core libraries are linked statically, so it needs nothing else from the build tree.
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  KELVARN_UNPRIVILEGED=1 exec "$program" "$@"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/"
mkdir "$dir/home"
chmod 755 "$dir"
chown nobody "$dir/home"
cd "$dir"
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$dir/home" TMPDIR=/tmp KELVARN_UNPRIVILEGED=1 "./$(basename "$program")" "$@" || status=$?
exit $status
