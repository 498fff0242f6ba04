#pragma once

#include <cstdint>

// What a new symbol takes from the symbol tool: the code of the catalogue entry
// last chosen in the palette, which it keeps as its catalogue code, and the
// colour that new shape symbols (lines, graphs, tuplet marks) take, and the
// glyph painter's default width of new lines. The program starts with 0, black
// and 1. The readers of symbol records build symbols with
// these values, as a record fills the fields anyway.
struct NewSymbolStyle {
    std::int32_t catalogueCode = 0;
    std::uint32_t colour = 0;
    float lineWidth = 1.0f;
};
