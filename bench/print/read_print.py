#!/usr/bin/env python3
"""Reads a printed PDF file and the MIDI file it was printed from back on their
own, without the program that printed them, for bench/compare-print.sh.

  read_print.py notes FILE.mid        the note-ons of the MIDI file
  read_print.py pages FILE.pdf        the page objects of the PDF file
  read_print.py numbered FILE.pdf NOTES
      whether the PDF holds every note of a song printed with numbered
      notation, whose every note is one digit: its digits (pdftotext, page
      numbers "-N-" left out) number at least NOTES
  read_print.py measures FILE.pdf BARS
      whether a PDF that numbers its systems' first measures reaches the
      song's last measure: the last measure number printed lies within the
      longest system (the largest step between the numbers) of measure BARS

A check prints what it read and exits 0 when it holds, 1 with the reason when
it does not."""
import re
import subprocess
import sys


def variable_length(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, at


def track_note_ons(track):
    notes = 0
    at = 0
    status = 0
    while at < len(track):
        _, at = variable_length(track, at)
        if track[at] & 0x80:
            status = track[at]
            at += 1
        if status == 0xFF:
            length, at = variable_length(track, at + 1)
            at += length
        elif status in (0xF0, 0xF7):
            length, at = variable_length(track, at)
            at += length
        else:
            kind = status & 0xF0
            if kind == 0x90 and track[at + 1] > 0:
                notes += 1
            at += 1 if kind in (0xC0, 0xD0) else 2
    return notes


def midi_notes(path):
    with open(path, "rb") as file:
        data = file.read()
    notes = 0
    at = 14  # after the header chunk
    while at + 8 <= len(data):
        length = int.from_bytes(data[at + 4:at + 8], "big")
        if data[at:at + 4] == b"MTrk":
            notes += track_note_ons(data[at + 8:at + 8 + length])
        at += 8 + length
    return notes


def pdf_pages(path):
    with open(path, "rb") as file:
        return len(re.findall(rb"/Type\s*/Page(?![A-Za-z])", file.read()))


def pdf_words(path):
    text = subprocess.run(["pdftotext", path, "-"], check=True, capture_output=True, text=True).stdout
    return text.split()


def check_numbered(path, notes):
    digits = sum(sum(c.isdigit() for c in word) for word in pdf_words(path) if not re.fullmatch(r"-\d+-", word))
    if digits >= notes:
        print(f"{digits} digits for {notes} notes")
        return True
    print(f"only {digits} digits for {notes} notes: part of the song is missing")
    return False


def check_measures(path, bars):
    numbers = sorted({int(word) for word in pdf_words(path) if word.isdigit() and 0 < int(word) <= bars})
    if len(numbers) < 2:
        print("no measure numbers read")
        return False
    longest = max(b - a for a, b in zip(numbers, numbers[1:]))
    if bars - numbers[-1] < longest:
        print(f"last measure number {numbers[-1]} of {bars}")
        return True
    print(f"the last measure number is {numbers[-1]}, systems are up to {longest} measures: measure {bars} is missing")
    return False


def main(argv):
    if len(argv) == 3 and argv[1] == "notes":
        print(midi_notes(argv[2]))
        return 0
    if len(argv) == 3 and argv[1] == "pages":
        print(pdf_pages(argv[2]))
        return 0
    if len(argv) == 4 and argv[1] == "numbered":
        return 0 if check_numbered(argv[2], int(argv[3])) else 1
    if len(argv) == 4 and argv[1] == "measures":
        return 0 if check_measures(argv[2], int(argv[3])) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
