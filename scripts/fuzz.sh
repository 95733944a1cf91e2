#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# its kept corpus in fuzz/corpus/<target>/. Fails on any finding; the input
# that made a target fail is written to fuzz/regressions/<target>/: keep it in
# the repository, where tst_fuzz_replay replays it in every test run.
#
#   FUZZ_SECONDS    time per target (default 40: six targets, two at a time,
#                   take two minutes)
#   KELVORAN_BUILD_LOCK   a lock file to hold while building (shared machines)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-fuzz
seconds=${FUZZ_SECONDS:-40}
targets=(datafile readers eibi cli_arguments parsers exports)
lock=()
if [ -n "${KELVORAN_BUILD_LOCK:-}" ]; then
    lock=(flock "$KELVORAN_BUILD_LOCK")
fi

"${lock[@]}" env CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVORAN_FUZZ=ON -DKELVORAN_SANITIZE=ON >/dev/null
"${lock[@]}" cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# The targets write their scratch files here; memory is quicker than a disk.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kelvoran-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Each target runs on a core of its own, as many at once as there are cores.
fuzz_one() {
    local target=$1
    mkdir -p "$scratch/$target" "fuzz/regressions/$target"
    # New corpus entries go to the scratch folder; the kept corpus stays as it is.
    TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="fuzz/regressions/$target/" \
        "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1
}
pids=()     # the targets running, oldest first
targetOf=() # a target's name by its process number
failed=()
finish() { # waits for the oldest target still running and reports it
    local pid=${pids[0]} target=${targetOf[${pids[0]}]}
    pids=("${pids[@]:1}")
    echo "== fuzz_$target: ${seconds} s"
    if wait "$pid"; then
        grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$scratch/$target.log" || true
    else
        tail -n 40 "$scratch/$target.log"
        failed+=("$target")
    fi
}
for target in "${targets[@]}"; do
    [ ${#pids[@]} -lt "$(nproc)" ] || finish
    fuzz_one "$target" &
    pids+=($!)
    targetOf[$!]=$target
done
while [ ${#pids[@]} -gt 0 ]; do
    finish
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: findings in ${failed[*]}; the inputs are in fuzz/regressions/" >&2
    exit 1
fi
echo "fuzz: no finding"
