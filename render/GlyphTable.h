#pragma once

#include <span>

namespace render {

// One glyph the program draws: the music face that holds it, its code (the
// face's Latin-1 code point, and U+F000 plus the code) and what it shows. The
// table is made in the build from render/fonts/glyphs.tsv, the same table the
// font files are made from.
struct GlyphEntry {
    const char* face;
    int code;
    const char* meaning;
    // False for a space, which leaves no ink.
    bool inked;
};

const std::span<const GlyphEntry> MusicGlyphs();

// The names of the music font files, "Notavera.ttf" and "NotaveraFont1.ttf"
// among them.
const std::span<const char* const> MusicFontFiles();

} // namespace render
