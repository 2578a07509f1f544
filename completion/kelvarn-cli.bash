# bash completion for kelvarn-cli: its switches, the fixed values of those that take one, and
# file names for everything else. Switch names and values are matched without regard to case,
# as the program reads them.

_kelvarn_cli_values() {
    case $1 in
    -OVERWRITE=) echo RENAME OVERWRITE SKIP UPDATE ;;
    -PRUNE=) echo LIST DELETE ;;
    -FORMAT=) echo MP3 WAV FLAC OPUS AAC VORBIS ;;
    -LEVEL=) echo 0 1 2 3 4 5 6 7 8 ;;
    -QUALITY=) echo -1 0 1 2 3 4 5 6 7 8 9 10 ;;
    -REPLAYGAIN=) echo OFF TRACK ALBUM ;;
    -VERIFY=) echo 0 1 ;;
    -RGPEAK=) echo SAMPLE TRUE ;;
    -RGALBUM=) echo ALBUM DISC ;;
    -MODE=) echo CBR ABR VBR ;;
    -PRESET=) echo 0 1 2 3 4 5 6 7 8 9 10 V0 V1 V2 V3 V4 V5 V6 V7 V8 V9 ;;
    -PROGRESS=) echo JSON TEXT ;;
    -PREGAP=) echo APPEND DROP ;;
    -SILENT=) echo 0 1 2 ;;
    -CHANNELS=) echo AUTO 1 2 ;;
    -BITRATE=) echo AUTO 8 16 24 32 40 48 56 64 80 96 112 128 160 192 224 256 320 ;;
    -SAMPLING=) echo AUTO 8000 11025 12000 16000 22050 24000 32000 44100 48000 ;;
    -PROFILE=) echo DEFAULT ;;
    -CUECHARSET=) echo AUTO ;;
    -M3U= | -ACCEPTALLMEDIA= | -HIDDENTRACK= | -TAGALBUMARTIST= | -TAGDISCNUMBER= | \
        -TAGCOMPOSER= | -TAGISRC= | -TAGCOVER= | -TAGALL= | -KEEPFOLDERS= | -SPLITIMAGES=)
        echo 0 1
        ;;
    *) return 1 ;;
    esac
}

_kelvarn_cli() {
    local switches="-PROFILE= -OUTDIR= -OUTFILE= -OVERWRITE= -SILENT -SILENT= -FFMPEG= -FFPLAY=
        -MEDIAINFO= -TOOLS= -AUTOCONVERT -AUTOCLOSE -JOBS= -SAVEBAT= -SAVEJOBS= -PRINT -CUEDUMP=
        -INFO= -ERRORLOG= -SHEET= -CUECHARSET= -PREGAP= -TRACKS= -M3U= -ACCEPTALLMEDIA=
        -HIDDENTRACK= -TAGALBUMARTIST= -TAGDISCNUMBER= -TAGCOMPOSER= -TAGISRC= -TAGCOVER=
        -KEEPFOLDERS= -SPLITIMAGES= -COPYEXTRAS= -SYNC -PRUNE=
        -PROGRESS= -FORMAT= -MODE= -BITRATE= -LEVEL= -QUALITY= -REPLAYGAIN= -PRESET= -SAMPLING=
        -CHANNELS= -VOLUME= -START= -END= -TAGALL= -COVERSIZE= -VERIFY= -RGPEAK= -RGALBUM=
        -RGALBUMGAIN= -RGALBUMPEAK=
        -h --help --version"
    # The word up to the cursor, "=" included: bash splits words at "=" for its own purposes.
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:space:]]}
    COMPREPLY=()

    if [[ $cur == -*=* ]]; then
        local name=${cur%%=*}= value=${cur#*=}
        name=${name^^}
        local values
        if values=$(_kelvarn_cli_values "$name"); then
            # When "=" ends a word for readline, only the value is replaced.
            local prefix=$name
            [[ $COMP_WORDBREAKS == *=* ]] && prefix=
            local v
            for v in $values; do
                [[ ${v^^} == "${value^^}"* ]] && COMPREPLY+=("$prefix$v")
            done
            return 0
        fi
        # A file or folder after the "=".
        compopt -o default 2>/dev/null
        return 0
    fi
    if [[ $cur == -* ]]; then
        local s
        for s in $switches; do
            [[ $s == "${cur^^}"* || $s == "$cur"* ]] && COMPREPLY+=("$s")
        done
        # A switch that takes a value goes on with it, not with a blank.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi
    # Inputs: files, folders, list files and CUE sheets.
    compopt -o default 2>/dev/null
    return 0
}

complete -F _kelvarn_cli kelvarn-cli
