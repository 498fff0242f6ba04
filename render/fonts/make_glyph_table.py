#!/usr/bin/env python3
"""Writes the program's copy of glyphs.tsv: usage make_glyph_table.py TABLE OUTPUT.cpp"""

import sys


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    table, output = sys.argv[1:]
    rows, files = [], []
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "font":
                files.append(fields[2])
                continue
            face, codes, source, meaning = fields
            first, _, last = codes.partition("-")
            inked = "false" if source == "space" else "true"
            for code in range(int(first), int(last or first) + 1):
                rows.append(f"    {{{c_string('Notavera ' + face)}, {code}, {c_string(meaning)}, {inked}}},")
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made by make_glyph_table.py from glyphs.tsv.\n")
        out.write('#include "render/GlyphTable.h"\n\nnamespace render {\n\n')
        out.write("const std::span<const GlyphEntry> MusicGlyphs() {\n")
        out.write("    static const GlyphEntry kGlyphs[] = {\n" + "\n".join(rows) + "\n    };\n")
        out.write("    return kGlyphs;\n}\n\n")
        out.write("const std::span<const char* const> MusicFontFiles() {\n")
        out.write("    static const char* const kFiles[] = {" + ", ".join(c_string(f) for f in files) + "};\n")
        out.write("    return kFiles;\n}\n\n} // namespace render\n")


if __name__ == "__main__":
    main()
