#include "symbols/OrnamentCtrls.h"

#include "symbols/NewSymbolDefaults.h"

namespace {

// The note-code duration of an eighth, sixteenth and thirty-second.
std::int32_t DurationCodeOf(std::int32_t noteValue) {
    switch (noteValue) {
    case COrnamentCtrls::kEighth:
        return 2;
    case COrnamentCtrls::kThirtySecond:
        return 0;
    default:
        return 1;
    }
}

} // namespace

COrnamentCtrls::COrnamentCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_digitFont(MakePlainFont(QStringLiteral("Notavera Num3"), 14, 1.0f)),
      m_ornamentFont(MakePlainFont(new_symbol::SymbolFace(), 15, 1.0f)) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolOrnament);
    m_glyphCode = style.catalogueCode;
    SetColor(new_symbol::kTextColour);
    m_entries[0].used = 1;
    SizeLimits().SetMinSize(12, 12);
}

void COrnamentCtrls::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_digitFont.SetTextColor(colour);
}

void COrnamentCtrls::SetEntry(int index, const GraceNoteEntry& entry) {
    GraceNoteEntry& target = m_entries.at(static_cast<std::size_t>(index));
    target = entry;
    target.durationCode = DurationCodeOf(m_noteValue);
}

void COrnamentCtrls::SetNoteValue(std::int32_t value) {
    m_noteValue = value;
    for (GraceNoteEntry& entry : m_entries)
        entry.durationCode = DurationCodeOf(value);
}

int COrnamentCtrls::IsEqual(const CSymbolBase& other) const {
    const auto* ornament = dynamic_cast<const COrnamentCtrls*>(&other);
    return ornament != nullptr && CSymbolBase::IsEqual(other) == 1 && m_entries == ornament->m_entries &&
                   m_side == ornament->m_side && m_noteValue == ornament->m_noteValue
               ? 1
               : 0;
}

void COrnamentCtrls::CopyClassFrom(const COrnamentCtrls& source) {
    m_reserved = source.m_reserved;
    m_glyphCode = source.m_glyphCode;
    m_entries = source.m_entries;
    m_side = source.m_side;
    m_noteValue = source.m_noteValue;
    m_digitFont = source.m_digitFont;
    m_ornamentFont = source.m_ornamentFont;
}
