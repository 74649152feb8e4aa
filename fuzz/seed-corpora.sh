#!/usr/bin/env bash
# Seeds for the fuzz targets: seed-corpora.sh SOURCE_DIR OUT_DIR makes OUT_DIR/<target>/ from the
# shipped examples, styles and language files and from the test styles.
set -euo pipefail
src=$1
out=$2
mkdir -p "$out"/{convert,ini,style,translator,cli,grammar}

# convert: the first byte picks the language (its value modulo 8, from the assembler on), the
# method and the format; the second the buffer sizes.
declare -A language=([asm]=0 [cpp]=1 [java]=2 [js]=3 [pas]=4 [vbs]=5 [bas]=6 [txt]=7)
for file in "$src"/data/examples/*; do
  ext=${file##*.}
  n=${language[$ext]:-7}
  for mode in 0 8 16 56; do # tags, inline style, classes, no markup in XHTML
    byte=$(printf '%03o' $((n + mode)))
    { printf "\\$byte\\123"; cat "$file"; } >"$out/convert/$(basename "$file").$mode"
  done
done

# ini: the settings file and the style files are both INI files.
printf '[Obecne]\r\nJazyk=english.lng\r\nProgramovaci jazyk=5\r\nStyl zvyrazneni=Dark\r\nHTML koncovka=htm\r\n[Konverze]\r\nXHTML=Ano\r\nMetoda zvyrazneni=$1\r\n' \
  >"$out/ini/kavro.ini"
cp "$src"/data/styles/*.ini "$out/ini/"

cp "$src"/data/styles/*.ini "$src"/tests/reference/styles/*.ini "$out/style/"

cp "$src"/data/jazyky/* "$out/translator/"

# cli: arguments separated by NUL bytes.
args() { printf '%s\0' "$@" | head -c -1; }
args -HELP >"$out/cli/help"
args -VERSION -LANGUAGE:english.lng >"$out/cli/version"
args -SYNTAX:pascal -FORMAT:xhtml -METHOD:tags example.pas page.html >"$out/cli/single"
args -STYLE:Dark -MOREFILES '*.pas' '*.cpp' -JOBS:2 >"$out/cli/batch"
args /MOREFILES -DIR:.. example.vbs >"$out/cli/dir"
args -SYNTAX:cpp - >"$out/cli/pipe"
args -BOGUS example.cpp >"$out/cli/usage"

# grammar: the first byte picks the grammar (its index in grammars.list, among those with a
# title), the second how the source is read; the fixtures of the grammar tests.
n=0
while IFS='|' read -r name _ _ _ _ title _; do
  [[ $name =~ ^[[:space:]]*(#|$) ]] && continue
  [[ $(echo $title) == "-" ]] && continue
  for fixture in "$src"/grammar/tests/fixtures/$(echo $name).*; do
    [[ -f $fixture ]] || continue
    { printf "\\$(printf '%03o' $n)\\123"; cat "$fixture"; } >"$out/grammar/$(basename "$fixture")"
  done
  n=$((n + 1))
done <"$src/grammar/grammars.list"
