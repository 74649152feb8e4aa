#!/usr/bin/env bash
# Runs fuzz targets from a -DKAVRO_FUZZ=ON build, each for SECONDS on FORKS processes, on the
# seeds of seed-corpora.sh; a finding stops the run with its input in ARTIFACTS.
#
#   fuzz/run-fuzzers.sh FUZZ_BUILD_DIR SECONDS FORKS WORK_DIR [TARGET...]
#
# TARGET: convert ini style translator cli grammar (default: all). The corpus each run grows stays in
# WORK_DIR/corpus-TARGET, its log in WORK_DIR/log-TARGET.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
forks=$3
mkdir -p "$4"
work=$(cd "$4" && pwd)
shift 4
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(convert ini style translator cli grammar)
"$here/seed-corpora.sh" "$here/.." "$work/seeds"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$work/corpus-$t" "$work/artifacts-$t"
    # fork mode: the runs share the corpus, and the first finding ends them all.
    if ! (cd "$work" && "$build/fuzz/fuzz_$t" -fork="$forks" -max_total_time="$seconds" \
            -print_final_stats=1 -artifact_prefix="$work/artifacts-$t/" \
            "$work/corpus-$t" "$work/seeds/$t" >"$work/log-$t" 2>&1); then
        echo "fuzz_$t: a finding, see $work/log-$t and $work/artifacts-$t/" >&2
        tail -n 40 "$work/log-$t" >&2
        status=1
    elif ls "$work/artifacts-$t"/* >/dev/null 2>&1; then
        echo "fuzz_$t: artifacts left in $work/artifacts-$t/" >&2
        status=1
    else
        grep -E '^#[0-9]+: ' "$work/log-$t" | tail -n 1 | sed "s/^/fuzz_$t: /"
    fi
done
exit $status
