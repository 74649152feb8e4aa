#!/usr/bin/env bash
# Builds the benchmark inputs in DIR (default /tmp/kavro-corpus): all of /usr/include concatenated
# as one C++ file, Free Pascal's sources (Debian fpc-source) as one Pascal file, and with
# --long-line a 1 GiB source that is one single line.
set -euo pipefail
dir=${1:-/tmp/kavro-corpus}
mkdir -p "$dir"
find /usr/include -type f -print0 | sort -z | xargs -0 cat > "$dir/include.cpp"
find /usr/share/fpcsrc -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.dpr' \) \
    -print0 | sort -z | xargs -0 cat > "$dir/fpcsrc.pas"
if [[ ${2:-} == --long-line ]]; then
    yes 'int x = 42; /* a comment */ if (a < b && c) s = "text"; ' | tr -d '\n' |
        head -c 1073741824 > "$dir/long-line.cpp"
fi
ls -l "$dir"
