#!/bin/sh
# Times the whole process of printing the tests' generated songs to PDF
# (nv_print_bench --measure-limit BARS FILE.mid OUT.pdf: start, the read,
# analysis and layout of the frame's open and every page, as a command-line
# converter, with no main frame or window; exit) beside MuseScore 3 exporting
# the same MIDI file (`mscore3 -o OUT.pdf FILE.mid`), the two in turn, and
# prints the best run of each and their ratio. A benchmark, not a test.
#   bench/compare-print.sh [BUILD_DIR] [RUNS] [SIZES]
# BUILD_DIR defaults to build/release, RUNS to 3 and SIZES to
# "4x50 16x200 64x500" (tracks x bars). Without mscore3 on the PATH (Debian
# package musescore3) its column is left out.
#
# The measure limit of each run is its song's length, so the whole song is
# printed (a longer song is refused). Beside the times it prints what each
# program printed, read back from the PDF files without either program
# (bench/print/read_print.py with pdftotext, scripts/deps.sh installs it): the
# pages they hold, and whether they hold the whole song. This program's output
# holds it when its numbered notation has a digit for every note of the MIDI
# file; MuseScore's when its measure numbers reach the last system. A ratio is
# printed only when both hold it; else why not.
set -eu

build=${1:-build/release}
runs=${2:-3}
sizes=${3:-"4x50 16x200 64x500"}
bench="$build/bench/nv_print_bench"
reader="$(dirname "$0")/print/read_print.py"
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target nv_print_bench first" >&2
    exit 1
fi
if ! command -v pdftotext >/dev/null; then
    echo "pdftotext is needed to read the PDF files back (scripts/deps.sh installs poppler-utils)" >&2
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

# Whether the PDF file holds the whole song, by the reader's check; its
# finding goes to the file named last.
holds_song() {
    check=$1 pdf=$2 expected=$3 finding=$4
    if [ ! -s "$pdf" ]; then
        echo "no PDF written" >"$finding"
        return 1
    fi
    python3 "$reader" "$check" "$pdf" "$expected" >"$finding" 2>&1
}

echo "whole-process print to PDF, best of $runs runs taken in turn; load: $(uptime | sed 's/.*load average: //')"
if [ -z "$other" ]; then
    echo "(mscore3 is not installed: only this program's times; apt-get install musescore3 adds the comparison)"
fi
printf '%-8s %5s %7s %6s %9s %8s %10s %8s\n' song bars notes pages ours_ms ms3_pages mscore3_ms ratio
for size in $sizes; do
    tracks=${size%x*}
    bars=${size#*x}
    midi="$scratch/generated-$size.mid"
    "$bench" --write-midi "$tracks" "$bars" "$midi"
    notes=$(python3 "$reader" notes "$midi")
    ours_pdf="$scratch/ours-$size.pdf"
    theirs_pdf="$scratch/theirs-$size.pdf"
    # One run untimed: what this program says it printed, or why it refused.
    if ! "$bench" --measure-limit "$bars" "$midi" "$ours_pdf" >"$scratch/report" 2>&1; then
        echo "$size: this program did not print the song:" >&2
        grep -v '^QStandardPaths' "$scratch/report" >&2 || true
        continue
    fi
    ours=999999999
    theirs=999999999
    run=0
    while [ "$run" -lt "$runs" ]; do
        # Each run writes its own file, so that a failed one leaves none.
        rm -f "$ours_pdf" "$theirs_pdf"
        ours=$(min "$ours" "$(time_once "$bench" --measure-limit "$bars" "$midi" "$ours_pdf")")
        if [ -n "$other" ]; then
            theirs=$(min "$theirs" "$(time_once "$other" -o "$theirs_pdf" "$midi")")
        fi
        run=$((run + 1))
    done

    # What the last timed runs wrote, read back.
    ours_pages=$(python3 "$reader" pages "$ours_pdf" 2>/dev/null || echo 0)
    whole=yes
    holds_song numbered "$ours_pdf" "$notes" "$scratch/ours-finding" || whole=no
    if [ -n "$other" ]; then
        theirs_pages=$(python3 "$reader" pages "$theirs_pdf" 2>/dev/null || echo 0)
        holds_song measures "$theirs_pdf" "$bars" "$scratch/theirs-finding" || whole=no
        if [ "$whole" = yes ]; then
            ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1fx", a / b }')
        else
            ratio=none
        fi
        printf '%-8s %5d %7d %6d %9d %8d %10d %8s\n' "$size" "$bars" "$notes" "$ours_pages" "$ours" "$theirs_pages" \
            "$theirs" "$ratio"
    else
        printf '%-8s %5d %7d %6d %9d %8s %10s %8s\n' "$size" "$bars" "$notes" "$ours_pages" "$ours" - - -
    fi
    echo "  this program says: $(sed -n 's/^handled: *//p' "$scratch/report")"
    echo "  its PDF read back: $ours_pages pages, $(cat "$scratch/ours-finding")"
    if [ -n "$other" ]; then
        echo "  mscore3's PDF read back: $theirs_pages pages, $(cat "$scratch/theirs-finding")"
    fi
    if [ "$whole" = no ]; then
        echo "  no ratio: a PDF does not hold the whole song"
    fi
done
echo "load after: $(uptime | sed 's/.*load average: //')"
