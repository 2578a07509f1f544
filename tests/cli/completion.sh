#!/usr/bin/env bash
# The bash completion of kelvarn-cli, sourced into this shell and asked as bash asks it.
#   completion.sh <completion file> <kelvarn-cli>
set -u
# shellcheck disable=SC1090 # the file under test
source "$1"
cli=$2
failures=0

# complete LINE [WORDBREAKS]: the completions of LINE with the cursor at its end.
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    COMP_WORDBREAKS=${2:-$' \t\n"\'><=;|&(:'}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    [[ $COMP_LINE == *' ' ]] && COMP_CWORD=${#COMP_WORDS[@]}
    _kelvarn_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local got
    got=$(complete_line "$1" "${3:-}")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' completes to '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

sorted() { printf '%s\n' "$@" | sort | tr '\n' ' ' | sed 's/ $//'; }

# A switch's name, typed in either case; a switch that takes a value keeps its "=".
expect 'kelvarn-cli -FOR' '-FORMAT='
expect 'kelvarn-cli -for' '-FORMAT='
expect 'kelvarn-cli -PR' "$(sorted -PREGAP= -PRESET= -PRINT -PROFILE= -PROGRESS= -PRUNE=)"
expect 'kelvarn-cli --vers' '--version'

# The fixed values, after the "=" that bash splits the word at.
expect 'kelvarn-cli -OVERWRITE=' "$(sorted OVERWRITE RENAME SKIP UPDATE)"
expect 'kelvarn-cli -FORMAT=' "$(sorted AAC FLAC MP3 OPUS VORBIS WAV)"
expect 'kelvarn-cli -format=w' 'WAV'
expect 'kelvarn-cli -REPLAYGAIN=a' 'ALBUM'
expect 'kelvarn-cli -MODE=' "$(sorted ABR CBR VBR)"
expect 'kelvarn-cli -PRESET=V' "$(sorted V0 V1 V2 V3 V4 V5 V6 V7 V8 V9)"
expect 'kelvarn-cli -PRESET=1' "$(sorted 1 10)"
expect 'kelvarn-cli -PROGRESS=' "$(sorted JSON TEXT)"
expect 'kelvarn-cli -PREGAP=d' 'DROP'
expect 'kelvarn-cli -hiddentrack=' "$(sorted 0 1)"
expect 'kelvarn-cli -OUTDIR=mp3 -MODE=C' 'CBR'

# Where "=" does not split words, the whole word is completed.
expect 'kelvarn-cli -FORMAT=M' '-FORMAT=MP3' $' \t\n'

# A value that names a file, and an input, are left to file-name completion.
expect 'kelvarn-cli -OUTDIR=' ''
expect 'kelvarn-cli music/' ''
expect 'kelvarn-cli -FORMAT=OGG' ''

# Every switch the program's help names is offered.
offered=" $(complete_line 'kelvarn-cli -') "
switches=$("$cli" --help | grep -oE '(^|[^A-Za-z0-9])(-[A-Z][A-Z0-9]+=?|--help|--version|-h)' |
    sed -E 's/^[^-]*//' | sort -u)
[[ -n $switches ]] || { echo "FAIL: no switches in $cli --help"; failures=$((failures + 1)); }
for s in $switches; do
    if [[ $offered != *" $s "* ]]; then
        echo "FAIL: the help names $s, the completion does not offer it"
        failures=$((failures + 1))
    fi
done

((failures == 0)) && echo "completion: all passed"
exit $((failures > 0))
