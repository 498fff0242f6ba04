// The row painter's texts besides the notes: lyric verses, pattern names and
// instrument names.
#include "render/RowPainter.h"

#include "model/BarChords.h"
#include "model/ChordBase.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/TextDraw.h"
#include "model/TimeGrid.h"
#include "model/TrackLyrics.h"
#include "render/NotationPainter.h"
#include "texts/LangTexts.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

// How far under the staff's middle line its lyrics start, in staff spaces.
constexpr float kLyricsUnderStaff = 3.5f;
// The names' distances from the numbered row's base line: pattern names stand
// above it, a degree pattern's second text and the "<name>" tags below it.
constexpr int kPatternNameOffset = -15;
// Both drops are added to the names' y, which already lies 15 above the base line, so the second
// text stands 15 below the base line and a tag with the larger drop 35 below it.
constexpr int kSecondTextDrop = 30;
constexpr int kTagDrop = 50;
constexpr int kInstrumentNameOffset = 5;

} // namespace

// The end bar is exclusive here and in the staff variant, while the scroll variants take the last
// bar itself and add one.
void CRowPainter::DrawLyrics(gdi::CDcState& dc, int firstBar, int endBar) {
    DrawVerses(dc, firstBar, endBar, false);
}

void CRowPainter::DrawStaffLyrics(gdi::CDcState& dc, int firstBar, int endBar) {
    // The staff variants wrap the verses in a BeginDraw and EndDraw pair; DrawVerses returns early
    // in several cases, so the pair is kept out here, where it always closes.
    Painter().BeginDraw(dc);
    DrawVerses(dc, firstBar, endBar, true);
    Painter().EndDraw(dc);
}

void CRowPainter::DrawScrollLyrics(gdi::CDcState& dc, int firstBar, int lastBar) {
    LeaveRow();
    DrawVerses(dc, firstBar, lastBar + 1, false);
}

void CRowPainter::DrawScrollStaffLyrics(gdi::CDcState& dc, int firstBar, int lastBar) {
    LeaveRow();
    Painter().BeginDraw(dc);
    DrawVerses(dc, firstBar, lastBar + 1, true);
    Painter().EndDraw(dc);
}

// Draws the verses below one another for the bars from firstBar up to endBar. Whether a page row
// is set decides between page and scroll placement, so the scroll variants must call LeaveRow
// before they come here.
void CRowPainter::DrawVerses(gdi::CDcState& dc, int firstBar, int endBar, bool staff) {
    if (m_track == nullptr || Context().Song() == nullptr)
        return;
    const midi::NotationSettings& notation = m_track->GetNotation();
    if (notation.showLyrics == 0)
        return;
    const CScoreFont& font = notation.lyricFont;
    const std::uint32_t colour = font.GetTextColor();
    const int measures = Grid().GetMeasureCount();
    const auto& verses = m_track->Lyrics().GetVerses();
    // The number in use is cut to the verses that exist, which keeps the index below within the
    // list.
    const int count = std::min(m_track->Lyrics().VersesInUse(), static_cast<int>(verses.size()));
    const bool page = PageRow() != nullptr;
    // A numbered page row starts its syllables left of their notes; the others
    // centre them.
    const bool shiftedLeft = page && !staff;
    // With a line spacing of 8 the staff's lyrics start 28 pixels under its base y, before the
    // lyric distance is added.
    const int underStaff =
        static_cast<int>(kLyricsUnderStaff * static_cast<float>(m_track->Settings().GetStaffLineSpacing()));
    const auto baseY = [&](int measure) { return staff ? StaffBaseY(measure) + underStaff : BaseY(measure); };
    for (int g = 0; g < count; ++g) {
        const midi::LyricVerse& verse = verses[static_cast<std::size_t>(g)];
        // With a distance of 10, a lyric height of 14 and a line spacing of 4, the first three
        // verses lie at 10, 28 and 46.
        const int verseY = notation.lyricDistance + g * (m_track->FontMeasures().lyricHeight + notation.lyricLineSpacing);
        // A staff page row keeps every verse on its notes.
        const int verseOffset = page && staff ? 0 : verse.offset;
        for (const midi::LyricSyllable& syllable : verse.syllables) {
            // Leaving the loop here relies on the syllables being in bar order; a syllable of an
            // earlier bar after this one would be lost.
            if (syllable.measure >= endBar)
                break;
            if (syllable.measure < firstBar || syllable.measure >= measures)
                continue;
            // The bar's hidden-word setting counts only on page rows; the scroll view still shows
            // the text.
            if (page && m_track->Settings().GetBarRecord(syllable.measure).values[midi::TrackBarRecord::kHiddenWord] != 0)
                continue;
            const QString text = syllable.ShownText();
            if (text.isEmpty())
                continue;
            const int x = MeasureBeatStepToX(Grid(), syllable.measure, syllable.beat, syllable.step, System(),
                                             kScrollViewOriginX, Context().XScale()) +
                          verseOffset;
            const int y = baseY(syllable.measure) + verseY;
            // Vertical text is drawn straight at the note's x, so it skips the width and the left
            // or centred placing below.
            if (font.IsVertical() != 0) {
                Painter().DrawVerticalLabel(&dc, x, y, text, font);
                continue;
            }
            const int width = ScoreTextExtent(&dc, font, text).width();
            const int left = midi::LyricPlacement::Left(x, width, shiftedLeft, m_track->FontMeasures().noteWidth);
            Painter().DrawTextGdiPlus(dc, left, y, text, font, colour, 0);
        }
    }
}

// Kind 0 reads the drum patterns and any other kind the chord patterns. PatternCount makes the
// same choice, and the two must change together, since its count bounds the indexes used here.
const midi::CChordBase& CRowPainter::PatternAt(int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (m_track->Accompaniment().GetKind() == 0)
        return m_track->Accompaniment().GetDrumPatterns().at(at);
    return m_track->Accompaniment().GetChordPatterns().at(at);
}

// Can return null for a drum pattern, when there is no song or no chord is found at the pattern's
// start; callers must test for it.
const midi::CChordBase* CRowPainter::ChordOfPattern(const midi::CChordBase& pattern) const {
    if (m_track->Accompaniment().GetKind() != 0)
        return &pattern;
    // A drum pattern plays no chord: its label is the chord of the bar.
    const CMusicScore* song = Context().Song();
    return song != nullptr ? midi::CBarChords(*song).ChordAt(pattern.header.nStartTick) : nullptr;
}

int CRowPainter::PatternCount() const {
    return static_cast<int>(m_track->Accompaniment().GetKind() == 0 ? m_track->Accompaniment().GetDrumPatterns().size()
                                                                 : m_track->Accompaniment().GetChordPatterns().size());
}

// Fills the list with the indexes of the patterns that start in the bar, and leaves it empty for a
// track without accompaniment or a bar outside the song. The bar's end is exclusive: in a bar from
// tick 1920 to 3840, a pattern at 3840 belongs to the next one.
void CRowPainter::CollectPatternsInMeasure(int measure, std::vector<int>& list) const {
    list.clear();
    if (m_track == nullptr || !m_track->IsAccompaniment() || measure < 0 || measure >= Grid().GetMeasureCount())
        return;
    const int start = MeasureBeatStepToTick(Grid(), measure, 0, 0);
    const int end = start + Grid().GetMeasureTicks(measure);
    const int count = PatternCount();
    for (int i = 0; i < count; ++i) {
        const int tick = PatternAt(i).header.nStartTick;
        // The patterns are taken to be in order of their start ticks, so the first one past the
        // bar ends the search.
        if (tick >= end)
            break;
        if (tick >= start)
            list.push_back(i);
    }
}

// Writes the chord names of the bar's patterns at the given y and returns the indexes of all
// patterns found, including those without a chord to name, so that the scroll view can add its
// further texts to them.
std::vector<int> CRowPainter::DrawPatternNamesAt(gdi::CDcState& dc, int measure, int y) {
    std::vector<int> patterns;
    CollectPatternsInMeasure(measure, patterns);
    // Leaving before the font is selected means there is nothing to restore.
    if (patterns.empty())
        return patterns;
    const gdi::CDcState::SelectedFont previous = dc.SelectFont(Painter().Font(CNotationPainter::kLabelFont).Font());
    for (const int index : patterns) {
        const midi::CChordBase& pattern = PatternAt(index);
        const midi::CChordBase* chord = ChordOfPattern(pattern);
        if (chord == nullptr)
            continue;
        const int x = TickToX(Grid(), pattern.header.nStartTick, GridRounding::kNearest, System(), kScrollViewOriginX,
                              Context().XScale());
        // The degrees are counted from the tonic of the bar where the chord starts.
        dc.TextOut(x, y, chord->GetDegreeChordName(Grid().GetKey(Grid().TickToMeasure(chord->header.nStartTick))));
    }
    dc.SelectFont(previous);
    return patterns;
}

// Needs a numbered row, as the base line is worked out from the row's bottom edge and margin;
// without one nothing is drawn.
void CRowPainter::DrawPatternNames(gdi::CDcState& dc, int measure) {
    if (m_numberedRow == nullptr)
        return;
    DrawPatternNamesAt(dc, measure,
                       m_numberedRow->GetBottom() - m_numberedRow->GetBaseLineMargin() + kPatternNameOffset);
}

// Adds a second text and name tags under the chord names, unless the accompaniment display mode is
// other than 0. These texts use the font that was selected before, as DrawPatternNamesAt has
// already put it back.
void CRowPainter::DrawScrollPatternNames(gdi::CDcState& dc, int measure) {
    LeaveRow();
    const int y = m_track->Settings().GetScrollRowMetrics().numberedY + kPatternNameOffset;
    const std::vector<int> patterns = DrawPatternNamesAt(dc, measure, y);
    if (m_track->GetNotation().AccompanimentDisplayMode() != 0)
        return;
    // True for kind 0, the kind for which PatternAt reads the drum patterns. Such a track gets no
    // second text, so its tags move up from a drop of 50 to the free place at 30.
    const bool chordTrack = m_track->Accompaniment().GetKind() == 0;
    for (const int index : patterns) {
        const midi::CChordBase& pattern = PatternAt(index);
        const int x = TickToX(Grid(), pattern.header.nStartTick, GridRounding::kNearest, nullptr, kScrollViewOriginX,
                              Context().XScale());
        if (!chordTrack)
            dc.TextOut(x - 5, y + kSecondTextDrop, pattern.strName2);
        if (m_patternTagsShown)
            dc.TextOut(x - 10, y + (chordTrack ? kSecondTextDrop : kTagDrop),
                       QStringLiteral("<%1>").arg(pattern.strName));
    }
}

// Writes the name of each instrument change in the bar at its beat. The loop starts at the bar's
// first change and stops at the first one of a later bar, which relies on the list being in bar
// order.
void CRowPainter::DrawProgramNames(gdi::CDcState& dc, int measure) {
    if (m_track == nullptr)
        return;
    const auto& programs = m_track->Properties().GetProgramList();
    const int first = m_track->Properties().FindProgramChangeInBar(measure);
    if (first < 0)
        return;
    const gdi::CDcState::SelectedFont previous = dc.CurrentFont();
    const std::uint32_t previousColour = dc.SetTextColor(NoteColour());
    CScoreFont& font = Painter().Font(CNotationPainter::kLabelFont);
    for (auto i = static_cast<std::size_t>(first); i < programs.size() && programs[i].bar <= measure; ++i) {
        const midi::ProgramChangeInfo& change = programs[i];
        // The program number is added to a text row index, so a number outside the range would
        // pick a text that is no instrument name.
        if (change.program < 0 || change.program >= CLangTexts::kProgramCount)
            continue;
        const int x =
            MeasureBeatStepToX(Grid(), change.bar, change.beat, 0, System(), kScrollViewOriginX, Context().XScale());
        Painter().DrawColoredText(&dc, x, BaseY(measure) + kInstrumentNameOffset,
                                  g_LangTexts().Row(CLangTexts::kProgramNameRow + change.program), &font,
                                  NoteColour());
    }
    dc.SetTextColor(previousColour);
    dc.SelectFont(previous);
}

// Builds a track's label from its number and name. With three visible tracks, track 2 named Flute
// gives "<2>Flute", or just "<2>" when only the number is wanted. With fewer than two visible
// tracks the number is left out, which makes a number-only label empty.
QString CRowPainter::FormatTrackLabel(int trackIndex, const QString& name, bool numberOnly, int visibleTracks) {
    constexpr int kLongestName = 12;
    constexpr int kCutName = 10;
    // A name of up to 12 characters stays whole; a longer one keeps its first 10, so "Electric
    // Guitar" becomes "Electric G...".
    const QString shown = name.size() > kLongestName ? name.left(kCutName) + QStringLiteral("...") : name;
    // Index -1 asks for the name alone, whatever numberOnly and the track count say.
    if (trackIndex == -1)
        return shown;
    if (visibleTracks < 2)
        return numberOnly ? QString() : shown;
    const QString number = QStringLiteral("<%1>").arg(trackIndex);
    return numberOnly ? number : number + shown;
}
