// The piano roll's mouse editing over a song made here: what a press, a drag
// and a release select, move and resize, and what the model then writes back.

#include "editing/PianoRollSymbolEditor.h"

#include "render/EmptyScoreHost.h"

#include "tests/editing/PianoRollFixture.h"
#include "tests/editing/RecordingEditorWindow.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeft = CSymbolEditor::kLeftButton;
constexpr int kCtrl = CSymbolEditor::kControlKey;
using nvtest::kRollStep;

// Tests act through mouse handlers and read the result from the model. Moves and resizes show in
// the model's notes at once, but reach the track, and so Notes() and the undo history, only with
// model.CommitEdits().
class PianoRollEditorTest : public ::testing::Test, protected nvtest::CPianoRollFixture {
protected:
    PianoRollEditorTest() {
        // The view's window draws in the scene the notes are laid out in.
        detached.Context().SetScene(scene);
        window.context = &detached.Context();
        editor.SetWindow(&window);
    }

    // A press, drags through the points and a release at the last, by the
    // roll's own handlers or by their page-aware forms.
    void Drag(QPoint from, std::initializer_list<QPoint> through, int keys = kLeft, bool pageAware = false) {
        // The same key flags go with the press, the moves and the release. With no points to drag
        // through, the release falls on the press point and no move is sent, which makes a plain
        // click.
        pageAware ? editor.OnMouseDownPageAware(keys, from) : editor.OnLButtonDown(keys, from);
        QPoint last = from;
        for (QPoint point : through) {
            pageAware ? editor.OnMouseMovePageAware(keys, point) : editor.OnMouseMove(keys, point);
            last = point;
        }
        pageAware ? editor.OnMouseUpSnapAware(keys, last) : editor.OnLButtonUp(keys, last);
    }
    void Click(QPoint point, int keys = kLeft) { Drag(point, {}, keys); }
    // Gives the indices in ascending order, whatever order the notes were selected in, so tests
    // can compare against a fixed list.
    std::vector<int> Selected() {
        std::vector<int> selected;
        for (int i = 0; i < static_cast<int>(model.Notes().size()); ++i) {
            if (model.Note(i).GetSelected() != 0)
                selected.push_back(i);
        }
        return selected;
    }
    // Computed from the note's present state on each call. A test that needs the place of a bar
    // before a drag must store it first.
    platform::Rect Bounds(int note) { return model.Note(note).GetBounds(scene, nullptr); }
    // A point on a note's right (left) edge, and in its body.
    QPoint RightEdge(int note) { return {Bounds(note).right - 1, Bounds(note).top + 2}; }
    QPoint Body(int note) { return Inside(model.Note(note)); }
    // Pixels per 32nd step.
    int StepWidth() { return X(kRollStep) - X(0); }

    CDetachedDrawContext detached{nvtest::SharedPainter()};
    nvtest::CRecordingWindow window;
    // Declared after the window, so it is destroyed before the window it points to. The services
    // and the model come from the base class and already exist when it is built.
    CPianoRollSymbolEditor editor{services, nvtest::SharedPainter(), model};
};

TEST_F(PianoRollEditorTest, AClickSelectsOneNoteAndAClickBesideTheNotesNone) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    Click(Body(1));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 62) << "the clicked note is the one heard";
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:100:", "96:62:96:100:", "192:64:96:100:"}));
    EXPECT_EQ(model.CommitEdits(), 0) << "a click moves nothing";

    // Clear of the notes both ways: the last one ends at tick 192 + 96 = 288, and the highest key
    // is 64.
    Click({X(600), LaneMiddle(90)});
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.FindFirstSelected(), nullptr);
}

TEST_F(PianoRollEditorTest, ACtrlClickTogglesANoteAndStartsNoDrag) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    Click(Body(0));
    Click(Body(2), kLeft | kCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));

    // Off the only selected note: it stays off, though nothing is selected then.
    Click(Body(2), kLeft | kCtrl);
    Click(Body(0), kLeft | kCtrl);
    EXPECT_TRUE(Selected().empty());

    // The toggle happens on the press and the mode stays idle, so the moves that follow have
    // nothing to drag. A drag of five steps would have shifted the note by 60 ticks, from 96 to
    // 156.
    editor.OnLButtonDown(kLeft | kCtrl, Body(1));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    editor.OnMouseMove(kLeft | kCtrl, Body(1) + QPoint(5 * StepWidth(), 0));
    editor.OnLButtonUp(kLeft | kCtrl, Body(1) + QPoint(5 * StepWidth(), 0));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(model.Note(1).GetTick(), 96) << "a Ctrl-press drags nothing";
    // The index is returned through the optional pointer; starting from -1 shows that the call
    // really wrote it.
    int index = -1;
    EXPECT_EQ(editor.FindFirstSelected(&index), &model.Note(1));
    EXPECT_EQ(index, 1);
}

TEST_F(PianoRollEditorTest, ADraggedNoteSnapsToTheGridAndTakesTheLaneUnderIt) {
    MakeNotes({{96, 60, 100}});
    const QPoint from = Body(0);
    const int lanes = LaneMiddle(64) - LaneMiddle(60);
    // Offsets count from the press point, not from the previous move: one step and then three end
    // three steps away, not four. The extra pixel is lost in snapping, so the tick is 96 + 3 * 12
    // = 132.
    Drag(from, {from + QPoint(StepWidth(), 0), from + QPoint(3 * StepWidth() + 1, lanes)});
    EXPECT_EQ(model.Note(0).GetTick(), 96 + 3 * kRollStep);
    EXPECT_EQ(model.Note(0).GetLength(), 96);
    EXPECT_EQ(model.Note(0).GetKey(), 64);
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(Notes(), std::vector<std::string>{"132:64:96:100:"});
}

TEST_F(PianoRollEditorTest, AGrabbedSelectionMovesTogetherAndStopsAtTickZero) {
    MakeNotes({{24, 60, 50, 96, "la"}, {96, 62, 70}, {192, 64, 90}});
    model.SelectAll();
    const int step = UndoStep();
    const QPoint from = Body(1);
    // Two steps are 24 ticks, so the starts 24, 96 and 192 become 48, 120 and 216. The commit
    // counts three changed notes but adds a single undo step.
    Drag(from, {from + QPoint(2 * StepWidth(), 0)});
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_EQ(model.CommitEdits(), 3);
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"48:60:96:50:la", "120:62:96:70:", "216:64:96:90:"}));

    // Dragged far left, the first note stops at tick 0 and the others keep their distance.
    const QPoint again = Body(1);
    // Forty steps would be 480 ticks, but the first note has only 48 to give. The whole group
    // therefore moves by 48, to 0, 72 and 168, although the grabbed note is the middle one and
    // could go further.
    Drag(again, {again - QPoint(40 * StepWidth(), 0)});
    EXPECT_EQ(model.CommitEdits(), 3);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:50:la", "72:62:96:70:", "168:64:96:90:"}));
}

TEST_F(PianoRollEditorTest, TheRightEdgeStopsTenPixelsRightOfTheLeftEdge) {
    MakeNotes({{96, 60, 100}});
    Click(Body(0));
    // Kept from before the resize, so that the later points are measured from a fixed left edge.
    const platform::Rect before = Bounds(0);
    editor.OnLButtonDown(kLeft, RightEdge(0));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeResize);
    EXPECT_EQ(editor.GetSubMode(), kHitRight);
    editor.OnMouseMove(kLeft, {before.left - 50, before.top + 2});
    EXPECT_EQ(model.Note(0).GetTick(), 96);
    // The minimum is a width in pixels, so the expected end is found by converting that pixel back
    // to a tick, with the same origin and scale as the fixture's X().
    const int held = XToTick(Song().GetMeasureInfo(), before.left + CPianoRollEventCtrl::kMinWidth, nullptr,
                             kScrollViewOriginX, scene.GetXScale());
    EXPECT_EQ(model.Note(0).GetEndTick(), held);
    EXPECT_DOUBLE_EQ(model.Note(0).GetWidth(), CPianoRollEventCtrl::kMinWidth);
    // Dragged right again, the end follows the grid under the edge.
    editor.OnMouseMove(kLeft, {X(96 + 4 * kRollStep), before.top + 2});
    editor.OnLButtonUp(kLeft, {X(96 + 4 * kRollStep), before.top + 2});
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(Notes(), std::vector<std::string>{"96:60:48:100:"});
}

TEST_F(PianoRollEditorTest, TheEdgeOfOneOfThreeSelectedNotesResizesOnlyIt) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    model.SelectAll();
    // Pressing an edge narrows the selection to that note, unlike a press in the body, which keeps
    // a selected group together for moving.
    editor.OnLButtonDown(kLeft, RightEdge(1));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(editor.ResizeNote(), &model.Note(1));
    EXPECT_EQ(editor.CountSelected(), 1);
    // The old end, 192, plus two steps gives 216, so the length becomes 120 while the start stays
    // at 96.
    editor.OnMouseMove(kLeft, {X(96 + 96 + 2 * kRollStep), Bounds(1).top + 2});
    editor.OnLButtonUp(kLeft, {X(96 + 96 + 2 * kRollStep), Bounds(1).top + 2});
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:100:", "96:62:120:100:", "192:64:96:100:"}));
}

TEST_F(PianoRollEditorTest, ARubberBandSelectsTheNotesItMeets) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    // The band starts two pixels into note 1 and ends two pixels into note 2, so it encloses
    // neither fully; touching is enough. Note 0 ends where note 1 begins and stays outside.
    const QPoint from{Bounds(1).left + 2, Bounds(2).top - 3};
    const QPoint to{Bounds(2).left + 2, Bounds(1).bottom + 3};
    for (const bool pageAware : {false, true}) {
        SCOPED_TRACE(pageAware ? "page-aware handlers" : "roll handlers");
        pageAware ? editor.OnMouseDownPageAware(kLeft, from) : editor.OnLButtonDown(kLeft, from);
        EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeBand);
        pageAware ? editor.OnMouseMovePageAware(kLeft, to) : editor.OnMouseMove(kLeft, to);
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(window.band.has_value());
        EXPECT_EQ(window.band->topLeft(), from);
        pageAware ? editor.OnMouseUpSnapAware(kLeft, to) : editor.OnLButtonUp(kLeft, to);
        EXPECT_FALSE(window.band.has_value());
        EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
        EXPECT_EQ(model.CommitEdits(), 0);
    }
}

TEST_F(PianoRollEditorTest, AfterAnInputClickThePressDeselectsAndTheReleaseEndsAddMode) {
    MakeNotes({{0, 60, 100}});
    model.SelectAll();
    // Sets the state directly instead of going through an input click. The press then lands on a
    // selected note, yet it must clear the selection, and only the release returns the mode to
    // idle.
    editor.SetMode(CSymbolEditor::kModeAdd, 0);
    editor.UpdateCursor();
    EXPECT_EQ(window.cursor, Qt::CrossCursor);
    editor.OnLButtonDown(kLeft, Body(0));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeAdd);
    EXPECT_TRUE(Selected().empty());
    editor.OnLButtonUp(kLeft, Body(0));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    editor.UpdateCursor();
    EXPECT_EQ(window.cursor, Qt::ArrowCursor);
}

TEST_F(PianoRollEditorTest, TheFirstSelectedNoteElseTheLastNote) {
    // Null is expected only while the roll has no notes. FindFirstSelected differs: it gives null
    // whenever nothing is selected.
    EXPECT_EQ(editor.GetFirstSelected(), nullptr);
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    EXPECT_EQ(editor.GetFirstSelected(), &model.Note(2));
    model.SetNoteSelected(model.Note(1), 1);
    model.SetNoteSelected(model.Note(2), 1);
    EXPECT_EQ(editor.GetFirstSelected(), &model.Note(1));
}

// The gesture run by the base editor's protocol over the notes.
class PianoRollPageAwareTest : public PianoRollEditorTest {
protected:
    // Runs the same gesture as Drag, but through the page-aware handlers; an empty list again
    // makes a click.
    void PageAwareDrag(QPoint from, std::initializer_list<QPoint> through, int keys = kLeft) {
        Drag(from, through, keys, true);
    }
};

TEST_F(PianoRollPageAwareTest, APressSelectsTheNoteAndADragMovesItOnTheGrid) {
    MakeNotes({{0, 60, 100}, {96, 62, 80}, {192, 64, 100}});
    const int step = UndoStep();
    const QPoint from = Body(1);
    editor.OnMouseDownPageAware(kLeft, from);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeMove);
    EXPECT_EQ(window.cursor, Qt::SizeAllCursor);
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 62);

    const int lanes = LaneMiddle(57) - LaneMiddle(62);
    editor.OnMouseMovePageAware(kLeft, from + QPoint(StepWidth(), 0));
    // The final offset replaces the earlier one-step move, so the note lands at 96 + 4 * 12 = 144.
    // The lane distance is measured between key middles, which takes key 62 to 57.
    editor.OnMouseMovePageAware(kLeft, from + QPoint(4 * StepWidth() + 1, lanes));
    editor.OnMouseUpSnapAware(kLeft, from + QPoint(4 * StepWidth() + 1, lanes));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_EQ(model.Note(1).GetTick(), 96 + 4 * kRollStep);
    EXPECT_EQ(model.Note(1).GetKey(), 57);
    EXPECT_EQ(model.Note(1).GetLength(), 96);
    EXPECT_EQ(UndoStep(), step) << "the editor leaves the change to the model's commit";
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:100:", "144:57:96:80:", "192:64:96:100:"}));
}

TEST_F(PianoRollPageAwareTest, TheRightEdgeOfTheOnlySelectedNoteResizesIt) {
    MakeNotes({{96, 60, 100}});
    // A click that selects the note first, so that the edge press below meets a note that is
    // already the only one selected.
    PageAwareDrag(Body(0), {});
    const platform::Rect before = Bounds(0);
    editor.OnMouseDownPageAware(kLeft, RightEdge(0));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeResize);
    EXPECT_EQ(editor.GetSubMode(), kHitRight);
    EXPECT_EQ(editor.ResizeNote(), &model.Note(0));
    editor.OnMouseMovePageAware(kLeft, {before.left - 50, before.top + 2});
    EXPECT_DOUBLE_EQ(model.Note(0).GetWidth(), CPianoRollEventCtrl::kMinWidth);
    editor.OnMouseMovePageAware(kLeft, {X(96 + 4 * kRollStep), before.top + 2});
    editor.OnMouseUpSnapAware(kLeft, {X(96 + 4 * kRollStep), before.top + 2});
    // The release lets go of the resized note, though its change still waits for the commit.
    EXPECT_EQ(editor.ResizeNote(), nullptr);
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(Notes(), std::vector<std::string>{"96:60:48:100:"});
}

TEST_F(PianoRollPageAwareTest, ACtrlPressTogglesANoteAndStartsNoBand) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    PageAwareDrag(Body(0), {});
    PageAwareDrag(Body(2), {}, kLeft | kCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    // Toggles both notes off again, one after the other. The last release happens over an
    // unselected note with nothing else selected, where an ordinary click would select it.
    PageAwareDrag(Body(2), {}, kLeft | kCtrl);
    PageAwareDrag(Body(0), {}, kLeft | kCtrl);
    EXPECT_TRUE(Selected().empty()) << "the release of a toggling press selects nothing again";
}

TEST_F(PianoRollPageAwareTest, APressInTheGripBandTakesAPageHandleOnlyWhenTheyShow) {
    struct Case {
        bool handlesShown;
        QPoint point;
        int mode;
        int subMode;
    };
    // The client area is 1400 by 500: the right edge's handle lies at (1400, 250).
    const Case cases[] = {
        {false, {1399, 250}, CSymbolEditor::kModeBand, 0},
        {true, {1399, 250}, CSymbolEditor::kModeResizePage, kHitRight},
        {true, {1395, 100}, CSymbolEditor::kModeBand, 0},
        {true, {700, 250}, CSymbolEditor::kModeBand, 0},
    };
    MakeNotes({{0, 60, 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y() << " shown " << c.handlesShown);
        editor.GetSettings().pageHandlesEnabled = c.handlesShown;
        editor.OnMouseDownPageAware(kLeft, c.point);
        EXPECT_EQ(editor.GetMode(), c.mode);
        EXPECT_EQ(editor.GetSubMode(), c.subMode);
        // The gesture is completed for each row so that the shared editor is idle again before the
        // next press. Neither a band nor a page resize may leave note edits to commit.
        editor.OnMouseMovePageAware(kLeft, c.point + QPoint(30, 0));
        editor.OnMouseUpSnapAware(kLeft, c.point + QPoint(30, 0));
        EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
        EXPECT_EQ(model.CommitEdits(), 0);
    }
}

} // namespace
