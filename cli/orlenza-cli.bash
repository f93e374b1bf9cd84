# bash completion for orlenza-cli. The options, the choices of --format and --constants and the
# names of the bands come from the program itself.

# The option names of the help: "  -f,--frequency MHZ  ..." gives -f and --frequency.
_orlenza_cli_options() {
    "$1" --help 2>/dev/null | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' ' '
}

# The choices an option's help shows as its value: "--format table|csv|json" gives the three.
_orlenza_cli_choices() {
    "$1" --help 2>/dev/null | sed -n "s/^  $2 \([a-z0-9|]*\) .*/\1/p" | tr '|' ' '
}

_orlenza_cli() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local words
    case $prev in
    --band)
        words=$("$program" --bands --format csv 2>/dev/null | sed '1d; s/,.*//')
        ;;
    --format | --constants | --units | --quality)
        words=$(_orlenza_cli_choices "$program" "$prev")
        ;;
    --sweep)
        words="frequency= diameter="
        compopt -o nospace 2>/dev/null
        ;;
    --plot | --pattern | --pattern-out | --touchstone | --measured)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --keep)
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    -f | --frequency | --channel | -d | --diameter | --can | --wall | --length | --probe-length | \
        --probe-distance | --wire | --range | --max-cells | --dish | --offset-dish | --f-over-d | \
        --focal | --depth)
        COMPREPLY=()
        return
        ;;
    *)
        words=$(_orlenza_cli_options "$program")
        ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}

complete -F _orlenza_cli orlenza-cli
