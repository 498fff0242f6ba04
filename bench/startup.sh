#!/usr/bin/env bash
# Start-up time: how long the program takes from exec to its main window mapped,
# on an X server of its own (Xvfb), without and then with a JACK server running
# (jackd's dummy driver, under a server name of this script's own). Each case is
# one warm-up run and RUNS counted runs; it prints the minimum and the median,
# with the machine's load. The program starts with no song, so there are no
# bars to cut and none to count.
# Usage: bench/startup.sh [PROGRAM] [RUNS]   (PROGRAM: build/release/app/notavera)
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/release/app/notavera}")
runs=${2:-10}
[ -x "$program" ] || { echo "no program at $program (build the release first)" >&2; exit 2; }
for tool in Xvfb xev jackd jack_wait; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

scratch=$(mktemp -d)
xvfb_pid=
jack_pid=
cleanup() {
    [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# An X server on the first free display.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

# The program's settings and files live in the scratch folder, and it never
# starts a JACK server itself; the name is ours, so no user's server is reached.
export NOTAVERA_HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
export JACK_DEFAULT_SERVER=nvstartup$$ JACK_NO_START_SERVER=1
export QT_QPA_PLATFORM=xcb

# Milliseconds from exec to the first top-level window mapped. The map is seen
# through the root window's substructure events; the program is then asked to
# end (SIGTERM ends a session in order, so no safety copy is left to offer).
time_one_start() {
    local events=$scratch/events started mapped
    rm -f "$events"
    mkfifo "$events"
    xev -root -event substructure >"$events" &
    local xev_pid=$!
    exec 3<"$events"
    # xev is listening once it has printed its first line or a moment passed.
    sleep 0.2
    started=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    local program_pid=$!
    mapped=
    while IFS= read -r -t 30 line <&3; do
        if [[ $line == MapNotify* ]]; then
            mapped=$(date +%s%N)
            break
        fi
    done
    kill "$xev_pid" 2>/dev/null; wait "$xev_pid" 2>/dev/null || true
    exec 3<&-
    # Let the window settle so that the end is not the start's work.
    sleep 0.3
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    [ -n "$mapped" ] || { echo "the window never mapped" >&2; return 1; }
    echo $(((mapped - started) / 1000000))
}

# min and median of the numbers on standard input.
summarise() {
    sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                          printf "min %d ms  median %d ms  (%d runs)\n", v[1], m, NR }'
}

measure() {
    local label=$1 times=()
    time_one_start >/dev/null
    for _ in $(seq "$runs"); do times+=("$(time_one_start)"); done
    printf '%-22s %s   [%s]\n' "$label" "$(printf '%s\n' "${times[@]}" | summarise)" "${times[*]}"
}

echo "exec to the main window mapped, no song opened, $program; load: $(uptime | sed 's/.*load average: //')"
measure "without a JACK server"

jackd --no-realtime -d dummy -r 48000 -p 32 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
# jack_wait's own limit does not cover a server stuck at start (a stale lock of
# JACK's metadata store in /dev/shm left by a killed client): bound it here.
timeout 20 jack_wait -w -t 10 >/dev/null 2>&1 || { echo "the JACK server did not start" >&2; cat "$scratch/jackd.log" >&2; exit 1; }
measure "with a JACK server"
echo "load after: $(uptime | sed 's/.*load average: //')"
