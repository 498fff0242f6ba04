#include "model/ChordLayerSpacing.h"
#include "model/MidiTrack.h"
#include "model/NotationLayout.h"

#include "tests/support/AnalysisSong.h"
#include "tests/support/TestPageRecords.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>

namespace {

// A melody track of 4/4 bars of 384 ticks: one note in bar 0, a chord of three
// in bar 1, bars 2 and 3 empty. Its digits are 18 high; lyric lines 20 high, 4
// apart, the first 6 under the notes. With the starting proportions a chord
// digit has 3.6 (18 x 0.2) above and below it: layers without octave dots stand
// 25.2 apart and a stack of c digits reaches (c - 1) x 25.2 + 21.6, truncated.
class RowExtents : public nvtest::AnalysisSong {
protected:
    void SetUp() override {
        AnalysisSong::SetUp();
        SetLyricMetrics(*m_track);
        Note(0, 96);
        Note(384, 96, 60);
        Note(384, 96, 64);
        Note(384, 96, 67);
        Analyze();
        ASSERT_EQ(Structure().size(), 4u);
        ASSERT_EQ(m_track->Settings().GetBarRecordCount(), 4);
        // Every bar's notes within the staff: it needs 4 x 4 + 5 above and
        // 4 x 4 + 2 below (4 for half a line spacing of 8).
        for (midi::AnalysisMeasure& bar : m_track->GetNotationStructure()) {
            bar.TopExtent = 4.0f;
            bar.BottomExtent = -4.0f;
        }
    }

    static void SetLyricMetrics(midi::CMidiTrack& track) {
        // Digits 18 and lyric lines 20 high: the sizes of a track not measured yet.
        ASSERT_EQ(track.FontMeasures().noteHeight, 18);
        ASSERT_EQ(track.FontMeasures().lyricHeight, 20);
        midi::NotationSettings& notation = track.GetNotation();
        notation.lyricDistance = 6;
        notation.lyricLineSpacing = 4;
    }

    void SetScoreType(int type) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = type;
        m_song.SetOptions(options);
    }

    void AddSymbol(int tick, int placement, double y, double height, SymbolKind kind = kSymbolLabel) {
        auto symbol = nvtest::Symbol(0, tick, kind, tick);
        symbol->SetRowBinding(placement);
        symbol->SetYOffset(y);
        symbol->SetExtent(10.0, height);
        m_track->InsertSymbol(std::move(symbol));
    }

    void AddSyllable(int verse, int measure, const char* text) {
        m_track->Lyrics().GetVerses().at(static_cast<std::size_t>(verse)).syllables.push_back({measure, 0, 0, text});
    }

    // A query over a range (of bars or ticks) and a row (mode or placement).
    struct RowRangeCase {
        const char* what;
        int from, to, row, expected;
    };
    using RowRangeQuery = std::function<int(int, int, int)>;
    void ExpectEach(std::span<const RowRangeCase> cases, const RowRangeQuery& query) const {
        for (const RowRangeCase& c : cases)
            EXPECT_EQ(query(c.from, c.to, c.row), c.expected) << c.what;
    }

    void SetArcLevel(int bar, int levels) {
        m_track->Settings().SetBarWord(bar, midi::TrackBarRecord::kArcLevelWord, levels);
    }

    // The starting proportions of the notation, and a note font's ink: digits
    // from 2 to 16 in their cell of 18, octave dots 3 high.
    const NotationLayout m_layout{};
    const midi::NumberedGlyphInk m_ink{2.0f, 16.0f, 3.0f};
};

TEST_F(RowExtents, NumberedTopExtentStacksTheTallestChordAndRoomForASlurOverIt) {
    struct Case {
        const char* what;
        int first, last, arcBar0, arcBar1, expected;
    };
    const Case cases[] = {
        {"one digit", 0, 0, 0, 0, 21},
        {"the chord of three", 0, 1, 0, 0, 72},
        {"the chord's bar alone", 1, 1, 0, 0, 72},
        {"empty bars keep a digit's room", 2, 3, 0, 0, 21},
        {"bars past the table", 10, 20, 0, 0, 21},
        {"a slur over the single digit", 0, 0, 1, 0, 32},  // 21.6 + 0.6 x 18
        {"a slur among the chord's digits", 0, 1, 1, 2, 72},
        {"a slur over the chord's top", 1, 1, 0, 3, 82},
        {"a slur in another bar than the chord", 0, 1, 3, 0, 82},
        {"a range past the bar records counts no slur", 1, 99, 0, 3, 72},
    };
    for (const Case& c : cases) {
        SetArcLevel(0, c.arcBar0);
        SetArcLevel(1, c.arcBar1);
        EXPECT_EQ(m_track->RowExtents().GetNumberedTopExtent(c.first, c.last, m_layout, m_ink), c.expected) << c.what;
    }
}

TEST_F(RowExtents, NumberedTopExtentTakesTheScenesProportions) {
    nvtest::CTestScene scene(&m_song);
    scene.layout.chordNoteSpaceAbove = 0.5f;  // 9
    scene.layout.chordNoteSpaceBelow = 0.25f; // 4.5: layers 31.5 apart
    scene.layout.slurHeightFactor = 1.3f;     // 0.6 x 18 x 1.3 = 14.04
    EXPECT_EQ(m_track->RowExtents().GetNumberedTopExtent(1, 1, scene.layout, m_ink), 90); // 2 x 31.5 + 18 + 9
    SetArcLevel(1, 3);
    EXPECT_EQ(m_track->RowExtents().GetNumberedTopExtent(1, 1, scene.layout, m_ink), 90 + 14);
}

TEST_F(RowExtents, OctaveDotsBetweenAChordsDigitsAndOverItsTopTakeRoom) {
    // Bar 2: the chord of bar 1 an octave higher (one high dot on each digit);
    // bar 3: two octaves higher.
    for (const int key : {72, 76, 79})
        Note(768, 96, key);
    for (const int key : {84, 88, 91})
        Note(1152, 96, key);
    // The octaves the digits are written in.
    m_track->Events().UpdateNotation();
    Analyze();
    const auto extent = [this](int bar) {
        return m_track->RowExtents().GetNumberedTopExtent(bar, bar, m_layout, m_ink);
    };
    EXPECT_GT(extent(2), extent(1)) << "a dot between each two digits and over the top one";
    EXPECT_GT(extent(3), extent(2)) << "two dots between each two digits and over the top one";
    EXPECT_EQ(m_track->RowExtents().GetNumberedTopExtent(0, 3, m_layout, m_ink), extent(3)) << "the tallest chord";
}

// The extent asked once must not hold past a change of what it stands on.
TEST_F(RowExtents, NumberedTopExtentFollowsTheAnalysisTheOctavesAndTheSpacing) {
    NotationLayout wider;
    wider.chordNoteSpaceAbove = 0.5f;
    wider.chordNoteSpaceBelow = 0.25f;
    const auto extent = [this](const NotationLayout& layout) {
        return m_track->RowExtents().GetNumberedTopExtent(2, 2, layout, m_ink);
    };
    EXPECT_EQ(extent(m_layout), 21) << "bar 2 is empty";
    // The chord of bar 1 two octaves higher, in bar 2.
    for (const int key : {84, 88, 91})
        Note(768, 96, key);
    Analyze();
    EXPECT_EQ(extent(m_layout), 72) << "the analysis found a chord of three, its octaves not written yet";
    m_track->Events().UpdateNotation();
    const int written = extent(m_layout);
    EXPECT_GT(written, 72) << "the octave dots written between and over the digits";
    EXPECT_GT(extent(wider), written) << "another spacing";
    EXPECT_EQ(extent(m_layout), written) << "the first spacing again";
    m_track->Analysis().Clear();
    EXPECT_EQ(extent(m_layout), 21) << "no analysis";
}

TEST_F(RowExtents, SymbolsTopMarginIsTheHigherOfNotesAndSymbolsAboveTheRow) {
    m_track->GetNotationStructure()[0].TopExtent = 9.0f; // the staff needs 4 x 9 + 5
    AddSymbol(100, 1, -10.0, -40.0);  // bar 0, reaching up from its offset to 50
    AddSymbol(400, 1, -90.0, 30.0);   // bar 1, its top at 90
    AddSymbol(400, 2, -120.0, 20.0);  // bar 1, over the staff
    AddSymbol(800, 1, 30.0, 10.0);    // bar 2, under the row
    AddSymbol(1200, 1, -200.5, 10.0); // bar 3
    const RowRangeCase cases[] = {
        {"a symbol of negative height", 0, 0, 1, 50},
        {"the highest symbol", 0, 1, 1, 90},
        {"a symbol under the row leaves the notes' room", 2, 2, 1, 21},
        {"a fractional top is truncated", 3, 3, 1, 200},
        {"symbols of the other row do not count", 1, 1, 1, 90},
        {"the staff's symbol", 1, 1, 2, 120},
        {"the staff's notes", 0, 0, 2, 41},
        {"the staff's empty bars", 2, 3, 2, 21},
    };
    ExpectEach(cases, [this](int first, int last, int mode) {
        return m_track->RowExtents().GetSymbolsTopMargin(first, last, mode, m_layout, m_ink);
    });
}

TEST_F(RowExtents, SymbolsReachTakesOnePlacementInTheTickRangeButGraphsAndLines) {
    AddSymbol(0, 1, 10.0, 20.0);
    AddSymbol(384, 1, 40.0, 15.7);
    AddSymbol(384, 1, 100.0, 100.0, kSymbolGraph);
    AddSymbol(500, 1, 150.0, 10.0, kSymbolLine);
    AddSymbol(384, 2, 70.0, 5.0);
    AddSymbol(768, 1, -50.0, 10.0);
    const RowRangeCase cases[] = {
        {"the end tick is left out", 0, 384, 1, 30},
        {"the furthest, truncated", 0, 768, 1, 55},
        {"graphs and lines do not count", 384, 768, 1, 55},
        {"the other placement", 0, 768, 2, 75},
        {"a symbol above its row reaches nothing", 768, 1152, 1, 0},
        {"nothing in the range", 1152, 2000, 1, 0},
    };
    ExpectEach(cases,
               [this](int from, int to, int placement) { return m_track->Symbols().GetReach(from, to, placement); });
}

// Verses for the lyric cases: verse 1 has text in bars 0 and 1; verse 2 an
// empty syllable in bar 0 and text in bar 1; verse 3 text in bar 3, then a
// syllable of bar 1 after it that a scan ending at bar 1 never reaches; verse 4
// only an empty syllable. Under a row of k lines the lyrics take
// 6 + k x (4 + 20) - 4 and the layout's spacing under the row (15 at start).
class RowLyricExtents : public RowExtents {
protected:
    void SetUp() override {
        RowExtents::SetUp();
        AddSyllable(0, 0, "la");
        AddSyllable(0, 1, "li");
        AddSyllable(1, 0, "");
        AddSyllable(1, 1, "lo");
        AddSyllable(2, 3, "lu");
        AddSyllable(2, 1, "le");
        AddSyllable(3, 0, "");
        AddSymbol(800, 1, 30.0, 40.0);   // bar 2, reaching 70 under the numbered row
        AddSymbol(1200, 2, 100.0, 50.0); // bar 3, reaching 150 under the staff
        m_track->GetNotationStructure()[1].BottomExtent = -10.0f; // the staff needs 4 x 10 + 2 under bar 1
    }
};

TEST_F(RowLyricExtents, RowTopExtentMakesRoomForTheLyricLinesOfTheBars) {
    struct Case {
        const char* what;
        int scoreType, first, last, rowSpacing, expected;
    };
    const Case cases[] = {
        {"one line: empty syllables are none", 3, 0, 0, 0, 6 + 24 - 4 + 15},
        {"two lines", 3, 0, 1, 0, 6 + 48 - 4 + 15},
        {"the scan of a verse ends past the last bar", 3, 1, 1, 0, 6 + 48 - 4 + 15},
        {"the last verse with text counts its number", 3, 2, 3, 0, 6 + 72 - 4 + 15},
        {"numbered notation alone", 0, 0, 1, 0, 6 + 48 - 4 + 15},
        {"the layout's own spacing", 0, 0, 0, 12, 6 + 24 - 4 + 12},
        {"a symbol reaching further than the lyrics", 0, 2, 2, 0, 70},
        {"lyrics under the staff alone", 1, 0, 1, 0, 18},
        {"lyrics under the staff below", 2, 0, 1, 0, 18},
        {"a symbol reaching further than a digit", 2, 2, 2, 0, 70},
    };
    for (const Case& c : cases) {
        SetScoreType(c.scoreType);
        CPageRecordsDoor(m_song).SetRecords(c.rowSpacing != 0 ? std::make_unique<nvtest::CTestPageRecords>(false, c.rowSpacing)
                                                : nullptr);
        EXPECT_EQ(m_track->RowExtents().GetRowTopExtent(c.first, c.last), c.expected) << c.what;
    }
}

TEST_F(RowLyricExtents, RowBottomExtentAddsTheLowNotesAndLyricsUnderTheStaff) {
    struct Case {
        const char* what;
        int scoreType, first, last, expected;
    };
    const Case cases[] = {
        {"lyrics stay under the numbered row", 3, 0, 0, 21 + 18},
        {"numbered notation alone", 0, 0, 1, 21 + 42},
        {"one line under the staff alone", 1, 0, 0, 41 + 18},
        {"two lines and the low chord under the staff below", 2, 1, 1, 65 + 42},
        {"a numbered row's symbol does not count", 3, 2, 2, 21 + 18},
        {"a staff symbol in the grid's last bar", 3, 3, 3, 150},
    };
    for (const Case& c : cases) {
        SetScoreType(c.scoreType);
        EXPECT_EQ(m_track->RowExtents().GetRowBottomExtent(c.first, c.last), c.expected) << c.what;
    }
}

TEST_F(RowLyricExtents, AnAccompanimentTrackReservesItsDigitHeightAboveAndNothingBelow) {
    m_track->Accompaniment().SetKind(0);
    midi::TrackFontMeasures measures;
    measures.noteHeight = 22;
    ASSERT_EQ(m_song.GetTrack(1), m_track);
    m_song.SetFontMeasures(1, measures);
    for (int mode : {1, 2})
        EXPECT_EQ(m_track->RowExtents().GetSymbolsTopMargin(0, 3, mode, m_layout, m_ink), 22) << mode;
    EXPECT_EQ(m_track->RowExtents().GetRowTopExtent(0, 3), 22);
    EXPECT_EQ(m_track->RowExtents().GetRowBottomExtent(0, 3), 0);
}

TEST_F(RowExtents, ATrackWithoutBeatTableHasTheEmptyRowsRoom) {
    midi::CMidiTrack& fresh = nvtest::AddTrack(m_song);
    SetLyricMetrics(fresh);
    EXPECT_EQ(fresh.RowExtents().GetNumberedTopExtent(0, 3, m_layout, m_ink), 21);
    EXPECT_EQ(fresh.RowExtents().GetSymbolsTopMargin(0, 3, 1, m_layout, m_ink), 21);
    EXPECT_EQ(fresh.RowExtents().GetSymbolsTopMargin(0, 3, 2, m_layout, m_ink), 21);
    EXPECT_EQ(fresh.RowExtents().GetRowTopExtent(0, 3), 6 + 15);
    EXPECT_EQ(fresh.RowExtents().GetRowBottomExtent(0, 3), 21 + 6 + 15);
    EXPECT_FALSE(fresh.Analysis().IsBarRangeBlank(0, 3)) << "a track without a table is never blank";
}

TEST_F(RowExtents, BarRangeBlankOnlyForEmptyBarsOfTwoOrMoreAfterTheFirst) {
    struct Case {
        const char* what;
        int first, last;
        bool expected;
    };
    const Case cases[] = {
        {"two empty bars", 2, 3, true},
        {"the last bar clamped to the table", 2, 50, true},
        {"notes in the range", 0, 1, false},
        {"a note in the first bar", 1, 3, false},
        {"one bar", 2, 2, false},
        {"ending at bar 0", 0, 0, false},
        {"both clamped to the last bar", 3, 10, false},
        {"past the table", 50, 60, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_track->Analysis().IsBarRangeBlank(c.first, c.last), c.expected) << c.what;
}

} // namespace
