#!/usr/bin/env bash
# Times kavro-cli's grammar languages against other source highlighters on the same real files,
# and checks that kavro-cli's time grows linearly with the size of a file; prints a table of MB/s.
#
#   bench/compare-grammar-highlighters.sh BUILD_DIR [MIB]
#
# For each language the real files a Debian package ships are joined into one file of about MIB
# MiB (default 2), and that file is repeated 2 and 4 times. kavro-cli converts all three;
# pygmentize, highlight and source-highlight convert the first, each to a whole HTML page.
# Needs (Debian): python3-pygments highlight source-highlight bc, and for the sources
# golang-1.19-src node-typescript librust-syn-dev librust-regex-syntax-dev ruby3.1
# lua-penlight bash-completion. Not run by CI.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [MIB]}" && pwd)
mib=${2:-2}
kavro=$build/kavro-cli
work=${KAVRO_BENCH_DIR:-/tmp/kavro-grammar-bench}
mkdir -p "$work"

# name ext pygments-lexer highlight-syntax source-highlight-lang find-args...
languages=(
    "python py python py python /usr/lib/python3.11 -name *.py"
    "go go go go - /usr/share/go-1.19/src -name *.go"
    "rust rs rust rs - /usr/share/cargo/registry -name *.rs"
    "typescript ts typescript ts - /usr/share/nodejs -name *.ts"
    "ruby rb ruby rb ruby /usr/lib/ruby -name *.rb"
    "lua lua lua lua lua /usr/share/lua -name *.lua"
    "bash sh bash sh sh /usr/share/bash-completion/completions -type f"
    "json json json json json /usr/share -name *.json"
    "markdown md markdown md - /usr/share/doc -name *.md"
    "css css css css css /usr/share -name *.css"
)

# One file of about $mib MiB from the files find lists, in name order.
make_source() { # out find-args...
    local out=$1; shift
    [[ -s $out ]] && return
    local limit=$((mib * 1024 * 1024))
    : >"$out"
    while IFS= read -r -d '' f; do
        cat "$f" >>"$out"
        printf '\n' >>"$out"
        if [[ $(stat -c %s "$out") -ge $limit ]]; then break; fi
    done < <(find "$@" -type f -size -2M -print0 2>/dev/null | sort -z)
}

now() { date +%s.%N; }
# Seconds that a command takes, its output thrown away; "-" when it fails.
seconds() {
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "-"; return; }
    t1=$(now)
    echo "$t1 - $t0" | bc -l
}
rate() { # bytes seconds
    [[ $2 == - ]] && { echo "-"; return; }
    printf '%.1f' "$(echo "$1 / $2 / 1000000" | bc -l)"
}

printf '%-11s %7s | %8s %8s %8s %6s | %10s %10s %10s\n' language MB kavro kavro-2x kavro-4x \
    4x/1x pygmentize highlight src-hilite
for row in "${languages[@]}"; do
    set -f
    read -r name ext lexer hl sh rest <<<"$row"
    # shellcheck disable=SC2086
    set -- $rest
    set +f
    src=$work/$name.$ext
    make_source "$src" "$@"
    [[ -s $src ]] || { echo "$name: no sources"; continue; }
    for n in 2 4; do
        [[ -s $work/$name-$n.$ext ]] ||
            for _ in $(seq $n); do cat "$src"; done >"$work/$name-$n.$ext"
    done
    bytes=$(stat -c %s "$src")
    cat "$src" "$work/$name-2.$ext" "$work/$name-4.$ext" >/dev/null
    k1=$(seconds "$kavro" -q "$src" "$work/out.html")
    k2=$(seconds "$kavro" -q "$work/$name-2.$ext" "$work/out.html")
    k4=$(seconds "$kavro" -q "$work/$name-4.$ext" "$work/out.html")
    py=$(seconds pygmentize -l "$lexer" -f html -O full -o "$work/out-py.html" "$src")
    hi=$(seconds highlight -i "$src" -o "$work/out-hi.html" --syntax "$hl")
    if [[ $sh == - ]]; then sr=-; else
        sr=$(seconds source-highlight -s "$sh" -f html -i "$src" -o "$work/out-sh.html"); fi
    linear=-
    [[ $k1 != - && $k4 != - ]] && linear=$(printf '%.2f' "$(echo "$k4 / $k1" | bc -l)")
    printf '%-11s %7.1f | %8s %8s %8s %6s | %10s %10s %10s\n' "$name" \
        "$(echo "$bytes / 1000000" | bc -l)" "$(rate "$bytes" "$k1")" \
        "$(rate $((2 * bytes)) "$k2")" "$(rate $((4 * bytes)) "$k4")" "$linear" \
        "$(rate "$bytes" "$py")" "$(rate "$bytes" "$hi")" "$(rate "$bytes" "$sr")"
done
echo "(MB/s; 4x/1x: the time of the file repeated 4 times over the time of the file, 4 is linear)"
