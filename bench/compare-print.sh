#!/bin/sh
# Times the whole process of printing the tests' generated songs to PDF
# (nv_print_bench FILE.mid OUT.pdf: start, the read, analysis and layout of the
# frame's open and every page, as a command-line converter, with no main frame
# or window; exit) beside MuseScore 3 exporting the same MIDI file (`mscore3 -o
# OUT.pdf FILE.mid`), the two in turn, and prints the best run of each and
# their ratio. A benchmark, not a test.
#   bench/compare-print.sh [BUILD_DIR] [RUNS] [SIZES]
# BUILD_DIR defaults to build/release, RUNS to 3 and SIZES to
# "4x50 16x200 64x500" (tracks x bars). Without mscore3 on the PATH (Debian
# package musescore3) its column is left out.
set -eu

build=${1:-build/release}
runs=${2:-3}
sizes=${3:-"4x50 16x200 64x500"}
bench="$build/bench/nv_print_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target nv_print_bench first" >&2
    exit 1
fi
other=$(command -v mscore3 || true)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nv-compare-print.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Both programs keep their settings in the scratch folder (the font cache stays
# the user's, or each run would build it again) and need no display.
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds of one whole run of the command.
time_once() {
    start=$(now_ms)
    "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
    echo $(($(now_ms) - start))
}

min() { if [ "$1" -le "$2" ]; then echo "$1"; else echo "$2"; fi; }

echo "whole-process print to PDF, best of $runs runs taken in turn"
if [ -z "$other" ]; then
    echo "(mscore3 is not installed: only this program's times; apt-get install musescore3 adds the comparison)"
fi
printf '%-8s %6s %10s %10s %8s\n' song pages ours_ms mscore3_ms ratio
for size in $sizes; do
    tracks=${size%x*}
    bars=${size#*x}
    midi="$scratch/generated-$size.mid"
    "$bench" --write-midi "$tracks" "$bars" "$midi"
    pages=$("$bench" "$midi" "$scratch/ours.pdf" 2>/dev/null | sed -n 's/^pages: *\([0-9]*\)$/\1/p')
    ours=999999999
    theirs=999999999
    run=0
    while [ "$run" -lt "$runs" ]; do
        ours=$(min "$ours" "$(time_once "$bench" "$midi" "$scratch/ours.pdf")")
        if [ -n "$other" ]; then
            theirs=$(min "$theirs" "$(time_once "$other" -o "$scratch/theirs.pdf" "$midi")")
        fi
        run=$((run + 1))
    done
    if [ -n "$other" ]; then
        ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1fx", a / b }')
        printf '%-8s %6s %10d %10d %8s\n' "$size" "$pages" "$ours" "$theirs" "$ratio"
    else
        printf '%-8s %6s %10d %10s %8s\n' "$size" "$pages" "$ours" - -
    fi
done
