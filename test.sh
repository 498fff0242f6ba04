#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test; fuzzes every file reader (20 seconds each on 8 cores); then builds the
# playback, recording and frame suites with ThreadSanitizer and runs them. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
# The whole run's time, also when a step fails.
cores=$(nproc)
elapsed() { echo "$((SECONDS / 60)) min $((SECONDS % 60)) s"; }
trap 'echo "test.sh took $(elapsed) on $cores cores"' EXIT
# Where the time goes, for whoever makes the run faster.
step() { echo "== $* (at $(elapsed), load $(cut -d' ' -f1-3 /proc/loadavg))"; }

step packages
scripts/deps.sh
source scripts/build-env.sh
# clang compiles the AddressSanitizer build faster than GCC, and the fuzz targets need it anyway.
# No benchmarks: no test runs them, and their times mean nothing under a sanitizer.
# Each target compiles as one translation unit: in a build from nothing, smaller
# batches only parse the same headers more often.
step AddressSanitizer build
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DNV_BUILD_BENCHMARKS=OFF -DNV_UNITY_BATCH=0
cmake --build build/asan

step AddressSanitizer tests
(
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
    cd build/asan
    ctest --output-on-failure -j "$cores"
)

# Every reader of outside bytes, fuzzed from its seed corpus (tests/fuzz/run.sh).
# The readers share the cores, so the fuzzing takes about a minute on any
# machine: 20 s each on 8 cores, 5 s on 2.
fuzz_seconds=$(( cores >= 8 ? 20 : (20 * cores + 7) / 8 ))
step fuzz build and run
tests/fuzz/run.sh "$(( fuzz_seconds < 5 ? 5 : fuzz_seconds ))" 1

# The suites whose threads meet: the engine's timer thread, the MIDI input and
# JACK threads, the user-interface thread of the frame and of the views that
# follow the clock, the piano roll's key listeners, the on-screen piano
# played from a MIDI input thread, the audio engine's work thread, track
# queues, device thread and devices (the PulseAudio devices' notification threads among them), the plug-in lists' scan worker,
# and the pattern preview's timer. Only they are built.
tsan_suites=(nv_playback_tests nv_jack_tests nv_app_tests nv_app_jack_tests nv_app_karaoke_jack_tests nv_views_tests
    nv_piano_roll_tests nv_toolwindows_tests nv_audio_tests nv_audio_plugin_tests nv_audio_devices_tests
    nv_accomp_engine_tests nv_plugin_window_tests nv_pulse_tests nv_audio_dialog_tests)
step ThreadSanitizer build
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV_SANITIZE=thread -DNV_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DNV_UNITY_BATCH=0
cmake --build build/tsan --target "${tsan_suites[@]}"

step ThreadSanitizer tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
# FluidSynth loads sound fonts on OpenMP threads, whose runtime is not built with
# ThreadSanitizer: one thread does the same work with nothing to report.
export OMP_NUM_THREADS=1
cd build/tsan
ctest --output-on-failure -j "$cores" -L "^($(IFS='|'; echo "${tsan_suites[*]}"))\$"
