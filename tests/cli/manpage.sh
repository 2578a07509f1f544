#!/usr/bin/env bash
# The manual page of kelvarn-cli describes every switch its help names, and the exit codes.
#   manpage.sh <kelvarn-cli.1.scd> <built kelvarn-cli.1> <kelvarn-cli>
set -u
source_page=$1 built_page=$2 cli=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

[[ -s $built_page ]] || fail "the build made no page $built_page"
switches=$("$cli" --help | grep -oE '(^|[^A-Za-z0-9])(-[A-Z][A-Z0-9]+=?|--help|--version|-h)' |
    sed -E 's/^[^-]*//' | sort -u)
[[ -n $switches ]] || fail "no switches in $cli --help"
# A switch is described where it stands in bold: "*-FORMAT=*" or "*-SILENT*[...".
for s in $switches; do
    grep -qF -- "*$s" "$source_page" || fail "the help names $s, the manual page does not"
done
grep -q '^# EXIT STATUS' "$source_page" || fail "no EXIT STATUS section"
for code in 0 1 2; do
    grep -qx "\*$code\*" "$source_page" || fail "exit code $code is not described"
done
((failures == 0)) && echo "manpage: all passed"
exit $((failures > 0))
