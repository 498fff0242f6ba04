#include "layout/TrackName.h"

#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TextDraw.h"
#include "model/TextMeasure.h"
#include "symbols/LabelCtrl.h"

#include <QFontMetrics>

#include <algorithm>
#include <istream>
#include <ostream>
#include <utility>

namespace {

CScoreFont DefaultNameFont() { return MakePlainFont(QStringLiteral("宋体"), 14, 1.0f); }

// How far the label ends left of the row: with several track rows where the
// bracket that joins them begins, with one (no bracket) just off the row.
constexpr int kGapInSystem = -kDefaultBracketDistance;
constexpr int kGapAlone = 5;
// The label's room beside its text, which stands at the label's left: it keeps
// the text clear of the bracket.
constexpr int kTextMargin = 6;

} // namespace

CTrackName::CTrackName() : m_font(DefaultNameFont()) {}

void CTrackName::ResetDefaults() {
    m_showTrackNames = 0;
    m_nameOffsetX = 0;
    m_nameOffsetY = 0;
    m_font = DefaultNameFont();
}

const CTrackName::NameMeasure& CTrackName::MeasureName(const QString& name) const {
    const std::pair<LogFont, std::int32_t> font(m_font.GetDescription(), m_font.IsVertical());
    if (m_measuredFont != font) {
        m_measuredNames.clear();
        m_measuredFont = font;
    }
    const auto found = m_measuredNames.find(name);
    if (found != m_measuredNames.end())
        return found->second;
    CScoreFont measured = m_font;
    NameMeasure measure;
    measure.text = MeasureScoreText(nullptr, measured, name, 0);
    // The width as the label draws it, which the font's own measure (made at
    // another size) does not give.
    measure.drawnWidth = QFontMetrics(ScoreTextFont(measured)).horizontalAdvance(name);
    return m_measuredNames.emplace(name, measure).first->second;
}

platform::Rect CTrackName::PlaceNameLabel(const CSymbolScene& scene, CLabelCtrl& label, const platform::Rect& row,
                                          int lowerSpace, int trackRowCount) const {
    constexpr int kBelowText = 5;
    const NameMeasure& name = MeasureName(label.GetLabelText());
    const QRect& text = name.text;
    const int gap = trackRowCount > 1 ? kGapInSystem : kGapAlone;
    platform::Rect placed;
    placed.right = m_nameOffsetX - gap + row.left;
    placed.left = placed.right - name.drawnWidth - kTextMargin;
    placed.top = m_nameOffsetY - (text.top() + text.height()) - lowerSpace + row.bottom + text.top();
    placed.bottom = text.top() + text.height() + kBelowText + (placed.top - text.top());
    label.SetPageRect(placed);
    label.KeepTextMeasure(m_font.GetDescription(), m_font.IsVertical(), text.size());
    label.SetBounds(scene, placed.left, placed.top, placed.right, placed.bottom, nullptr);
    return placed;
}

int CTrackName::GetRoomForNames(CMusicScore& song) const {
    int widest = 0;
    for (const int index : song.GetVisibleTracks()) {
        if (const midi::CMidiTrack* track = song.GetTrack(index))
            widest = std::max(widest, MeasureName(track->GetName()).drawnWidth);
    }
    return widest > 0 ? widest + kTextMargin + kGapInSystem - m_nameOffsetX : 0;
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
