#!/usr/bin/env bash
# Times kavro-cli batches over many small real files: pages made new, and pages replacing the
# pages of the run before. Prints the best of REPS runs of each, on one worker and on all.
#
#   bench/batch-bench.sh KAVRO_CLI [FILES] [REPS]
#
# The files are the first FILES headers of /usr/include (default 3000), copied once into
# $KAVRO_BENCH_DIR (default /tmp/kavro-batch-bench); KAVRO_BENCH_JOBS workers for the second row
# (default: the processors). Not run by CI.
set -euo pipefail
cli=$(realpath "${1:?usage: $0 KAVRO_CLI [FILES] [REPS]}")
files=${2:-3000}
reps=${3:-5}
work=${KAVRO_BENCH_DIR:-/tmp/kavro-batch-bench}
src=$work/src-$files
if [[ ! -d $src ]]; then
    mkdir -p "$src"
    n=0
    while IFS= read -r -d '' f; do
        n=$((n + 1)); cp "$f" "$src/f$n.h"
        [[ $n -ge $files ]] && break
    done < <(find /usr/include -type f -name '*.h' -print0 | sort -z)
fi
out=$work/out
bytes=$(cat "$src"/* | wc -c)
cat "$src"/* >/dev/null

best() { # jobs fresh(1: an empty folder each time)
    local jobs=$1 fresh=$2 best_s=
    rm -rf "$out" && mkdir -p "$out"
    [[ $fresh == 0 ]] && "$cli" -SYNTAX:cpp -JOBS:"$jobs" -DIR:"$out" -MOREFILES "$src/*.h" >/dev/null
    for ((r = 0; r < reps; r++)); do
        [[ $fresh == 1 ]] && rm -rf "$out" && mkdir -p "$out"
        local t0 t1 s
        t0=$(date +%s.%N)
        "$cli" -SYNTAX:cpp -JOBS:"$jobs" -DIR:"$out" -MOREFILES "$src/*.h" >/dev/null
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [[ -z $best_s ]] || (($(echo "$s < $best_s" | bc -l))); then best_s=$s; fi
    done
    printf '%s\n' "$best_s"
}
all=${KAVRO_BENCH_JOBS:-$(nproc)}
printf 'files %d (%.1f MB), best of %d\n' "$files" "$(echo "$bytes / 1000000" | bc -l)" "$reps"
for jobs in 1 "$all"; do
    for fresh in 1 0; do
        s=$(best "$jobs" "$fresh")
        printf '  jobs %-3s %-9s %7.3f s  %7.1f MB/s\n' "$jobs" \
            "$([[ $fresh == 1 ]] && echo new || echo replacing)" "$s" \
            "$(echo "$bytes / $s / 1000000" | bc -l)"
    done
done
