#!/usr/bin/env bash
# Configures and builds the fuzzing program (build/fuzz: clang's libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer); tests/fuzz/run.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Each target compiles as one translation unit: this build mostly starts from
# nothing, where smaller batches would only parse the same headers more often.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCHMARKS=OFF -DNV_UNITY_BATCH=0
cmake --build build/fuzz
