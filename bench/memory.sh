#!/usr/bin/env bash
# The memory of the running program with a large song open, without JACK: starts
# the release program on a generated song under Xvfb, waits until the song's
# window shows and the resident size has settled, and prints the process's
# resident memory (VmRSS) and its anonymous, file-backed and shared parts.
# The program's measure limit is the song's length, so it holds the whole song;
# a run in which the program's measure-limit notice shows (it cut the song) is
# refused. The song's bars and its notes, read from the file
# (bench/print/read_print.py), are printed beside the figures.
#
# Usage: bench/memory.sh [BUILD_DIR] [TRACKS] [BARS] [RUNS]
#   BUILD_DIR  a release build with the program and nv_make_song_file (build/release)
#   TRACKS BARS the generated song, typical density (38 × 500: about 100,000 notes)
#   RUNS       how many runs; the minimum and median are printed (3)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
tracks=${2:-38}
bars=${3:-500}
runs=${4:-3}
goal_mb=100

case $build in /*) ;; *) build=$PWD/$build ;; esac
program=$build/app/notavera
maker=$build/bench/nv_make_song_file
for tool in "$program" "$maker"; do
    [ -x "$tool" ] || { echo "missing $tool: cmake --build $build -j3 --target notavera nv_make_song_file" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)" >&2; exit 2; }

scratch=$(mktemp -d /tmp/notavera-memory.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
song=$scratch/song-${tracks}x${bars}.mid
"$maker" "$song" "$tracks" "$bars"

notes=$(python3 bench/print/read_print.py notes "$song")

# A home of its own, whose settings let the whole song be shown (the measure
# limit is a little-endian word followed by the sum of its bytes; the program
# takes none below 300).
limit=$((bars > 300 ? bars : 300))
word=$(printf '%02X%02X%02X%02X' $((limit & 255)) $(((limit >> 8) & 255)) $(((limit >> 16) & 255)) $(((limit >> 24) & 255)))
check=$(((limit & 255) + ((limit >> 8) & 255) + ((limit >> 16) & 255) + ((limit >> 24) & 255)))
printf -v check '%02X' $((check & 255))

# One run inside the X server: prints "rss anon file shmem huge" in kB.
cat > "$scratch/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
program=$1 song=$2
"$program" "$song" >/dev/null 2>&1 &
pid=$!
last=-1 steady=0
for _ in $(seq 1 240); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
    # Open when the main window is mapped and the size stays put for 3 s (the
    # command line's song is read before the window shows).
    tree=$(xwininfo -root -tree 2>/dev/null)
    grep -q '"Notavera V' <<<"$tree" || continue
    # The notice that the song runs past the measure limit: part of it is cut.
    if grep -q -e '"Notice!"' -e '"注意!"' <<<"$tree"; then
        echo "the program showed its measure-limit notice: the song was cut" >&2
        kill "$pid"
        exit 3
    fi
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    if [ "$rss" = "$last" ]; then steady=$((steady + 1)); else steady=0; last=$rss; fi
    [ "$steady" -ge 6 ] && break
done
huge=$(awk '/^AnonHugePages:/ {print $2}' "/proc/$pid/smaps_rollup")
awk -v h="$huge" '/^VmRSS:/ {r=$2} /^RssAnon:/ {a=$2} /^RssFile:/ {f=$2} /^RssShmem:/ {s=$2} END {print r, a, f, s, h}' \
    "/proc/$pid/status"
kill "$pid"
wait "$pid" 2>/dev/null || true
EOF
chmod +x "$scratch/run.sh"

echo "Memory of the running program, ${tracks} tracks x ${bars} bars (typical density, ${notes} notes in the file) open" \
    "under a measure limit of ${limit} (a run that shows the notice of a cut is refused), no JACK server;" \
    "load: $(uptime | sed 's/.*load average: //')"
results=()
for run in $(seq 1 "$runs"); do
    home=$scratch/home$run
    mkdir -p "$home/nv/config"
    printf '[GLOBAL_SETING]\nMEASURE_LIMIT=%s%s\n' "$word" "$check" > "$home/nv/config/NvSetting.ini"
    # Several builders start X servers at once here: a server number taken
    # between xvfb-run's choice and its start fails the run, which is tried again.
    # A cut song (status 3) is not tried again.
    line=
    for _ in 1 2 3; do
        status=0
        line=$(HOME=$home NOTAVERA_HOME=$home/nv JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=notavera-memory-none \
               xvfb-run -a -s "-screen 0 1600x1000x24" "$scratch/run.sh" "$program" "$song") || status=$?
        [ "$status" -eq 0 ] && break
        [ "$status" -eq 3 ] && exit 1
    done
    [ -n "$line" ] || { echo "run $run failed" >&2; exit 1; }
    read -r rss anon file shmem huge <<< "$line"
    awk -v run="$run" -v r="$rss" -v a="$anon" -v f="$file" -v s="$shmem" -v h="$huge" 'BEGIN {
        printf "run %d: whole song, resident %6.1f MB (anonymous %5.1f of which in huge pages %4.1f, file %5.1f, shared %4.1f)\n",
            run, r / 1024, a / 1024, h / 1024, f / 1024, s / 1024 }'
    results+=("$rss")
done
sorted=($(printf '%s\n' "${results[@]}" | sort -n))
min=${sorted[0]}
median=${sorted[$(((${#sorted[@]} - 1) / 2))]}
awk -v min="$min" -v median="$median" -v goal="$goal_mb" 'BEGIN {
    printf "resident MB: min %.1f  median %.1f  (goal: under %d MB)\n", min / 1024, median / 1024, goal }'
echo "load after: $(uptime | sed 's/.*load average: //')"
