#!/usr/bin/env bash
# Builds the program (release) and starts it; without a display it runs under
# xvfb-run. Usage: ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
source scripts/build-env.sh
# Configured once; the build itself configures again when a CMakeLists changes.
if [ ! -f build/release/build.ninja ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCHMARKS=OFF
fi
cmake --build build/release --target notavera

program=build/release/app/notavera
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
