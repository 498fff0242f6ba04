// The mouse editors of score symbols on a song the main frame opened: the
// gestures of the scroll view's and the page view's editors, what they select,
// move, resize and add, and what they leave in the undo history.
#include "tests/app/ScrollRowsFixture.h"
#include "model/SongBuilder.h"
#include "tests/editing/RecordingEditorWindow.h"
#include "tests/support/SongEdits.h"
#include "tests/support/TrackNotes.h"
#include "tests/views/TwoTrackNotes.h"

#include "editing/PageSymbolEditor.h"
#include "editing/ScrollSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "model/UndoManager.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackEngine.h"
#include "playback/SongSnapshot.h"
#include "shell/SongDocument.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/RgnSelCtrl.h"
#include "symbols/SymbolCtrls.h"
#include "tests/support/SharedPainter.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace {

using nvtest::kNotes;
using nvtest::kQuarter;

// A move passes kLeft to say that the button is held; presses and releases in these tests pass
// only the modifier keys.
constexpr int kLeft = CSymbolEditor::kLeftButton;
constexpr int kCtrl = CSymbolEditor::kControlKey;
// Shapes of the tests: 60 by 30 pixels, so that their handles lie apart.
constexpr int kShapeWidth = 60;
constexpr int kShapeHeight = 30;

using nvtest::CRecordingWindow;

// How a shape's property dialog answers, and how often it opened. The dialog
// gives the shape it edits the colour, then answers.
struct DialogScript {
    // 1 confirms the dialog and 0 cancels it.
    int answer = 1;
    // Shared by the shape and its clones, so it also counts a dialog that ran on a copy of the
    // shape.
    int opened = 0;
    // Must differ from 0, the colour of a new shape, or an edit that went through could not be
    // told from one that was dropped.
    std::uint32_t colour = 0x0000FF;
};

// A shape whose property dialog is the script (the shapes' own dialogs come
// with the symbol dialogs).
class CScriptedShape final : public CGraphCtrls {
public:
    explicit CScriptedShape(std::shared_ptr<DialogScript> script) : m_script(std::move(script)) {}
    // The copy shares the script pointer, not the script's content. An editor that runs the dialog
    // on a clone therefore still counts in the script the test holds, and a test can change the
    // answer after the shape was added.
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CScriptedShape>(*this); }
    // The colour is set even when the answer is 0. A cancelled dialog that had worked on the
    // song's own shape would leave the new colour behind, and the tests look for exactly that.
    int EditProperties(const CSymbolScene&, QObject*, int) override {
        ++m_script->opened;
        SetColor(m_script->colour);
        return m_script->answer;
    }

private:
    std::shared_ptr<DialogScript> m_script;
};

// The middle in whole pixels: a shape from 400 to 460 gives 430. For the 60 by 30 shapes it lies
// (30, 15) from the top-left corner, well away from the corners a press could take as handles.
QPoint Centre(const platform::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Reduces a cursor to its shape, so that expectations can name a Qt::CursorShape. No cursor stays
// nullopt and is not turned into an arrow, because the editors tell the two apart.
std::optional<Qt::CursorShape> ShapeOf(const std::optional<QCursor>& cursor) {
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

// Drives a scroll editor and a page editor on one open song with two note tracks, which the tests
// address as 1 and 2. Both editors talk to a recording window instead of a real view, so
// scrolling, bands, cursors and redraws can be set or read as plain values.
class SymbolEditing : public nvtest::CScrollRowsTest {
protected:
    // The song is opened first, because the rows laid out are those of its tracks. The window gets
    // its context before the editors get the window, so neither editor holds a window without one.
    void SetUp() override {
        OpenMidiFile({kNotes, kNotes});
        LayOutScrollRows();
        window.context = &Context();
        scroll.SetWindow(&window);
        page.SetWindow(&window);
    }
    // Both settings live in the global instance and outlast the fixture. A bar-line tool left
    // armed, as one test here does, would make an editor of a later test start adding when it is
    // given no symbol.
    void TearDown() override {
        Global::Instance().SymbolTools().SetBarLineToolArmed(0);
        Global::Instance().Pages().SetFreePagePlacement(0);
        nvtest::CScrollRowsTest::TearDown();
    }

    // The scroll view lays its track rows out one under the other, where the
    // row hit tests find them.
    void LayOutScrollRows() {
        // The first row starts below the ruler band and the gap above the first track. TrackTop
        // reads the positions this call leaves in the tracks, so it must run before any test asks
        // for a row.
        LayoutScrollTrackRows(Context().Painter(), Song(), Context().State().GetNotationLayout(),
                              nvtest::SharedPainter().FirstTrackTopGap() + CScrollViewCtrl::kRulerBand);
    }

    CUndoManager& Undo() { return Global::Instance().Song().Document()->Undo(); }
    // The index of the step that holds the present state, so GetSnapshot(Steps()) matches the song
    // as it is now. Opening the song and adding shapes also count, which is why tests compare with
    // a value taken just before the gesture.
    int Steps() { return Undo().GetCurrent(); }
    // The top of the track's row in the scroll view.
    int TrackTop(int track) {
        const midi::CMidiTrack& row = *Song().GetTrack(track);
        // The baseline less the height above it: a baseline at 140 with 30 above it gives 110.
        return row.GetNotation().numberedBaseline - row.GetNotation().numberedAbove;
    }

    // Adds the shape to the track as an edit does, its top-left at the point of
    // the scroll view (in the row), and returns it as the song holds it.
    CSymbolBase& Add(std::unique_ptr<CSymbolBase> shape, int track, QPoint at, const CSymbolRow* row = nullptr) {
        shape->SetTrackIndex(track);
        shape->SetBounds(Context().Scene(), at.x(), at.y(), at.x() + kShapeWidth, at.y() + kShapeHeight, row);
        // Taken before the lambda moves the shape into the track, since the unique_ptr is empty
        // afterwards. The reference names the object held after this edit; a later edit that
        // copies the track leaves it pointing at the older one, so tests read through SymbolOf
        // after a drag.
        CSymbolBase* added = shape.get();
        nvtest::EditTrack(track, [&](midi::CMidiTrack& edited) { edited.InsertSymbol(std::move(shape)); });
        return *added;
    }
    // The default argument is evaluated at each call, so shapes added without a script never share
    // a dialog counter.
    CSymbolBase& AddShape(int track, int x, std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>()) {
        CSymbolBase& shape = Add(std::make_unique<CScriptedShape>(std::move(script)), track, {x, TrackTop(track) + 5});
        // The shape starts 5 pixels below TrackTop and is 30 high, and its lower handles are given
        // 3 more, so the row has to reach beyond 5 + 30 + 3 = 38 pixels. In a lower row a press on
        // a handle could miss the row, and a gesture test would fail for a reason of layout.
        const platform::Rect row = Song().GetTrack(track)->Settings().GetRowRect({0, 0, 1400, 500}, kNumberedRows);
        const platform::Rect bounds = shape.GetBounds(Context().Scene(), nullptr);
        EXPECT_TRUE(row.top < bounds.top && bounds.bottom + 3 < row.bottom)
            << "the shape and its handles lie in the row";
        return shape;
    }
    // Looks the symbol up anew at each call, because a committed edit can put a copy of the track
    // into the song. A wrong index throws from at() and fails the test.
    CSymbolBase& SymbolOf(int track, int index) { return *Song().GetTrack(track)->GetSymbols().at(index); }
    int SymbolCount(int track) { return static_cast<int>(Song().GetTrack(track)->GetSymbols().size()); }
    // The symbol in the undo step n steps back.
    const CSymbolBase& SnapshotSymbol(int back, int track, int index) {
        // A count of 0 reads the current step and 1 the one before it: with Steps() at 5, these
        // are snapshots 5 and 4.
        return *Undo().GetSnapshot(Steps() - back).GetTrack(track)->GetSymbols().at(index);
    }

    // One press, a single move and a release at the point of that move. Tests that check or change
    // something in the middle of a gesture send the three events themselves.
    static void Drag(CSymbolEditor& editor, QPoint from, QPoint to, int flags = 0) {
        editor.OnLButtonDown(flags, from);
        editor.OnMouseMove(flags | kLeft, to);
        editor.OnLButtonUp(flags, to);
    }

    // Declared before the editors that hold its address: members are destroyed in reverse order,
    // so the window outlives both.
    CRecordingWindow window;
    // Both editors work on the same global instance, so an edit through one is seen by the other;
    // mode, armed state and the symbol to add are read from each editor separately.
    CScrollSymbolEditor scroll{Global::Instance(), nvtest::SharedPainter()};
    CPageSymbolEditor page{Global::Instance(), nvtest::SharedPainter()};
};

// A press and the first move after it, on a shape of the scroll view.
TEST_F(SymbolEditing, APressChoosesTheGestureAndTheFirstMoveActs) {
    enum Where { kBody, kBottomRightHandle, kEmptyPaper };
    struct Case {
        const char* what;
        bool selectedBefore;
        Where where;
        int flags;
        int modeAfterPress;
        int subModeAfterPress;
        bool selectedAfterPress;
        // What the first move by (24, 6) does to the shape's bounds.
        platform::Rect change;
    };
    // The change is given for each edge. A move by (24, 6) shifts all four edges, a resize at the
    // bottom right shifts only the right and bottom ones, and the empty braces stand for four
    // zeros: the shape stays where it was.
    const Case cases[] = {
        {"a press on the body moves at once", false, kBody, 0, CSymbolEditor::kModeMove, 0, true, {24, 6, 24, 6}},
        {"a Ctrl-press on a selected shape deselects it and never drags", true, kBody, kCtrl,
         CSymbolEditor::kModeIdle, 0, false, {}},
        {"a Ctrl-press on an unselected shape selects it and never drags", false, kBody, kCtrl,
         CSymbolEditor::kModeIdle, 0, true, {}},
        {"a press on a handle of an unselected shape resizes at once", false, kBottomRightHandle, 0,
         CSymbolEditor::kModeResize, kHitBottomRight, true, {0, 0, 24, 6}},
        {"a press on empty paper starts a band and deselects", true, kEmptyPaper, 0, CSymbolEditor::kModeBand, 0,
         false, {}},
        {"a Ctrl-press on empty paper keeps the selection", true, kEmptyPaper, kCtrl, CSymbolEditor::kModeBand, 0,
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSymbolBase& shape = AddShape(1, 400);
        shape.SetSelected(Context().Scene(), c.selectedBefore);
        const platform::Rect before = shape.GetBounds(Context().Scene(), nullptr);
        // The handle point (right, bottom) lies just outside the body, as the right and bottom
        // edges are not part of it. The empty-paper point is 200 pixels from the left edge, 140
        // beyond the right edge of a 60-pixel shape.
        const QPoint press = c.where == kBody                ? Centre(before)
                             : c.where == kBottomRightHandle ? QPoint(before.right, before.bottom)
                                                             : QPoint(before.left + 200, before.top);
        scroll.OnLButtonDown(c.flags, press);
        EXPECT_EQ(scroll.GetMode(), c.modeAfterPress);
        EXPECT_EQ(scroll.GetSubMode(), c.subModeAfterPress);
        EXPECT_EQ(shape.IsSelected(Context().Scene()), c.selectedAfterPress);
        if (c.modeAfterPress == CSymbolEditor::kModeMove) {
            // The grab offset is what keeps the shape from jumping to the pointer: pressed at its
            // centre, it is (30, 15), and later moves place the top-left corner that far from the
            // pointer.
            EXPECT_EQ(scroll.GetGrabOffset(), press - QPoint(before.left, before.top));
        }

        const QPoint to = press + QPoint(24, 6);
        scroll.OnMouseMove(c.flags | kLeft, to);
        // The song's symbol, which a drag may have moved into a copy of the track.
        const platform::Rect after = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
        EXPECT_EQ(after.left - before.left, c.change.left);
        EXPECT_EQ(after.top - before.top, c.change.top);
        EXPECT_EQ(after.right - before.right, c.change.right);
        EXPECT_EQ(after.bottom - before.bottom, c.change.bottom);
        if (c.where == kEmptyPaper) {
            EXPECT_EQ(scroll.GetBand(), (platform::Rect{press.x(), press.y(), to.x(), to.y()}));
            ASSERT_TRUE(window.band.has_value()) << "the band is shown while the button is held";
            // The editor's band keeps the two corner points, while a QRect built from two points
            // includes the second one. Taking (1, 1) off makes the rectangle shown 24 by 6 pixels,
            // the same extent as the band.
            EXPECT_EQ(*window.band, QRect(press, to - QPoint(1, 1)));
        }
        scroll.OnLButtonUp(c.flags, to);
        EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeIdle);
        EXPECT_FALSE(window.band.has_value());
        // The next case adds its own shape and reads it as symbol 0, so this one has to go.
        CSongBuilder(Song()).Track(1)->Symbols().Delete(0);
    }
}

TEST_F(SymbolEditing, AfterAMoveUndoRestoresTheOldPlaceAndTheSnapshotNeverChanged) {
    AddShape(1, 400);
    const platform::Rect before = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    const int steps = Steps();
    // Adding the shape was an edit too; clearing the flag here makes the later check speak of the
    // drag alone.
    Global::Instance().Song().SetModified(0);

    scroll.OnLButtonDown(0, Centre(before));
    scroll.OnMouseMove(kLeft, Centre(before) + QPoint(30, 4));
    // Step 0 back is the current step, the one the song shared before the drag. If the move wrote
    // into that shared track, undo would have no old place to return to.
    EXPECT_EQ(SnapshotSymbol(0, 1, 0).GetBounds(Context().Scene(), nullptr), before)
        << "the drag changed a copy of the track";
    // Moves count from the press and do not add up: after (30, 4) and then (50, 8) the shape
    // stands 50 and 8 pixels from its old place, not 80 and 12.
    scroll.OnMouseMove(kLeft, Centre(before) + QPoint(50, 8));
    scroll.OnLButtonUp(0, Centre(before) + QPoint(50, 8));

    EXPECT_EQ(Steps(), steps + 1) << "one step for the track with the moved shape";
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    const platform::Rect moved = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(moved.left - before.left, 50);
    EXPECT_EQ(moved.top - before.top, 8);
    EXPECT_EQ(SnapshotSymbol(1, 1, 0).GetBounds(Context().Scene(), nullptr), before)
        << "the step before keeps the old place";
    // The drag leaves no batch open behind it once the button is up.
    EXPECT_EQ(Global::Instance().Work().GetBatchMode(), Global::kBatchIdle);

    Undo().Undo(Song(), 1);
    // Read through SymbolOf, as undo puts the older track back into the song.
    EXPECT_EQ(SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr), before);
}

// A drag open while a recording takes notes into the same track: the move and
// both parts of the recording are kept, each in a step of its own.
TEST_F(SymbolEditing, ADragWhileRecordingKeepsTheMoveAndEveryNote) {
    AddShape(1, 400);
    const platform::Rect before = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    // The recording has to go into the track of the dragged shape; in another track the two edits
    // would not meet.
    Song().SetCurrentTrack(1);
    const std::string notes = nvtest::DescribeNotes(*Song().GetTrack(1));
    // One note in the form DescribeNotes writes: tick, key and length, with a space after it. The
    // recorded notes lie at quarters 12 and 13, behind the notes of the file, so appending the
    // text gives the expected list.
    const std::string first = std::to_string(12 * kQuarter) + ":67:" + std::to_string(kQuarter) + " ";
    const std::string second = std::to_string(13 * kQuarter) + ":69:" + std::to_string(kQuarter) + " ";
    const int steps = Steps();
    midi::CMidiRecorder& recorder = Frame().Engine().Recorder();
    // Plays one note of a quarter's length and asks at once for it to be applied, so each call
    // tries to bring a finished note into the song. Whether it gets there depends on an open drag.
    const auto play = [&recorder](int key, int tick) {
        recorder.NoteOn(key, tick, 100);
        recorder.NoteOff(key, tick + kQuarter);
        recorder.ApplyRecorded();
    };
    ASSERT_EQ(recorder.Start(), midi::PlaybackFault::kNone);
    play(67, 12 * kQuarter);

    scroll.OnLButtonDown(0, Centre(before));
    // The first move, not the press, is what changes the track. The note played before it must
    // already have its own step by then, or undoing the move would take the note away as well.
    scroll.OnMouseMove(kLeft, Centre(before) + QPoint(30, 4));
    EXPECT_EQ(Steps(), steps + 1) << "the recording so far is recorded before the drag changes the track";
    play(69, 13 * kQuarter);
    EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(1)), notes + first) << "what is played waits for the drag";
    scroll.OnLButtonUp(0, Centre(before) + QPoint(30, 4));
    ASSERT_EQ(recorder.Stop(), midi::PlaybackFault::kNone);

    // From the newest step back: the notes and how far the shape moved.
    const struct {
        std::string notes;
        int moved;
    } history[] = {{notes + first + second, 30}, {notes + first, 30}, {notes + first, 0}, {notes, 0}};
    // The three steps are the first note, the move and the second note, in this order.
    ASSERT_EQ(Steps(), steps + 3);
    for (std::size_t i = 0; i < std::size(history); ++i) {
        // The first entry is the state right after the recording, so only the later ones take a
        // step back before they are compared.
        if (i > 0)
            ASSERT_TRUE(Global::Instance().Song().Document()->StepThroughHistory(false));
        EXPECT_EQ(nvtest::DescribeNotes(*Song().GetTrack(1)), history[i].notes) << i;
        EXPECT_EQ(SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr).left - before.left, history[i].moved) << i;
    }
}

TEST_F(SymbolEditing, AResizeIsOneUndoStepAndMarksTheSongModified) {
    AddShape(1, 400);
    const platform::Rect before = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    const int steps = Steps();
    Global::Instance().Song().SetModified(0);

    // The point (right, bottom) takes the bottom-right handle although the shape is not selected,
    // so the right and bottom edges follow the pointer and the top-left corner stays.
    Drag(scroll, {before.right, before.bottom}, {before.right + 20, before.bottom + 10});

    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    const platform::Rect resized = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(resized.right - before.right, 20);
    EXPECT_EQ(resized.bottom - before.bottom, 10);
    EXPECT_EQ(SnapshotSymbol(1, 1, 0).GetBounds(Context().Scene(), nullptr), before);
}

TEST_F(SymbolEditing, AResizeStopsAtTheMinimumSize) {
    CSymbolBase& shape = AddShape(1, 400);
    // The first two values are the smallest width and height, 20 by 12, well below the shape's 60
    // by 30 so that the drag has room to shrink it first.
    shape.SizeLimits().SetSizeLimits(20, 12, -1, -1);
    const platform::Rect before = shape.GetBounds(Context().Scene(), nullptr);

    // Taken literally, the pointer would give a width and a height of -50. The size stops at 20 by
    // 12 instead, and the left and top edges do not give way to the pointer.
    Drag(scroll, {before.right, before.bottom}, {before.left - 50, before.top - 50});

    const platform::Rect resized = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(resized.left, before.left);
    EXPECT_EQ(resized.top, before.top);
    EXPECT_EQ(resized.right - resized.left, 20);
    EXPECT_EQ(resized.bottom - resized.top, 12);
}

TEST_F(SymbolEditing, AClickOnEmptyPaperSelectsWhatTheBandInflatedByOnePixelMeets) {
    CSymbolBase& first = AddShape(1, 400);
    CSymbolBase& second = AddShape(2, 700);
    // Selected beforehand, so that the band has something to take out of the selection.
    second.SetSelected(Context().Scene(), true);
    const platform::Rect bounds = first.GetBounds(Context().Scene(), nullptr);

    // Just right of the shape (its right edge lies outside it), between its
    // handles: no shape is under the point, and the band starts there.
    const QPoint at(bounds.right, bounds.top + 7);
    scroll.OnLButtonDown(0, at);
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeBand);
    scroll.OnLButtonUp(0, at);

    EXPECT_TRUE(first.IsSelected(Context().Scene())) << "the band, inflated, meets the shape";
    EXPECT_FALSE(second.IsSelected(Context().Scene())) << "the band replaces the selection";

    // With the shape from 400 to 460, its last column is 459. A click at 460 makes a band that
    // reaches from 459 to 461 and meets it; a click at 461 starts at 460 and misses. The first
    // shape is still selected from the click before, so this also shows that an empty band clears
    // the selection.
    scroll.OnLButtonDown(0, at + QPoint(1, 0));
    scroll.OnLButtonUp(0, at + QPoint(1, 0));
    EXPECT_FALSE(first.IsSelected(Context().Scene())) << "a pixel further the band misses it";
}

TEST_F(SymbolEditing, ABandSelectsEveryShapeItMeetsInEveryTrack) {
    AddShape(1, 400);
    AddShape(2, 420);
    AddShape(2, 900);
    // The band runs from 380 to 450 and covers only part of the shapes at 400 and 420. It ends 10
    // pixels into the second row, 5 below the top of the shape there, so touching a shape is
    // enough; the shape at 900 stays out.
    const QPoint from(380, TrackTop(1));
    const QPoint to(450, TrackTop(2) + 10);

    Drag(scroll, from, to);

    EXPECT_TRUE(SymbolOf(1, 0).IsSelected(Context().Scene()));
    EXPECT_TRUE(SymbolOf(2, 0).IsSelected(Context().Scene()));
    EXPECT_FALSE(SymbolOf(2, 1).IsSelected(Context().Scene()));
}

TEST_F(SymbolEditing, WithTwoShapesSelectedADragMovesOnlyTheFirst) {
    AddShape(1, 400);
    AddShape(1, 600);
    const platform::Rect first = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    const platform::Rect second = SymbolOf(1, 1).GetBounds(Context().Scene(), nullptr);

    // The press selects the second shape alone; the first joins it before the drag.
    scroll.OnLButtonDown(0, Centre(second));
    // Comes after the press, because a plain press on an unselected shape would reduce the
    // selection to that shape again.
    scroll.SelectAll();
    scroll.OnMouseMove(kLeft, Centre(second) + QPoint(16, 0));
    scroll.OnLButtonUp(0, Centre(second) + QPoint(16, 0));

    // The pointer held the second shape, yet the first of the selection in the track's order is
    // the one that moves. Only the fact that it moved is checked, not how far.
    EXPECT_NE(SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr), first);
    EXPECT_EQ(SymbolOf(1, 1).GetBounds(Context().Scene(), nullptr), second);
}

TEST_F(SymbolEditing, AMoveCommitsAStepForEachTrackHoldingASelectedShape) {
    AddShape(1, 400);
    AddShape(2, 800);
    const platform::Rect first = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    const int steps = Steps();

    scroll.OnLButtonDown(0, Centre(first));
    // Marked after the press, which leaves only the pressed shape selected. Now both tracks hold a
    // selected shape when the drag is committed, and each gets a step.
    SymbolOf(2, 0).SetSelected(Context().Scene(), true);
    scroll.OnMouseMove(kLeft, Centre(first) + QPoint(16, 0));
    scroll.OnLButtonUp(0, Centre(first) + QPoint(16, 0));

    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(SymbolEditing, SettingTheSymbolToAddArmsAdding) {
    struct Case {
        const char* what;
        bool symbol;
        bool barLineTool;
        int mode;
        bool armed;
        std::optional<Qt::CursorShape> cursor;
    };
    // The last case has to stay last: it leaves the editor armed with no symbol to place, and the
    // press after the loop relies on that state.
    const Case cases[] = {
        {"a symbol", true, false, CSymbolEditor::kModeAdd, true, Qt::CrossCursor},
        {"no symbol", false, false, CSymbolEditor::kModeIdle, false, std::nullopt},
        {"no symbol with the bar-line tool armed", false, true, CSymbolEditor::kModeAdd, true, Qt::CrossCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::Instance().SymbolTools().SetBarLineToolArmed(c.barLineTool ? 1 : 0);
        scroll.SetAddSymbol(c.symbol ? std::make_unique<CGraphCtrls>() : nullptr);
        EXPECT_EQ(scroll.GetMode(), c.mode);
        EXPECT_EQ(scroll.IsAddArmed(), c.armed);
        EXPECT_EQ(scroll.GetAddSymbol() != nullptr, c.symbol);
        EXPECT_EQ(ShapeOf(scroll.GetCursorAt(10, 10)), c.cursor);
        scroll.OnSetCursor();
        // GetCursorAt gives nothing where the editor has no cursor of its own to show; OnSetCursor
        // then puts the arrow on the window.
        EXPECT_EQ(window.cursor, c.cursor.value_or(Qt::ArrowCursor));
    }
    // With nothing to place, a press adds nothing and the editor keeps adding.
    const int steps = Steps();
    scroll.OnLButtonDown(0, {400, TrackTop(1) + 5});
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeAdd);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(SymbolCount(1), 0);
}

TEST_F(SymbolEditing, AnAddedShapeGoesIntoACopyOfTheCurrentTrackAndTheDragSizesIt) {
    // The new shape goes to the current track, so the press below is aimed at the row of the same
    // track, 2 and not 1, to show that the first track stays empty.
    Song().SetCurrentTrack(2);
    scroll.SetAddSymbol(std::make_unique<CGraphCtrls>());
    const int steps = Steps();
    Global::Instance().Song().SetModified(0);
    const QPoint at(500, TrackTop(2) + 4);

    scroll.OnLButtonDown(0, at);
    ASSERT_EQ(SymbolCount(2), 1);
    EXPECT_EQ(SymbolCount(1), 0);
    EXPECT_EQ(Steps(), steps + 1) << "the adding is a step";
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    // The snapshot at the old index is the state before the press. It must still hold no symbol,
    // or the shape was added to the track that the history shares.
    EXPECT_EQ(Undo().GetSnapshot(steps).GetTrack(2)->GetSymbols().size(), 0u);
    // The press that adds the shape goes straight on as a grip on its bottom-right handle, which
    // is why the same drag can size it without a second press.
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeResize);
    EXPECT_EQ(scroll.GetSubMode(), kHitBottomRight);
    EXPECT_TRUE(SymbolOf(2, 0).IsSelected(Context().Scene()));

    // The corner follows the pointer: pressed at x 500 and moved by 80, the shape runs from 500 to
    // 580.
    scroll.OnMouseMove(kLeft, at + QPoint(80, 40));
    scroll.OnLButtonUp(0, at + QPoint(80, 40));
    const platform::Rect sized = SymbolOf(2, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(sized.left, at.x());
    EXPECT_EQ(sized.right, at.x() + 80);
    EXPECT_EQ(sized.bottom, at.y() + 40);
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_FALSE(scroll.IsAddArmed());
    EXPECT_NE(scroll.GetAddSymbol(), nullptr) << "the symbol to add stays held";
}

TEST_F(SymbolEditing, AnAddedGlyphIsCentredOnTheClickAndThePressGoesOnAsASelection) {
    Song().SetCurrentTrack(1);
    auto glyph = std::make_unique<CSymbolCtrls>();
    // Placed with a size of nothing, a glyph takes its minimum size.
    glyph->SizeLimits().SetSizeLimits(static_cast<int>(glyph->GetWidth()), static_cast<int>(glyph->GetHeight()), -1,
                                      -1);
    // Cut to whole pixels and then halved as integers: a width of 15 puts the left edge 7 pixels
    // before the click. The expectations below need the same rounding as the placing.
    const int w = static_cast<int>(glyph->GetWidth());
    const int h = static_cast<int>(glyph->GetHeight());
    scroll.SetAddSymbol(std::move(glyph));
    const QPoint at(500, TrackTop(1) + 20);

    scroll.OnLButtonDown(0, at);

    ASSERT_EQ(SymbolCount(1), 1);
    const platform::Rect placed = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(placed.left, at.x() - w / 2);
    EXPECT_EQ(placed.top, at.y() - h / 2);
    // The sub mode tells that this press placed a symbol, while the mode is already that of a
    // move: after the adding, the press is handled like one on an existing shape.
    EXPECT_EQ(scroll.GetSubMode(), CSymbolEditor::kSubModePlaced);
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeMove) << "the new glyph is under the click";
    EXPECT_TRUE(SymbolOf(1, 0).IsSelected(Context().Scene()));
}

TEST_F(SymbolEditing, ARightPressSelectsExactlyTheShapesUnderItAndLeavesAddMode) {
    CSymbolBase& first = AddShape(1, 400);
    CSymbolBase& second = AddShape(2, 700);
    // Selected first, so that the right press shows it replaces a selection and does not just add
    // to it.
    first.SetSelected(Context().Scene(), true);
    scroll.SetAddSymbol(std::make_unique<CGraphCtrls>());

    scroll.OnRButtonDown(0, Centre(second.GetBounds(Context().Scene(), nullptr)));
    EXPECT_FALSE(first.IsSelected(Context().Scene()));
    EXPECT_TRUE(second.IsSelected(Context().Scene()));
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_FALSE(scroll.IsAddArmed());
    EXPECT_NE(scroll.GetAddSymbol(), nullptr);

    // Far to the right of both shapes, which end at 460 and 760.
    scroll.OnRButtonDown(0, {1300, TrackTop(2) + 5});
    EXPECT_FALSE(second.IsSelected(Context().Scene())) << "a right press on empty paper deselects";
}

TEST_F(SymbolEditing, APressOnAShapeOfAnotherTrackMakesItCurrent) {
    Song().SetCurrentTrack(1);
    const CSymbolBase& shape = AddShape(2, 700);
    // Counted after the shape was added, since that may redraw as well; only an increase is asked
    // for, not a number of redraws.
    const int redraws = window.redraws;

    scroll.OnLButtonDown(0, Centre(shape.GetBounds(Context().Scene(), nullptr)));

    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_GT(window.redraws, redraws);
    scroll.OnLButtonUp(0, Centre(shape.GetBounds(Context().Scene(), nullptr)));
}

TEST_F(SymbolEditing, ThePropertyDialogEditsACopyAndOnlyAConfirmationIsAStep) {
    struct Case {
        const char* what;
        int answer;
        int stepsAdded;
        int modified;
        std::uint32_t colourAfter;
    };
    const Case cases[] = {
        {"cancelled", 0, 0, 0, 0},
        {"confirmed", 1, 1, 1, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = std::make_shared<DialogScript>();
        script->answer = c.answer;
        Song().SetCurrentTrack(1);
        AddShape(1, 400, script).SetSelected(Context().Scene(), true);
        const int steps = Steps();
        Global::Instance().Song().SetModified(0);

        // The result is 1 for a cancelled dialog too: it tells that the dialog ran, not that
        // anything was changed.
        EXPECT_EQ(scroll.EditSelectedSymbol(), 1);

        EXPECT_EQ(script->opened, 1);
        EXPECT_EQ(Steps(), steps + c.stepsAdded);
        EXPECT_EQ(Global::Instance().Song().IsModified(), c.modified);
        // The script colours whatever shape it is given, even when cancelled. A colour of 0 here
        // therefore means that the dialog worked on a copy which was then dropped.
        EXPECT_EQ(SymbolOf(1, 0).GetColor(), c.colourAfter);
        EXPECT_EQ(Undo().GetSnapshot(steps).GetTrack(1)->GetSymbols().at(0)->GetColor(), 0u)
            << "the step before keeps the old content";
        // Clears the track for the next case, which reads its shape as symbol 0. This deletion
        // adds a step of its own, so each case takes its step count anew.
        nvtest::EditTrack(1, [](midi::CMidiTrack& track) { track.Symbols().Delete(0); });
    }
}

TEST_F(SymbolEditing, EditingAShapeOfAnotherTrackFirstMakesThatTrackCurrent) {
    auto script = std::make_shared<DialogScript>();
    Song().SetCurrentTrack(1);
    AddShape(2, 400, script).SetSelected(Context().Scene(), true);

    // The first call only changes the current track and answers 0 without opening a dialog. The
    // same call then finds the track current and goes on to edit.
    EXPECT_EQ(scroll.EditSelectedSymbol(), 0);
    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_EQ(script->opened, 0);

    EXPECT_EQ(scroll.EditSelectedSymbol(), 1);
    EXPECT_EQ(script->opened, 1);
}

TEST_F(SymbolEditing, TheScrollCursorFollowsTheShapeUnderThePoint) {
    CSymbolBase& shape = AddShape(1, 400);
    const platform::Rect r = shape.GetBounds(Context().Scene(), nullptr);
    const QPoint handle(r.right, r.bottom);

    EXPECT_EQ(ShapeOf(scroll.GetCursorAt(handle.x(), handle.y())), Qt::PointingHandCursor)
        << "unselected: the body's";
    shape.SetSelected(Context().Scene(), true);
    const std::optional<Qt::CursorShape> handleCursor = ShapeOf(shape.GetHandleCursor(kHitBottomRight));
    // If the handle had the same cursor as the body, the comparison after it would pass whether or
    // not the editor looked at the handles.
    ASSERT_NE(handleCursor, Qt::PointingHandCursor);
    EXPECT_EQ(ShapeOf(scroll.GetCursorAt(handle.x(), handle.y())), handleCursor);
    // At 400 + 1300 = 1700 the point is right of the shape and of the client area, which is 1400
    // wide.
    EXPECT_EQ(scroll.GetCursorAt(r.left + 1300, r.top), std::nullopt);
}

TEST_F(SymbolEditing, TheSizeCursorsOfThePageHandles) {
    // Only the right and bottom edges, the bottom-right corner and the two corners on the other
    // diagonal have a sizing cursor. Top, left and top-left show the plain arrow, the same as no
    // handle.
    const std::vector<std::pair<int, Qt::CursorShape>> cases = {
        {kHitTopLeft, Qt::ArrowCursor},      {kHitTop, Qt::ArrowCursor},         {kHitTopRight, Qt::SizeBDiagCursor},
        {kHitBottomLeft, Qt::SizeBDiagCursor}, {kHitBottom, Qt::SizeVerCursor}, {kHitBottomRight, Qt::SizeFDiagCursor},
        {kHitLeft, Qt::ArrowCursor},         {kHitRight, Qt::SizeHorCursor},     {kHitNone, Qt::ArrowCursor},
    };
    for (const auto& [handle, cursor] : cases)
        EXPECT_EQ(scroll.GetSizeCursor(handle), cursor) << handle;
    // The handles sit on the client area's corners and edge middles.
    EXPECT_EQ(scroll.HitTestPageHandles(1400, 500), kHitBottomRight);
    // In a client area of 1400 by 500, x 700 is the middle of the top edge. The centre (700, 250)
    // counts as the body, and 1500 lies outside altogether.
    EXPECT_EQ(scroll.HitTestPageHandles(700, 0), kHitTop);
    EXPECT_EQ(scroll.HitTestPageHandles(700, 250), kHitBody);
    EXPECT_EQ(scroll.HitTestPageHandles(1500, 250), kHitNone);
}

TEST_F(SymbolEditing, SelectingATickRangeSelectsTheCurrentTracksShapesInIt) {
    Song().SetCurrentTrack(1);
    AddShape(1, 200);
    AddShape(1, 900);
    // Lies at the same x as the first shape and is already selected, so the last check fails both
    // when the range reaches into other tracks and when the old selection is kept.
    AddShape(2, 200).SetSelected(Context().Scene(), true);
    const int firstTick = SymbolOf(1, 0).GetTick();
    const int secondTick = SymbolOf(1, 1).GetTick();
    // The range takes in its start and leaves out its end; with equal ticks it would be empty and
    // say nothing about either shape.
    ASSERT_LT(firstTick, secondTick);

    scroll.SelectSymbolsInRange(firstTick, secondTick);

    EXPECT_TRUE(SymbolOf(1, 0).IsSelected(Context().Scene()));
    EXPECT_FALSE(SymbolOf(1, 1).IsSelected(Context().Scene())) << "the end is outside";
    EXPECT_FALSE(SymbolOf(2, 0).IsSelected(Context().Scene()));
}

TEST_F(SymbolEditing, AutoScrollMovesOnlyAsFarAsTheWindowScrolled) {
    // The calls build on each other. From 0 a step of 10 goes to (10, 10); 5 of the range of 15
    // are left, so the next goes to (15, 10); then back by 10 to (5, 0), and at last by the
    // remaining 5 to (0, 0). Each result is the distance really scrolled, which can be less than
    // the step.
    window.maxScroll = 15;
    EXPECT_EQ(scroll.AutoScroll(1500, 600), QPoint(10, 10));
    EXPECT_EQ(scroll.AutoScroll(1500, 250), QPoint(5, 0)) << "the range ends";
    EXPECT_EQ(scroll.AutoScroll(-5, -5), QPoint(-10, -10));
    EXPECT_EQ(scroll.AutoScroll(-5, 250), QPoint(-5, 0)) << "not below 0";
    window.maxScroll = 0;
    EXPECT_EQ(scroll.AutoScroll(1500, 600), QPoint(0, 0)) << "content that fits does not scroll";
}

TEST_F(SymbolEditing, MovesAndResizesFollowTheVerticalScroll) {
    AddShape(1, 400);
    const platform::Rect before = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    window.maxScroll = 100;
    // Within the range of 100 set just before it.
    window.vScroll = 20;

    // The pointer itself only goes 10 pixels to the right. The 20 pixels down come from the scroll
    // position, which is added to the point of the move.
    Drag(scroll, Centre(before), Centre(before) + QPoint(10, 0));

    const platform::Rect moved = SymbolOf(1, 0).GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(moved.left - before.left, 10);
    EXPECT_EQ(moved.top - before.top, 20) << "the point is in the scrolled content";
}

TEST_F(SymbolEditing, KeepAddingStaysInAddModeAfterTheRelease) {
    Song().SetCurrentTrack(1);
    // Without this setting the release leaves add mode, and the second drag would start a band
    // instead of a shape.
    scroll.GetSettings().keepAdding = true;
    scroll.SetAddSymbol(std::make_unique<CGraphCtrls>());
    const QPoint at(500, TrackTop(1) + 4);

    Drag(scroll, at, at + QPoint(40, 20));
    // The second shape starts 100 pixels to the right, clear of the first, which ends 40 pixels
    // from its start. No symbol is set again in between: the one held serves for both.
    Drag(scroll, at + QPoint(100, 0), at + QPoint(140, 20));

    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeAdd);
    EXPECT_TRUE(scroll.IsAddArmed());
    EXPECT_EQ(SymbolCount(1), 2);
}

TEST_F(SymbolEditing, SnappingAndClampingWhenSwitchedOn) {
    CSymbolEditor::Settings& settings = scroll.GetSettings();
    settings.gridStepX = 10;
    settings.gridStepY = 8;
    // Coordinates go to the nearest multiple of the step, and a half goes up: 14 / 10 gives 10 but
    // 15 gives 20, and with a step of 8 the value 11 gives 8 but 12 gives 16.
    EXPECT_EQ(scroll.SnapX(14), 10);
    EXPECT_EQ(scroll.SnapX(15), 20);
    EXPECT_EQ(scroll.SnapY(11), 8);
    EXPECT_EQ(scroll.SnapY(12), 16);

    struct Case {
        const char* what;
        int clampMode;
        QPointF point;
        QPointF clamped;
        bool outside;
    };
    // Mode 1 limits a point to the client area of 1400 by 500. Mode 2 draws the limits in by the
    // margins, 8 at the left and 16 at the bottom, so y 600 becomes 500 - 16 = 484.
    const Case cases[] = {
        {"no clamping", 0, {-5, 600}, {-5, 600}, false},
        {"inside the client area", 1, {-5, 600}, {0, 500}, true},
        {"inside the margins", 2, {-5, 600}, {8, 484}, true},
        {"a point inside stays", 2, {100, 100}, {100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.clampMode = c.clampMode;
        double x = c.point.x();
        double y = c.point.y();
        scroll.ClampPoint(x, y);
        EXPECT_EQ(QPointF(x, y), c.clamped);
        // The answer follows the clamp mode: with mode 0 even a point beyond the client area does
        // not count as outside.
        EXPECT_EQ(scroll.IsOutsideEditArea(static_cast<int>(c.point.x()), static_cast<int>(c.point.y())), c.outside);
    }
    // A rectangle keeps its size and is moved inside.
    settings.clampMode = 1;
    double left = 1380;
    double top = -10;
    double right = 1440;
    double bottom = 20;
    // The rectangle is 60 by 30. Its right edge is 40 past 1400, so both sides go back by 40 to
    // 1340 and 1400; its top is 10 above 0, so it comes down to 0 and 30.
    scroll.ClampRect(left, top, right, bottom);
    EXPECT_EQ(QRectF(QPointF(left, top), QPointF(right, bottom)), QRectF(QPointF(1340, 0), QPointF(1400, 30)));

    // A client area narrower than its margins gives the drag its overhang.
    settings.clampMode = 2;
    // Against margins of 8 and 16 this leaves 6 - 8 = -2 across and 12 - 16 = -4 down.
    window.client = {6, 12};
    int dx = 0;
    int dy = 0;
    scroll.AdjustToEditArea(dx, dy);
    EXPECT_EQ(QPoint(dx, dy), QPoint(-2, -4));
    // Back to the usual size, with mode 1 again, so that the press at x 1500 below is outside
    // because of its position alone.
    window.client = {1400, 500};
    settings.clampMode = 1;

    // Adding outside the edit area adds nothing and leaves add mode.
    scroll.SetAddSymbol(std::make_unique<CGraphCtrls>());
    scroll.OnLButtonDown(0, {1500, 100});
    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_EQ(SymbolCount(1) + SymbolCount(2), 0);
}

TEST_F(SymbolEditing, TheMarginGuidesAndThePageHandlesAreDrawn) {
    CSymbolEditor::Settings& settings = scroll.GetSettings();
    settings.marginTop = 0;
    gdi::CDcState dc;
    // At zoom 2 the left line stands at 8 * 2 = 16, the right one at 400 - 16 - 1 = 383 and the
    // bottom one at 300 - 32 - 1 = 267. The side lines end at the bottom line, and the bottom line
    // runs only between them.
    scroll.DrawMarginLines(dc, 0, 0, 400, 300, 2.0);
    std::vector<std::pair<QPoint, QPoint>> lines;
    for (const gdi::DrawCommand& command : dc.Commands()) {
        ASSERT_EQ(command.kind, nvtest::Kind::Line);
        EXPECT_EQ(command.colour, settings.marginPenColour);
        lines.emplace_back(command.pos, command.end);
    }
    // Margins 8, 8 and 16 at zoom 2; the top margin of 0 draws no line.
    const std::vector<std::pair<QPoint, QPoint>> expected = {
        {{16, 0}, {16, 267}}, {{383, 0}, {383, 267}}, {{16, 267}, {383, 267}}};
    EXPECT_EQ(lines, expected);

    // The margin lines must go first, or they would count among the eight handles, one for each
    // corner and edge middle.
    dc.ClearCommands();
    scroll.DrawSizeHandles(dc);
    ASSERT_EQ(dc.Commands().size(), 8u);
    EXPECT_EQ(dc.Commands().back().kind, nvtest::Kind::FillRect);
}

TEST_F(SymbolEditing, TheGridIsNeverDrawnEvenWhileSnapping) {
    // Steps of 4 are set in both rounds, so a missing step cannot be the reason that nothing is
    // drawn.
    for (const bool snap : {false, true}) {
        CSymbolEditor::Settings& settings = scroll.GetSettings();
        settings.snapToGrid = snap;
        settings.gridStepX = 4;
        settings.gridStepY = 4;
        gdi::CDcState dc;
        scroll.DrawGrid(dc, 0, 0, 400, 300, 1.5);
        EXPECT_TRUE(dc.Commands().empty()) << snap;
        EXPECT_EQ(settings.gridColour, 0xC0C0C0u);
    }
}

TEST_F(SymbolEditing, TheScrollRowsDrawOnlyTheSymbolsOfTheirPartInTheWindow) {
    auto label = std::make_unique<CLabelCtrl>();
    // A label needs text to leave any draw commands, and the first check depends on there being
    // some.
    label->SetLabelText(QStringLiteral("dolce"));
    Add(std::move(label), 1, {400, TrackTop(1) + 5});
    gdi::CDcState shown;
    scroll.DrawRowPartSymbols(shown, *CSongBuilder(Song()).Track(1), kNumberedRows);
    EXPECT_FALSE(shown.Commands().empty());

    gdi::CDcState otherPart;
    // The label stands in the numbered row. Drawing the staff rows must leave it out, or a track
    // that shows both would draw it twice.
    scroll.DrawRowPartSymbols(otherPart, *CSongBuilder(Song()).Track(1), kStaffRows);
    EXPECT_TRUE(otherPart.Commands().empty());

    // From 400 to 2400, beyond the client width of 1400, while its row and part stay the same.
    SymbolOf(1, 0).MoveBy(Context().Scene(), 2000, 0, nullptr);
    gdi::CDcState outside;
    scroll.DrawRowPartSymbols(outside, *CSongBuilder(Song()).Track(1), kNumberedRows);
    EXPECT_TRUE(outside.Commands().empty()) << "right of the window";
}

TEST_F(SymbolEditing, ResetDropsTheSymbolToAddAndScrollsHome) {
    window.maxScroll = 100;
    window.hScroll = 30;
    window.vScroll = 40;
    scroll.SetAddSymbol(std::make_unique<CGraphCtrls>());

    // Goes further than a right press, which leaves add mode but keeps the symbol for the next
    // time.
    scroll.Reset();

    EXPECT_EQ(scroll.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_FALSE(scroll.IsAddArmed());
    EXPECT_EQ(scroll.GetAddSymbol(), nullptr);
    EXPECT_EQ(window.hScroll, 0);
    EXPECT_EQ(window.vScroll, 0);
}

// The page view's editor on the first page of the song.
class PageSymbolEditing : public SymbolEditing {
protected:
    // The base class opens the song first, since there are no pages to lay out without it. The
    // client area then takes the size used for the page, which puts the bottom-right grip at (792,
    // 1121).
    void SetUp() override {
        SymbolEditing::SetUp();
        window.client = {793, 1122};
        SelectFirstRow();
    }
    void SelectFirstRow() {
        CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
        // Must come before the selection: laying the pages out anew replaces the rows, and a
        // selection made earlier would be lost with them.
        pages.Relayout();
        pages.SelectAtBar(0);
    }
    // The selected row; the tests select it again after each refresh, which
    // lays the pages out anew.
    const CRgnSelCtrl& Row() {
        const CRgnSelCtrl* row = Global::Instance().Pages().GetSelectedRow();
        // Throws because an ASSERT macro can only be used in a function that returns nothing, and
        // a reference has no value for failure. The exception fails the test with a clear message.
        if (row == nullptr)
            throw std::logic_error("no row is selected");
        return *row;
    }
    // Adds a shape to the selected row's track above the row's base line.
    CSymbolBase& AddRowShape(int dx, std::shared_ptr<DialogScript> script = std::make_shared<DialogScript>()) {
        // Valid only until the SelectFirstRow below lays the pages out anew, so it is used for the
        // bounds and the adding and not after that.
        const CRgnSelCtrl& row = Row();
        const platform::Rect r = row.GetBounds();
        CSymbolBase& shape = Add(std::make_unique<CScriptedShape>(std::move(script)), row.GetTrackIndex(),
                                 {r.left + dx, r.top + 4}, &row);
        SelectFirstRow();
        return shape;
    }
    // Asks for the selected row at each call, so a row must be selected at that moment. The bounds
    // of a symbol in a track depend on the row they are asked for.
    platform::Rect RowBounds(const CSymbolBase& symbol) { return symbol.GetBounds(Context().Scene(), &Row()); }
    // The symbols that stand on the first page itself, kept apart from those of the tracks. The
    // list can be changed, and one test empties it between its cases.
    std::vector<std::unique_ptr<CSymbolBase>>& PageSymbols() {
        return SongPages(Song()).GetPagesUndo().GetPages().at(0).symbols;
    }
};

// The undo step and the player hold the song's tracks themselves: selecting
// symbols, by a click or a band in the scroll view or a click or a range on a
// page, marks them in the open song alone. The tracks stay the objects the
// snapshots hold, and the history's song sees nothing selected.
TEST_F(PageSymbolEditing, SelectingSymbolsInEitherViewLeavesTheSnapshotsSymbolsAlone) {
    CSymbolBase& onRow = AddRowShape(40);
    const int rowTrack = Row().GetTrackIndex();
    const int otherTrack = rowTrack == 1 ? 2 : 1;
    // Put into the track that the row does not show, so that each of the two views has one symbol
    // to select and a wrong track would be noticed.
    CSymbolBase& inScroll = AddShape(otherTrack, 400);
    const platform::Rect scrollBounds = inScroll.GetBounds(Context().Scene(), nullptr);
    const QPoint onPage = Centre(RowBounds(onRow));
    struct Case {
        const char* what;
        std::function<void()> select;
        const CSymbolBase* selected;
    };
    // The band starts 10 pixels left of the shape and 3 above it, on empty paper, because a press
    // on the shape would move it. The range on the page ends one tick past the symbol, as the end
    // of a range is left out.
    const std::vector<Case> cases = {
        {"a click in the scroll view",
         [&] {
             scroll.OnLButtonDown(0, Centre(scrollBounds));
             scroll.OnLButtonUp(0, Centre(scrollBounds));
         },
         &inScroll},
        {"a band in the scroll view",
         [&] {
             Drag(scroll, {scrollBounds.left - 10, scrollBounds.top - 3},
                  {scrollBounds.right + 10, scrollBounds.bottom + 3});
         },
         &inScroll},
        {"a click on the page",
         [&] {
             page.OnLButtonDown(0, onPage);
             page.OnLButtonUp(0, onPage);
         },
         &onRow},
        {"a range on the page", [&] { page.SelectSymbolsInRange(0, onRow.GetTick() + 1); }, &onRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A selection or a current track left by the case before could make this one pass without
        // its gesture doing anything.
        Song().Selection().Clear();
        Song().SetCurrentTrack(rowTrack);
        const int steps = Steps();
        const CMusicScore& step = Undo().GetSnapshot(steps);
        const std::shared_ptr<const midi::CSongSnapshot> playing = midi::CSongSnapshot::Take(Song(), {});
        const std::vector<const midi::CMidiTrack*> tracks = {Song().GetTrack(1), Song().GetTrack(2)};
        // The premise of the case: the step and the song hold the very same track objects. If they
        // were separate already, finding the step untouched would prove nothing.
        ASSERT_EQ(step.GetTrack(1), tracks[0]);
        ASSERT_EQ(step.GetTrack(2), tracks[1]);

        c.select();

        EXPECT_TRUE(c.selected->IsSelected(Context().Scene()));
        // The song's own selection says that the symbol is selected. A mark on the symbol would
        // show in every snapshot that shares it.
        EXPECT_FALSE(c.selected->HasOwnMark()) << "the shared symbol itself carries no mark";
        EXPECT_EQ(Steps(), steps) << "selecting records no step";
        EXPECT_EQ(Song().GetTrack(1), tracks[0]) << "selecting copies no track";
        EXPECT_EQ(Song().GetTrack(2), tracks[1]) << "selecting copies no track";
        EXPECT_TRUE(playing->Holds(tracks[0]) && playing->Holds(tracks[1]));
        EXPECT_FALSE(step.Selection().HasSelection());
    }
}

TEST_F(PageSymbolEditing, AnAddedSymbolGoesWhereThePlacementTargetSays) {
    struct Case {
        const char* what;
        int target;
        bool rowSelected;
        int trackSymbols;
        int pageSymbols;
        int stepsAdded;
    };
    const Case cases[] = {
        {"into the current track at the selected row", 0, true, 1, 0, 1},
        {"onto the page, whatever row is selected", 1, true, 0, 1, 1},
        {"onto the page without a selected row", 1, false, 0, 1, 1},
        {"nowhere without a selected row", 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before added a symbol or cleared the row selection, so the row is chosen again
        // before its track is read.
        SelectFirstRow();
        const int track = Row().GetTrackIndex();
        Song().SetCurrentTrack(track);
        if (!c.rowSelected) {
            // Each track row has a numbered and a staff row, and either can be the selected one,
            // so both are cleared in every system of the page.
            for (CMultiRow& system : Global::Instance().Pages().GetCurrentPage()->GetSystems())
                for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                    system.GetTrackRow(r).GetNumberedRow().SetSelected(0);
                    system.GetTrackRow(r).GetStaffRow().SetSelected(0);
                }
            ASSERT_EQ(Global::Instance().Pages().GetSelectedRow(), nullptr);
        }
        Global::Instance().Pages().SetFreePagePlacement(c.target);
        PageSymbols().clear();
        // Symbols of earlier cases stay in the track, so the difference is checked; the page's
        // list is emptied and can be counted directly.
        const int trackBefore = SymbolCount(track);
        const int steps = Steps();
        page.SetAddSymbol(std::make_unique<CSymbolCtrls>(c.target));

        // The same point in every case, so only the placement target and the selected row decide
        // where the glyph goes.
        page.OnLButtonDown(0, {400, 300});

        EXPECT_EQ(SymbolCount(track) - trackBefore, c.trackSymbols);
        EXPECT_EQ(static_cast<int>(PageSymbols().size()), c.pageSymbols);
        EXPECT_EQ(Steps() - steps, c.stepsAdded) << "the press records the adding";
        page.OnLButtonUp(0, {400, 300});
    }
}

TEST_F(PageSymbolEditing, ALabelStandsWithItsCentreAndUpperQuarterOnTheClick) {
    Global::Instance().Pages().SetFreePagePlacement(1);
    auto label = std::make_unique<CLabelCtrl>(kOnPage);
    label->SetLabelText(QStringLiteral("Allegro"));
    // The label gets empty bounds before its size is read, so the width and height are those it
    // has without a size being imposed on it.
    label->SetBoundsInt(Context().Scene(), 0, 0, 0, 0, nullptr);
    const int w = static_cast<int>(label->GetWidth());
    const int h = static_cast<int>(label->GetHeight());
    // With a width of 0 the check of the left edge would hold even without any centring.
    ASSERT_GT(w, 0);
    page.SetAddSymbol(std::move(label));

    page.OnLButtonDown(0, {400, 300});

    ASSERT_FALSE(PageSymbols().empty());
    const platform::Rect placed = PageSymbols().back()->GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(placed.left, 400 - w / 2);
    // Only a quarter of the height lies above the click: a label 20 high has its top at 295 and
    // most of its text below the point.
    EXPECT_EQ(placed.top, 300 - h / 4);
    page.OnLButtonUp(0, {400, 300});
}

TEST_F(PageSymbolEditing, AMoveOnThePageIsOneStepThatUndoTakesBack) {
    const CSymbolBase& shape = AddRowShape(200);
    const platform::Rect before = RowBounds(shape);
    const int steps = Steps();
    Global::Instance().Song().SetModified(0);

    Drag(page, Centre(before), Centre(before) + QPoint(3, 0));

    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    // The committed move refreshed the pages, so the row is selected again before Row() is used,
    // and the symbol is read anew from the song.
    SelectFirstRow();
    const CSymbolBase& moved = SymbolOf(Row().GetTrackIndex(), 0);
    EXPECT_NE(moved.GetBounds(Context().Scene(), &Row()), before);
    EXPECT_EQ(SnapshotSymbol(1, Row().GetTrackIndex(), 0).GetBounds(Context().Scene(), &Row()), before);
    Undo().Undo(Song(), 1);
    SelectFirstRow();
    EXPECT_EQ(SymbolOf(Row().GetTrackIndex(), 0).GetBounds(Context().Scene(), &Row()), before);
}

TEST_F(PageSymbolEditing, ReleasingAMoveOverEmptyPaperCommitsTheFirstSelectedSymbolOfEachTrack) {
    const int track = Row().GetTrackIndex();
    AddRowShape(200);
    AddRowShape(400);
    AddShape(track == 1 ? 2 : 1, 400);
    // The shape just added to the other track was an edit as well, and RowBounds below needs a
    // selected row.
    SelectFirstRow();
    const int steps = Steps();
    Global::Instance().Song().SetModified(0);

    // The press takes a shape; every shape is selected before the button
    // comes up over empty paper.
    page.OnLButtonDown(0, Centre(RowBounds(SymbolOf(Row().GetTrackIndex(), 1))));
    ASSERT_EQ(page.GetMode(), CSymbolEditor::kModeMove);
    page.SelectAll();
    // No move is sent: the release, away from the point of the press, is enough to commit. Three
    // symbols are selected, two of them in one track, and still only one step is made for each
    // track.
    page.OnLButtonUp(0, {10, 10});

    EXPECT_EQ(Steps(), steps + 2) << "one step for each of the two tracks";
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

TEST_F(PageSymbolEditing, AClickThatMovesNothingRecordsNoStep) {
    AddRowShape(200);
    SelectFirstRow();
    const int steps = Steps();
    const QPoint centre = Centre(RowBounds(SymbolOf(Row().GetTrackIndex(), 0)));

    page.OnLButtonDown(0, centre);
    ASSERT_EQ(page.GetMode(), CSymbolEditor::kModeMove);
    // Released where it was pressed, so nothing has moved and the history must not get an empty
    // step.
    page.OnLButtonUp(0, centre);

    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(SymbolOf(Row().GetTrackIndex(), 0).IsSelected(Context().Scene())) << "the click still selects";
}

TEST_F(PageSymbolEditing, OnlyASelectedSymbolUnderThePointOpensItsDialog) {
    auto script = std::make_shared<DialogScript>();
    script->answer = 0;
    const int track = Row().GetTrackIndex();
    const CSymbolBase& shape = AddRowShape(200, script);
    const QPoint at = Centre(RowBounds(shape));
    const int steps = Steps();

    // The shape is under the point but not selected, so nothing opens and the result is 0.
    EXPECT_EQ(page.EditSymbolAt(at), 0);
    EXPECT_EQ(script->opened, 0);

    SymbolOf(track, 0).SetSelected(Context().Scene(), true);
    EXPECT_EQ(page.EditSymbolAt(at), 1);
    EXPECT_EQ(script->opened, 1);
    EXPECT_EQ(Steps(), steps) << "a cancelled dialog leaves the history alone";

    // The song's shape shares this script, so the new answer reaches the next dialog without
    // another shape.
    script->answer = 1;
    EXPECT_EQ(page.EditSymbolAt(at), 1);
    EXPECT_EQ(Steps(), steps + 1);
    // Read from the song and not through the earlier reference, because a confirmed edit works on
    // a copy.
    EXPECT_EQ(SymbolOf(track, 0).GetColor(), script->colour);
}

TEST_F(PageSymbolEditing, ARightPressWhileAddingSelectsTheSymbolUnderIt) {
    const CSymbolBase& shape = AddRowShape(200);
    const QPoint at = Centre(RowBounds(shape));
    page.SetAddSymbol(std::make_unique<CGraphCtrls>());

    page.OnRButtonDown(0, at);

    // A plain right press selects as well; here it has to do so in the same press that ends add
    // mode.
    EXPECT_TRUE(SymbolOf(Row().GetTrackIndex(), 0).IsSelected(Context().Scene()));
    EXPECT_EQ(page.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_FALSE(page.IsAddArmed());
    EXPECT_NE(page.GetAddSymbol(), nullptr);
}

TEST_F(PageSymbolEditing, AResizeByHandleSkipsWhatHasNoRowOrStandsOnThePage) {
    CSymbolBase& shape = AddRowShape(200);
    // Lives on the stack and not in the song. The editor gets it only through the call, and it
    // must be left alone even though a row is passed with it.
    CFreeNoteCtrl placedNote(kOnPage);
    placedNote.SetBoundsInt(Context().Scene(), 100, 100, 140, 140, nullptr);
    struct Case {
        const char* what;
        CSymbolBase* symbol;
        bool row;
        bool changes;
    };
    const Case cases[] = {
        {"no symbol", nullptr, true, false},
        {"no row", &shape, false, false},
        {"a free note placed on the page", &placedNote, true, false},
        {"a shape in its row", &shape, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CSymbolRow* row = c.row ? &Row() : nullptr;
        const platform::Rect before =
            c.symbol != nullptr ? c.symbol->GetBounds(Context().Scene(), row) : platform::Rect{};
        // In a row a symbol keeps its size: the top handle moves it up.
        page.ResizeByHandle(kHitTop, c.symbol, row, before.left, before.top - 10);
        // Without a symbol there are no bounds to compare; that case only shows that the call
        // copes with none.
        if (c.symbol != nullptr) {
            EXPECT_EQ(c.symbol->GetBounds(Context().Scene(), row) != before, c.changes);
        }
    }
}

TEST_F(PageSymbolEditing, APressInTheGripBandTakesAPageHandleWhenHandlesAreOn) {
    page.GetSettings().pageHandlesEnabled = true;
    // The last pixel inside the client area of 793 by 1122.
    const QPoint corner(792, 1121);

    page.OnLButtonDown(0, corner);

    EXPECT_EQ(page.GetMode(), CSymbolEditor::kModeResizePage);
    EXPECT_EQ(page.GetSubMode(), kHitBottomRight);
    EXPECT_TRUE(page.IsInPageHandleZone());
    EXPECT_EQ(ShapeOf(page.GetCursorAt(corner.x(), corner.y())), Qt::SizeFDiagCursor);
    page.OnLButtonUp(0, corner);
    EXPECT_EQ(page.GetMode(), CSymbolEditor::kModeIdle);

    // The same press on the same pixel, so the setting alone makes the difference between a page
    // grip and a band.
    page.GetSettings().pageHandlesEnabled = false;
    page.OnLButtonDown(0, corner);
    EXPECT_EQ(page.GetMode(), CSymbolEditor::kModeBand) << "the handles are off as the program keeps them";
    page.OnLButtonUp(0, corner);
}

TEST_F(PageSymbolEditing, TheCursorOverASymbolOfTheRow) {
    const CSymbolBase& shape = AddRowShape(200);
    const QPoint at = Centre(RowBounds(shape));

    EXPECT_EQ(ShapeOf(page.GetCursorAt(at.x(), at.y())), Qt::PointingHandCursor);
    EXPECT_EQ(page.GetCursorAt(10, 10), std::nullopt);
    // While a symbol is being added the cross wins over the shape under the pointer, since a press
    // would place a symbol there and not take the shape.
    page.SetAddSymbol(std::make_unique<CGraphCtrls>());
    EXPECT_EQ(ShapeOf(page.GetCursorAt(at.x(), at.y())), Qt::CrossCursor);
}

} // namespace
