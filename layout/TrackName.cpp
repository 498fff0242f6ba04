#include "layout/TrackName.h"

#include "symbols/TextSymbol.h"

#include <istream>
#include <ostream>

namespace {

CScoreFont DefaultNameFont() { return MakePlainFont(QStringLiteral("宋体"), 14, 1.0f); }

} // namespace

CTrackName::CTrackName() : m_font(DefaultNameFont()) {}

void CTrackName::ResetDefaults() {
    m_showTrackNames = 0;
    m_nameOffsetX = 0;
    m_nameOffsetY = 0;
    m_font = DefaultNameFont();
}

void CTrackName::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    for (std::int32_t* word : {&m_showTrackNames, &m_nameOffsetX, &m_nameOffsetY})
        ReadInt32(is, *word);
    m_font.Read(is, context);
}

void CTrackName::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    for (std::int32_t word : {m_showTrackNames, m_nameOffsetX, m_nameOffsetY})
        WriteInt32(os, word);
    m_font.Write(os, context);
}
