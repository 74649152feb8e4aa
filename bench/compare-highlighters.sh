#!/usr/bin/env bash
# Times one kavro-cli batch against other source highlighters converting the same trees of real
# source files to HTML pages, each in its own fastest way, and prints a table.
#
#   bench/compare-highlighters.sh BUILD_DIR [FILES_PER_TREE]
#
# Needs (Debian): source-highlight highlight python3-pygments libkf5syntaxhighlighting-tools
# fpc-source openjdk-17-source (lib/src.zip) unzip bc. Not run by CI.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [FILES_PER_TREE]}" && pwd)
per_tree=${2:-3000}
kavro=$build/kavro-cli
work=${KAVRO_BENCH_DIR:-/tmp/kavro-bench}
jobs=$(nproc)
rm -rf "$work/out" && mkdir -p "$work/src" "$work/out"

# Trees: each a flat folder of real files, renamed to the extension every tool recognises.
make_tree() { # name ext find-args...
    local name=$1 ext=$2; shift 2
    local dir=$work/src/$name
    [[ -d $dir ]] && return
    mkdir -p "$dir"
    local n=0
    while IFS= read -r -d '' f; do
        n=$((n + 1)); cp "$f" "$dir/f$n.$ext"
        [[ $n -ge $per_tree ]] && break
    done < <(find "$@" -type f -print0 | sort -z)
}
make_tree pascal pas /usr/share/fpcsrc \( -name '*.pas' -o -name '*.pp' \)
make_tree cpp h /usr/include -name '*.h'
if [[ ! -d $work/src/java ]]; then
    srczip=
    for z in /usr/lib/jvm/*/lib/src.zip; do [[ -f $z ]] && srczip=$z && break; done
    rm -rf "$work/jdk" && mkdir -p "$work/jdk" && unzip -q "$srczip" 'java.base/*' -d "$work/jdk"
    make_tree java java "$work/jdk" -name '*.java'
fi

now() { date +%s.%N; }
declare -A seconds
run() { # label lang command...
    local label=$1 lang=$2; shift 2
    local out=$work/out/$label-$lang
    rm -rf "$out" && mkdir -p "$out"
    cat "$work/src/$lang"/* >/dev/null
    local t0 t1
    t0=$(now)
    OUT=$out SRC=$work/src/$lang "$@" >/dev/null 2>&1 || echo "  ($label on $lang failed)" >&2
    t1=$(now)
    seconds[$label,$lang]=$(echo "$t1 - $t0" | bc -l)
    printf '  %-28s %-7s %8.2f s  %6d pages\n' "$label" "$lang" "${seconds[$label,$lang]}" \
        "$(find "$out" -type f | wc -l)" >&2
}

pyg=$(mktemp --suffix=.py)
cat >"$pyg" <<'PY'
import os, sys
from pygments import highlight
from pygments.formatters import HtmlFormatter
from pygments.lexers import get_lexer_by_name
src, out, lang = os.environ["SRC"], os.environ["OUT"], sys.argv[1]
lexer, fmt = get_lexer_by_name(lang), HtmlFormatter(full=True)
for name in sorted(os.listdir(src)):
    with open(os.path.join(src, name), encoding="latin-1") as f, \
         open(os.path.join(out, name + ".html"), "w", encoding="latin-1") as g:
        g.write(highlight(f.read(), lexer, fmt))
PY

declare -A ext=([pascal]=pas [cpp]=h [java]=java)
declare -A sh_lang=([pascal]=pascal [cpp]=cpp [java]=java)
declare -A hl_lang=([pascal]=pas [cpp]=c [java]=java)
declare -A py_lang=([pascal]=delphi [cpp]=cpp [java]=java)
declare -A kate_lang=([pascal]=Pascal [cpp]=C++ [java]=Java)
for lang in pascal cpp java; do
    e=${ext[$lang]}
    run "kavro-cli -JOBS:$jobs" $lang bash -c "'$kavro' -READONLY -MOREFILES -DIR:\"\$OUT\" \"\$SRC/*.$e\""
    run "kavro-cli -JOBS:1" $lang bash -c "'$kavro' -READONLY -JOBS:1 -MOREFILES -DIR:\"\$OUT\" \"\$SRC/*.$e\""
    run "source-highlight" $lang bash -c "cd \"\$SRC\" && ls | xargs -n 500 source-highlight -s ${sh_lang[$lang]} -f html --output-dir=\"\$OUT\""
    run "highlight" $lang bash -c "cd \"\$SRC\" && ls | xargs -n 500 highlight -O html --syntax=${hl_lang[$lang]} -d \"\$OUT\""
    run "source-highlight -P$jobs" $lang bash -c "cd \"\$SRC\" && ls | xargs -P $jobs -n 50 source-highlight -s ${sh_lang[$lang]} -f html --output-dir=\"\$OUT\""
    run "highlight -P$jobs" $lang bash -c "cd \"\$SRC\" && ls | xargs -P $jobs -n 50 highlight -O html --syntax=${hl_lang[$lang]} -d \"\$OUT\""
    run "pygments (one process)" $lang /usr/bin/python3 "$pyg" "${py_lang[$lang]}"
    run "kate-syntax-highlighter -P$jobs" $lang bash -c "cd \"\$SRC\" && ls | xargs -P $jobs -I{} kate-syntax-highlighter -s '${kate_lang[$lang]}' -f html -o \"\$OUT/{}.html\" {}"
done
rm -f "$pyg"

echo
others=("source-highlight" "source-highlight -P$jobs" "highlight" "highlight -P$jobs" "pygments (one process)" "kate-syntax-highlighter -P$jobs")
printf '| tree | files | MB | kavro-cli -JOBS:%d | kavro-cli -JOBS:1 |' "$jobs"
for o in "${others[@]}"; do printf ' %s |' "$o"; done
printf ' fastest other / kavro |\n|---|---|---|---|---|'
for o in "${others[@]}"; do printf -- '---|'; done
printf -- '---|\n'
for lang in pascal cpp java; do
    files=$(ls "$work/src/$lang" | wc -l)
    mb=$(du -sm "$work/src/$lang" | cut -f1)
    k=${seconds["kavro-cli -JOBS:$jobs",$lang]}
    printf '| %s | %d | %d | %.2f s | %.2f s |' "$lang" "$files" "$mb" "$k" "${seconds["kavro-cli -JOBS:1",$lang]}"
    best=
    for o in "${others[@]}"; do
        t=${seconds[$o,$lang]}
        printf ' %.2f s |' "$t"
        if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
    done
    printf ' %.1f x |\n' "$(echo "$best / $k" | bc -l)"
done
