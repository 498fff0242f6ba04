/*
 * Checks the texts written along a row: lyrics, chord and pattern names, instrument names and
 * track labels. The fixtures build on one another, each adding the settings its kind of text needs
 * on top of the shared painter host, and the helpers find a text by its content or height among
 * the recorded commands. Positions are recomputed from the same grid and font measures the painter
 * uses, for page rows and the scroll view alike. DrawRow takes a first bar and a count, whereas
 * the scroll calls take a first and a last bar, both drawn. Direct calls to the painter need the
 * record cleared first.
 */
#include "tests/render/RowPainterHost.h"

#include "model/BarChords.h"
#include "model/ChordBase.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TextDraw.h"
#include "model/TimeGrid.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace nvtest {
namespace {

// The four distances differ from one another, so a missing or doubled term shows up in the sums.
// Verses come out 20 + 6 = 26 pixels apart, with the first 12 under the base line.
constexpr int kLyricDistance = 12;
constexpr int kLyricHeight = 20;
constexpr int kLyricSpacing = 6;
constexpr int kVerseOffset = 3;
constexpr std::uint32_t kLyricColour = 0x00336699;

using Syllable = midi::LyricSyllable;

// A track that shows its lyrics, over an analysed grid of 8 bars of 4/4.
class LyricsTest : public RowPainterTest {
protected:
    // The base fixture has to run first, as it supplies the song and track changed here. Score
    // type 0 puts the lyrics under the numbered row; tests of the staff row switch it afterwards.
    void SetUp() override {
        RowPainterTest::SetUp();
        SongOptions options = m_song.GetOptions();
        options.scoreType = 0;
        m_song.SetOptions(options);
        Analyze();
        midi::NotationSettings& notation = m_track->GetNotation();
        notation.showLyrics = 1;
        notation.lyricDistance = kLyricDistance;
        notation.lyricLineSpacing = kLyricSpacing;
        midi::TrackFontMeasures measures = m_track->FontMeasures();
        measures.lyricHeight = kLyricHeight;
        // The font measures are set through the song by track index, while the tests read them
        // through m_track. Both have to be the same object, or the lyric height would land on a
        // track nobody looks at.
        ASSERT_EQ(m_song.GetTrack(1), m_track);
        m_song.SetFontMeasures(1, measures);
    }
    // Adds to the syllables already in the verse, but overwrites its offset. A second call for the
    // same verse without an offset would therefore set it back to 0. The verse must exist, since
    // at() throws otherwise.
    void Verse(int verse, const std::vector<Syllable>& syllables, int offset = 0) {
        midi::LyricVerse& target = m_track->Lyrics().GetVerses().at(static_cast<std::size_t>(verse));
        target.offset = offset;
        target.syllables.insert(target.syllables.end(), syllables.begin(), syllables.end());
    }
    // A syllable's width as the rows draw it.
    int TextWidth(const QString& text) {
        // Reads the font when called, so a test that changes the lyric font has to do so before
        // measuring.
        return ScoreTextExtent(&m_dc, m_track->GetNotation().lyricFont, text).width();
    }
    // The page row's base line, its bars without a vertical offset.
    int RowBase() const { return m_row.bottom - m_row.margin; }
};

// What a page row shows of a syllable's text.
struct LineBreakCase {
    std::string name;
    QString stored;
    QString shown;
};

class LyricLineBreaks : public LyricsTest, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LyricLineBreaks, AreStrippedAndTheSyllableShiftedLeft) {
    const LineBreakCase& c = GetParam();
    m_track->GetNotation().lyricFont.SetTextColor(kLyricColour);
    // A syllable lists measure, beat, step and text, so this one belongs to bar 1, beat 2.
    Verse(0, {{1, 2, 0, c.stored}}, kVerseOffset);
    DrawRow(0, 4);
    const gdi::DrawCommand drawn = Only(c.shown);
    const int x = X(1, 2, 0) + kVerseOffset;
    // The shift is 0.3 of the width of the text as shown, not as stored, cut to whole pixels. A
    // text 40 pixels wide starts 12 to the left of its note, after the verse offset of 3 has moved
    // it right.
    EXPECT_EQ(drawn.pos.x(), x - static_cast<int>(static_cast<float>(TextWidth(c.shown)) * 0.3f));
    EXPECT_EQ(drawn.pos.y(), RowBase() + kLyricDistance);
    EXPECT_EQ(drawn.colour, kLyricColour);
}

// Covers the pair of carriage return and line feed, a lone line feed, and breaks at the start,
// middle and end of one text. They are dropped without a space in their place. The plain text
// shows that the left shift does not depend on any break.
INSTANTIATE_TEST_SUITE_P(Texts, LyricLineBreaks,
                         ::testing::Values(LineBreakCase{"CarriageReturnAndLineFeed", "lo\r\nve", "love"},
                                           LineBreakCase{"LineFeed", "sun\nshine", "sunshine"},
                                           LineBreakCase{"Several", "\na\r\nb\n", "ab"},
                                           LineBreakCase{"Plain", "moon", "moon"}),
                         [](const ::testing::TestParamInfo<LineBreakCase>& test) { return test.param.name; });

TEST_F(LyricsTest, EmptyAfterStrippingDrawsNothing) {
    DrawRow(0, 2);
    // The row writes texts of its own, so the count without lyrics is taken first and compared
    // with, instead of expecting no text.
    const std::size_t marks = Of(Kind::Text).size();
    Verse(0, {{0, 0, 0, "\r\n"}});
    DrawRow(0, 2);
    EXPECT_EQ(Of(Kind::Text).size(), marks) << "only the row's key and time signature";
}

// A verse ends at its first syllable past the row, even when a later one
// would lie inside it again.
TEST_F(LyricsTest, VerseStopsAtTheFirstSyllablePastTheRange) {
    // The row covers bars 0 and 1. The syllable in bar 2 ends the walk, so "late" is not reached
    // although bar 1 is in range. Syllables therefore have to be stored in order of time to be
    // drawn.
    Verse(0, {{0, 0, 0, "in"}, {1, 3, 0, "side"}, {2, 0, 0, "past"}, {1, 0, 0, "late"}});
    Verse(1, {{1, 1, 0, "next"}});
    DrawRow(0, 2);
    EXPECT_EQ(Texts("in").size(), 1u);
    EXPECT_EQ(Texts("side").size(), 1u);
    EXPECT_TRUE(Texts("past").empty());
    EXPECT_TRUE(Texts("late").empty());
    EXPECT_EQ(Texts("next").size(), 1u) << "the next verse is still drawn";
}

TEST_F(LyricsTest, BarsBeforeTheRowAreLeftOut) {
    // A syllable before the row is passed over and the walk goes on; only one past the row ends
    // the verse.
    Verse(0, {{0, 0, 0, "before"}, {2, 0, 0, "in"}});
    DrawRow(2, 2);
    EXPECT_TRUE(Texts("before").empty());
    EXPECT_EQ(Texts("in").size(), 1u);
}

TEST_F(LyricsTest, VersesAreOneLyricHeightPlusSpacingApart) {
    Verse(0, {{0, 0, 0, "one"}});
    Verse(1, {{0, 0, 0, "two"}});
    Verse(2, {{0, 0, 0, "three"}});
    DrawRow(0, 1);
    const int first = Only("one").pos.y();
    EXPECT_EQ(first, RowBase() + kLyricDistance);
    // Worked out, the second verse lies 26 pixels under the first and the third 52. Both steps are
    // measured from the first verse, so an error that builds up from verse to verse would show.
    EXPECT_EQ(Only("two").pos.y() - first, kLyricHeight + kLyricSpacing);
    EXPECT_EQ(Only("three").pos.y() - first, 2 * (kLyricHeight + kLyricSpacing));
}

TEST_F(LyricsTest, HiddenLyricsDrawNothing) {
    m_track->GetNotation().showLyrics = 0;
    Verse(0, {{0, 0, 0, "la"}});
    DrawRow(0, 1);
    EXPECT_TRUE(Texts("la").empty());
}

TEST_F(LyricsTest, StaffScoreTypesLeaveTheNumberedRowWithoutLyrics) {
    SongOptions options = m_song.GetOptions();
    // In this type the lyrics belong to the staff row, so the numbered row above it leaves them
    // out even though showLyrics is still on.
    options.scoreType = 1;
    m_song.SetOptions(options);
    Verse(0, {{0, 0, 0, "la"}});
    DrawRow(0, 1);
    EXPECT_TRUE(Texts("la").empty());
}

TEST_F(LyricsTest, HiddenBarsOfAPageRowHaveNoLyrics) {
    // Hides bar 1, which lies inside the row. Its syllable is skipped, unlike in the scroll view,
    // where hidden bars keep their lyrics.
    m_track->Settings().SetBarWord(1, 0, 1);
    Verse(0, {{0, 0, 0, "shown"}, {1, 0, 0, "hidden"}});
    DrawRow(0, 2);
    EXPECT_EQ(Texts("shown").size(), 1u);
    EXPECT_TRUE(Texts("hidden").empty());
}

TEST_F(LyricsTest, VerticalFontTurnsTheSyllableAtItsNote) {
    m_track->GetNotation().lyricFont.SetVertical(1);
    Verse(0, {{0, 1, 0, "up"}});
    DrawRow(0, 1);
    const gdi::DrawCommand drawn = Only("up");
    // The angle is in tenths of a degree, counter-clockwise when positive, so -900 is a quarter
    // turn clockwise. A turned syllable runs downwards from its note and gets no shift to the
    // left.
    EXPECT_EQ(drawn.escapement, -900);
    EXPECT_GE(drawn.pos.x(), X(0, 1, 0)) << "not shifted left";
}

// The scroll view draws the last measure too, hidden bars included, centred on
// the note at the track's scroll-row base line.
TEST_F(LyricsTest, ScrollLyricsAreCentredOverTheMeasuresFirstToLast) {
    constexpr int kScrollBase = 250;
    midi::ScrollRowMetrics metrics;
    // The scroll view takes its base line from the track's own metrics, not from the page row, so
    // a value is set that the result can be traced to.
    metrics.numberedY = kScrollBase;
    m_track->Settings().SetScrollRowMetrics(metrics);
    m_track->Settings().SetBarWord(2, 0, 1);
    Verse(0, {{1, 0, 0, "first"}, {2, 1, 0, "last"}, {3, 0, 0, "after"}}, kVerseOffset);
    Verse(1, {{1, 0, 0, "below"}});
    m_dc.ClearCommands();
    // Both bars are included: 1 and 2 are drawn, and "after" in bar 3 is not. Bar 2 was hidden
    // above and still has to appear.
    m_painter.DrawScrollLyrics(m_dc, 1, 2);
    const int w = m_track->FontMeasures().noteWidth;
    const gdi::DrawCommand last = Only("last");
    // Half the difference between the note's width and the text's, cut towards zero before the
    // whole-number terms are added. A note 10 wide and a text 31 wide give -10.5, so the text
    // starts 10 pixels left of the note's x, plus the verse offset.
    EXPECT_EQ(last.pos.x(),
              static_cast<int>(static_cast<float>(w - TextWidth("last")) * 0.5f) + X(2, 1, 0) + kVerseOffset);
    EXPECT_EQ(last.pos.y(), kScrollBase + kLyricDistance);
    EXPECT_EQ(Only("first").pos.y(), kScrollBase + kLyricDistance);
    // 250 + 12 + 20 + 6 = 288, the same spacing between verses as on a page.
    EXPECT_EQ(Only("below").pos.y(), kScrollBase + kLyricDistance + kLyricHeight + kLyricSpacing);
    EXPECT_TRUE(Texts("after").empty());
}

// The staff row's lyrics, on a page and in the scroll view: 3.5 staff spaces
// under the staff's middle line, centred on their notes; the page row skips
// hidden bars and leaves the verses' offsets out, the scroll view draws its
// last measure and hidden bars and moves each verse by its offset.
struct StaffLyricsCase {
    std::string name;
    bool scroll = false;
};

// Both cases share one body, and the differences between page and scroll view are written there as
// conditions on the scroll flag.
class StaffLyrics : public LyricsTest, public ::testing::WithParamInterface<StaffLyricsCase> {};

TEST_P(StaffLyrics, StandUnderTheStaffCentredOnTheirNotes) {
    constexpr int kStaffY = 200;
    const bool scroll = GetParam().scroll;
    SongOptions options = m_song.GetOptions();
    options.scoreType = 1;
    m_song.SetOptions(options);
    midi::ScrollRowMetrics metrics;
    // Set well apart from staffY, so lyrics placed from the numbered row's line by mistake would
    // be 120 pixels off.
    metrics.numberedY = 320;
    metrics.staffY = kStaffY;
    m_track->Settings().SetScrollRowMetrics(metrics);
    m_track->GetNotation().lyricFont.SetTextColor(kLyricColour);
    m_track->Settings().SetBarWord(2, 0, 1);
    Verse(0, {{1, 2, 0, "la"}, {2, 1, 0, "hid"}, {3, 0, 0, "after"}}, kVerseOffset);
    Verse(1, {{1, 0, 0, "below"}});
    if (scroll) {
        m_dc.ClearCommands();
        m_painter.DrawScrollStaffLyrics(m_dc, 1, 2);
    } else {
        DrawRow(1, 2, true);
    }
    const int staffY = scroll ? kStaffY : m_row.bottom - m_row.margin;
    // The 3.5 spaces are cut to whole pixels before the lyric distance is added. A line spacing of
    // 7 gives 24.5 and so 24.
    const int base = staffY + static_cast<int>(3.5f * static_cast<float>(m_track->Settings().GetStaffLineSpacing()));
    const int w = m_track->FontMeasures().noteWidth;
    const gdi::DrawCommand la = Only("la");
    // Only the scroll view moves the syllable by its verse offset; on the page the centred
    // position is used as it is.
    const int offset = scroll ? kVerseOffset : 0;
    EXPECT_EQ(la.pos.x(), static_cast<int>(static_cast<float>(w - TextWidth("la")) * 0.5f) + X(1, 2, 0) + offset);
    EXPECT_EQ(la.pos.y(), base + kLyricDistance);
    EXPECT_EQ(la.colour, kLyricColour);
    EXPECT_EQ(Only("below").pos.y(), base + kLyricDistance + kLyricHeight + kLyricSpacing);
    EXPECT_EQ(Texts("hid").size(), scroll ? 1u : 0u) << "a hidden bar";
    EXPECT_TRUE(Texts("after").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, StaffLyrics,
                         ::testing::Values(StaffLyricsCase{"PageRow", false}, StaffLyricsCase{"ScrollView", true}),
                         [](const ::testing::TestParamInfo<StaffLyricsCase>& test) { return test.param.name; });

// Lyrics go under the lower row of the score type: the staff in types 1 and 2.
TEST_F(LyricsTest, StaffPageRowHasLyricsInStaffScoreTypesOnly) {
    Verse(0, {{0, 0, 0, "la"}});
    // The row is asked for as a staff row in all four types, so it is the score type alone that
    // decides whether the lyrics appear.
    for (const int scoreType : {0, 1, 2, 3}) {
        SCOPED_TRACE(scoreType);
        SongOptions options = m_song.GetOptions();
        options.scoreType = scoreType;
        m_song.SetOptions(options);
        DrawRow(0, 1, true);
        EXPECT_EQ(Texts("la").size(), scoreType == 1 || scoreType == 2 ? 1u : 0u);
    }
}

// 384 ticks, four quarters of 96. The pattern tests below also use it for the first tick of a
// measure.
constexpr int kBar = 4 * 96;
// Negative because y grows downwards: chord names are placed 15 pixels above the base line.
constexpr int kNameOffset = -15;

// A song whose lyrics are long words on sixteenth notes: bar 0 ends with four
// of them, bar 1 starts with four more, so that syllables meet within a bar
// and across the bar line. The grid's widths come from the real refresh.
class LyricRoom : public LyricsTest {
protected:
    static constexpr int kSixteenth = 24;
    static constexpr int kNotes = 8;

    // The notes start at 384 - 4 * 24 = 288 and follow every 24 ticks, so four fill the last beat
    // of bar 0 and four the first beat of bar 1. The verse texts are set after the analysis;
    // splitting at the slashes gives eight syllables, one for each note.
    void SetUp() override {
        LyricsTest::SetUp();
        CSongBuilder(m_song).SetVisibleTracks({1});
        for (int i = 0; i < kNotes; ++i)
            Note(kBar - 4 * kSixteenth + i * kSixteenth, kSixteenth, 60 + i);
        ASSERT_NO_FATAL_FAILURE(AnalyzeOnGrid());
        m_track->Lyrics().SetVerseText(Words().join(QLatin1Char('/')), 0);
        m_track->Lyrics().SetVerseText(QStringLiteral("so/what/you/sing/is/what/you/mean"), 1);
    }
    static QStringList Words() {
        return {"whatever",     "wonderful", "worldwide", "something",
                "overwhelming", "yesterday", "whispering", "everywhere"};
    }
    // Runs from widths to positions. The old step widths are dropped first, so that an earlier,
    // wider layout does not linger, then the minimum widths are found, and the positions are
    // derived from them last.
    void Refresh() {
        Grid().ResetStepWidths(0);
        Grid().UpdateMinWidths();
        Grid().UpdatePositions();
    }
    // The notes' grid points, in order.
    std::vector<midi::LyricSyllable> Places() const { return m_track->Lyrics().GetVerses().at(0).syllables; }
};

// How a row draws the syllables: a numbered page row starts them left of
// their notes, a staff row and the scroll view centre them.
struct LyricRoomCase {
    std::string name;
    int scoreType = 0;
    bool staff = false;
    bool scroll = false;
};

// The three cases draw the same two bars and share one grid, so the room reserved for a syllable
// has to suit both ways of placing it, left-shifted and centred.
class LyricRoomRows : public LyricRoom, public ::testing::WithParamInterface<LyricRoomCase> {};

TEST_P(LyricRoomRows, SyllablesStandAtTheirNotesWithoutTouching) {
    const LyricRoomCase& c = GetParam();
    // Comes before Refresh, so that the widths are computed for the score type being drawn.
    SetScoreType(c.scoreType);
    Refresh();
    if (c.scroll) {
        m_dc.ClearCommands();
        // The last argument is a bar, not a count, so 0 and 1 cover the same two bars as
        // DrawRow(0, 2).
        m_painter.DrawScrollLyrics(m_dc, 0, 1);
    } else {
        DrawRow(0, 2, c.staff);
    }
    const std::vector<midi::LyricSyllable> places = Places();
    ASSERT_EQ(places.size(), static_cast<std::size_t>(kNotes));
    for (const int verse : {0, 1}) {
        SCOPED_TRACE(verse);
        // The lowest possible value lets the first syllable of a verse pass. It starts over for
        // each verse, as verses are on different lines and may overlap sideways.
        int previousRight = std::numeric_limits<int>::min();
        for (std::size_t i = 0; i < places.size(); ++i) {
            const QString word = m_track->Lyrics().GetVerses().at(static_cast<std::size_t>(verse)).syllables[i].text;
            SCOPED_TRACE(word.toStdString());
            const auto drawn = Texts(word);
            // The second verse repeats words; each is found by its place.
            const int noteX = X(places[i].measure, places[i].beat, places[i].step);
            const int width = TextWidth(word);
            // Picks the drawn copy whose extent covers the note's x. "what" and "you" occur twice
            // in the second verse, so taking the first match by text could measure the wrong one.
            const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const gdi::DrawCommand& command) {
                return command.pos.x() <= noteX && noteX <= command.pos.x() + width;
            });
            // Has to stop the test here, because the next line reads through the iterator.
            ASSERT_NE(at, drawn.end()) << "the syllable stands over its note";
            // Strictly greater, so two syllables may not even share an edge. The walk goes through
            // both bars without a reset, which puts the pair at the bar line under the same rule.
            EXPECT_GT(at->pos.x(), previousRight) << "apart from the syllable before";
            previousRight = at->pos.x() + width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LyricRoomRows,
                         ::testing::Values(LyricRoomCase{"NumberedPageRow", 0, false, false},
                                           LyricRoomCase{"StaffPageRow", 1, true, false},
                                           LyricRoomCase{"ScrollView", 0, false, true}),
                         [](const ::testing::TestParamInfo<LyricRoomCase>& test) { return test.param.name; });

// Lyrics widen only the bars they need; a bar whose width the user set keeps
// it, and hidden lyrics take no room.
TEST_F(LyricRoom, WidenOnlyBarsWhoseWidthIsNotTheUsers) {
    // The plain widths are taken with lyrics hidden, as the measure to compare with. Bar 1 gets
    // its user width before that first refresh, so the factor is part of its plain width too.
    m_track->GetNotation().showLyrics = 0;
    Grid().GetMeasure(1).widthFactor = 1.5f;
    Refresh();
    const int plain0 = Grid().GetMeasureWidth(0);
    const int plain1 = Grid().GetMeasureWidth(1);
    const int plain2 = Grid().GetMeasureWidth(2);
    m_track->GetNotation().showLyrics = 1;
    Refresh();
    EXPECT_GT(Grid().GetMeasureWidth(0), plain0) << "the lyrics need room";
    EXPECT_EQ(Grid().GetMeasureWidth(1), plain1) << "the user's width";
    EXPECT_EQ(Grid().GetMeasureWidth(2), plain2) << "no lyrics";
    const int widened = Grid().GetMeasureWidth(0);
    // Called without resetting the widths first. The bar already has room for the words, so the
    // pass must not add to it again.
    Grid().UpdateMinWidths();
    EXPECT_EQ(Grid().GetMeasureWidth(0), widened) << "a second pass finds the room there";
}

// The root counts semitones from the tonic of the key and may be negative. Chord kind 0 is a major
// chord and 3 a minor one, so root 7 with kind 3 in C is "Gm".
struct PlacedPattern {
    int tick = 0;
    int root = 0;
    int chordKind = 0;
    QString second;
};

// The accompaniment kinds of the drum and piano parts.
constexpr int kDrums = 0;
constexpr int kPiano = 2;

// An accompaniment track of a kind, its patterns placed, over 8 bars of 4/4.
class PatternNamesTest : public RowPainterTest {
protected:
    // Analyses first, so notes have to be added before this call. The three settings are notes on,
    // instrument names off, and the display mode, where 0 shows names only and 3 names and notes.
    void Accompany(int kind, const std::vector<PlacedPattern>& patterns, int mode = 0) {
        Analyze();
        m_track->GetNotation().dialogSettings = {1, 0, mode};
        Place(*m_track, kind, patterns);
    }
    // Another part track of the song, after the painter's.
    void AddPart(int kind, const std::vector<PlacedPattern>& patterns) { Place(AddTrack(m_song), kind, patterns); }
    // Kind 0 stores its patterns in the drum list and other kinds use the chord list. Patterns are
    // appended in the order given and named after their tick, so one at 384 is "P384", the text
    // the tags show later.
    static void Place(midi::CMidiTrack& track, int kind, const std::vector<PlacedPattern>& patterns) {
        track.Accompaniment().SetKind(kind);
        for (const PlacedPattern& p : patterns) {
            midi::CChord pattern;
            pattern.header.nStartTick = p.tick;
            pattern.header.nRoot = static_cast<std::int8_t>(p.root);
            pattern.nChordKind = p.chordKind;
            pattern.strName = QStringLiteral("P%1").arg(p.tick);
            pattern.strName2 = p.second;
            if (kind == kDrums)
                track.Accompaniment().GetDrumPatterns().emplace_back(pattern);
            else
                track.Accompaniment().GetChordPatterns().push_back(pattern);
        }
    }
    // The chord names a drawing wrote at the base line y, by x.
    std::vector<std::pair<int, QString>> Names(int y) const {
        // Selects by height: a text counts when its y is exactly 15 above the given base line.
        // That keeps digits and tags out, and the pairs stay in drawing order, which the
        // comparisons rely on.
        std::vector<std::pair<int, QString>> names;
        for (const gdi::DrawCommand& text : Of(Kind::Text))
            if (text.pos.y() == y + kNameOffset)
                names.emplace_back(text.pos.x(), text.text);
        return names;
    }
    int TickX(int tick) {
        return TickToX(Grid(), tick, GridRounding::kNearest, nullptr, kScrollViewOriginX, Context().XScale());
    }
    std::vector<int> Collected(int measure) const {
        // Starts with a stray -1 in the list. An empty result therefore proves that the painter
        // clears the list, even where it finds no pattern.
        std::vector<int> list{-1};
        m_painter.CollectPatternsInMeasure(measure, list);
        return list;
    }
};

// Which patterns start in a measure; the walk stops at the first pattern
// past the measure.
struct CollectCase {
    std::string name;
    int kind = 0;
    std::vector<int> ticks;
    int measure = 0;
    std::vector<int> expected;
};

class CollectPatterns : public PatternNamesTest, public ::testing::WithParamInterface<CollectCase> {};

// The expected numbers are positions in the pattern list, not ticks. Kind 0 is looked up among the
// drum patterns and kind 1 among the chord patterns, following the rule in Place.
TEST_P(CollectPatterns, FindsThePatternsStartingInTheMeasure) {
    const CollectCase& c = GetParam();
    std::vector<PlacedPattern> patterns;
    for (const int tick : c.ticks)
        patterns.push_back({tick});
    Accompany(c.kind, patterns);
    EXPECT_EQ(Collected(c.measure), c.expected);
}

// Bar 0 covers ticks 0 to 383, so 383 is inside and 384 belongs to bar 1. With ticks 0, 394 and
// 100 the walk ends at 394 and never reaches 100, which means patterns have to be sorted by tick.
// Measure 99 is beyond the grid of 8 and gives an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Lists, CollectPatterns,
    ::testing::Values(CollectCase{"FirstListOfAChordTrack", 0, {0, 200, kBar, kBar + 100}, 0, {0, 1}},
                      CollectCase{"SecondListOfTheOtherKind", 1, {0, 200, kBar, kBar + 100}, 1, {2, 3}},
                      CollectCase{"MeasureEndIsExclusive", 1, {kBar - 1, kBar}, 0, {0}},
                      CollectCase{"WalkStopsPastTheMeasure", 0, {0, kBar + 10, 100}, 0, {0}},
                      CollectCase{"EmptyMeasure", 0, {0, 3 * kBar}, 2, {}},
                      CollectCase{"MeasureOutsideTheGrid", 0, {0}, 99, {}}),
    [](const ::testing::TestParamInfo<CollectCase>& test) { return test.param.name; });

TEST_F(PatternNamesTest, AMelodyTrackHasNoPatterns) {
    Analyze();
    EXPECT_EQ(Collected(0), std::vector<int>{});
}

TEST_F(PatternNamesTest, ChordNamesStandAboveTheBaseLineInNamesOnlyMode) {
    Note(0, 96);
    // In C, root 0 is "C", root 7 with the minor kind is "Gm" on beat 2, and root 2 at tick 384
    // would be "D" in the next bar. The note added above has to stay undrawn in this mode.
    Accompany(kPiano, {{0, 0, 0}, {2 * 96, 7, 3}, {kBar, 2, 0}});
    DrawRow(0, 1);
    const gdi::DrawCommand major = Only("C");
    EXPECT_EQ(major.pos, QPoint(TickX(0), m_row.bottom - m_row.margin + kNameOffset));
    EXPECT_EQ(Only("Gm").pos, QPoint(TickX(2 * 96), m_row.bottom - m_row.margin + kNameOffset));
    EXPECT_TRUE(Texts("D").empty()) << "the bar after the row has no names";
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 0) << "names only";
}

TEST_F(PatternNamesTest, NamesAndNotesModeDrawsBoth) {
    Note(0, 96);
    m_track->AssignChannel(0);
    Accompany(kPiano, {{0, 0, 0}}, 3);
    DrawRow(0, 1);
    EXPECT_EQ(Texts("C").size(), 1u);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1);
}

// A degree pattern is named in the key of the measure that holds its tick,
// not of the measure whose index is the pattern's.
TEST_F(PatternNamesTest, DegreeNameTakesTheKeyOfItsTicksMeasure) {
    constexpr int kFlats = -4;
    // The second pattern has index 1 but starts in bar 3. Bar 1 keeps a key of 0 and bar 3 gets
    // -4, so a lookup by pattern index would give a different name.
    Accompany(1, {{0, 0, 0, "I"}, {3 * kBar, 0, 0, "I"}});
    for (int m = 2; m < Grid().GetMeasureCount(); ++m)
        Grid().GetMeasure(m).key = static_cast<std::int8_t>(kFlats);
    const midi::CChordBase& late = m_track->Accompaniment().GetChordPatterns()[1];
    // If both keys gave the same name, the checks below could not tell which one was used.
    ASSERT_NE(late.GetDegreeChordName(kFlats), late.GetDegreeChordName(0)) << "the keys name it apart";
    m_row.firstBar = 3;
    m_row.barCount = 1;
    m_dc.ClearCommands();
    m_painter.DrawNumberedRow(m_context, m_dc, m_row);
    EXPECT_EQ(Texts(late.GetDegreeChordName(kFlats)).size(), 1u);
    constexpr int kScrollBase = 300;
    DrawScrollRow(0, 3, kScrollBase);
    const gdi::DrawCommand first = Only(m_track->Accompaniment().GetChordPatterns()[0].GetDegreeChordName(0));
    EXPECT_EQ(first.pos, QPoint(TickX(0), kScrollBase + kNameOffset));
    EXPECT_EQ(Only(late.GetDegreeChordName(kFlats)).pos, QPoint(TickX(3 * kBar), kScrollBase + kNameOffset));
}

// The drum part's row names the chords of the bars its patterns start in,
// whatever chord the drum patterns carry: those of the bass part, else of the
// guitar part, each in the key of the bar where it starts.
struct DrumRowCase {
    std::string name;
    std::vector<PlacedPattern> bass;
    std::vector<PlacedPattern> guitar;
    std::vector<int> drumTicks;
    std::vector<std::pair<int, QString>> expected;
};

// Draws each case twice over: bar by bar in the scroll view with exact positions, then as one page
// row comparing the names and their order.
class DrumRowNames : public PatternNamesTest, public ::testing::WithParamInterface<DrumRowCase> {};

// None of the expected names is "Cm", so a name taken from the drum patterns themselves would fail
// at once. From bar 3 on the key has four flats, which changes what a root stands for.
TEST_P(DrumRowNames, AreTheChordsOfTheBars) {
    constexpr int kMinor = 3;
    constexpr int kFlats = -4;
    const DrumRowCase& c = GetParam();
    std::vector<PlacedPattern> drums;
    // Every drum pattern carries the chord a style's drum pattern gives: C minor.
    for (const int tick : c.drumTicks)
        drums.push_back({tick, 0, kMinor});
    Accompany(kDrums, drums);
    for (int m = 3; m < Grid().GetMeasureCount(); ++m)
        Grid().GetMeasure(m).key = static_cast<std::int8_t>(kFlats);
    if (!c.bass.empty())
        AddPart(midi::kBassPartKind, c.bass);
    // A decoy that is present in every case. Its chords cover the four bars, yet the case without
    // bass and guitar expects no names, so the piano part is not a source. It is added before the
    // guitar, so picking the first chord track after the drums would be caught.
    AddPart(kPiano, {{0, 5, 0}, {kBar, 5, 0}, {2 * kBar, 5, 0}, {3 * kBar, 5, 0}});
    if (!c.guitar.empty())
        AddPart(midi::kGuitarPartKind, c.guitar);
    constexpr int kScrollBase = 300;
    std::vector<std::pair<int, QString>> expected;
    for (const auto& [tick, name] : c.expected)
        expected.emplace_back(TickX(tick), name);
    // Each bar is drawn alone, so a chord that began in an earlier bar has to be found without
    // that bar being part of the drawing.
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        DrawScrollRow(m, m, kScrollBase);
        std::vector<std::pair<int, QString>> inBar;
        // Keeps the expected names whose x falls within this bar. The bar's end is excluded, so a
        // name on the next bar line is counted once only.
        std::copy_if(expected.begin(), expected.end(), std::back_inserter(inBar), [&](const auto& name) {
            return name.first >= TickX(m * kBar) && name.first < TickX((m + 1) * kBar);
        });
        EXPECT_EQ(Names(kScrollBase), inBar);
    }
    // A page row names the same chords.
    DrawRow(0, 4);
    std::vector<QString> pageNames;
    for (const gdi::DrawCommand& text : Of(Kind::Text))
        if (text.pos.y() == m_row.bottom - m_row.margin + kNameOffset)
            pageNames.push_back(text.text);
    std::vector<QString> expectedNames;
    for (const auto& [tick, name] : c.expected)
        expectedNames.push_back(name);
    // Positions are left out here; the lists must match in names, number and order.
    EXPECT_EQ(pageNames, expectedNames);
}

// Roots -3 and -5 lead down from C to A and G. In bar 3 the tonic is A flat, so root 7 is E flat,
// written "bE". In "ChordInForce" the last chord starts at 768 + 192 = 960, in bar 2 with no
// flats, so the drum pattern at 1152 is "Dm" although its own bar has another key. A drum pattern
// before the first chord gets no name.
INSTANTIATE_TEST_SUITE_P(
    Chords, DrumRowNames,
    ::testing::Values(
        // The engine counts a chord's root from the tonic, below it too: A is -3.
        DrumRowCase{"BassChordsOfEachBar",
                    {{0, 0, 0}, {kBar, -3, 3}, {2 * kBar, -5, 0}, {3 * kBar, 7, 0}},
                    {},
                    {0, kBar, 2 * kBar, 3 * kBar},
                    {{0, "C"}, {kBar, "Am"}, {2 * kBar, "G"}, {3 * kBar, "bE"}}},
        DrumRowCase{"BassBeforeGuitar",
                    {{0, 2, 3}, {kBar, 7, 0}},
                    {{0, 9, 3}, {kBar, 5, 0}},
                    {0, kBar},
                    {{0, "Dm"}, {kBar, "G"}}},
        DrumRowCase{"GuitarWithoutBass", {}, {{0, 9, 3}, {kBar, 5, 0}}, {0, kBar}, {{0, "Am"}, {kBar, "F"}}},
        // A chord goes on until the next one starts, across the key change too.
        DrumRowCase{"ChordInForce",
                    {{0, 0, 0}, {2 * kBar, 9, 3}, {2 * kBar + 2 * 96, 2, 3}},
                    {},
                    {96, kBar, 3 * kBar},
                    {{96, "C"}, {kBar, "C"}, {3 * kBar, "Dm"}}},
        DrumRowCase{"NoChordsBeforeTheFirst", {{kBar, 7, 0}}, {}, {0, kBar}, {{kBar, "G"}}},
        DrumRowCase{"NoBassOrGuitarNoNames", {}, {}, {0, kBar}, {}}),
    [](const ::testing::TestParamInfo<DrumRowCase>& test) { return test.param.name; });

TEST_F(PatternNamesTest, ScrollViewAddsSecondTextsAndTagsInNamesOnlyMode) {
    constexpr int kScrollBase = 300;
    struct TagCase {
        int kind;
        bool tags;
        int secondTexts;
        int tagDrop;
    };
    // The tag moves down when there is a second text above it. Kind 0 has none, so its tag is 30
    // pixels under the name; for kind 1 the second text takes that place and the tag goes to 50.
    for (const TagCase& c : {TagCase{0, false, 0, 0}, TagCase{0, true, 0, 30}, TagCase{1, false, 1, 0},
                             TagCase{1, true, 1, 50}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " tags " << c.tags);
        // The same track serves all four passes and Accompany appends, so both lists are emptied
        // first. Otherwise patterns from earlier passes would be drawn again.
        m_track->Accompaniment().GetDrumPatterns().clear();
        m_track->Accompaniment().GetChordPatterns().clear();
        Accompany(c.kind, {{kBar, 0, 0, "second"}});
        m_painter.SetPatternTagsShown(c.tags);
        DrawScrollRow(1, 1, kScrollBase);
        const int x = TickX(kBar);
        const auto second = Texts("second");
        ASSERT_EQ(second.size(), static_cast<std::size_t>(c.secondTexts));
        if (c.secondTexts > 0) {
            // With a base of 300 this is 300 - 15 + 30 = 315, while the tag of the same pattern
            // would be at 335.
            EXPECT_EQ(second[0].pos, QPoint(x - 5, kScrollBase + kNameOffset + 30));
        }
        const auto tag = Texts(QStringLiteral("<P%1>").arg(kBar));
        ASSERT_EQ(tag.size(), c.tags ? 1u : 0u);
        if (c.tags) {
            EXPECT_EQ(tag[0].pos, QPoint(x - 10, kScrollBase + kNameOffset + c.tagDrop));
        }
    }
}

TEST_F(PatternNamesTest, NamesAndNotesModeHasNoSecondTexts) {
    Accompany(1, {{0, 0, 0, "second"}}, 3);
    // Switched on so that the missing tag is down to the display mode and not to the setting.
    m_painter.SetPatternTagsShown(true);
    DrawScrollRow(0, 0);
    EXPECT_TRUE(Texts("second").empty());
    EXPECT_TRUE(Texts("<P0>").empty());
}

// A track whose instrument names show, with program changes placed.
class ProgramNamesTest : public RowPainterTest {
protected:
    // Instrument names come from the language texts, which are shared by the whole program, and
    // the expected strings are English.
    void SetUp() override {
        RowPainterTest::SetUp();
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    }
    void TearDown() override {
        // Puts the language back after each test, so that later tests do not depend on which one
        // ran before.
        g_LangTexts().SetLanguage(m_language);
        RowPainterTest::TearDown();
    }
    void Program(int tick, int program) {
        m_track->InsertEvent(tick, ProgramEvent(0, program, tick), 1);
    }
    // Comes after the program changes have been inserted, because the list of programs is rebuilt
    // from the track's events. dialogSettings[1] is the switch that shows instrument names.
    void Prepare() {
        Analyze();
        m_track->Properties().RebuildProgramList();
        m_track->GetNotation().dialogSettings[1] = 1;
    }
    // Filled when the fixture is constructed, which is before SetUp switches to English, so it
    // holds the language to go back to.
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

// Where the names of a bar's program changes stand: at their beats, above the
// page row's base line or the scroll row's.
struct ProgramCase {
    std::string name;
    bool scroll = false;
};

class ProgramNames : public ProgramNamesTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramNames, StandAtTheirBeatsOverTheRow) {
    constexpr int kScrollBase = 260;
    constexpr int kInstrumentOffset = 5;
    Note(0, 96);
    // Bar 1, beat 2, followed by beat 3 and the start of bar 2. Programs count from 0 but are
    // shown from 1, so program 0 reads "1-" and program 24 "25-". The third change lies outside
    // the two bars drawn in either view.
    Program(kBar + 2 * 96, 0);
    Program(kBar + 3 * 96, 24);
    Program(2 * kBar, 40);
    Prepare();
    int base = 0;
    if (GetParam().scroll) {
        DrawScrollRow(0, 1, kScrollBase);
        base = kScrollBase;
    } else {
        DrawRow(0, 2);
        base = m_row.bottom - m_row.margin;
    }
    const auto piano = Texts(QStringLiteral("1-Acoustic Grand Piano"));
    ASSERT_EQ(piano.size(), 1u);
    EXPECT_EQ(piano[0].pos, QPoint(X(1, 2, 0), base + kInstrumentOffset));
    const auto guitar = Texts(QStringLiteral("25-Nylon Acoustic Guitar"));
    ASSERT_EQ(guitar.size(), 1u);
    EXPECT_EQ(guitar[0].pos, QPoint(X(1, 3, 0), base + kInstrumentOffset));
    EXPECT_TRUE(Texts(g_LangTexts().Row(CLangTexts::kProgramNameRow + 40)).empty()) << "past the range";
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramNames,
                         ::testing::Values(ProgramCase{"PageRow", false}, ProgramCase{"ScrollView", true}),
                         [](const ::testing::TestParamInfo<ProgramCase>& test) { return test.param.name; });

TEST_F(ProgramNamesTest, HiddenInstrumentNamesDrawNone) {
    Note(0, 96);
    Program(0, 0);
    Prepare();
    // Turned off after Prepare turned it on, so the program is in the rebuilt list and only the
    // switch keeps it from being drawn.
    m_track->GetNotation().dialogSettings[1] = 0;
    DrawRow(0, 1);
    EXPECT_TRUE(Texts(QStringLiteral("1-Acoustic Grand Piano")).empty());
}

// The number is put in front when the track index is not negative and more than one track is
// visible. Asking for the number alone then drops the name; with one visible track nothing is
// left, while a track of -1 keeps its name. Names of up to 12 characters stay whole, and at 13 the
// first 10 are kept with three dots. The number does not count towards that length.
TEST(TrackLabel, NumbersTheNameWhenSeveralTracksShowAndCutsLongNames) {
    const struct {
        int track;
        const char* name;
        bool numberOnly;
        int visible;
        const char* label;
    } cases[] = {
        {3, "Piano", false, 2, "<3>Piano"},
        {3, "Piano", true, 4, "<3>"},
        {3, "Piano", false, 1, "Piano"},
        {3, "Piano", true, 1, ""},
        {-1, "Piano", true, 4, "Piano"},
        {12, "Twelve chars", false, 3, "<12>Twelve chars"},
        {2, "Thirteen char", false, 3, "<2>Thirteen c..."},
        {-1, "A very long name", false, 3, "A very lon..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRowPainter::FormatTrackLabel(c.track, QString::fromUtf8(c.name), c.numberOnly, c.visible),
                  QString::fromUtf8(c.label));
    }
}

} // namespace
} // namespace nvtest
