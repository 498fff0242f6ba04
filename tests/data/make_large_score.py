#!/usr/bin/env python3
"""Writes a large MusicXML partwise document for the import test and benchmark.

Usage: make_large_score.py OUTPUT [PARTS] [MEASURES]

Every part has 4/4 measures of mixed notes: quarter and eighth notes, a
three-note chord, a triplet of eighths under a slur, an eighth tied into the
next measure, and a lyric in two verses; second staves hold a dotted half and a
rest. The first part of every four uses two staves with a backup, and a
metronome mark opens every tenth measure.
"""
import sys

STEPS = ["C", "D", "E", "F", "G", "A", "B"]


def note(step, octave, kind, duration, extra="", staff=1, chord=False, dots=0, tie=None, lyric=None, tuplet=False,
         slur=None):
    parts = ["<note>"]
    if chord:
        parts.append("<chord/>")
    if step is None:
        parts.append("<rest/>")
    else:
        parts.append(f"<pitch><step>{step}</step><octave>{octave}</octave></pitch>")
    parts.append(f"<duration>{duration}</duration>")
    if tie:
        parts.append(f'<tie type="{tie}"/>')
    parts.append("<voice>1</voice>")
    parts.append(f"<type>{kind}</type>")
    parts.extend("<dot/>" for _ in range(dots))
    if tuplet:
        parts.append("<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>")
    parts.append(f"<staff>{staff}</staff>")
    notations = []
    if tie:
        notations.append(f'<tied type="{tie}"/>')
    if slur:
        notations.append(f'<slur type="{slur}" number="1"/>')
    if notations:
        parts.append("<notations>" + "".join(notations) + "</notations>")
    if lyric:
        for number, text in enumerate(lyric, start=1):
            parts.append(f'<lyric number="{number}"><syllabic>single</syllabic><text>{text}</text></lyric>')
    parts.append(extra)
    parts.append("</note>")
    return "".join(parts)


def measure(part, index, two_staves):
    s = lambda k: STEPS[(part + index + k) % 7]
    body = []
    if index == 0:
        body.append("<attributes><divisions>12</divisions><key><fifths>0</fifths></key>"
                    "<time><beats>4</beats><beat-type>4</beat-type></time>"
                    + ("<staves>2</staves>" if two_staves else "")
                    + '<clef number="1"><sign>G</sign><line>2</line></clef>'
                    + ('<clef number="2"><sign>F</sign><line>4</line></clef>' if two_staves else "")
                    + "</attributes>")
    if index % 10 == 0:
        body.append('<direction><direction-type><metronome><beat-unit>quarter</beat-unit>'
                    f'<per-minute>{90 + index % 60}</per-minute></metronome></direction-type></direction>')
    # Even measures end with an eighth tied into the next measure, which begins
    # with its continuation.
    if index % 2 == 1:
        body.append(note(STEPS[(part + index + 5) % 7], 5, "eighth", 6, tie="stop"))
        body.append(note(s(1), 5, "eighth", 6, lyric=["la", "lu"]))
    else:
        body.append(note(s(0), 5, "quarter", 12, lyric=["la", "lu"]))
    body.append(note(s(3), 4, "quarter", 12))
    body.append(note(s(5), 4, "quarter", 12, chord=True))
    body.append(note(s(0), 5, "quarter", 12, chord=True))
    for k in range(3):
        body.append(note(s(k), 5, "eighth", 4, tuplet=True, slur={0: "start", 2: "stop"}.get(k)))
    if index % 2 == 0:
        body.append(note(s(1), 5, "eighth", 6))
        body.append(note(s(6), 5, "eighth", 6, tie="start"))
    else:
        body.append(note(s(2), 5, "quarter", 12))
    if two_staves:
        body.append("<backup><duration>48</duration></backup>")
        body.append(note(s(0), 3, "half", 24, staff=2, dots=1))
        body.append(note(None, 0, "quarter", 12, staff=2))
    return f'<measure number="{index + 1}">' + "".join(body) + "</measure>"


def main():
    output = sys.argv[1]
    parts = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    measures = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    with open(output, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<score-partwise version="3.0">\n')
        out.write("<work><work-title>Generated</work-title></work>\n<part-list>\n")
        for p in range(parts):
            out.write(f'<score-part id="P{p + 1}"><part-name>Part {p + 1}</part-name></score-part>\n')
        out.write("</part-list>\n")
        for p in range(parts):
            out.write(f'<part id="P{p + 1}">\n')
            for m in range(measures):
                out.write(measure(p, m, p % 4 == 0) + "\n")
            out.write("</part>\n")
        out.write("</score-partwise>\n")


if __name__ == "__main__":
    main()
