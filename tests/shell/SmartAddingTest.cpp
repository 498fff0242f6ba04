#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/ScoreFont.h"
#include "model/UndoManager.h"
#include "render/NotationPainter.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"

#include "tests/shell/ListedNotesFixture.h"
#include "tests/support/TestScene.h"
#include "tests/support/SharedPainter.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Smart adding on the listed-notes fixture.
using SmartAdding = nvtest::ListedNotes;

TEST_F(SmartAdding, CtrlAppendsAPlainClickRestartsAnotherTrackResets) {
    EXPECT_EQ(global.SelectedNotes().SelectNote(1, 0, false), 1);
    EXPECT_EQ(global.SelectedNotes().SelectNote(1, 2, true), 2);
    EXPECT_EQ(global.SelectedNotes().SelectNote(1, 4, true), 3);
    EXPECT_EQ(global.SelectedNotes().SelectNote(1, 4, true), 4); // listed again, as clicked
    EXPECT_TRUE(Marked(1, 0) && Marked(1, 1) && Marked(1, 2));

    // a note of another track, Ctrl held: the only listed note
    EXPECT_EQ(global.SelectedNotes().SelectNote(2, 6, true), 1);
    EXPECT_EQ(global.SelectedNotes().SmartAddNoteList(), (std::vector<midi::NoteRef>{{2, 6}}));
    EXPECT_TRUE(Marked(2, 3));

    // a plain click unmarks the listed notes and starts afresh
    EXPECT_EQ(global.SelectedNotes().SelectNote(1, 2, false), 1);
    EXPECT_FALSE(Marked(2, 3));
    EXPECT_EQ(global.SelectedNotes().SmartAddNoteList(), (std::vector<midi::NoteRef>{{1, 2}}));

    EXPECT_EQ(global.SelectedNotes().SelectNote(-1, 0, true), 0);
    EXPECT_EQ(global.SelectedNotes().SmartAddNoteList().size(), 1U);
}

TEST_F(SmartAdding, ClearingUnmarksTheListOrElseTheCurrentTrack) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 2, true);
    Song().Selection().Select(*Song().GetTrack(1), *Note(1, 3), true);
    global.SelectedNotes().ClearSelectedNotes();
    EXPECT_TRUE(global.SelectedNotes().SmartAddNoteList().empty());
    EXPECT_FALSE(Marked(2, 0) || Marked(2, 1));
    EXPECT_TRUE(Marked(1, 3));  // the current track is left while notes were listed

    global.SelectedNotes().ClearSelectedNotes();
    EXPECT_FALSE(Marked(1, 3));
}

TEST_F(SmartAdding, TheNoteRectFollowsTheRowKind) {
    global.SelectedNotes().SelectNote(1, 2, false);
    global.SelectedNotes().SelectNote(1, 99, true); // no such event
    global.SelectedNotes().SelectNote(1, 1, true);  // a note-off
    struct Case {
        std::int32_t rowKind;
        int index;
        platform::Rect rect;
    };
    const Case cases[] = {
        {Global::kNumberedRow, 0, {100, 50, 110, 62}},
        {Global::kStaffRow, 0, {100, 201, 112, 211}},
        {0, 0, {}},
        {Global::kNumberedRow, 1, {}},
        {Global::kNumberedRow, 2, {}},
        {Global::kNumberedRow, 3, {}},
        {Global::kNumberedRow, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row kind " << c.rowKind << ", index " << c.index);
        global.Work().SetRowPart(c.rowKind);
        EXPECT_EQ(global.SelectedNotes().GetNoteRect(c.index, drawn), c.rect);
    }
}

TEST_F(SmartAdding, PlacesAGlyphByItsPlacementAndOffsets) {
    SymbolEntry entry;
    entry.code = 'W';
    entry.size = 20;
    entry.xOffset = 4;
    entry.yOffset = 7;
    const QFontMetrics metrics(CreatePointFont(200, entry.face, false, false));
    const int cx = metrics.horizontalAdvance(QStringLiteral("W"));
    const int cy = metrics.height();
    ASSERT_GT(cx, 0);
    const platform::Rect note{100, 50, 112, 62};
    struct Case {
        std::int32_t placement;
        int x;
        int y;
    };
    const Case cases[] = {
        {0, 100 + 4, 50 - 7 - cy - 3},  // above
        {1, 100 + 4, 62 - 7 + 3},       // below
        {2, 100 + 4 - cx - 3, 50 - 7 - 3},
        {3, 112 + 4 + 3, 50 - 7 - 3},   // right
        {4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        entry.placement = c.placement;
        EXPECT_EQ(PlaceAtNote(note, entry), (platform::Rect{c.x, c.y, c.x + cx, c.y + cy}));
    }
}

class SmartAddingEntries : public SmartAdding {
protected:
    // Labels placed on the page, where their bounds are kept as given.
    CSmartAdding::SymbolMaker Labels(int& made) {
        return [&made]() -> std::unique_ptr<CSymbolBase> {
            ++made;
            return std::make_unique<CLabelCtrl>(kOnPage, kNumberedRows);
        };
    }
    std::size_t SymbolCount(int track) { return Song().GetTrack(track)->GetSymbols().size(); }

    // The symbols are placed and measured without a song to hang them on.
    const nvtest::CTestScene scene{nullptr, &nvtest::SharedPainter()};
};

TEST_F(SmartAddingEntries, AGlyphGoesAboveEveryListedNoteOfTheNotesTrackInOneStep) {
    global.Work().SetRowPart(Global::kNumberedRow);
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 2, true);
    global.SelectedNotes().SelectNote(2, 4, true);
    const midi::CMidiTrack* before = Song().GetTrack(2);
    SymbolEntry entry;
    entry.type = kEntryGlyph;
    entry.code = 'W';
    int made = 0;
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, Labels(made)), 3);

    EXPECT_NE(Song().GetTrack(2), before);  // taken for editing: the undo step keeps the old one
    ASSERT_EQ(SymbolCount(2), 3U);
    EXPECT_EQ(SymbolCount(1), 0U);  // not the current track
    EXPECT_EQ(observer.edits, 1);
    EXPECT_EQ(document.Undo().GetCurrent(), 1);
    // each label's corner where the glyph goes above its note (a label sizes
    // itself by its text)
    std::vector<QPoint> corners;
    std::vector<QPoint> expected;
    for (int k = 0; k < 3; ++k) {
        const CSymbolBase& symbol = *Song().GetTrack(2)->GetSymbols()[static_cast<std::size_t>(k)];
        EXPECT_TRUE(Song().Selection().IsSelected(symbol));
        EXPECT_EQ(symbol.GetTrackIndex(), 2);
        corners.emplace_back(symbol.GetBounds(scene, nullptr).left, symbol.GetBounds(scene, nullptr).top);
        const platform::Rect placed = PlaceAtNote({100 * k, 50, 100 * k + 10, 62}, entry);
        expected.emplace_back(placed.left, placed.top);
    }
    const auto byX = [](QPoint a, QPoint b) { return a.x() < b.x(); };
    std::sort(corners.begin(), corners.end(), byX);
    EXPECT_EQ(corners, expected);
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(SymbolCount(2), 0U);
    // the list stays for the next entry
    EXPECT_EQ(global.SelectedNotes().SmartAddNoteList().size(), 3U);
}

TEST_F(SmartAddingEntries, ANoteNoLongerThereIsPassedOver) {
    global.SelectedNotes().SelectNote(1, 0, false);
    global.SelectedNotes().SelectNote(1, 99, true);
    global.SelectedNotes().SelectNote(1, 3, true); // a note-off
    global.SelectedNotes().SelectNote(1, 6, true);
    SymbolEntry entry;
    entry.type = kEntryText;
    int made = 0;
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, Labels(made)), 2);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(SymbolCount(1), 2U);
}

TEST_F(SmartAddingEntries, NothingIsAddedOrRecordedWithoutASymbol) {
    SymbolEntry entry;
    int made = 0;
    // no listed note
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, Labels(made)), 0);
    global.SelectedNotes().SelectNote(1, 0, false);
    // the maker gives nothing
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, [] { return std::unique_ptr<CSymbolBase>(); }), 0);
    // a bar line is no entry for the notes
    entry.type = kEntryBarLine;
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, Labels(made)), 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(observer.edits, 0);
    EXPECT_EQ(document.Undo().GetCurrent(), 0);
}

// Spanning symbols between two listed staff notes: note 0 of track 2 drawn at
// (0, 200, 12, 210) and note 1 moved to (100, 190, 112, 200), 10 pixels higher.
class SmartAddingSpans : public SmartAddingEntries {
protected:
    void SetUp() override {
        SmartAddingEntries::SetUp();
        drawn.Record(CDrawnNotes::Kind::kStaff, 2, 2, Song().GetTrack(2)->GetEvents()[2], {100, 190, 112, 200});
        global.Work().SetRowPart(Global::kStaffRow);
    }
    // Shapes placed on the page, where their bounds are kept as given.
    static CSmartAdding::SymbolMaker Shapes(std::int32_t code) {
        return [code]() -> std::unique_ptr<CSymbolBase> {
            auto shape = std::make_unique<CGraphCtrls>(kOnPage, kStaffRows);
            shape->SetCatalogueCode(code);
            return shape;
        };
    }
    static SymbolEntry Entry(std::int32_t code, std::int32_t placement = 0, std::int32_t dx = 0,
                             std::int32_t dy = 0) {
        SymbolEntry entry;
        entry.type = kEntryGraph;
        entry.code = code;
        entry.placement = placement;
        entry.xOffset = dx;
        entry.yOffset = dy;
        return entry;
    }
    const CGraphCtrls& Shape(int track, std::size_t index) {
        return dynamic_cast<const CGraphCtrls&>(*Song().GetTrack(track)->GetSymbols().at(index));
    }
    // Twice the painter's slur height for a span, as a slur entry takes it.
    static double SlurHeight(int span) { return std::trunc(2 * nvtest::SharedPainter().GetSlurHeight(span)); }
};

TEST_F(SmartAddingSpans, ASlurBetweenTwoStaffNotesBendsWithTheirSlope) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 2, true);
    const midi::CMidiTrack* before = Song().GetTrack(2);
    ASSERT_TRUE(global.SmartAdding().AddSpanningSymbol(scene, drawn, Entry(53), Shapes(53), 0, 1));

    // from the left note's corner to the right note's centre (106), above the
    // higher note: bottom 190 - 5, the height 0.6 x twice the slur height;
    // the 10-pixel slope deepens it by 6 and moves it down by 4
    const int top = static_cast<int>(185 - SlurHeight(106) * 0.6);
    EXPECT_EQ(Shape(2, 0).GetBounds(scene, nullptr), (platform::Rect{0, top + 4, 106, 195}));
    EXPECT_EQ(Shape(2, 0).GetRightEndOffset(), 10);
    EXPECT_TRUE(Song().Selection().IsSelected(Shape(2, 0)));
    EXPECT_EQ(Shape(2, 0).GetTrackIndex(), 2);
    EXPECT_NE(Song().GetTrack(2), before);
    EXPECT_TRUE(Song().GetTrack(1)->GetSymbols().empty());
    EXPECT_EQ(observer.edits, 1);
    EXPECT_EQ(document.Undo().GetCurrent(), 1);
}

TEST_F(SmartAddingSpans, TheShapeOfTheSpanFollowsTheEntryAndTheRows) {
    struct Case {
        const char* what;
        SymbolEntry entry;
        bool numbered;
        bool clickedRightToLeft;
        platform::Rect expected;  // top and bottom relative to the reference y
        std::int32_t slope;
    };
    // Above: up from 190 - 5; below: down from |13 - dy| + 200; in numbered
    // rows the right note's centre is 105 and the notes stand at 50.
    const int slur = static_cast<int>(SlurHeight(105));
    const Case cases[] = {
        {"a box is 10 high, deepened like no slur", Entry(54), false, false, {0, 185 - 6, 106, 185}, 0},
        {"clicked right to left: the same span", Entry(54), false, true, {0, 185 - 6, 106, 185}, 0},
        {"below with a y offset", Entry(54, 1, 0, 3), false, false, {0, 210, 106, 216}, 0},
        {"numbered rows: flat, full height", Entry(53), true, false, {0, 45 - slur, 105, 45}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global.SelectedNotes().ClearSelectedNotes();
        global.Work().SetRowPart(c.numbered ? Global::kNumberedRow : Global::kStaffRow);
        global.SelectedNotes().SelectNote(2, c.clickedRightToLeft ? 2 : 0, false);
        global.SelectedNotes().SelectNote(2, c.clickedRightToLeft ? 0 : 2, true);
        ASSERT_TRUE(global.SmartAdding().AddSpanningSymbol(scene, drawn, c.entry, Shapes(c.entry.code), 0, 1));
        ASSERT_EQ(SymbolCount(2), 1U);
        EXPECT_EQ(Shape(2, 0).GetBounds(scene, nullptr), c.expected);
        EXPECT_EQ(Shape(2, 0).GetRightEndOffset(), c.slope);
        document.Undo().Undo(Song(), 1);
    }
}

TEST_F(SmartAddingSpans, ARightEndLeftOfTheStartTurnsTheSpanAndItsSlope) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 2, true);
    // moved 200 pixels right, the left end lies past the right note's centre
    ASSERT_TRUE(global.SmartAdding().AddSpanningSymbol(scene, drawn, Entry(54, 0, 200), Shapes(53), 0, 1));
    const platform::Rect bounds = Shape(2, 0).GetBounds(scene, nullptr);
    EXPECT_EQ(bounds.left, 106);
    EXPECT_EQ(bounds.right, 200);
    EXPECT_EQ(Shape(2, 0).GetRightEndOffset(), -10);
}

TEST_F(SmartAddingSpans, AGraphEntryAtTheListedNotesSpansTheFirstAndTheLast) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 4, true);
    global.SelectedNotes().SelectNote(2, 2, true);
    EXPECT_EQ(global.SmartAdding().AddAtSelectedNotes(scene, drawn, Entry(54), Shapes(54)), 1);
    ASSERT_EQ(SymbolCount(2), 1U);
    // from note 0 to note 1, the last listed
    EXPECT_EQ(Shape(2, 0).GetBounds(scene, nullptr).right, 106);
}

TEST_F(SmartAddingSpans, NothingIsAddedForIndicesOutsideTheListOrAGoneNote) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 99, true);
    EXPECT_FALSE(global.SmartAdding().AddSpanningSymbol(scene, drawn, Entry(53), Shapes(53), 0, 2));
    EXPECT_FALSE(global.SmartAdding().AddSpanningSymbol(scene, drawn, Entry(53), Shapes(53), -1, 0));
    EXPECT_FALSE(global.SmartAdding().AddSpanningSymbol(scene, drawn, Entry(53), Shapes(53), 0, 1));
    {
        CSongEdit edit = document.Edit();
        EXPECT_FALSE(global.SmartAdding().AddSpanningSymbolQuietly(scene, drawn, edit, Entry(53), Shapes(53), 0, 1));
        edit.Commit();
    }
    EXPECT_FALSE(global.SmartAdding().AddSpanningSymbol(
        scene, drawn, Entry(53), [] { return std::unique_ptr<CSymbolBase>(); }, 0, 0));
    EXPECT_EQ(SymbolCount(2), 0U);
    EXPECT_EQ(observer.edits, 0);
    EXPECT_EQ(document.Undo().GetCurrent(), 0);
}

// An importer adds its spans inside its own edit: no step of their own, the
// symbols unselected, the one step and refresh the import's.
TEST_F(SmartAddingSpans, TheQuietPathAddsInsideTheCallersEditUnselected) {
    global.SelectedNotes().SelectNote(2, 0, false);
    global.SelectedNotes().SelectNote(2, 2, true);
    CSongEdit edit = document.Edit();
    ASSERT_TRUE(global.SmartAdding().AddSpanningSymbolQuietly(scene, drawn, edit, Entry(53), Shapes(53), 0, 1));
    ASSERT_EQ(SymbolCount(2), 1U);
    EXPECT_FALSE(Song().Selection().IsSelected(Shape(2, 0)));
    EXPECT_EQ(Shape(2, 0).GetRightEndOffset(), 10);
    EXPECT_EQ(document.Undo().GetCurrent(), 0);
    EXPECT_EQ(observer.edits, 0);
    edit.Commit();
    EXPECT_EQ(document.Undo().GetCurrent(), 1);
    EXPECT_EQ(observer.edits, 1);
}

struct SlopeCase {
    const char* what;
    std::int32_t style;
    int slope;
    platform::Rect rect;
    std::int32_t storedSlope;
};

TEST(SlurSlope, TheSlurFollowsTheSlopeOfItsNotes) {
    const platform::Rect start{0, 100, 80, 120};
    const SlopeCase cases[] = {
        // depth trunc(10 x 0.65) = 6, moved down 6 - 2
        {"style 53, 10 pixels", 53, 10, {0, 104, 80, 130}, 10},
        {"style 53, falling", 53, -10, {0, 104, 80, 130}, -10},
        {"style 53, 3 pixels", 53, 3, {0, 102, 80, 124}, 3},     // depth 2, moved 2
        {"style 53, 12 pixels", 53, 12, {0, 107, 80, 134}, 12},  // depth 7, moved 7
        {"style 53, 16 pixels", 53, 16, {0, 108, 80, 136}, 16},  // depth 8, moved 8
        {"style 53, 18 pixels", 53, 18, {0, 109, 80, 138}, 18},  // depth 9, moved 9
        {"style 53, 24 pixels", 53, 24, {0, 114, 80, 145}, 24},  // depth 11, moved 14
        {"style 53, 40 pixels", 53, 40, {0, 122, 80, 158}, 40},  // depth 16, moved 22
        {"style 53, 60 pixels", 53, 60, {0, 133, 80, 177}, 60},  // depth 24, moved 33
        {"style 53, 1 pixel", 53, 1, {0, 115, 80, 135}, 1},      // depth 0, moved 15
        {"style 59, 10 pixels", 59, 10, {0, 95, 80, 121}, 10},   // depth 6, moved up 5
        {"numbered rows: no slope", 53, 0, start, 77},
        {"another shape forgets its slope", 54, 10, start, 0},
    };
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphCtrls slur;
        slur.SetCatalogueCode(c.style);
        slur.SetRightEndOffset(77);
        platform::Rect rect = start;
        FitSlurToSlope(slur, rect, c.slope);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(slur.GetRightEndOffset(), c.storedSlope);
    }
    CLabelCtrl label;
    platform::Rect rect = start;
    FitSlurToSlope(label, rect, 10);
    EXPECT_EQ(rect, start);
}

} // namespace
