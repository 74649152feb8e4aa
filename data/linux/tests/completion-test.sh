#!/usr/bin/env bash
# The bash completion of kavro-cli: options, their values, styles and language files from the
# folders the program itself reads, and files.
# Usage: completion-test.sh COMPLETION-SCRIPT PROGRAM-FOLDER
set -u
script=$(readlink -f -- "$1")
build=$(readlink -f -- "$2")
helpers=/usr/share/bash-completion/bash_completion
[[ -f $helpers ]] || { echo "bash-completion is not installed ($helpers)"; exit 1; }
# shellcheck disable=SC1090
source "$helpers"
# shellcheck disable=SC1090
source "$script"
# Outside a real completion there are no options to set.
compopt() { :; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# Completes LINE (the cursor at its end) in the current folder, as readline splits it, and
# compares the sorted candidates with EXPECTED.
check() {
    local line=$1 expected=$2 split
    split=${line//:/ : }
    split=${split//=/ = }
    read -ra COMP_WORDS <<<"$split"
    [[ $line == *' ' || $line == *: || $line == *= ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _kavro_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line'"
        echo "  expected: '$expected'"
        echo "  got:      '$got'"
        failures=$((failures + 1))
    fi
}

cli=$build/kavro-cli
mkdir -p "$tmp/work/src" "$tmp/work/out" && touch "$tmp/work/unit1.pas" "$tmp/work/unit2.pas"
cd "$tmp/work" || exit 1

check "$cli -SY" "-SYNTAX:"
check "$cli -m" "-METHOD: -MOREFILES"
check "$cli -syntax:ja" "java"
check "$cli -SYNTAX:PA" "pascal"
check "$cli -SYNTAX:v" "vb vbs"
check "$cli -FORMAT=x" "xhtml"
check "$cli -METHOD:" "class style tags"
check "$cli -STYLE:" "ClassicBlue Dark Daylight Midnight Normal Print"
check "$cli -style:D" "Dark Daylight"
check "$cli -LANGUAGE:e" "english.lng"
check "$cli -DIR:o" "out/"
check "$cli -JOBS:" ""
check "$cli -MOREFILES u" "unit1.pas unit2.pas"
check "$cli -STYLE:Dark unit1" "unit1.pas"
check "$cli -ENC" "-ENCODING:"
check "$cli -encoding:" "auto cp1250 utf-8 utf8 windows-1250"
check "$cli -ENCODING=U" "utf-8 utf8"
check "$cli -q" "-QUIET"
check "$cli -PR" "-PRINTRULES"
check "$cli --pr" "--print-rules"
# The GNU long forms, with the value after "=" or as the next word.
check "$cli --s" "--sheet --style= --syntax="
check "$cli --m" "--method= --morefiles"
check "$cli --e" "--encoding="
check "$cli --style=D" "Dark Daylight"
check "$cli --syntax=j" "java js json julia"
check "$cli -SYNTAX:py" "python"
check "$cli --list" "--list-languages"
check "$cli --encoding=c" "cp1250"
check "$cli --style " "ClassicBlue Dark Daylight Midnight Normal Print"
check "$cli --method s" "style"
check "$cli --encoding w" "windows-1250"
check "$cli --language e" "english.lng"
check "$cli --dir o" "out/"
check "$cli --jobs " ""
check "$cli --f" "--format= --fragment"
check "$cli --l" "--language= --line-numbers --list-languages"
check "$cli -LI" "-LINE-NUMBERS"
check "$cli --tab-width=1" "1 10 11 12 13 14 15 16"
check "$cli -TAB-WIDTH:" "1 10 11 12 13 14 15 16 2 3 4 5 6 7 8 9"
check "$cli --tab-width 8" "8"
check "$cli --readonly u" "unit1.pas unit2.pas"
check "$cli --style Dark unit1" "unit1.pas"

# An installed program: the user's styles once they exist, the shipped ones until then.
prog=$tmp/usr/lib/kavro
mkdir -p "$prog/styles" "$prog/jazyky" "$tmp/usr/bin"
cp "$cli" "$prog/kavro-cli" && ln -s ../lib/kavro/kavro-cli "$tmp/usr/bin/kavro-cli"
touch "$prog/kavro.installed" "$prog/styles/Normal.ini" "$prog/styles/Dark.ini" "$prog/jazyky/czech.lng"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data
check "$tmp/usr/bin/kavro-cli -STYLE:" "Dark Normal"
mkdir -p "$tmp/data/kavro/styles" && touch "$tmp/data/kavro/styles/Mine.ini" "$tmp/data/kavro/styles/Normal.ini"
check "$tmp/usr/bin/kavro-cli -STYLE:" "Mine Normal"
check "$tmp/usr/bin/kavro-cli -LANGUAGE:" "czech.lng"
unset XDG_DATA_HOME
mkdir -p "$HOME/.local/share/kavro/styles" && touch "$HOME/.local/share/kavro/styles/Home.ini"
check "$tmp/usr/bin/kavro-cli -STYLE:" "Home"
# A program folder without the marker keeps its own styles.
rm "$prog/kavro.installed"
check "$tmp/usr/bin/kavro-cli -STYLE:" "Dark Normal"

((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
