#pragma once

#include "model/LogFont.h"
#include "model/ScoreFont.h"

#include <QString>

#include <cstdint>

// A font description with every field 0 but face, height, the default character
// set and the italic flag, to be realised at the given scale when it is first
// drawn: how the default fonts of symbols and page items are given.
inline CScoreFont MakePlainFont(const QString& face, int height, float scale, bool italic = false) {
    LogFont description = CScoreFont::PlainDescription(face, height);
    description.italic = italic ? 1 : 0;
    CScoreFont font(scale);
    font.Describe(description);
    return font;
}

// What new symbols take from the glyph painter and from the symbol tool. Until
// those hold live state, new symbols take the values they start with.
namespace new_symbol {

// The glyph painter's default colour of text symbols and of the texts of other
// symbols: black.
inline constexpr std::uint32_t kTextColour = 0;
// The glyph painter's default slur thickness before any row is drawn; curve and
// bracket symbols take it as their line width.
inline constexpr float kArcLineWidth = 0.0f;

// The symbol tool's current glyph code, point size and colour.
inline constexpr std::int32_t kToolGlyphCode = 0;
inline constexpr std::int32_t kToolPointSize = 16;
inline constexpr std::uint32_t kToolColour = 0;
// The glyph code of the symbol tool's current user-defined glyph.
inline constexpr std::int32_t kToolUserGlyphCode = 34;

// The face of glyph symbols: the music font of symbol glyphs.
inline QString SymbolFace() { return QStringLiteral("Notavera Symbol"); }

} // namespace new_symbol
