#include "layout/TrackName.h"

#include "model/TextMeasure.h"
#include "symbols/LabelCtrl.h"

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

platform::Rect CTrackName::PlaceNameLabel(const CSymbolScene& scene, CLabelCtrl& label, const platform::Rect& row,
                                          int lowerSpace, int trackRowCount) const {
    // How far the name ends left of the row, with several track rows and with one.
    constexpr int kGapInSystem = 8;
    constexpr int kGapAlone = 5;
    constexpr int kLeftMargin = 6;
    constexpr int kBelowText = 5;
    CScoreFont font = m_font;
    const QRect text = MeasureScoreText(nullptr, font, label.GetLabelText(), 0);
    const int gap = trackRowCount > 1 ? kGapInSystem : kGapAlone;
    platform::Rect placed;
    placed.right = m_nameOffsetX - gap + row.left;
    placed.left = text.left() - kLeftMargin + (placed.right - (text.left() + text.width()));
    placed.top = m_nameOffsetY - (text.top() + text.height()) - lowerSpace + row.bottom + text.top();
    placed.bottom = text.top() + text.height() + kBelowText + (placed.top - text.top());
    label.SetPageRect(placed);
    label.SetBounds(scene, placed.left, placed.top, placed.right, placed.bottom, nullptr);
    return placed;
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
