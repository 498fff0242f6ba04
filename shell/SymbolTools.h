#pragma once

#include "symbols/catalogue/SymbolsLibrary.h"

#include <QString>

#include <cstdint>

// The symbol catalogue the palette shows, with the tool state of symbol
// adding: the colour and catalogue code new symbols take, the palette's group
// and the bar-line tool. User-interface thread only.
class CSymbolTools {
public:
    // The symbol catalogue; it lives as long as its owner.
    CSymbolsLibrary& SymbolsLibrary() { return m_symbolsLibrary; }

    // The colour new shape symbols (lines, graphs, tuplet marks, ...) take, and the
    // code of the symbol-catalogue entry last chosen in the palette, which new
    // symbols keep as their catalogue code.
    std::uint32_t DefaultSymbolColor() const { return m_values.defaultSymbolColor; }
    void SetDefaultSymbolColor(std::uint32_t colour) { m_values.defaultSymbolColor = colour; }
    std::int32_t CurrentSymbolCode() const { return m_values.currentSymbolCode; }
    void SetCurrentSymbolCode(std::int32_t code) { m_values.currentSymbolCode = code; }
    // The symbol group the symbol palette shows; the palette sets it.
    const QString& SymbolPaletteGroup() const { return m_values.symbolPaletteGroup; }
    void SetSymbolPaletteGroup(const QString& group) { m_values.symbolPaletteGroup = group; }
    // Set while the bar-line tool waits for its click: the views' editors stay
    // in add mode with nothing to place, and the click sets a bar line instead.
    std::int32_t BarLineToolArmed() const { return m_values.barLineToolArmed; }
    void SetBarLineToolArmed(std::int32_t armed) { m_values.barLineToolArmed = armed; }

    // The tool state as one value, saved and restored as a whole (the
    // catalogue is not part of it).
    struct Values {
        std::uint32_t defaultSymbolColor = 0;
        std::int32_t currentSymbolCode = 0;
        QString symbolPaletteGroup;
        std::int32_t barLineToolArmed = 0;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    Values m_values;
    CSymbolsLibrary m_symbolsLibrary;
};
