#!/usr/bin/python3
"""Builds the program's music fonts from glyphs.tsv.

usage: make_fonts.py TABLE OUTPUT_DIR EMMENTALER EMMENTALER_BRACE LETTERS

Every glyph of the table is placed at its Latin-1 code point and at U+F000 plus
its code, so that text code and symbol code reach the same outline. Each font's
.notdef is a visible box: a code that a face lacks shows as that box.
"""

import os
import sys

import fontforge
import psMat

# Vertical metrics per face, in units of a 1000-unit em. The staff face fits the
# treble clef (1.2 em above its baseline); the letter faces keep the metrics of
# the letters they take.
FACE_METRICS = {
    "Staff": (1500, 800),
    "Symbol": (1100, 500),
    "Tljp": (800, 200),
    "Num3": None,
    "CHWJP4C": None,
}
EM = 1000
TEXT_MARK_SCALE = 0.6
PRIVATE_BASE = 0xF000


def read_table(path):
    files, glyphs = {}, []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "font":
                files[fields[1]] = fields[2]
                continue
            if len(fields) != 4:
                sys.exit(f"{path}:{number}: expected four tab-separated fields")
            face, codes, source, _meaning = fields
            first, _, last = codes.partition("-")
            for code in range(int(first), int(last or first) + 1):
                glyphs.append((face, code, source.split(" ")))
    return files, glyphs


def copied_layer(glyph):
    """The glyph's outline with the glyphs it refers to drawn in."""
    layer = glyph.foreground.dup()
    layer.is_quadratic = False
    for name, matrix, *_ in glyph.references:
        part = copied_layer(glyph.font[name])
        part.transform(matrix)
        layer += part
    return layer


def set_side_by_side(font, names):
    """The outlines of the named glyphs of a font, each after the one before."""
    layer = fontforge.layer()
    x = 0
    for name in names:
        part = copied_layer(font[name])
        part.transform(psMat.translate(x, 0))
        layer += part
        x += font[name].width
    return layer, x


def rect_contour(x0, y0, x1, y1, clockwise=True):
    contour = fontforge.contour()
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        points.reverse()
    for x, y in points:
        contour += fontforge.point(x, y)
    contour.closed = True
    return contour


def box_layer(width, top, bottom, stroke):
    """A rectangle outline: an outer contour and an inner one running the other way."""
    layer = fontforge.layer()
    margin = width // 8
    layer += rect_contour(margin, bottom, width - margin, top, True)
    layer += rect_contour(margin + stroke, bottom + stroke, width - margin - stroke, top - stroke, False)
    return layer


def filled_layer(rects):
    """The union of filled rectangles (x0, y0, x1, y1), which may overlap."""
    layer = fontforge.layer()
    for rect in rects:
        layer += rect_contour(*rect)
    layer.removeOverlap()
    layer.correctDirection()
    return layer


def frame_rects(x0, y0, x1, y1, stroke):
    """The four sides of a rectangle's outline."""
    return [(x0, y0, x1, y0 + stroke), (x0, y1 - stroke, x1, y1),
            (x0, y0, x0 + stroke, y1), (x1 - stroke, y0, x1, y1)]


# The input-method buttons' pictures: a keyboard's outline, 900 wide and
# 600 high on the baseline, with its keys inside.
INPUT_KEYBOARD = (40, 0, 860, 600)
INPUT_STROKE = 40


def computer_keyboard_layer():
    """A computer keyboard: two rows of keys and a space bar in its outline."""
    x0, y0, x1, y1 = INPUT_KEYBOARD
    rects = frame_rects(x0, y0, x1, y1, INPUT_STROKE)
    key, gap = 90, 40
    for row_top in (y1 - 130, y1 - 260):
        x = x0 + 100
        while x + key <= x1 - 90:
            rects.append((x, row_top - key, x + key, row_top))
            x += key + gap
    rects.append((x0 + 230, y0 + 100, x1 - 230, y0 + 100 + key))
    return filled_layer(rects), 900


def piano_keyboard_layer():
    """A piano keyboard: five white keys and the three black keys among them."""
    x0, y0, x1, y1 = INPUT_KEYBOARD
    rects = frame_rects(x0, y0, x1, y1, INPUT_STROKE)
    white = (x1 - x0) / 5
    for key in range(1, 5):
        x = int(x0 + key * white)
        rects.append((x - INPUT_STROKE // 2, y0, x + INPUT_STROKE // 2, y1))
    for key in (1, 2, 4):
        x = int(x0 + key * white)
        rects.append((x - 60, y1 - 360, x + 60, y1))
    return filled_layer(rects), 900


def dots_layer(count):
    """Augmentation dots side by side, large enough to read on a button."""
    radius, step = 80, 260
    layer = fontforge.layer()
    for dot in range(count):
        layer += dot_layer(150 + dot * step, 250, radius)
    return layer, 300 + (count - 1) * step


def triplet_layer(emm):
    """The tuplet mark: Emmentaler's 3 under a bracket with its ends turned down."""
    three = emm["three"]
    width = 800
    left = (width - three.width) // 2
    layer = copied_layer(three)
    layer.transform(psMat.translate(left, 0))
    stroke, top = 40, 700
    rects = [(40, top - stroke, left - 40, top), (left + three.width + 40, top - stroke, width - 40, top),
             (40, top - 180, 40 + stroke, top), (width - 40 - stroke, top - 180, width - 40, top)]
    layer += filled_layer(rects)
    return layer, width


def quarter_note_layer(emm):
    """A quarter note with its stem up: Emmentaler's filled head resting on the
    baseline and a stem at its right, three and a half staff spaces high."""
    staff_space = EM // 4
    stem_width = 30
    head = emm["noteheads.s2"]
    layer = copied_layer(head)
    layer.transform(psMat.translate(0, staff_space // 2))
    right = head.width
    bottom, top = staff_space // 2, staff_space // 2 + staff_space * 7 // 2
    stem = fontforge.contour()
    for x, y in ((right - stem_width, bottom), (right - stem_width, top), (right, top), (right, bottom)):
        stem += fontforge.point(x, y)
    stem.closed = True
    layer += stem
    return layer, right


def stemmed_note_layer(emm, head_name, flag_name, dots):
    """A note with its stem up and its head centred on the baseline, as the
    staff's own heads sit: Emmentaler's head, a stem at its right three and a
    half staff spaces high, for short notes Emmentaler's flag at its top and
    its dots in the space above the head."""
    staff_space = EM // 4
    stem_width = 30
    head = emm[head_name]
    layer = copied_layer(head)
    right = head.width
    top = staff_space * 7 // 2
    stem = fontforge.contour()
    for x, y in ((right - stem_width, 0), (right - stem_width, top), (right, top), (right, 0)):
        stem += fontforge.point(x, y)
    stem.closed = True
    layer += stem
    if flag_name:
        flag = copied_layer(emm[flag_name])
        flag.transform(psMat.translate(right - stem_width, top))
        layer += flag
    dot = emm["dots.dot"]
    for _ in range(dots):
        right += dot.width // 2
        part = copied_layer(dot)
        part.transform(psMat.translate(right, staff_space // 2))
        layer += part
        right += dot.width
    return layer, right


# The instrument-group buttons' marks: each stands from just above the Tljp
# cell's bottom to just below its top, as the page's marks span the group's
# staves, left of where the staves would begin.
GROUP_MARK_BOTTOM, GROUP_MARK_TOP = -170, 770
GROUP_MARK_LEFT = 60


def unjoined_staves_layer():
    """No bracket: the ends of two three-line staves with nothing joining them."""
    stroke, gap, length = 30, 100, 400
    rects = []
    for line in range(3):
        top = GROUP_MARK_TOP - line * gap
        bottom = GROUP_MARK_BOTTOM + line * gap
        rects.append((GROUP_MARK_LEFT, top - stroke, GROUP_MARK_LEFT + length, top))
        rects.append((GROUP_MARK_LEFT, bottom, GROUP_MARK_LEFT + length, bottom + stroke))
    return filled_layer(rects), length + 2 * GROUP_MARK_LEFT


def upright_layer(thickness):
    """The thick line: a filled upright bar the height of the mark."""
    right = GROUP_MARK_LEFT + thickness
    return filled_layer([(GROUP_MARK_LEFT, GROUP_MARK_BOTTOM, right, GROUP_MARK_TOP)]), right + GROUP_MARK_LEFT


def hooked_bracket_layer(emm, percent):
    """A bracket: a bar with Emmentaler's bracket tips at its ends, the tips at
    the given percentage of their size and the bar as thick as their foot, so
    that smaller hooks come with a thinner bar."""
    scale = percent / 100
    up, down = emm["brackettips.up"], emm["brackettips.down"]
    # A tip's foot straddles the bar's end: it reaches as far below the upper
    # end as the bar is half thick.
    _, foot, width, reach = up.boundingBox()
    rise, half = reach * scale, -foot * scale
    bar_top, bar_bottom = GROUP_MARK_TOP - rise, GROUP_MARK_BOTTOM + rise
    layer = fontforge.layer()
    for tip, end in ((up, bar_top), (down, bar_bottom)):
        part = copied_layer(tip)
        part.transform(psMat.scale(scale))
        part.transform(psMat.translate(GROUP_MARK_LEFT, end))
        layer += part
    layer += rect_contour(GROUP_MARK_LEFT, bar_bottom - half, GROUP_MARK_LEFT + 2 * half, bar_top + half)
    layer.removeOverlap()
    layer.correctDirection()
    return layer, int(width * scale) + 2 * GROUP_MARK_LEFT


def square_bracket_layer(thickness, reach):
    """A thin square bracket: a thin upright with short ends turned right."""
    left, right = GROUP_MARK_LEFT, GROUP_MARK_LEFT + reach
    rects = [(left, GROUP_MARK_BOTTOM, left + thickness, GROUP_MARK_TOP),
             (left, GROUP_MARK_TOP - thickness, right, GROUP_MARK_TOP),
             (left, GROUP_MARK_BOTTOM, right, GROUP_MARK_BOTTOM + thickness)]
    return filled_layer(rects), right + GROUP_MARK_LEFT


def dot_layer(centre_x, centre_y, radius):
    contour = fontforge.contour()
    # Four cubic quarter arcs (0.5523 is the usual circle handle length).
    k = radius * 0.5523
    cx, cy, r = centre_x, centre_y, radius
    contour.moveTo(cx, cy + r)
    contour.cubicTo((cx + k, cy + r), (cx + r, cy + k), (cx + r, cy))
    contour.cubicTo((cx + r, cy - k), (cx + k, cy - r), (cx, cy - r))
    contour.cubicTo((cx - k, cy - r), (cx - r, cy - k), (cx - r, cy))
    contour.cubicTo((cx - r, cy + k), (cx - k, cy + r), (cx, cy + r))
    contour.closed = True
    layer = fontforge.layer()
    layer += contour
    return layer


def slur_layer(width, depth, thickness):
    """A slur under notes toward the next one, as one crescent: from half the
    depth above the bottom at the left end down to the bottom and up to the
    full depth at the right end, thickest in the middle and thin at its ends."""
    contour = fontforge.contour()
    contour.moveTo(0, depth // 2)
    contour.cubicTo((width // 6, -depth // 3), (width * 5 // 6, -depth // 3), (width, depth))
    inner = -depth // 3 + thickness * 4 // 3
    contour.cubicTo((width * 5 // 6, inner), (width // 6, inner), (0, depth // 2))
    contour.closed = True
    layer = fontforge.layer()
    layer += contour
    layer.correctDirection()
    return layer


def quietly_open(path):
    """Opens a font without fontforge's notes on the tables it skips."""
    saved = os.dup(2)
    with open(os.devnull, "w") as devnull:
        os.dup2(devnull.fileno(), 2)
        try:
            return fontforge.open(path)
        finally:
            os.dup2(saved, 2)
            os.close(saved)


class Sources:
    def __init__(self, emmentaler, brace, letters):
        self.emm = quietly_open(emmentaler)
        self.brace = quietly_open(brace)
        self.letters = quietly_open(letters)

    def outline(self, face, code, source):
        """(layer, advance width) of one table entry."""
        kind, args = source[0], source[1:]
        mirror = "mirror" in args
        # "raise=N" lifts the outline N units above where its source sets it.
        lift = sum(int(arg[len("raise="):]) for arg in args if arg.startswith("raise="))
        if kind == "emm":
            glyph = self.emm[args[0]]
            layer, width = copied_layer(glyph), glyph.width
        elif kind == "brace":
            glyph = self.brace[args[0]]
            xmin, ymin, xmax, ymax = glyph.boundingBox()
            layer = copied_layer(glyph)
            # A brace is drawn in a font made as high as the staves it joins:
            # it fills the face's whole cell, from the descent to the ascent,
            # set on its origin (brace glyphs hang left of theirs).
            ascent, descent = FACE_METRICS[face]
            scale = (ascent + descent) / (ymax - ymin)
            layer.transform(psMat.translate(-xmin, -ymin))
            layer.transform(psMat.scale(scale))
            layer.transform(psMat.translate(20, -descent))
            width = int((xmax - xmin) * scale) + 40
        elif kind == "dyn":
            layer, width = set_side_by_side(self.emm, list(args[0]))
        elif kind == "text":
            names = [self.letters[ord(c)].glyphname for c in args[0]]
            layer, width = set_side_by_side(self.letters, names)
            # Words among the music symbols are set smaller than the letters.
            layer.transform(psMat.scale(TEXT_MARK_SCALE))
            width *= TEXT_MARK_SCALE
        elif kind == "char":
            glyph = self.letters[code]
            layer, width = copied_layer(glyph), glyph.width
        elif kind == "space":
            layer, width = fontforge.layer(), self.letters[0x20].width
        elif kind == "own" and args[0] == "dot":
            layer, width = dot_layer(160, 260, 95), 320
        elif kind == "own" and args[0] == "slur":
            layer, width = slur_layer(600, 200, 40), 600
        elif kind == "own" and args[0] == "quarter":
            layer, width = quarter_note_layer(self.emm)
        elif kind == "own" and args[0] == "note":
            # "dots=N" dots the note; the other words name its head and flag.
            dots = sum(int(arg[len("dots="):]) for arg in args if arg.startswith("dots="))
            names = [arg for arg in args[1:] if "=" not in arg]
            layer, width = stemmed_note_layer(self.emm, names[0], names[1] if len(names) > 1 else None, dots)
        elif kind == "own" and args[0] == "dots":
            layer, width = dots_layer(int(args[1]))
        elif kind == "own" and args[0] == "triplet":
            layer, width = triplet_layer(self.emm)
        elif kind == "own" and args[0] == "unjoined-staves":
            layer, width = unjoined_staves_layer()
        elif kind == "own" and args[0] == "upright":
            layer, width = upright_layer(int(args[1]))
        elif kind == "own" and args[0] == "hooked-bracket":
            layer, width = hooked_bracket_layer(self.emm, int(args[1]))
        elif kind == "own" and args[0] == "square-bracket":
            layer, width = square_bracket_layer(int(args[1]), int(args[2]))
        elif kind == "own" and args[0] == "computer-keyboard":
            layer, width = computer_keyboard_layer()
        elif kind == "own" and args[0] == "piano-keyboard":
            layer, width = piano_keyboard_layer()
        else:
            sys.exit(f"{face} {code}: unknown source {' '.join(source)}")
        if mirror:
            layer.transform(psMat.scale(-1, 1))
            layer.transform(psMat.translate(width, 0))
        if lift:
            layer.transform(psMat.translate(0, lift))
        return layer, width


def new_font(face, metrics, letters):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.em = EM
    ascent, descent = metrics if metrics else (letters.os2_winascent, letters.os2_windescent)
    # The em stays 1000 units (fontforge's ascent and descent make it up); the
    # cell that text layout sees is set by the OS/2 and hhea metrics.
    font.ascent, font.descent = EM * 4 // 5, EM // 5
    for field in ("os2_winascent", "os2_typoascent", "hhea_ascent"):
        setattr(font, field, ascent)
    font.os2_windescent = descent
    font.os2_typodescent = -descent
    font.hhea_descent = -descent
    font.os2_typolinegap = font.hhea_linegap = 0
    for field in ("os2_winascent_add", "os2_windescent_add", "os2_typoascent_add",
                  "os2_typodescent_add", "hhea_ascent_add", "hhea_descent_add"):
        setattr(font, field, False)
    family = "Notavera " + face
    font.fontname = family.replace(" ", "")
    font.familyname = family
    font.fullname = family
    font.weight = "Regular"
    font.copyright = ("Copyright (c) 1996-2017 The LilyPond authors; Copyright 2015 Google LLC. "
                      "Licensed under the SIL Open Font License, Version 1.1.")
    font.sfnt_names = (("English (US)", "License",
                        "This Font Software is licensed under the SIL Open Font License, Version 1.1."),
                       ("English (US)", "License URL", "http://scripts.sil.org/OFL"))
    notdef = font.createChar(-1, ".notdef")
    notdef.width = 600
    notdef.foreground = box_layer(600, ascent * 7 // 10, 0, 60)
    return font


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    table, out_dir, emmentaler, brace, letters = sys.argv[1:]
    files, glyphs = read_table(table)
    sources = Sources(emmentaler, brace, letters)
    fonts = {face: new_font(face, FACE_METRICS[face], sources.letters) for face in files}
    for face, code, source in glyphs:
        layer, width = sources.outline(face, code, source)
        glyph = fonts[face].createChar(code, f"g{code}")
        glyph.foreground = layer
        glyph.width = int(width)
        glyph.altuni = ((PRIVATE_BASE + code, -1, 0),)
    os.makedirs(out_dir, exist_ok=True)
    for face, font in fonts.items():
        font.generate(os.path.join(out_dir, files[face]))


if __name__ == "__main__":
    main()
