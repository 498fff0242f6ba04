// The glyph painter's hit tests in the scroll view and, through a small page
// layout made here, in the page view.
#include "model/EventList.h"
#include "model/SongBuilder.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolRow.h"
#include "render/PageLayoutAccess.h"
#include "tests/render/PainterHost.h"
#include "tests/support/TrackBuilder.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using nvtest::CTestSymbol;
using nvtest::PainterTest;

// A track's numbered-notation row of the scroll view from top to bottom.
void PlaceNumberedRow(midi::CMidiTrack& track, int top, int bottom) {
    // The row's top and bottom are turned into a base line and the reach on either side of it, so
    // above plus below is the row's height. For 70 and 110 the base line is 100, with 30 above and
    // 10 below.
    midi::NotationSettings& notation = track.GetNotation();
    notation.numberedBaseline = bottom - 10;
    notation.numberedAbove = notation.numberedBaseline - top;
    notation.numberedBelow = 10;
}

// A song of three tracks (0 the tempo track) on the scroll view, numbered
// notation only: track 1's row from y 70 to 110, track 2's from 170 to 210.
class ScrollHits : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        // Beat mode: every split 4 pixels wide.
        Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
        MakeGrid(4, 4, 8);
        // The tracks are made under score type 3, which gives them staff rows.
        nvtest::AddTrack(m_song);
        for (int i = 1; i <= 2; ++i) {
            midi::CMidiTrack& track = nvtest::AddTrack(m_song);
            track.AssignChannel(0);
            PlaceNumberedRow(track, 70 + 100 * (i - 1), 110 + 100 * (i - 1));
        }
        SongOptions options = m_song.GetOptions();
        // The score type changes only now that the tracks exist. Set before the loop, it would
        // leave them without the staff rows that the click test needs when it goes back to type 3.
        options.scoreType = 0;
        m_song.SetOptions(options);
        // Track 0 is left out of the visible tracks, so it has no row that a point could hit.
        CSongBuilder(m_song).SetVisibleTracks({1, 2});
        m_song.SetCurrentTrack(1);
    }

    midi::CMidiTrack& Track(int index) { return *CSongBuilder(m_song).Track(index); }
    // Adds a note to the track whose head the scroll view drew in the
    // rectangle; returns its event.
    int AddNote(int trackIndex, int tick, const platform::Rect& head) {
        // Inserts the note and also records its head as drawn. The hit tests look among the
        // recorded heads, so a note that was only inserted would not be found. The rectangle is
        // the caller's choice and need not agree with the tick, which lets a test put a head far
        // from its note.
        midi::CMidiTrack& track = Track(trackIndex);
        track.InsertNote(tick, nvtest::NoteOnEvent(0, 60, 100, 24));
        // The event's index is known only after the insertion, so it is looked up by tick. With
        // two notes at one tick this finds the first of them, so a test should use a tick only
        // once per track. The index is the one the event has now; a later insertion ahead of it
        // would shift it.
        for (int i = 0; i < track.GetEventCount(); ++i) {
            const midi::CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(i)];
            if (midi::NoteOnOf(event) != nullptr && event.GetTick() == tick) {
                Context().ScrollNotes().Record(CDrawnNotes::Kind::kNumbered, trackIndex, i, event, head);
                return i;
            }
        }
        // Reached when no note-on stands at the tick. A caller that uses the index should check it
        // first.
        return -1;
    }
    int TickX(int tick) {
        // Uses the grid, origin and scale of the test's own context, so expected positions follow
        // the layout instead of being written as fixed pixels.
        return TickToX(Grid(), tick, GridRounding::kNearest, nullptr, kScrollViewOriginX, Context().XScale());
    }
};

// A row includes its top and excludes its bottom: 70 and 109 are in track 1's row, 110 is already
// outside. 140 lies in the gap before track 2's row, and 20 lies above both rows.
TEST_F(ScrollHits, TheTrackRowUnderThePoint) {
    struct Case {
        int y;
        int track;
    };
    for (const Case& c : {Case{70, 1}, Case{109, 1}, Case{110, -1}, Case{140, -1}, Case{190, 2}, Case{20, -1}})
        EXPECT_EQ(CScoreHitTests(Context()).HitTestTrackRow(300, c.y), c.track) << c.y;
    // Without a song the answer is -1, even at a y that lies inside track 1's row.
    m_state.song = nullptr;
    EXPECT_EQ(CScoreHitTests(Context()).HitTestTrackRow(300, 90), -1);
}

TEST_F(ScrollHits, ANoteIsFoundOnlyNearThePoint) {
    // The point is 3 pixels right of the beat, at the middle height of track 1's row, which runs
    // from 70 to 110.
    const QPoint point(TickX(Tick(2, 1, 0)) + 3, 90);
    // A note 60 pixels away whose head rectangle reaches the point anyway.
    const int farTick = Tick(2, 1, 0) + 180;
    // Pins the scale the case rests on: 180 ticks are 60 pixels, or 3 ticks a pixel. The far note
    // therefore starts 57 pixels right of the point, and another layout mode or scale would change
    // what the test checks.
    ASSERT_EQ(TickX(farTick) - TickX(Tick(2, 1, 0)), 60);
    AddNote(1, farTick, {point.x() - 70, 80, point.x() + 70, 100});
    // The results start at 0 so that the -1 values below can only have been written by the failed
    // hit test.
    int track = 0;
    int event = 0;
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestScrollNote(point.x(), point.y(), track, event));
    EXPECT_EQ(track, -1);
    EXPECT_EQ(event, -1);

    // This head spans 5 pixels to each side of the point and belongs to a note that starts 3
    // pixels from it, so both the rectangle and the distance agree.
    const int near = AddNote(1, Tick(2, 1, 0), {point.x() - 5, 80, point.x() + 5, 100});
    ASSERT_GE(near, 0);
    EXPECT_TRUE(CScoreHitTests(Context()).HitTestScrollNote(point.x(), point.y(), track, event));
    EXPECT_EQ(track, 1);
    EXPECT_EQ(event, near);
    // 100 pixels lower is y 190, the middle of track 2's row. The x still fits the note, so the
    // miss comes from the row alone.
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestScrollNote(point.x(), point.y() + 100, track, event))
        << "the other track's row";
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestScrollNote(point.x(), 140, track, event)) << "between the rows";

    // The note and its drawn head stay as they were. Only the track's accompaniment kind changes,
    // and that is enough to take its notes out of the hit test.
    Track(1).Accompaniment().SetKind(1);
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestScrollNote(point.x(), point.y(), track, event))
        << "accompaniment parts";
}

TEST_F(ScrollHits, ANoteNearTheStartOfTheSongIsFound) {
    // Two pixels right of tick 0, where a search to the left of the point soon runs past the start
    // of the song. The head is recorded for track 2, whose row from 170 to 210 holds y 190.
    const int x = TickX(0) + 2;
    const int event = AddNote(2, 0, {x - 4, 180, x + 4, 200});
    int track = 0;
    int found = 0;
    EXPECT_TRUE(CScoreHitTests(Context()).HitTestScrollNote(x, 190, track, found));
    EXPECT_EQ(found, event);
}

// Another song replaces the drawn one: nothing of it is found until drawn.
TEST_F(ScrollHits, TheNotesOfASongReplacedAreNotFound) {
    const int x = TickX(0) + 2;
    AddNote(2, 0, {x - 4, 180, x + 4, 200});
    int track = 0;
    int found = 0;
    // The hit is asserted first, so the miss at the same point afterwards can only come from
    // ForgetSong.
    ASSERT_TRUE(CScoreHitTests(Context()).HitTestScrollNote(x, 190, track, found));
    Context().ForgetSong();
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestScrollNote(x, 190, track, found));
}

TEST_F(ScrollHits, AClickLaysTheRowsOutAndMakesTheTrackCurrent) {
    // The rows are where the view's layout puts them: score type 3, staff above
    // numbered notation; every staff row lies from 82 to 142 (the tracks'
    // default), so only the first track's staff can be hit.
    SongOptions options = m_song.GetOptions();
    options.scoreType = 3;
    m_song.SetOptions(options);
    // Both rows start with no height, top and bottom at 0. A hit in a numbered row below therefore
    // proves that the click had the rows laid out before it tested the point.
    for (int i = 1; i <= 2; ++i)
        PlaceNumberedRow(Track(i), 0, 0);
    m_views.scrollTop = 15;
    // Stands in for the view's layout and gives the numbered rows their real places, 150 to 190
    // and 250 to 290. It runs when the click asks for a layout, not here.
    m_views.layoutRows = [this] {
        PlaceNumberedRow(Track(1), 150, 190);
        PlaceNumberedRow(Track(2), 250, 290);
    };
    struct Case {
        const char* name;
        QPoint point;
        bool noteInput;
        int track;
        int rowKind;
    };
    // The staff point at y 100 is tried twice: note input turns the resulting row kind into
    // numbered, while the track stays the same. The header case has x 20, left of the notes, and
    // still picks the row by its y. At y 400 there is no row, so the answer is the current track
    // and the row kind keeps its 7.
    for (const Case& c : {Case{"numbered row of track 2", {300, 260}, false, 2, kNumberedRows},
                          Case{"staff of track 1", {300, 100}, false, 1, kStaffRows},
                          Case{"staff in note input", {300, 100}, true, 1, kNumberedRows},
                          Case{"header of track 2", {20, 280}, false, 2, kNumberedRows},
                          Case{"nothing: the current track stays", {300, 400}, false, 1, 7}}) {
        // Each click starts with the other track current, so a click that selects nothing cannot
        // pass by chance. The miss case is the exception: it expects track 1 to remain, so line
        // order matters and track 1 is made current just after.
        m_song.SetCurrentTrack(c.track == 2 ? 1 : 2);
        if (c.rowKind == 7)
            m_song.SetCurrentTrack(1);
        // 7 is a marker that is neither of the two row kinds expected from a hit. Finding it again
        // afterwards means that the click left the field alone.
        m_state.rowKind = 7;
        m_state.noteInput = c.noteInput;
        // The list grows with each layout request, so it is emptied before each click. The check
        // for a single entry then covers this click only and also guards the access to element 0.
        m_views.layouts.clear();
        EXPECT_EQ(CScoreHitTests(Context()).SelectTrackRowAt(c.point), c.track) << c.name;
        EXPECT_EQ(m_song.GetCurrentTrack(), c.track) << c.name;
        EXPECT_EQ(m_state.rowKind, c.rowKind) << c.name;
        ASSERT_EQ(m_views.layouts.size(), 1u);
        EXPECT_EQ(m_views.layouts[0], std::make_pair(15, Painter().FirstTrackTopGap() + 32));
    }
    // With no visible tracks the click answers -1, although the point is the one that hit track 2
    // in the first case.
    CSongBuilder(m_song).SetVisibleTracks({});
    EXPECT_EQ(CScoreHitTests(Context()).SelectTrackRowAt({300, 260}), -1);
}

TEST_F(ScrollHits, TrackSymbolsUnderThePointAndNearX) {
    // Symbols hang 5 pixels below the top of track 1's row.
    midi::CMidiTrack& track = Track(1);
    track.Settings().SetScrollRowMetrics({75, 40, 0, 0});
    // One symbol per measure, on the second beat, since Tick counts measures and beats from 0.
    // This makes a symbol's index equal to its measure, and the expected ranges below rely on
    // that.
    for (int measure = 0; measure < 5; ++measure) {
        auto symbol = nvtest::Symbol(measure, Tick(measure, 1, 0));
        symbol->SetTrackIndex(1);
        track.InsertSymbol(std::move(symbol));
    }
    // Five pixels into the symbol of measure 3, whose index is therefore 3.
    const int x = TickX(Tick(3, 1, 0)) + 5;
    int found = -1;
    int index = -1;
    EXPECT_NE(CScoreHitTests(Context()).HitTestTrackSymbol(x, 80, found, index), nullptr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index, 3);
    // A miss clears the track as well, which the last hit had set to 1.
    EXPECT_EQ(CScoreHitTests(Context()).HitTestTrackSymbol(x + 40, 80, found, index), nullptr) << "beside it";
    EXPECT_EQ(found, -1);
    EXPECT_EQ(CScoreHitTests(Context()).HitTestTrackSymbol(x, 190, found, index), nullptr) << "track 2's row";

    int first = -1;
    int last = -1;
    // Five symbols are below the limit of twelve, so the range is the whole list, 0 to 4, whatever
    // the x.
    EXPECT_TRUE(CScoreHitTests(Context()).GetTrackSymbolRange(x, 80, found, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, 4)) << "a few symbols are all searched";
    // y 140 lies between the rows, so there is no track to take a range from and the results go
    // back to -1.
    EXPECT_FALSE(CScoreHitTests(Context()).GetTrackSymbolRange(x, 140, found, first, last));
    EXPECT_EQ(found, -1);
    EXPECT_EQ(first, -1);

    // With twelve or more, those of the measures from two before x to one after,
    // in a window wide enough for all of them.
    MakeGrid(4, 4, 20);
    // The window reaches the start of measure 19, past the last symbol in measure 15, so the right
    // edge does not cut any of the expected ranges.
    m_views.width = TickX(Tick(19, 0, 0));
    // Eleven more symbols, for measures 5 to 15, bring the track to sixteen and over the limit.
    // Index and measure still agree.
    for (int measure = 5; measure < 16; ++measure) {
        auto symbol = nvtest::Symbol(measure, Tick(measure, 1, 0));
        symbol->SetTrackIndex(1);
        track.InsertSymbol(std::move(symbol));
    }
    // The x lies in measure 8, so the range runs from 8 - 2 = 6 to 8 + 1 = 9.
    EXPECT_TRUE(CScoreHitTests(Context()).GetTrackSymbolRange(TickX(Tick(8, 2, 0)), 80, found, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(6, 9));
    // In measure 0 the two measures before do not exist, so the range starts at 0 and ends with
    // measure 1.
    EXPECT_TRUE(CScoreHitTests(Context()).GetTrackSymbolRange(TickX(Tick(0, 2, 0)), 80, found, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, 1));
    const int lastMeasure = Grid().GetMeasureCount() - 1;
    // Measure 16 exists but holds no symbol, so the range ends at index 15 instead of running past
    // the list.
    EXPECT_TRUE(CScoreHitTests(Context()).GetTrackSymbolRange(TickX(Tick(15, 2, 0)), 80, found, first, last));
    EXPECT_EQ(last, 15) << "up to the last symbol of measure " << lastMeasure;
}

TEST_F(ScrollHits, VisibleSymbolsStopAtTheRightEdgeAndSelectionGoesByTrackOrder) {
    midi::CMidiTrack& track = Track(1);
    track.Settings().SetScrollRowMetrics({75, 40, 150, 40});
    // Eight symbols at the starts of measures 0 to 7. Symbol 1 goes to the staff row, and symbol 2
    // is raised by 200 pixels, which puts it above the window.
    for (int measure = 0; measure < 8; ++measure) {
        auto symbol = nvtest::Symbol(measure, Tick(measure, 0, 0));
        symbol->SetTrackIndex(1);
        if (measure == 1)
            symbol->SetPlacement(m_scene, kStaffRows);
        if (measure == 2)
            symbol->SetYOffset(-200.0);
        track.InsertSymbol(std::move(symbol));
    }
    // The right edge is 10 pixels past the start of measure 4, so symbol 4 is still visible and
    // symbol 5 is not.
    m_views.width = TickX(Tick(4, 0, 0)) + 10;
    // The stray 99 shows that the collector empties the list before filling it.
    std::vector<int> indices{99};
    CScoreHitTests(Context()).CollectVisibleTrackSymbols(indices, track, kNumberedRows);
    EXPECT_EQ(indices, (std::vector<int>{0, 3, 4})) << "not the staff's, not one above the window";
    CScoreHitTests(Context()).CollectVisibleTrackSymbols(indices, track, kStaffRows);
    EXPECT_EQ(indices, (std::vector<int>{1}));

    int found = 0;
    int index = 0;
    EXPECT_EQ(CScoreHitTests(Context()).FindSelectedTrackSymbol(found, index), nullptr);
    EXPECT_EQ(std::make_pair(found, index), std::make_pair(-1, -1));
    // Symbol 5 lies past the right edge set above and is found all the same: the search for the
    // selection does not depend on what is visible in the window.
    track.GetSymbols()[5]->SetSelected(Context().Scene(), true);
    auto other = nvtest::Symbol(40, 0);
    other->SetTrackIndex(2);
    Track(2).InsertSymbol(std::move(other));
    Track(2).GetSymbols()[0]->SetSelected(Context().Scene(), true);
    // Both tracks now hold a selected symbol. The order of the visible tracks decides between
    // them, so track 2 wins although its number is higher.
    CSongBuilder(m_song).SetVisibleTracks({2, 1});
    EXPECT_EQ(CScoreHitTests(Context()).FindSelectedTrackSymbol(found, index), Track(2).GetSymbols()[0].get());
    EXPECT_EQ(std::make_pair(found, index), std::make_pair(2, 0));
    // Track 2's symbol is still selected, but its track is no longer visible, so the search passes
    // on to track 1.
    CSongBuilder(m_song).SetVisibleTracks({1});
    EXPECT_EQ(CScoreHitTests(Context()).FindSelectedTrackSymbol(found, index), track.GetSymbols()[5].get());
    EXPECT_EQ(std::make_pair(found, index), std::make_pair(1, 5));
}

TEST_F(PainterTest, TheRulerBandHasTwoParts) {
    struct Case {
        int x;
        int y;
        bool withRow;
        int band;
    };
    // A row whose top is at 200.
    nvtest::CTestPageRow row({0, 200, 500, 260}, kNumberedRows, 1, 0);
    // Without a row the bands lie at the top of the view, and x must be greater than the given
    // 100: 101 counts, 100 does not. With a row they are the 30 pixels above its top, here 170 to
    // 199: the upper 12 give 2, the lower 18 give 1, and 200 is already the row itself. With the
    // row x 50 is accepted, so the 100 is no limit there.
    for (const Case& c : {Case{101, 10, false, 2}, Case{101, 17, false, 2}, Case{101, 20, false, 1},
                          Case{101, 31, false, 1}, Case{101, 40, false, 0}, Case{100, 10, false, 0},
                          Case{50, 169, true, 0}, Case{50, 170, true, 2}, Case{50, 181, true, 2},
                          Case{50, 182, true, 1}, Case{50, 199, true, 1}, Case{50, 200, true, 0}}) {
        EXPECT_EQ(CScoreHitTests(Context()).HitTestRulerBand(c.x, c.y, c.withRow ? &row : nullptr, 100), c.band)
            << c.x << "," << c.y << (c.withRow ? " with a row" : "");
    }
}

// The expected texts for one language: one for a range with no length, the other for a real range.
struct SelectionTextCase {
    std::int32_t language;
    const char* empty;
    const char* text;
};

class SelectionText : public PainterTest, public ::testing::WithParamInterface<SelectionTextCase> {
protected:
    void TearDown() override {
        // The language is set on the shared text table, which outlives the test, so it must be put
        // back or later tests would compare against the wrong texts.
        g_LangTexts().SetLanguage(m_language);
        PainterTest::TearDown();
    }
    // Read while the fixture is being constructed, before the test body changes the language.
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

TEST_P(SelectionText, TellsTheTrackAndTheMeasuresAndBeats) {
    const SelectionTextCase& c = GetParam();
    g_LangTexts().SetLanguage(c.language);
    nvtest::AddTrack(m_song);
    nvtest::AddTrack(m_song).Properties().SetName(QStringLiteral("Melody"));
    ScoreViewState& view = m_state.ViewState();
    view.selectionTrack = 1;
    // Start and end at the same tick make an empty range, so the text asks for a selection even
    // though a track is set.
    view.selectionStart = view.selectionEnd = Tick(0, 1, 0);
    EXPECT_EQ(CScoreHitTests(Context()).GetSelectionInfoText(), QString::fromUtf8(c.empty));
    // Ticks count from 0 and the text from 1: the start, Tick(0, 1, 0), reads as measure 1, beat
    // 2, and the end, Tick(2, 0, 0), as measure 3, beat 1.
    view.selectionEnd = Tick(2, 0, 0);
    EXPECT_EQ(CScoreHitTests(Context()).GetSelectionInfoText(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SelectionText,
    ::testing::Values(SelectionTextCase{CLangTexts::kEnglish, "No Range For Modify,Please Select It!",
                                        "Selected Track Is:Melody\r\n\r\nMeasure Start Is:1,Beat Start Is:2;    "
                                        "\r\n\r\nMeasure End Is:3,Beat End Is:1.\r\n"},
                      SelectionTextCase{CLangTexts::kSimplifiedChinese, "当前没有选择修改范围!",
                                        "当前选择的音轨是:Melody\r\n\r\n起始位置:第1小节,第2拍;    "
                                        "\r\n\r\n终止位置:第3小节,第1拍.\r\n"}));

// A row whose three parts belong to the test. A part left null counts as not shown, so a test
// hides a row by resetting its pointer; the callers get bare pointers that are valid only until
// then.
class CTestTrackRow final : public CPageTrackRow {
public:
    CPageRowAccess* ShownNumberedRow() override { return numbered.get(); }
    CPageRowAccess* ShownStaffRow() override { return staff.get(); }
    CSymbolBase* ShownNameLabel() override { return name.get(); }

    std::unique_ptr<nvtest::CTestPageRow> numbered;
    std::unique_ptr<nvtest::CTestPageRow> staff;
    std::unique_ptr<CTestSymbol> name;
};

// A system with fixed bounds that remembers the value last passed to SelectSystem, so a test can
// see that a press selected it. Rows are handed out by reference into the vector, so adding a row
// can invalidate references taken earlier.
class CTestSystem final : public CPageSystem {
public:
    platform::Rect SystemBounds() const override { return bounds; }
    void SelectSystem(int value) override { selected = value; }
    int TrackRowCount() const override { return static_cast<int>(rows.size()); }
    CPageTrackRow& TrackRowAt(int index) override { return rows.at(static_cast<std::size_t>(index)); }

    platform::Rect bounds;
    int selected = 0;
    std::vector<CTestTrackRow> rows;
};

// A page that owns its objects and hands them out as bare pointers. GetSymbols builds a new list
// on each call but keeps the order of the vector, so the index a test uses on symbols matches the
// order the hit tests see.
class CTestPage final : public CPageAccess {
public:
    int GetSystemCount() const override { return static_cast<int>(systems.size()); }
    CPageSystem& GetSystem(int index) override { return systems.at(static_cast<std::size_t>(index)); }
    std::vector<CSymbolBase*> GetSymbols() override {
        std::vector<CSymbolBase*> list;
        for (const auto& symbol : symbols)
            list.push_back(symbol.get());
        return list;
    }
    CSymbolBase* GetNumberLabel() override { return number.get(); }

    std::vector<CTestSystem> systems;
    std::vector<std::unique_ptr<CTestSymbol>> symbols;
    std::unique_ptr<CTestSymbol> number;
};

// A page object of the test, placed on the page.
std::unique_ptr<CTestSymbol> PagePlaced(int id, const platform::Rect& rect) {
    auto symbol = std::make_unique<CTestSymbol>(id);
    symbol->SetPageRole(kOnPage);
    symbol->SetPageRect(rect);
    return symbol;
}

// Two pages, the same on both: one system from y 100 to 300 with a track row of
// track 1 (its numbered row from 100 to 180, its staff row from 180 to 260,
// bars 0 and 1), and the title block, one page symbol, the page's number and
// the row's name label all over the point (150, 150).
class PageHits : public PainterTest {
protected:
    // The page layout gathers bare pointers to objects that the fixture owns, so the pages and the
    // title must exist before they are registered, and must stay where they are afterwards.
    void SetUp() override {
        PainterTest::SetUp();
        nvtest::AddTrack(m_song);
        nvtest::AddTrack(m_song);
        CSongBuilder(m_song).SetVisibleTracks({1});
        m_song.SetCurrentTrack(1);
        m_title = PagePlaced(1, kOver);
        m_layout.titleItems = {m_title.get()};
        // The final size is set before the loop takes the pages' addresses. Growing the vector
        // later would move the pages and leave m_layout.pages pointing at the old places.
        m_pages.resize(2);
        for (CTestPage& page : m_pages) {
            m_layout.pages.push_back(&page);
            // This one lies away from the tested point and comes first, so the symbol over the
            // point is at index 1, which is how the tests below reach it.
            page.symbols.push_back(PagePlaced(10, {0, 0, 20, 20}));
            page.symbols.push_back(PagePlaced(2, kOver));
            page.number = PagePlaced(3, kOver);
            CTestSystem& system = page.systems.emplace_back();
            system.bounds = {0, 100, 600, 300};
            CTestTrackRow& row = system.rows.emplace_back();
            row.numbered =
                std::make_unique<nvtest::CTestPageRow>(platform::Rect{0, 100, 600, 180}, kNumberedRows, 1, 0);
            row.staff = std::make_unique<nvtest::CTestPageRow>(platform::Rect{0, 180, 600, 260}, kStaffRows, 1, 0);
            row.name = PagePlaced(4, kOver);
        }
        m_layout.pageCount = 2;
        m_layout.measureCount = 8;
        // Setting the layout gives the hit tests their pages; one test below takes it away again
        // to get the answer without pages.
        m_views.pageLayout = &m_layout;
    }

    CTestPage& Page(int index) { return m_pages.at(static_cast<std::size_t>(index)); }
    CTestTrackRow& Row(int page) { return Page(page).systems[0].rows[0]; }
    // Adds a symbol to track 1 hung at the tick in the row kind; returns its index.
    int AddTrackSymbol(int id, int tick, int kind) {
        auto symbol = nvtest::Symbol(id, tick);
        symbol->SetTrackIndex(1);
        symbol->SetPlacement(m_scene, kind);
        // The address is kept because the move below empties the unique_ptr. It then serves to
        // find the index, whatever place the insertion chose. The index holds until another symbol
        // is inserted ahead of this one.
        const CSymbolBase* added = symbol.get();
        auto& symbols = m_song.GetTrack(1)->GetSymbols();
        CSongBuilder(m_song).Track(1)->InsertSymbol(std::move(symbol));
        return static_cast<int>(std::find_if(symbols.begin(), symbols.end(),
                                             [added](const auto& s) { return s.get() == added; }) -
                                symbols.begin());
    }
    // Null gives 0, so no test symbol may use 0 as its id. The cast is unchecked and relies on the
    // symbols of these tests being CTestSymbol objects.
    int Id(const CSymbolBase* symbol) { return symbol != nullptr ? static_cast<const CTestSymbol*>(symbol)->Id() : 0; }
    // Every page object of both pages with the id, and the title block's.
    std::vector<CTestSymbol*> Objects(int id) {
        std::vector<CTestSymbol*> found;
        if (m_title->Id() == id)
            found.push_back(m_title.get());
        // Takes in the objects of both pages but not the symbols of the tracks, so an id made by
        // AddTrackSymbol gives an empty list. Number and name label must not be null here.
        for (CTestPage& page : m_pages) {
            for (const auto& symbol : page.symbols)
                if (symbol->Id() == id)
                    found.push_back(symbol.get());
            for (CTestSymbol* s : {page.number.get(), page.systems[0].rows[0].name.get()})
                if (s->Id() == id)
                    found.push_back(s);
        }
        return found;
    }

    // A square of 20 pixels centred on (150, 150).
    static constexpr platform::Rect kOver{140, 140, 160, 160};
    std::vector<CTestPage> m_pages;
    std::unique_ptr<CTestSymbol> m_title;
    nvtest::CTestPageLayout m_layout;
};

TEST_F(PageHits, TheRowUnderThePointAndItsNote) {
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageRow(50, 120), Row(0).numbered.get());
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageRow(50, 200), Row(0).staff.get());
    // y 280 is inside the system, which ends at 300, but below the staff row's end at 260.
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageRow(50, 280), nullptr);
    Row(0).numbered.reset();
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageRow(50, 120), nullptr) << "a row not shown";

    Row(0).staff->noteEvent = 7;
    int track = 0;
    int event = 0;
    EXPECT_TRUE(CScoreHitTests(Context()).HitTestPageNote(50, 200, track, event));
    EXPECT_EQ(std::make_pair(track, event), std::make_pair(1, 7));
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestPageNote(50, 280, track, event));
    // There are two pages, so page 5 does not exist. The test then fails at a point that hit
    // before, and the event goes back to -1.
    m_layout.currentPage = 5;
    EXPECT_FALSE(CScoreHitTests(Context()).HitTestPageNote(50, 200, track, event)) << "no page";
    EXPECT_EQ(event, -1);
}

TEST_F(PageHits, ThePageObjectsAreTestedInTheirOrderBeforeTheRowsSymbols) {
    const int symbol = AddTrackSymbol(5, 0, kNumberedRows);
    // The offset cancels the position of tick 0, so the symbol starts at x 140 whatever the grid's
    // origin. With the 10 pixels upwards from the base line at 150 it starts at (140, 140) and
    // covers the point.
    m_song.GetTrack(1)->GetSymbols()[static_cast<std::size_t>(symbol)]->SetXOffset(
        140 - CGridQueries(Context()).TickToXExact(0, nullptr, kScrollViewOriginX));
    m_song.GetTrack(1)->GetSymbols()[static_cast<std::size_t>(symbol)]->SetYOffset(-10.0);
    // The title block, the page symbol, the number, the name label, then the
    // track's symbol in the numbered row (its base line at 150).
    for (int expected : {1, 2, 3, 4, 5}) {
        int track = 0;
        int index = 0;
        const CSymbolBase* hit = CScoreHitTests(Context()).HitTestPageSymbol(150, 150, track, index);
        ASSERT_EQ(Id(hit), expected);
        // Only a track's symbol comes with a track and an index; a hit on a page object leaves
        // both at -1.
        EXPECT_EQ(track, expected == 5 ? 1 : -1);
        EXPECT_EQ(index, expected == 5 ? symbol : -1);
        // The object just hit is moved off the point to uncover the next in order. In the last
        // round the list is empty, because id 5 belongs to the track.
        for (CTestSymbol* object : Objects(expected))
            object->SetPageRect({0, 0, 1, 1});
    }
    int track = 0;
    int index = 0;
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageSymbol(150, 210, track, index), nullptr)
        << "the staff row holds no such symbol";
}

TEST_F(PageHits, TheTitleBlockIsOnTheFirstPageOnly) {
    // The title still covers the point, but on the second page it is passed over and the page
    // symbol with id 2 comes first.
    m_layout.currentPage = 1;
    int track = 0;
    int index = 0;
    EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestPageSymbol(150, 150, track, index)), 2);
}

TEST_F(PageHits, StaffRowsTakeOnlyTheSymbolsOwnHitTest) {
    // A line 30 wide and 20 high from x 140 in each row: from (140, 140) to
    // (170, 160) in the numbered row (base line 150), from (140, 200) to
    // (170, 220) in the staff row (base line 230).
    for (CTestSymbol* object : {m_title.get(), Page(0).symbols[1].get(), Page(0).number.get(),
                                Row(0).name.get()})
        object->SetPageRect({0, 0, 1, 1});
    const int x0 = CGridQueries(Context()).TickToXExact(0, nullptr, kScrollViewOriginX);
    for (int kind : {kNumberedRows, kStaffRows}) {
        // The ids 6 and 7 tell which row's line was hit.
        auto line = std::make_unique<CTestSymbol>(kind == kNumberedRows ? 6 : 7, kSymbolLine);
        line->SetTrackIndex(1);
        line->SetPlacement(m_scene, kind);
        line->SetXOffset(140 - x0);
        line->SetYOffset(kind == kNumberedRows ? -10.0 : -30.0);
        line->SetExtent(30, 20);
        CSongBuilder(m_song).Track(1)->InsertSymbol(std::move(line));
    }
    int track = 0;
    int index = 0;
    // Both points lie inside the line's bounds, 8 pixels above the line.
    EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestPageSymbol(160, 145, track, index)), 6)
        << "numbered rows take the bounds too";
    EXPECT_EQ(CScoreHitTests(Context()).HitTestPageSymbol(160, 205, track, index), nullptr) << "staff rows do not";
    // (170, 220) is the far end of the staff line, 140 + 30 and 200 + 20.
    EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestPageSymbol(170, 220, track, index)), 7)
        << "but the line's end handle";
}

TEST_F(PageHits, APressFindsTheTitleItemElseTheSelectedObjectInOrder) {
    int track = 0;
    int index = 0;
    EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestSymbol(150, 150, track, index)), 1)
        << "the title item under the point";
    m_title->SetPageRect({0, 0, 1, 1});
    // The page symbol, the number and the name label still cover the point, but none is selected.
    // A press takes only the title item by position.
    EXPECT_EQ(CScoreHitTests(Context()).HitTestSymbol(150, 150, track, index), nullptr);
    EXPECT_EQ(Page(0).systems[0].selected, 1) << "the system under the point is selected";

    // The row holds bars 0 and 1, so the symbol in bar 1 belongs to it and the one in bar 3 does
    // not.
    const int inside = AddTrackSymbol(9, Tick(1, 2, 0), kStaffRows);
    const int outside = AddTrackSymbol(8, Tick(3, 0, 0), kNumberedRows);
    for (int i : {outside, inside})
        m_song.GetTrack(1)->GetSymbols()[static_cast<std::size_t>(i)]->SetSelected(Context().Scene(), true);
    // The point touches neither symbol and lies in the numbered row, while symbol 9 hangs in the
    // staff row. The row under the point only supplies the track and the bars to search for a
    // selected symbol.
    EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestSymbol(50, 120, track, index)), 9) << "within the row's bars only";
    EXPECT_EQ(std::make_pair(track, index), std::make_pair(1, inside));
    EXPECT_EQ(CScoreHitTests(Context()).HitTestSymbol(50, 280, track, index), nullptr) << "no row under the point";

    // Selected page objects come first, in order, wherever they are.
    for (int id : {4, 3, 2})
        for (CTestSymbol* object : Objects(id))
            object->SetSelected(Context().Scene(), true);
    // They were selected in the reverse order, so the answers follow the page's own order and not
    // that of selection. Each one found is deselected to let the next through, and symbol 9, still
    // selected, has to wait behind them.
    for (int expected : {2, 3, 4}) {
        EXPECT_EQ(Id(CScoreHitTests(Context()).HitTestSymbol(50, 120, track, index)), expected);
        EXPECT_EQ(std::make_pair(track, index), std::make_pair(-1, -1));
        for (CTestSymbol* object : Objects(expected))
            object->SetSelected(Context().Scene(), false);
    }
}

TEST_F(PageHits, TheSelectedSymbolOfThePageElseOfTheCurrentTrack) {
    int track = 0;
    int index = 0;
    EXPECT_EQ(CScoreHitTests(Context()).FindSelectedSymbol(track, index), nullptr);
    EXPECT_EQ(std::make_pair(track, index), std::make_pair(-1, -1));
    // Bar 6 is outside the row's bars 0 and 1. Unlike a press, this search has no point and takes
    // in the whole current track.
    const int later = AddTrackSymbol(8, Tick(6, 0, 0), kStaffRows);
    m_song.GetTrack(1)->GetSymbols()[static_cast<std::size_t>(later)]->SetSelected(Context().Scene(), true);
    EXPECT_EQ(Id(CScoreHitTests(Context()).FindSelectedSymbol(track, index)), 8) << "anywhere in the current track";
    EXPECT_EQ(std::make_pair(track, index), std::make_pair(1, later));
    // From here on each object is selected on top of the earlier ones, from the lowest rank to the
    // highest. Each new answer thus shows that the object goes before those still selected.
    Row(0).name->SetSelected(Context().Scene(), true);
    EXPECT_EQ(Id(CScoreHitTests(Context()).FindSelectedSymbol(track, index)), 4);
    Page(0).symbols[1]->SetSelected(Context().Scene(), true);
    EXPECT_EQ(Id(CScoreHitTests(Context()).FindSelectedSymbol(track, index)), 2);
    m_title->SetSelected(Context().Scene(), true);
    EXPECT_EQ(Id(CScoreHitTests(Context()).FindSelectedSymbol(track, index)), 1);
    EXPECT_EQ(std::make_pair(track, index), std::make_pair(-1, -1));

    // The title, the page symbol and the name label stay selected, but they can be reached only
    // through the layout, so the track's symbol is the answer again.
    m_views.pageLayout = nullptr;
    EXPECT_EQ(Id(CScoreHitTests(Context()).FindSelectedSymbol(track, index)), 8) << "without pages, the current track";
}

} // namespace
