#!/bin/sh
# The program, asked to end while a sound server takes its connections and
# never answers, ends all the same: SIGTERM's exit code, not a hang (CTest's
# time limit fails a program that never ends).
# usage: EndsBesideSilentSoundServer.sh PROGRAM SCRATCH-FOLDER
set -u
program=$1
scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
socket=$scratch/silent.sock
python3 -c '
import socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
time.sleep(3600)
' "$socket" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
while [ ! -S "$socket" ]; do sleep 0.1; done
PULSE_SERVER=unix:$socket JACK_DEFAULT_SERVER=nvnobody "$program" &
app=$!
# The window is up and the devices are asked for by then.
sleep 5
kill -TERM $app
wait $app
code=$?
echo "exit code $code"
test $code -eq 143
