#pragma once

#include <cstdint>

// What a new symbol takes from the symbol tool: the code of the catalogue entry
// last chosen in the palette, which it keeps as its catalogue code, and the
// colour that new shape symbols (lines, graphs, tuplet marks) take. The program
// starts with 0 and black. The readers of symbol records build symbols with
// these values, as a record fills the fields anyway.
struct NewSymbolStyle {
    std::int32_t catalogueCode = 0;
    std::uint32_t colour = 0;
};
