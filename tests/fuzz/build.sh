#!/usr/bin/env bash
# Configures and builds the fuzz targets in build/fuzz: clang's libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer. Each target compiles as one
# translation unit: this build mostly starts from nothing, where smaller batches
# would only parse the same headers more often.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCHMARKS=OFF -DNV_UNITY_BATCH=0
cmake --build build/fuzz
