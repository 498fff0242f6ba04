// The page layout engine: breaking the song into lines, keeping what the user
// fixed through layouts, files and undo, and distributing lines over pages.

#include "layout/PagesManager.h"
#include "model/SongBuilder.h"
#include "layout/SongPages.h"
#include "model/FileContext.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "model/TextDraw.h"
#include "model/TrackLyrics.h"
#include "model/TimeGrid.h"
#include "model/UndoManager.h"

#include "tests/support/RowHost.h"
#include "tests/support/SharedPainter.h"
#include "tests/support/SystemHost.h"
#include "tests/support/SystemRows.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

MeterKeyEntry Meter(int numerator, int denominator, int measure) {
    return {numerator, denominator, 1, 0, 0, 0, measure, 0};
}

std::vector<int> BarCounts(const CPagesManager& engine) {
    std::vector<int> counts;
    for (const LineEntry& line : engine.GetLines())
        counts.push_back(line.nBarCount);
    return counts;
}

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetHost(&systemHost);
        engine.SetDrawContext(&drawing.Context());
        nvtest::AddTrack(song);
        SetScoreType(0);
        CSongBuilder(song).SetVisibleTracks({0});
    }

    void SetScoreType(int type) {
        SongOptions options = song.GetOptions();
        options.scoreType = type;
        song.SetOptions(options);
    }

    // The song reaches into its last bar of music with a note at its start.
    void EndMusicInBar(int bar) {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.UpdateMeterKeyTicks();
        grid.UpdateMeasureCount(1, bar + 2);
        const int tick = grid.GetMeasure(bar).nTicks;
        midi::CMidiTrack& track = *CSongBuilder(song).Track(0);
        track.InsertEvent(tick, nvtest::NoteOnEvent(0, 60, 100, 24, tick), 1);
        track.InsertEvent(tick + 24, nvtest::NoteOffEvent(0, 60, tick + 24), 1);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
    }

    // The bars from the first hold notes of equal length, analysed and
    // spaced by the bar grid.
    void FillBarsWithNotes(int bars, int notesPerBar) {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.UpdateMeterKeyTicks();
        grid.UpdateMeasureCount(1, bars + 2);
        midi::CMidiTrack& track = *CSongBuilder(song).Track(0);
        for (int bar = 0; bar < bars; ++bar) {
            const int start = grid.GetMeasure(bar).nTicks;
            const int length = (grid.GetMeasure(bar + 1).nTicks - start) / notesPerBar;
            for (int n = 0; n < notesPerBar; ++n)
                track.InsertNote(start + n * length, nvtest::NoteOnEvent(0, 60 + n % 8, 100, length));
        }
        grid.AnalyzeAndPlace();
    }

    void SetMeters(const std::vector<MeterKeyEntry>& meters) {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.ResetMeterKey(0, 4, 4);
        for (const MeterKeyEntry& meter : meters)
            grid.SetMeterKey(meter, 0);
        grid.UpdateMeterKeyTicks();
    }

    LayoutParams& Params() { return Record().GetParams(); }
    CPagesUndo& Record() { return SongPages(song).GetPagesUndo(); }

    // Both rows of every track row of every line get the height, shown as
    // the score type shows them; the pages are built and placed again from
    // them.
    void RebuildPagesWithRowHeight(int height) {
        for (LineRows& line : engine.GetLineRows()) {
            for (CMonoRow& row : line.rows) {
                for (CRgnSelCtrl* part : {static_cast<CRgnSelCtrl*>(&row.GetNumberedRow()),
                                          static_cast<CRgnSelCtrl*>(&row.GetStaffRow())}) {
                    part->SetBaseHeight(height);
                    part->SetExtraHeight(0);
                }
            }
        }
        engine.BuildPages();
        for (int page = 0; page < engine.GetPageCount(); ++page)
            engine.LayoutPage(page);
    }

    // The layout record as saving and opening give it back.
    void SaveAndOpenRecord() {
        std::stringstream file;
        const midi::FileContext context;
        Record().WriteToFile(file, context);
        CPagesUndo read;
        read.ReadFromFile(file, context);
        Record().CopyFrom(read);
    }

    // The song shows its first `count` tracks, added as needed; returns their
    // visible indices.
    std::vector<int> ShowTracks(int count) {
        while (song.GetTrackCount() < count)
            nvtest::AddTrack(song);
        std::vector<int> visible(static_cast<std::size_t>(count));
        std::iota(visible.begin(), visible.end(), 0);
        CSongBuilder(song).SetVisibleTracks(visible);
        return visible;
    }

    // The song shows its first `tracks` tracks in the score type, its music
    // ending in the bar, laid out with both rows of every track row of the
    // height.
    void LayOutTracks(int tracks, int scoreType, int lastBar, int rowHeight) {
        ShowTracks(tracks);
        SetScoreType(scoreType);
        CSongBuilder(song).Track(0)->Clear();
        EndMusicInBar(lastBar);
        engine.Relayout();
        RebuildPagesWithRowHeight(rowHeight);
    }

    std::vector<int> SystemsPerPage() {
        std::vector<int> counts;
        for (CSinglePage& page : engine.GetPages())
            counts.push_back(static_cast<int>(page.GetSystems().size()));
        return counts;
    }

    CMusicScore song;
    nvtest::CTestScene scene{&song};
    nvtest::CTestRowHost rowHost{scene};
    nvtest::CTestSystemHost systemHost{rowHost};
    // No state or views of a program; the painter measures the tracks' fonts.
    CDetachedDrawContext drawing{nvtest::SharedPainter()};
    CPagesManager engine;
};

TEST_F(PageLayout, BreaksLinesByBarsBeatsAndWidth) {
    struct Case {
        const char* what;
        int mode;
        int perLine;
        std::vector<MeterKeyEntry> meters;
        int lastBar;
        std::vector<int> expectedStart;
    };
    const Case cases[] = {
        // 17 bars with the one after the music; the last line stays full.
        {"16 bars, 4 a line", kBarsPerLine, 4, {}, 15, {4, 4, 4, 4, 4}},
        {"a count of 0 from a file", kBarsPerLine, 0, {}, 2, {1, 1, 1, 1, 1}},
        {"12 beats of 4/4", kBeatsPerLine, 12, {}, 8, {3, 3, 3, 3}},
        {"12 beats of 3/4", kBeatsPerLine, 12, {Meter(3, 4, 0)}, 7, {4, 4, 4}},
        // The last line takes as many 2/4 bars as 12 beats hold.
        {"a 6/8 bar, then 2/4", kBeatsPerLine, 12, {Meter(6, 8, 0), Meter(2, 4, 1)}, 6, {4, 6}},
        {"a beat count of 0 from a file", kBeatsPerLine, 0, {}, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongBuilder(song).Track(0)->Clear();
        SetMeters(c.meters);
        EndMusicInBar(c.lastBar);
        Params().nLineFillMode = c.mode;
        (c.mode == kBarsPerLine ? Params().nBarsPerLine : Params().nBeatsPerLine) = c.perLine;
        Record().GetLines().clear();
        engine.Relayout();
        EXPECT_EQ(BarCounts(engine), c.expectedStart);
        // The lines chain from bar 0.
        int next = 0;
        for (const LineEntry& line : engine.GetLines()) {
            EXPECT_EQ(line.nFirstBar, next);
            next += line.nBarCount;
        }
        EXPECT_EQ(engine.GetLayoutEndBar(), next);
    }
}

// The page 800 wide gives a line's bars 800 - 2 x 56 - 10 - (-12) - 10 and
// the key and time signatures' room: about 600 at zoom 1.
TEST_F(PageLayout, ALineOfTheBarCountTakesFewerBarsWhenTheirNotesWouldBeSqueezed) {
    struct Case {
        const char* what;
        int mode;
        int notesPerBar;
        bool fourALine;
    };
    const Case cases[] = {
        {"quarters keep 4 bars a line", kBarsPerLine, 4, true},
        {"sixteenths take fewer", kBarsPerLine, 16, false},
        {"quarters keep 16 beats a line", kBeatsPerLine, 4, true},
        {"sixteenths take fewer beats", kBeatsPerLine, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Params().nLineFillMode = c.mode;
        Params().nBeatsPerLine = 16;
        CSongBuilder(song).Track(0)->Clear();
        FillBarsWithNotes(8, c.notesPerBar);
        Record().GetLines().clear();
        engine.Relayout();
        const std::vector<int> counts = BarCounts(engine);
        if (c.fourALine) {
            EXPECT_EQ(counts, (std::vector<int>{4, 4, 4}));
            continue;
        }
        ASSERT_GT(counts.size(), 3u);
        EXPECT_LT(counts.front(), 4);
        // Every note keeps at least a head and a gap to the next on the page.
        const CMeasureInfo& grid = song.GetMeasureInfo();
        const float least = static_cast<float>(grid.GetMinNoteSpacing()) * grid.GetScrollScale();
        for (CSinglePage& page : engine.GetPages()) {
            for (CMultiRow& system : page.GetSystems()) {
                const CRgnSelCtrl& row = system.GetTrackRow(0).GetNumberedRow();
                const int first = row.GetFirstBar();
                const int end = std::min(row.GetFirstBar() + row.GetBarCount(), 8);
                for (int bar = first; bar < end; ++bar) {
                    const int length = grid.GetMeasure(bar + 1).nTicks - grid.GetMeasure(bar).nTicks;
                    for (int n = 0; n + 1 < c.notesPerBar; ++n) {
                        const int tick = grid.GetMeasure(bar).nTicks + length * n / c.notesPerBar;
                        const int x = TickToX(grid, tick, GridRounding::kNearest, &row, 0, {});
                        const int next =
                            TickToX(grid, tick + length / c.notesPerBar, GridRounding::kNearest, &row, 0, {});
                        EXPECT_GE(static_cast<float>(next - x), least - 1.0f) << "bar " << bar << " note " << n;
                    }
                }
            }
        }
    }
}

// Long words on every quarter need more room than four bars of quarters
// leave on a line: the line takes fewer bars, however the bars were widened
// for the words, and neighbouring syllables of both verses stand at least half
// their widths apart, which keeps centred texts apart.
TEST_F(PageLayout, ALineOfTheBarCountTakesFewerBarsWhenItsSyllablesWouldMeet) {
    Params().nLineFillMode = kBarsPerLine;
    FillBarsWithNotes(8, 4);
    midi::CMidiTrack& track = *CSongBuilder(song).Track(0);
    QStringList first;
    QStringList second;
    for (int n = 0; n < 8 * 4; ++n) {
        first << (n % 2 == 0 ? QStringLiteral("everywhere") : QStringLiteral("overwhelming"));
        second << (n % 2 == 0 ? QStringLiteral("wonderful") : QStringLiteral("whispering"));
    }
    track.Lyrics().SetVerseText(first.join(QLatin1Char('/')), 0);
    track.Lyrics().SetVerseText(second.join(QLatin1Char('/')), 1);
    midi::NotationSettings& notation = track.GetNotation();
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    const auto layOut = [&](int showLyrics) {
        notation.showLyrics = showLyrics;
        grid.ResetStepWidths(0);
        grid.UpdateMinWidths();
        grid.UpdatePositions();
        Record().GetLines().clear();
        engine.Relayout();
        return BarCounts(engine);
    };
    ASSERT_EQ(layOut(0), (std::vector<int>{4, 4, 4})) << "the notes alone fit four bars a line";
    const std::vector<int> counts = layOut(1);
    ASSERT_GT(counts.size(), 3u);
    EXPECT_LT(counts.front(), 4);
    int pairs = 0;
    for (CSinglePage& page : engine.GetPages()) {
        for (CMultiRow& system : page.GetSystems()) {
            const CRgnSelCtrl& row = system.GetTrackRow(0).GetNumberedRow();
            const int end = row.GetFirstBar() + row.GetBarCount();
            for (const midi::LyricVerse& verse : track.Lyrics().GetVerses()) {
                for (std::size_t i = 0; i + 1 < verse.syllables.size(); ++i) {
                    const midi::LyricSyllable& a = verse.syllables[i];
                    const midi::LyricSyllable& b = verse.syllables[i + 1];
                    if (a.measure < row.GetFirstBar() || b.measure >= end)
                        continue;
                    const int apart = MeasureBeatStepToX(grid, b.measure, b.beat, b.step, &row, 0, {}) -
                                      MeasureBeatStepToX(grid, a.measure, a.beat, a.step, &row, 0, {});
                    const int widths = ScoreTextExtent(nullptr, notation.lyricFont, a.text).width() +
                                       ScoreTextExtent(nullptr, notation.lyricFont, b.text).width();
                    EXPECT_GE(2 * apart, widths) << a.text.toStdString() << " in bar " << a.measure;
                    ++pairs;
                }
            }
        }
    }
    EXPECT_GT(pairs, 8 * 4) << "both verses are on the lines";
}

TEST_F(PageLayout, AFixedLineKeepsTheBarsTheUserGaveIt) {
    FillBarsWithNotes(8, 16);
    engine.Relayout();
    ASSERT_LT(BarCounts(engine).front(), 4);
    ASSERT_TRUE(engine.SetLineBarCount(0, 4));
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine).front(), 4);
}

// Rows 100 high: the first page holds 8 lines. Music to the end of line 8
// leaves line 9 only the empty bars after it, which no page is made for.
// Handed no drawing context, as the frame leaves it when it goes, the layout
// keeps its pages, moves between them and marks rows in the state of no
// program, never in the context it had; a song laid out again needs a
// context's painter for its fonts, and without a host there is no song.
TEST_F(PageLayout, WithoutADrawingContextKeepsItsPagesAndLaysOutNoSong) {
    EndMusicInBar(32);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    ASSERT_EQ(engine.GetPageCount(), 2);
    drawing.Context().State().SetRowKind(kStaffRows);
    engine.SetDrawContext(nullptr);
    int page = 1;
    engine.GoToPage(page);
    EXPECT_EQ(engine.GetCurrentPage(), 1);
    CMultiRow* system = engine.SelectAtBar(0);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(engine.GetCurrentPage(), 0);
    EXPECT_EQ(system->GetTrackRow(0).GetNumberedRow().IsCurrentRow(), 1) << "no program's rows are numbered";
    EXPECT_EQ(system->GetTrackRow(0).GetStaffRow().IsCurrentRow(), 0);
    EXPECT_EQ(drawing.Context().State().GetRowKind(), kStaffRows) << "the context it had is left alone";
    engine.RelayoutCurrentPage();
    EXPECT_EQ(engine.GetPageCount(), 2);
    EXPECT_THROW(engine.Relayout(), std::logic_error);
    engine.SetHost(nullptr);
    engine.Relayout();
    EXPECT_EQ(engine.GetPageCount(), 0);
}

TEST_F(PageLayout, NoPageHoldsOnlyTheEmptyBarsAfterTheMusic) {
    struct Case {
        const char* what;
        int lastBar;
        int pages;
    };
    const Case cases[] = {
        {"the music ends with the first page", 31, 1},
        {"the music reaches the second page", 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongBuilder(song).Track(0)->Clear();
        EndMusicInBar(c.lastBar);
        Record().GetLines().clear();
        engine.Relayout();
        RebuildPagesWithRowHeight(100);
        ASSERT_EQ(engine.GetLineCount(), 9) << "the last line holds the bars after the music";
        EXPECT_EQ(engine.GetPageCount(), c.pages);
        EXPECT_TRUE(engine.GetPageText().endsWith(QStringLiteral("/%1").arg(c.pages)));
    }
}

TEST_F(PageLayout, WidthModeFillsByWeightAndGivesAnOverWideBarItsOwnLine) {
    EndMusicInBar(5);
    Params().nLineFillMode = kDensityPerLine;
    Params().nNoteDensity = 1;
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    // The budget is 640: bar 0 alone passes it; 300 + 300 stops short by 40,
    // and taking the next 300 would overshoot by 260, so a line of two.
    const int weights[] = {700, 300, 300, 300, 300, 100, 100};
    for (int bar = 0; bar < 7; ++bar)
        grid.GetMeasure(bar).pageWeight = weights[bar];
    engine.BreakByWidth(0, -1);
    // The last line: bars 5 and 6 (200) and (640 - 200) / 640 = 0 empty bars.
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(PageLayout, FixedLinesSurviveLayoutsAndLaterLinesAreBrokenAnew) {
    EndMusicInBar(15);
    engine.Relayout();
    ASSERT_EQ(BarCounts(engine), (std::vector<int>{4, 4, 4, 4, 4}));
    EXPECT_FALSE(engine.SetLineBarCount(1, 4)) << "the line has 4 bars already";
    EXPECT_FALSE(engine.SetLineBarCount(9, 2));
    EXPECT_FALSE(engine.SetLineBarCount(1, 0));
    ASSERT_TRUE(engine.SetLineBarCount(1, 2));
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 2, 4, 4, 4}));
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 2, 4, 4, 4}));
    EXPECT_EQ(engine.GetLines()[1].bFixed, 1);
    EXPECT_EQ(engine.GetLines()[0].bFixed, 0);

    // More bars per line rebreak only the lines after the fixed one.
    Params().nBarsPerLine = 5;
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 2, 5, 5, 5}));

    engine.ResetLayoutRecord();
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 4, 4, 4, 4}));
    EXPECT_EQ(Params(), LayoutParams{});
}

TEST_F(PageLayout, FixingTheLastLineAddsNoLines) {
    EndMusicInBar(6);
    engine.Relayout();
    ASSERT_EQ(BarCounts(engine), (std::vector<int>{4, 4, 4}));
    ASSERT_TRUE(engine.SetLineBarCount(2, 10));
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 4, 10}));
}

TEST_F(PageLayout, ADamagedStoredLineTableStillLaysOut) {
    EndMusicInBar(7);
    SongOptions options = song.GetOptions();
    options.measureLimit = 40;
    song.SetOptions(options);
    // Lines that do not chain, of no or negative bars, and one far too long.
    Record().GetLines() = {{7, 2, 1}, {0, 0, 1}, {-5, -3, 0}, {100, 3, 1}, {3, 1000000, 1}, {9, 4, 1}};
    engine.Relayout();
    // Chained from bar 0, stopped at the limit: the long line ends there.
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{2, 3, 35}));
    EXPECT_EQ(engine.GetLayoutEndBar(), 40);
}

TEST_F(PageLayout, WithoutVisibleTracksThereAreLinesButNoRowsOrPages) {
    EndMusicInBar(3);
    CSongBuilder(song).SetVisibleTracks({});
    engine.Relayout();
    EXPECT_EQ(BarCounts(engine), (std::vector<int>{4, 4}));
    ASSERT_EQ(engine.GetLineRows().size(), 2u);
    EXPECT_TRUE(engine.GetLineRows()[0].rows.empty());
    EXPECT_EQ(engine.GetPageCount(), 0);
    EXPECT_EQ(engine.GetPageText(), QString());
}

TEST_F(PageLayout, EveryLineShowsARowEvenWhenEveryRowWouldHide) {
    nvtest::AddTrack(song);
    CSongBuilder(song).SetVisibleTracks({0, 1});
    EndMusicInBar(3);
    SetScoreType(2);
    // Hide both rows of both tracks on line 0, as a stored layout would.
    engine.Relayout();
    std::vector<SystemLayoutEntry> stored = *Record().GetStoredSystems().at(0);
    for (RowLayoutEntry& row : stored.at(0).rows) {
        row.nNumberedDisplayMode = CRgnSelCtrl::kNeverShown;
        row.nStaffDisplayMode = CRgnSelCtrl::kNeverShown;
    }
    Record().SetStoredPage(0, stored);
    engine.Relayout();
    CMonoRow& first = engine.GetLineRows()[0].rows[0];
    EXPECT_EQ(first.GetNumberedRow().GetDisplayMode(), CRgnSelCtrl::kAlwaysShown);
    EXPECT_EQ(first.GetStaffRow().GetDisplayMode(), CRgnSelCtrl::kNeverShown);
    EXPECT_EQ(engine.GetLineRows()[0].rows[1].ShownRowCount(), 0);
    EXPECT_EQ((*Record().GetStoredSystems()[0])[0].rows[0].nNumberedDisplayMode, CRgnSelCtrl::kAlwaysShown);
}

// Rows 100 high, one per line: each line asks a row spacing of 15 (at least
// 1) and its row. The content is 1100 - 2 x 56 = 988 high at any zoom.
TEST_F(PageLayout, PagesFillWithStretchedGapsAndTheFirstHoldsTheTitle) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    // Page 1: 108 + 8 x 115 = 1028 passes 988, 108 + 8 x 101 = 916 fits.
    // Page 2: 9 x 115 = 1035 passes, 9 x 101 = 909 fits.
    const std::vector<int> perPage = SystemsPerPage();
    ASSERT_GE(perPage.size(), 3u);
    EXPECT_EQ(perPage[0], 8);
    EXPECT_EQ(perPage[1], 9);
    EXPECT_FLOAT_EQ(engine.GetPages()[0].GetGapAdjust(), (988.0f - 1028.0f) / 8.0f);
    EXPECT_FLOAT_EQ(engine.GetPages()[1].GetGapAdjust(), (988.0f - 1035.0f) / 9.0f);
    EXPECT_FLOAT_EQ(engine.GetPages().back().GetGapAdjust(), 0.0f);

    // A one-row system stands a row spacing (with the adjustment) under the
    // title and under the system before it.
    const std::vector<CMultiRow>& systems = engine.GetPages()[1].GetSystems();
    const float gap = 15.0f + engine.GetPages()[1].GetGapAdjust();
    EXPECT_EQ(systems[0].GetPageRect().top, static_cast<int>(56 + gap));
    EXPECT_EQ(systems[1].GetPageRect().top, static_cast<int>(56 + gap + 100 + gap));
    const std::vector<CMultiRow>& first = engine.GetPages()[0].GetSystems();
    EXPECT_EQ(first[0].GetPageRect().top, static_cast<int>(56 + 108 + 15.0f + engine.GetPages()[0].GetGapAdjust()));
}

TEST_F(PageLayout, SpareRoomStretchesTheGapsExceptOnTheLastPage) {
    EndMusicInBar(70);
    engine.Relayout();
    // Rows of 300: 108 + 3 x 301 = 1011 passes 988 even at the smallest
    // spacings, so page 1 ends with its second line and stretches its gaps.
    RebuildPagesWithRowHeight(300);
    ASSERT_GE(engine.GetPageCount(), 2);
    EXPECT_EQ(SystemsPerPage()[0], 2);
    EXPECT_FLOAT_EQ(engine.GetPages()[0].GetGapAdjust(), (988.0f - (108.0f + 2 * 315.0f)) / 2.0f);
    EXPECT_GT(engine.GetPages()[0].GetGapAdjust(), 0.0f);
    EXPECT_FLOAT_EQ(engine.GetPages().back().GetGapAdjust(), 0.0f);
}

TEST_F(PageLayout, ALineTallerThanThePageGetsAPageOfItsOwn) {
    EndMusicInBar(12);
    engine.Relayout();
    RebuildPagesWithRowHeight(2000);
    EXPECT_EQ(SystemsPerPage(), (std::vector<int>{1, 1, 1, 1}));
    for (CSinglePage& page : engine.GetPages())
        EXPECT_FLOAT_EQ(page.GetGapAdjust(), 0.0f);
}

// Lines of many tracks: one that does not fit on a page goes on over the
// next pages in parts of its track rows, each part holding the line's bars and
// as many track rows as fit with the spacing that a full page of them has; the
// first part begins under the line before when that page has room for a track
// row of it. A line that fits on a page is never split.
TEST_F(PageLayout, ALineOfMoreRowsThanAPageHoldsGoesOnOverTheNextPages) {
    struct Case {
        const char* what;
        int tracks;
        int scoreType;
        int rowHeight;
        // The track rows of each system, page by page.
        std::vector<std::vector<int>> pages;
    };
    // The content is 988 high, 880 of it under the first page's title; four
    // lines of 4 bars. Rows of 150, one a track, 15 apart: the first page
    // holds 5 x 150 + 4 x 15 = 810, a page 6 x 150 + 5 x 15 = 975; the 4 rows
    // left (645) leave room for 20 + 150 + 15 + 150 of the next line.
    // Both rows of 80 a track: a page holds 6 tracks only with their 11
    // spacings narrowed from 15 to 15 + (988 - 1125) / 11, about 2.55, which
    // every part of a line keeps: 5 tracks under the title, 6 a page, and one
    // track more after each 165.1 of a page.
    const Case cases[] = {
        {"15 tracks of one row",
         15,
         0,
         150,
         {{5}, {6}, {4, 2}, {6}, {6}, {1, 4}, {6}, {5, 1}, {6}, {6}, {2}}},
        {"15 tracks of two rows", 15, 2, 80, {{5}, {6}, {4, 1}, {6}, {6}, {2, 3}, {6}, {6}, {6}, {6}, {3}}},
        {"4 tracks fit on a page", 4, 0, 150, {{4}, {4}, {4}, {4}}},
        {"12 tracks of two rows", 12, 2, 80, {{5}, {6}, {1, 4}, {6}, {2, 3}, {6}, {3, 2}, {6}, {4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayOutTracks(c.tracks, c.scoreType, 12, c.rowHeight);
        engine.StoreLayout();
        const std::vector<int> visible = song.GetVisibleTracks();

        std::vector<std::vector<int>> pages;
        // The visible indices every line shows, in page order.
        std::vector<std::vector<int>> shownByLine(engine.GetLineRows().size());
        for (int p = 0; p < engine.GetPageCount(); ++p) {
            SCOPED_TRACE(p);
            CSinglePage& page = engine.GetPages()[static_cast<std::size_t>(p)];
            const CSymbolBase* number = page.GetNumberLabel();
            ASSERT_NE(number, nullptr);
            const int numberTop = number->GetPageRect().top;
            int lowest = 0;
            std::vector<int>& systems = pages.emplace_back();
            for (CMultiRow& system : page.GetSystems()) {
                const LineEntry& line = engine.GetLines().at(static_cast<std::size_t>(system.GetLineIndex()));
                EXPECT_EQ(system.CRgnSelCtrl::GetFirstBar(), line.nFirstBar);
                EXPECT_EQ(system.CRgnSelCtrl::GetBarCount(), line.nBarCount);
                systems.push_back(system.GetTrackRowCount());
                for (int r = 0; r < system.GetTrackRowCount(); ++r)
                    shownByLine[static_cast<std::size_t>(system.GetLineIndex())].push_back(
                        system.GetTrackRow(r).GetVisibleIndex());
                for (const platform::Rect& row : nvtest::ShownRowRects(system))
                    lowest = std::max(lowest, row.bottom);
                EXPECT_LE(system.GetPageRect().bottom, 1100 - 56) << "above the bottom margin";
            }
            EXPECT_LE(lowest, 1100 - 56) << "every row above the bottom margin";
            EXPECT_GE(numberTop, lowest) << "the page number under the music";
        }
        EXPECT_EQ(pages, c.pages);
        for (const std::vector<int>& shown : shownByLine)
            EXPECT_EQ(shown, visible) << "every track once a line, in track order";
    }
}

// Whether the lines fit on a page or not, the rows of a system stand at most
// the row spacing apart: a page is never stretched between them, also not one
// holding a single line with room to spare or only the last part of a line
// too tall for a page; the spare room of a page goes between its systems.
// Every part of a line too tall for a page has its rows spaced as the others;
// each line that fits on a page is held whole by one page.
TEST_F(PageLayout, NoPageSplitsASystemThatFitsOrStretchesTheRowsOfOne) {
    struct Case {
        const char* what;
        int tracks, scoreType, rowHeight;
        bool linesFit;
    };
    const Case cases[] = {
        {"lines of one track of two rows, four a page", 1, 2, 80, true},
        {"lines of 4 tracks of two rows, one a page", 4, 2, 80, true},
        {"lines of 3 tracks of one row, one a page", 3, 0, 150, true},
        {"lines of 15 tracks of one row", 15, 0, 150, false},
        {"lines of 15 tracks of two rows", 15, 2, 80, false},
        {"lines of 12 tracks, staff over numbered", 12, 3, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayOutTracks(c.tracks, c.scoreType, 40, c.rowHeight);
        ASSERT_GT(engine.GetPageCount(), 1);

        std::vector<int> partsOfLine(engine.GetLineRows().size(), 0);
        // The gaps between the rows of each line, on every page it is on.
        std::vector<std::vector<int>> gapsOfLine(engine.GetLineRows().size());
        for (int p = 0; p < engine.GetPageCount(); ++p) {
            SCOPED_TRACE(p);
            for (CMultiRow& system : engine.GetPages()[static_cast<std::size_t>(p)].GetSystems()) {
                const auto line = static_cast<std::size_t>(system.GetLineIndex());
                ++partsOfLine.at(line);
                for (const int gap : nvtest::RowGaps(system)) {
                    EXPECT_LE(gap, Params().nRowSpacing) << "never stretched";
                    // A page may narrow them, down to the least spacing.
                    EXPECT_GE(gap, Params().nMinRowSpacing - 1);
                    gapsOfLine.at(line).push_back(gap);
                }
                for (const platform::Rect& row : nvtest::ShownRowRects(system)) {
                    EXPECT_GE(row.top, 56) << "under the top margin";
                    EXPECT_LE(row.bottom, 1100 - 56) << "above the bottom margin";
                }
            }
        }
        for (const int parts : partsOfLine)
            EXPECT_EQ(parts == 1, c.linesFit) << parts << " parts of a line";
        if (c.linesFit)
            continue;
        for (const std::vector<int>& gaps : gapsOfLine) {
            ASSERT_FALSE(gaps.empty());
            const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
            EXPECT_LE(*most - *least, 1) << "every part of a line too tall for a page spaces its rows alike";
        }
    }
}

TEST_F(PageLayout, BeforeThePageHasASizeEveryLineKeepsAPageOfItsOwn) {
    ShowTracks(3);
    EndMusicInBar(12);
    rowHost.page = {};
    systemHost.margins = {};
    engine.Relayout();
    ASSERT_EQ(engine.GetPageCount(), engine.GetLineCount());
    for (CSinglePage& page : engine.GetPages()) {
        ASSERT_EQ(page.GetSystems().size(), 1u);
        EXPECT_EQ(page.GetSystems()[0].GetTrackRowCount(), 3);
    }
}

TEST_F(PageLayout, ThePartsOfASplitLineKeepTheirOwnStoredSettings) {
    ShowTracks(15);
    EndMusicInBar(3);
    engine.Relayout();
    RebuildPagesWithRowHeight(150);
    ASSERT_GE(engine.GetPageCount(), 3);
    engine.GetPages()[1].GetSystems().at(0).SetIndents(40.0f, 25.0f);
    engine.StoreLayout();
    ASSERT_EQ(Record().GetStoredSystems()[1]->at(0).nFirstBar, 0) << "the line's second part";

    SaveAndOpenRecord();
    RebuildPagesWithRowHeight(150);
    Record().ApplyStoredSystems(engine);
    const CMultiRow& first = engine.GetPages()[0].GetSystems().at(0);
    const CMultiRow& second = engine.GetPages()[1].GetSystems().at(0);
    EXPECT_FLOAT_EQ(first.GetLeftIndent(), static_cast<float>(LayoutParams{}.nLeftIndent));
    EXPECT_FLOAT_EQ(second.GetLeftIndent(), 40.0f);
    EXPECT_FLOAT_EQ(second.GetRightIndent(), 25.0f);
}

TEST_F(PageLayout, PageBreaksDoNotDependOnTheZoomAndPlacesScaleWithIt) {
    EndMusicInBar(70);
    std::vector<int> breaksAtOne;
    int topAtOne = 0;
    for (float zoom : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(zoom);
        rowHost.zoom = zoom;
        rowHost.page = {0, 0, static_cast<int>(800 * zoom), static_cast<int>(1100 * zoom)};
        const int margin = static_cast<int>(56 * zoom);
        systemHost.margins = {margin, margin, margin, margin};
        engine.Relayout();
        RebuildPagesWithRowHeight(100);
        const int top = engine.GetPages()[1].GetSystems()[2].GetPageRect().top;
        if (zoom == 1.0f) {
            breaksAtOne = SystemsPerPage();
            topAtOne = top;
        }
        EXPECT_EQ(SystemsPerPage(), breaksAtOne);
        EXPECT_NEAR(top, topAtOne * zoom, 1.0);
    }
}

TEST_F(PageLayout, AStaleZoomIsPlacedAgainBeforeAPageIsDrawn) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    const int top = engine.GetPages()[1].GetSystems()[1].GetPageRect().top;
    const CSymbolBase* label = engine.GetPages()[1].GetNumberLabel();
    ASSERT_NE(label, nullptr);
    const CSymbolBase& number = *label;
    const int numberTop = number.GetPageRect().top;
    ASSERT_GT(numberTop, 1000) << "under the bottom margin of the page";
    rowHost.zoom = 2.0f;
    rowHost.page = {0, 0, 1600, 2200};
    systemHost.margins = {112, 112, 112, 112};
    gdi::CDcState dc;
    engine.DrawPage(1, dc);
    EXPECT_NEAR(engine.GetPages()[1].GetSystems()[1].GetPageRect().top, top * 2, 1.0);
    // The page number goes with the page.
    EXPECT_GT(number.GetPageRect().top, 2000);
}

TEST_F(PageLayout, APageNumberIsMadeWhenItsPageFirstAsksAndLaidOutAgainFromThen) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    engine.StoreLayout();
    ASSERT_GE(engine.GetPageCount(), 3);
    const auto made = [this](int page) {
        return Record().GetPages().at(static_cast<std::size_t>(page)).MadeNumberLabel() != nullptr;
    };
    for (int p = 0; p < engine.GetPageCount(); ++p)
        engine.LayoutPageNumber(p);
    EXPECT_FALSE(made(1));

    gdi::CDcState dc;
    engine.DrawPage(2, dc);
    EXPECT_TRUE(made(2));
    EXPECT_FALSE(made(1));
    const CSymbolBase* number = engine.GetPages()[1].GetNumberLabel();
    ASSERT_NE(number, nullptr);
    const int top = number->GetPageRect().top;
    EXPECT_GT(top, 1000) << "laid out under the bottom margin when made";

    // The made label follows a new geometry when the numbers are laid out again.
    systemHost.margins.bottom += 100;
    engine.LayoutPageNumber(1);
    EXPECT_NEAR(number->GetPageRect().top, top - 100, 1);

    // Without page numbers the page offers none and makes none.
    SongPages(song).GetPageNumber().SetShowPageNumbers(0);
    EXPECT_EQ(engine.GetPages()[0].GetNumberLabel(), nullptr);
    EXPECT_FALSE(made(0));
}

TEST_F(PageLayout, AStaleZoomIsPlacedAgainBeforeAPositionIsTakenFromThePage) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    const int top = engine.GetPages()[1].GetSystems()[0].GetPageRect().top;
    rowHost.zoom = 2.0f;
    rowHost.page = {0, 0, 1600, 2200};
    systemHost.margins = {112, 112, 112, 112};
    const CMultiRow* system = engine.SelectAtBar(33);
    ASSERT_NE(system, nullptr);
    EXPECT_NEAR(system->GetPageRect().top, top * 2, 1.0);
}

TEST_F(PageLayout, NavigationAndThePageText) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    const int count = engine.GetPageCount();
    ASSERT_GE(count, 3);
    EXPECT_EQ(engine.GetPageText(), QStringLiteral("1/%1").arg(count));
    struct Step {
        int requested;
        int expected;
    };
    // Next on the last page shows the first; an index below 0 too.
    for (const Step& step : {Step{2, 2}, Step{count, 0}, Step{count - 1, count - 1}, Step{-1, 0}}) {
        int page = step.requested;
        engine.GoToPage(page);
        EXPECT_EQ(page, step.expected);
        EXPECT_EQ(engine.GetCurrentPage(), step.expected);
    }
    EXPECT_EQ(engine.GetPageText(), QStringLiteral("1/%1").arg(count));
}

TEST_F(PageLayout, WithoutPageBuildingThereAreNoPages) {
    EndMusicInBar(10);
    Params().bBuildPages = 0;
    engine.Relayout();
    EXPECT_FALSE(engine.GetLines().empty());
    EXPECT_EQ(engine.GetPageCount(), 0);
    EXPECT_EQ(engine.GetPageText(), QString());
    int page = 1;
    engine.GoToPage(page);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(engine.SelectAtBar(3), nullptr);
    EXPECT_EQ(engine.GetCurrentPage(), -1);
}

TEST_F(PageLayout, SelectingAtABarFindsItsPageAndSystem) {
    EndMusicInBar(70);
    engine.Relayout();
    RebuildPagesWithRowHeight(100);
    // Page 1 holds lines 0-7 (bars 0-31), page 2 lines 8-16.
    const CMultiRow* system = engine.SelectAtBar(33);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(engine.GetCurrentPage(), 1);
    EXPECT_EQ(engine.GetCurrentSystem(), 0);
    EXPECT_EQ(system->CRgnSelCtrl::GetFirstBar(), 32);
    EXPECT_EQ(system->GetSelected(), 1);
    EXPECT_EQ(system->IsCurrentRow(), 1);

    const CMultiRow* last = engine.SelectAtBar(100000);
    EXPECT_EQ(engine.GetCurrentPage(), engine.GetPageCount() - 1);
    EXPECT_EQ(last, &engine.GetPages().back().GetSystems().back());
}

// The extra height the record keeps for the first numbered row of the page's first system.
int StoredExtraHeight(CMusicScore& song, int page) {
    return SongPages(song).GetPagesUndo().GetStoredSystems().at(static_cast<std::size_t>(page))->front().rows.front()
        .nNumberedExtraHeight;
}

TEST_F(PageLayout, TheStepsStoreTakesAPageLaidOutAgainAnewAndKeepsTheOthers) {
    EndMusicInBar(70);
    engine.Relayout();
    ASSERT_GE(engine.GetPageCount(), 2);
    const StoredPage untouched = SongPages(song).GetPagesUndo().GetStoredSystems()[0];
    engine.GetPages()[1].GetSystems().front().GetTrackRow(0).GetNumberedRow().SetExtraHeight(9);
    engine.LayoutPage(1);
    engine.StoreLayoutForStep();
    EXPECT_EQ(StoredExtraHeight(song, 1), 9) << "a page laid out again is compared with its record";
    EXPECT_EQ(SongPages(song).GetPagesUndo().GetStoredSystems()[0], untouched);
}

TEST_F(PageLayout, AFixedLineAndAHiddenRowSurviveSavingOpeningAndUndo) {
    nvtest::AddTrack(song);
    CSongBuilder(song).SetVisibleTracks({0, 1});
    SetScoreType(2);
    EndMusicInBar(15);
    engine.Relayout();
    ASSERT_TRUE(engine.SetLineBarCount(0, 3));
    engine.Relayout();
    engine.GetLineRows()[1].rows[1].GetStaffRow().SetDisplayMode(CRgnSelCtrl::kNeverShown);
    engine.GetLineRows()[1].rows[0].GetNumberedRow().SetExtraHeight(12);
    engine.StoreLayout();
    const auto expectKept = [this](const char* what) {
        SCOPED_TRACE(what);
        engine.Relayout();
        EXPECT_EQ(BarCounts(engine), (std::vector<int>{3, 4, 4, 4, 4}));
        EXPECT_EQ(engine.GetLines()[0].bFixed, 1);
        EXPECT_EQ(engine.GetLineRows()[1].rows[1].GetStaffRow().GetDisplayMode(), CRgnSelCtrl::kNeverShown);
        EXPECT_EQ(engine.GetLineRows()[1].rows[0].GetNumberedRow().GetExtraHeight(), 12);
    };
    expectKept("after a layout");

    SaveAndOpenRecord();
    expectKept("after saving and opening");

    CUndoManager undo;
    undo.AddStep(song, QString());
    engine.ResetLayoutRecord();
    engine.Relayout();
    ASSERT_EQ(BarCounts(engine), (std::vector<int>{4, 4, 4, 4, 4}));
    undo.AddStep(song, QString());
    undo.Undo(song, 1);
    expectKept("after undo");
}

} // namespace
