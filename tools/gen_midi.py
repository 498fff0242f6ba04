#!/usr/bin/env python3
"""Writes generated standard MIDI files for the benchmarks.

    gen_midi.py FOLDER COUNT [TRACKS]

FOLDER receives COUNT format-1 files, ten to a sub-folder ("set000/song00000.mid"
and on), each of TRACKS note tracks (default 4) after a tempo track. Song n has
its own time signature and tempo (one change halfway), and eight bars of notes
on every track, so that every file differs and reads as a real song does.
"""

import os
import struct
import sys

METERS = [(4, 2), (3, 2), (6, 3), (2, 2), (5, 2)]  # numerator, power of two
TEMPOS = [60, 72, 80, 96, 100, 120, 144, 150, 160]
PPQ = 96


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def chunk(tag, data):
    return tag + struct.pack(">I", len(data)) + data


def tempo_track(n):
    numerator, power = METERS[n % len(METERS)]
    bar = PPQ * 4 * numerator // (1 << power)
    first = 60000000 // TEMPOS[n % len(TEMPOS)]
    second = 60000000 // TEMPOS[(n + 3) % len(TEMPOS)]
    data = b"\x00\xff\x58\x04" + bytes([numerator, power, 24, 8])
    data += b"\x00\xff\x51\x03" + first.to_bytes(3, "big")
    data += var_len(bar * 4) + b"\xff\x51\x03" + second.to_bytes(3, "big")
    data += b"\x00\xff\x2f\x00"
    return chunk(b"MTrk", data), bar


def note_track(n, track, bar):
    channel = track % 16
    step = PPQ // 2
    data = b"\x00" + bytes([0xC0 | channel, (n + track) % 128])
    for i in range(bar * 8 // step):
        key = 48 + (n * 7 + track * 5 + i * 3) % 36
        data += b"\x00" + bytes([0x90 | channel, key, 64 + i % 60])
        data += var_len(step) + bytes([0x80 | channel, key, 0])
    data += b"\x00\xff\x2f\x00"
    return chunk(b"MTrk", data)


def song(n, tracks):
    tempo, bar = tempo_track(n)
    body = tempo + b"".join(note_track(n, t, bar) for t in range(tracks))
    return chunk(b"MThd", struct.pack(">HHH", 1, tracks + 1, PPQ)) + body


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    folder, count = argv[1], int(argv[2])
    tracks = int(argv[3]) if len(argv) == 4 else 4
    for n in range(count):
        sub = os.path.join(folder, "set%03d" % (n // 10))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "song%05d.mid" % n), "wb") as out:
            out.write(song(n, tracks))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
