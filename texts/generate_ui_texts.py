#!/usr/bin/env python3
"""Turns the UI text table (resources/ui_texts.tsv) into C++ source.

Usage: generate_ui_texts.py <ui_texts.tsv> <output.cpp>

The table must hold every row from 0 to the last one exactly once, in order, with
four tab-separated fields each (see the comment at the top of the table). Any
fault stops the build with the line it was found on.
"""
import sys

ROW_COUNT = 1865
LANGUAGES = ("English", "SimplifiedChinese", "TraditionalChinese")
NOT_COVERED = "\\-"
ESCAPES = {"t": "\t", "r": "\r", "n": "\n", "\\": "\\", "s": " "}


class TableError(Exception):
    pass


def unescape(field):
    text = []
    chars = iter(field)
    for ch in chars:
        if ch != "\\":
            text.append(ch)
            continue
        code = next(chars, None)
        if code not in ESCAPES:
            raise TableError(f"unknown escape \\{code or ''} in {field!r}")
        text.append(ESCAPES[code])
    return "".join(text)


def parse_table(lines):
    """Returns, per language, the (row, text) pairs of the rows its fill covers."""
    covered = {language: [] for language in LANGUAGES}
    expected_row = 0
    for number, line in enumerate(lines, start=1):
        line = line.rstrip("\n")
        if line.startswith("#") or not line:
            continue
        try:
            fields = line.split("\t")
            if len(fields) != 1 + len(LANGUAGES):
                raise TableError(f"{len(fields)} fields, expected {1 + len(LANGUAGES)}")
            if not fields[0].isdigit() or int(fields[0]) != expected_row:
                raise TableError(f"row {fields[0]!r} where row {expected_row} was expected")
            for language, field in zip(LANGUAGES, fields[1:]):
                if field != NOT_COVERED:
                    covered[language].append((expected_row, unescape(field)))
        except TableError as error:
            raise TableError(f"line {number}: {error}") from None
        expected_row += 1
    if expected_row != ROW_COUNT:
        raise TableError(f"{expected_row} rows, expected {ROW_COUNT}")
    return covered


def cpp_literal(text):
    out = ['u"']
    for ch in text:
        code = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif code < 0x20 or code == 0x7F:
            raise TableError(f"control character U+{code:04X} in {text!r}")
        elif code < 0x80:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    out.append('"')
    return "".join(out)


def render(covered):
    out = ["// Generated from resources/ui_texts.tsv by texts/generate_ui_texts.py; do not edit.",
           '#include "texts/UiTextData.h"', "", "namespace texts {", "namespace {", ""]
    for language in LANGUAGES:
        out.append(f"constexpr RowText k{language}[] = {{")
        out.extend(f"    {{{row}, {cpp_literal(text)}}}," for row, text in covered[language])
        out.extend(["};", ""])
    out.extend(["} // namespace", ""])
    for language in LANGUAGES:
        out.append(f"std::span<const RowText> {language}Texts() {{ return k{language}; }}")
    out.extend(["", "} // namespace texts", ""])
    return "\n".join(out)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], encoding="utf-8") as table:
        try:
            source = render(parse_table(table))
        except TableError as error:
            sys.exit(f"{argv[1]}: {error}")
    with open(argv[2], "w", encoding="utf-8") as output:
        output.write(source)


if __name__ == "__main__":
    main(sys.argv)
