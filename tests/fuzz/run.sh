#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz: clang's libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for SECONDS on a scratch copy of
# its seed corpus tests/fuzz/corpus/<reader>/, as many at once as there are
# cores. Fails on any crash, sanitizer report, leak, input that takes over 5 s
# or run that grows over 512 MB; the input that did it is left in
# build/fuzz/findings/<reader>/, beside the run's log.
# A SEED makes the run repeatable (the test command gives one, so that its result
# is the same on every machine of like speed); without one each run explores anew.
set -euo pipefail
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [SEED]}
seed=${2:-0}
cd "$(dirname "$0")/../.."

# Batches of 16 sources on many cores: the song model, which the generated
# catalogue and most readers wait for, would otherwise compile as one unit of
# 40 s while the other cores idle (one unit per target: 78 s on 8 cores;
# batches: 55 s for 12% more CPU). On a few cores, which are all busy anyway,
# one unit per target costs the least.
batch=$(( $(nproc) > 4 ? 16 : 0 ))
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCHMARKS=OFF -DNV_UNITY_BATCH="$batch"
cmake --build build/fuzz

# In memory where the system has it: the readers write a file for every input,
# and a disk's write-back can hold such a rewrite past the 5-second limit.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=$PWD/build/fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"

# The readers' scratch files go below the scratch folder too.
export TMPDIR=$scratch SECONDS_EACH=$seconds SEED=$seed FINDINGS=$findings SCRATCH=$scratch
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
    local reader=$1
    local corpus=$SCRATCH/corpus/$reader
    mkdir -p "$corpus" "$FINDINGS/$reader"
    cp tests/fuzz/corpus/"$reader"/* "$corpus"/
    if NV_FUZZ_READER=$reader build/fuzz/tests/fuzz/nv_fuzz -max_total_time="$SECONDS_EACH" -seed="$SEED" -timeout=5 -rss_limit_mb=512 \
        -artifact_prefix="$FINDINGS/$reader/" "$corpus" >"$FINDINGS/$reader.log" 2>&1; then
        echo "fuzz $reader: passed"
    else
        tail -n 60 "$FINDINGS/$reader.log"
        echo "fuzz $reader: FAILED (input and log in $FINDINGS)"
        return 1
    fi
}
export -f run_one

readers=()
for folder in tests/fuzz/corpus/*/; do
    readers+=("$(basename "$folder")")
done
echo "== fuzzing ${#readers[@]} readers for $seconds s each, $(nproc) at once"
printf '%s\n' "${readers[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'
