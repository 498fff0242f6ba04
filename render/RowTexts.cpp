// The row painter's texts besides the notes: lyric verses, pattern names and
// instrument names.
#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/TimeGrid.h"
#include "render/NotationPainter.h"

#include <QSize>
#include <QString>

#include <algorithm>

namespace {

CNotationPainter& Painter() { return g_NotationPainter(); }
const CMeasureInfo& Grid() { return Painter().Song()->GetMeasureInfo(); }

// The bar record's hidden flag.
constexpr std::size_t kHiddenWord = 0;
// How far left of its note a page-row syllable starts, in its widths.
constexpr float kLyricShift = 0.3f;

// A row holds one line of lyrics: a syllable's line breaks are dropped.
QString WithoutLineBreaks(QString text) {
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void CRowPainter::DrawLyrics(gdi::CDcState& dc, int firstBar, int endBar) {
    DrawVerses(dc, firstBar, endBar, LyricPlacement::kShiftedLeft);
}

void CRowPainter::DrawScrollLyrics(gdi::CDcState& dc, int firstBar, int lastBar) {
    LeaveRow();
    DrawVerses(dc, firstBar, lastBar + 1, LyricPlacement::kCentred);
}

void CRowPainter::DrawVerses(gdi::CDcState& dc, int firstBar, int endBar, LyricPlacement placement) {
    if (m_track == nullptr || Painter().Song() == nullptr)
        return;
    midi::NotationSettings& notation = m_track->GetNotation();
    if (notation.showLyrics == 0)
        return;
    m_track->UpdateVerseCount();
    CScoreFont& font = notation.lyricFont;
    const std::uint32_t colour = font.GetTextColor();
    const int measures = Grid().GetMeasureCount();
    const auto& verses = m_track->GetVerses();
    const int count = std::min(notation.versesInUse, static_cast<int>(verses.size()));
    for (int g = 0; g < count; ++g) {
        const midi::LyricVerse& verse = verses[static_cast<std::size_t>(g)];
        const int verseY = notation.lyricDistance + g * (notation.lyricHeight + notation.lyricLineSpacing);
        for (const midi::LyricSyllable& syllable : verse.syllables) {
            if (syllable.measure >= endBar)
                break;
            if (syllable.measure < firstBar || syllable.measure >= measures)
                continue;
            if (m_numberedRow != nullptr &&
                m_track->GetBarRecords().at(static_cast<std::size_t>(syllable.measure)).values[kHiddenWord] != 0)
                continue;
            const QString text = WithoutLineBreaks(syllable.text);
            if (text.isEmpty())
                continue;
            const int x = MeasureBeatStepToX(Grid(), syllable.measure, syllable.beat, syllable.step, System(),
                                             kScrollViewOriginX, Painter().XScale()) +
                          verse.offset;
            const int y = BaseY(syllable.measure) + verseY;
            if (font.IsVertical() != 0) {
                Painter().DrawVerticalLabel(&dc, x, y, text, font);
                continue;
            }
            QSize extent;
            Painter().GetTextExtent(extent, &dc, font.Font(), text);
            const int left = placement == LyricPlacement::kShiftedLeft
                                 ? x - static_cast<int>(static_cast<float>(extent.width()) * kLyricShift)
                                 : static_cast<int>(static_cast<float>(notation.noteWidth - extent.width()) * 0.5f) + x;
            Painter().DrawTextGdiPlus(dc, left, y, text, font, colour, 0);
        }
    }
}
