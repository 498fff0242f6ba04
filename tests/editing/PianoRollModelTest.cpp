// The piano roll's notes over songs made here: where a note symbol lies, what
// a commit writes back, and the roll's deletions, transpositions, insertions
// and selections, each one undo step that Undo takes back.

#include "editing/PianoRollModel.h"

#include "model/SongBuilder.h"
#include "platform/gdi/DcState.h"
#include "shell/NoteAudition.h"

#include "tests/editing/PianoRollFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nvtest::kRollStep;
using nvtest::kRollTrack;

// Checks how the roll model turns a track's note-ons into movable symbols and writes changes back
// to the song. MakeNotes fills the track, then a test either moves symbols with ShiftBy and calls
// CommitEdits, or calls a model operation that edits the track itself. After such an edit the
// model holds symbols built from the changed track, so the tests fetch notes again by index
// instead of keeping references. Notes() describes the track as tick:key:length:velocity:text, and
// UndoStep() tells whether an edit was recorded.
class PianoRollModelTest : public ::testing::Test, protected nvtest::CPianoRollFixture {};

TEST_F(PianoRollModelTest, EachNoteOnBecomesASymbolInItsLaneFromItsTickToItsEnd) {
    // The values are tick, key, velocity and length; a length left out is 96 ticks, which is why
    // the first note ends at 96.
    MakeNotes({{0, 60, 100}, {96, 64, 80, 0}, {192, 67, 90, 48}});
    ASSERT_EQ(model.Notes().size(), 3u);
    const CPianoRollEventCtrl& first = model.Note(0);
    EXPECT_EQ(first.GetKind(), kSymbolPianoRollNote);
    EXPECT_EQ(first.GetKey(), 60);
    EXPECT_EQ(first.GetVelocity(), 100);
    EXPECT_EQ(first.GetEndTick(), 96);
    const platform::Rect lane = column.GetKeyLaneRect(60);
    // The bar spans the pixels of its start and end ticks and stops one pixel short of the lane's
    // bottom.
    EXPECT_EQ(first.GetBounds(scene, nullptr), (platform::Rect{X(0), lane.top, X(96), lane.bottom - 1}));
    // A note of no length is a bar of no width until it is resized.
    const platform::Rect zero = model.Note(1).GetBounds(scene, nullptr);
    EXPECT_EQ(zero.left, zero.right);
    // The snapshot holds tick, length, key and velocity in that order, unlike the order MakeNotes
    // takes.
    EXPECT_EQ(model.Note(2).GetSnapshot(), (CPianoRollEventCtrl::Snapshot{192, 48, 67, 90}));
    // Each symbol names its note-on.
    for (const auto& note : model.Notes())
        EXPECT_TRUE(Track().GetEvents()[static_cast<std::size_t>(note->GetEventIndex())].IsNoteOn());
}

// A bound of -1 leaves that side open. The walk stops at the first event past the upper bound, but
// takes that event too if it is a note-on. For 96 to 150 the events are on 96, off 144, on 192, so
// 192 is collected although it lies outside. For 0 to 96 the first event past the bound is the
// note-off at 144, so nothing more is added.
TEST_F(PianoRollModelTest, NotesAreCollectedFromATickUpToTheFirstEventPastTheRange) {
    // Each note-off comes before the next note-on.
    MakeNotes({{0, 60, 100, 48}, {96, 62, 100, 48}, {192, 64, 100, 48}, {288, 65, 100, 48}});
    struct Case {
        int from;
        int to;
        std::vector<int> ticks;
    };
    for (const Case& c : {Case{-1, -1, {0, 96, 192, 288}}, Case{96, -1, {96, 192, 288}}, Case{96, 150, {96, 192}},
                          Case{0, 50, {0, 96}}, Case{0, 96, {0, 96}}}) {
        std::vector<int> indices;
        EXPECT_EQ(CPianoRollModel::CollectNotes(Track(), c.from, c.to, indices), static_cast<int>(c.ticks.size()));
        std::vector<int> ticks;
        // The result holds event indices, not ticks, so each index is looked up in the track
        // before comparing.
        for (int index : indices)
            ticks.push_back(Track().GetEvents()[static_cast<std::size_t>(index)].GetTick());
        EXPECT_EQ(ticks, c.ticks) << c.from << ".." << c.to;
    }
}

// Placing by edges keeps two things apart: the musical position, which snaps to the grid, and the
// drawn rectangle, which stays where the mouse put it.
TEST_F(PianoRollModelTest, ASymbolPlacedByItsEdgesSnapsToTheGridAndKeepsItsLeastSize) {
    MakeNotes({{0, 60, 100}});
    CPianoRollEventCtrl& note = model.Note(0);
    const int top = column.GetKeyLaneRect(62).top;
    // The edges are only 2 pixels apart and both snap to tick 24, so the note has no length. The 2
    // pixels of width and height are also below the least size, so the minimum values are reported
    // instead.
    note.SetBounds(scene, X(24) + 3, top, X(24) + 5, top + 2, nullptr);
    EXPECT_EQ(note.GetTick(), 24);
    EXPECT_EQ(note.GetEndTick(), 24);
    EXPECT_EQ(note.GetKey(), 62);
    EXPECT_EQ(note.GetLeft(scene, nullptr), X(24) + 3) << "the left edge stays where it was put";
    EXPECT_DOUBLE_EQ(note.GetWidth(), CPianoRollEventCtrl::kMinWidth);
    EXPECT_DOUBLE_EQ(note.GetHeight(), CPianoRollEventCtrl::kMinHeight);
    // Its edge handles are its outer 4 pixels; the right one wins a narrow bar.
    note.SetBounds(scene, X(0), top, X(96), top + 8, nullptr);
    // The bar now runs from tick 0 to 96, wide enough that a point 20 pixels in lies clear of both
    // handles.
    const platform::Rect bounds = note.GetBounds(scene, nullptr);
    EXPECT_EQ(note.HitTestHandles(scene, QPoint(bounds.left + 1, bounds.top + 1)), kHitLeft);
    EXPECT_EQ(note.HitTestHandles(scene, QPoint(bounds.right - 1, bounds.top + 1)), kHitRight);
    EXPECT_EQ(note.HitTestHandles(scene, QPoint(bounds.left + 20, bounds.top + 1)), kHitBody);
    EXPECT_EQ(note.HitTestHandles(scene, QPoint(bounds.left + 20, bounds.bottom + 30)), kHitNone);
}

// A clone has event index -1, so whatever works through the note-on finds none: selecting it marks
// the symbol alone, and copying it to the preview does nothing.
TEST_F(PianoRollModelTest, ACopyOfANoteStandsForNoNote) {
    MakeNotes({{0, 60, 100}});
    const std::unique_ptr<CSymbolBase> copy = model.Note(0).Clone();
    auto& clone = static_cast<CPianoRollEventCtrl&>(*copy);
    EXPECT_EQ(clone.GetEventIndex(), -1);
    EXPECT_EQ(clone.GetKey(), 60);
    model.SetNoteSelected(clone, 1);
    EXPECT_EQ(clone.GetSelected(), 1);
    EXPECT_FALSE(Song().Selection().IsSelected(*model.Note(0).FindNoteOn(Track())))
        << "no note-on of the track is touched";
    EXPECT_EQ(clone.FindNoteOn(Track()), nullptr);
    // Key 33 is a marker that differs from the note's key 60. If the clone were copied to the
    // preview, the 33 would be overwritten; the real note then shows that the same call does
    // replace it.
    services.Audition().SetPreviewNote(midi::CNoteOnMessage(0x90, 0, 33, 20, 12));
    model.CopyNoteToPreview(clone);
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 33);
    model.CopyNoteToPreview(model.Note(0));
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 60);
}

// The selection is kept in the song by note-on, and the symbols take it from there when they are
// rebuilt. The rebuild after each change therefore proves that the change reached the song and not
// just the symbol.
TEST_F(PianoRollModelTest, SelectingANoteSelectsItsNoteOnAndARebuildKeepsTheSelection) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    model.SetNoteSelected(model.Note(1), 1);
    model.Rebuild();
    EXPECT_EQ(model.CountSelected(), 1);
    EXPECT_EQ(model.Note(1).GetSelected(), 1);
    model.SelectAll();
    EXPECT_EQ(model.CountSelected(), 3);
    model.DeselectAll();
    model.Rebuild();
    EXPECT_EQ(model.CountSelected(), 0);
    // A rectangle over the second and third bars selects those two.
    const platform::Rect second = model.Note(1).GetBounds(scene, nullptr);
    const platform::Rect third = model.Note(2).GetBounds(scene, nullptr);
    // The left value lies near the end of the third bar and the right value near the start of the
    // second, so the rectangle is reversed, as in a drag from right to left. It covers the second
    // bar only from 2 pixels inside its start, so a bar need not be fully enclosed to be selected.
    EXPECT_EQ(model.SelectInRect({third.right - 2, third.top - 1, second.left + 2, second.bottom + 1}), 2);
    EXPECT_EQ(model.Note(0).GetSelected(), 0);
}

// Selecting is not an edit: with no symbol moved, CommitEdits returns 0, leaves the track alone
// and adds no undo step.
TEST_F(PianoRollModelTest, AClickWithoutAMoveRecordsNothing) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}});
    const std::vector<std::string> before = Notes();
    const int step = UndoStep();
    model.SetNoteSelected(model.Note(0), 1);
    EXPECT_EQ(model.CommitEdits(), 0);
    EXPECT_FALSE(model.Note(0).IsChanged());
    EXPECT_EQ(UndoStep(), step);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollModelTest, DraggedNotesGoBackAsOneStepWithEverythingElseTheyHad) {
    MakeNotes({{0, 60, 50, 96, "la"}, {96, 62, 70}, {192, 64, 90, 48, "ti"}, {288, 65, 30}});
    model.SelectAll();
    // The fourth note is left unselected and unmoved, to show that a commit rewrites the changed
    // notes and spares the others.
    model.SetNoteSelected(model.Note(3), 0);
    const int step = UndoStep();
    // Two roll steps are 24 ticks, so 0, 96 and 192 become 24, 120 and 216. Length, velocity and
    // text must come through the move unchanged.
    for (int i = 0; i < 3; ++i)
        model.Note(i).ShiftBy(2 * kRollStep, 0);

    std::vector<int> changed;
    // This has to be asked before the commit, because the symbols no longer count as changed
    // afterwards.
    EXPECT_EQ(model.CollectChangedSelection(changed), 3);
    EXPECT_EQ(model.CommitEdits(), 3);
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_EQ(Notes(),
              (std::vector<std::string>{"24:60:96:50:la", "120:62:96:70:", "216:64:48:90:ti", "288:65:96:30:"}));
    // The roll is rebuilt from the track: the notes keep their selection and
    // stand for their new note-ons.
    ASSERT_EQ(model.Notes().size(), 4u);
    EXPECT_EQ(model.CountSelected(), 3);
    for (const auto& note : model.Notes())
        EXPECT_FALSE(note->IsChanged());
    // The last of them is the note heard.
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 64);

    // Passing false steps back. One step restores all three notes, so the group move was not
    // recorded note by note.
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:50:la", "96:62:96:70:", "192:64:48:90:ti", "288:65:96:30:"}));
}

TEST_F(PianoRollModelTest, ANoteMovedToAnotherKeyIsSpelledAgainAndKeepsItsText) {
    MakeNotes({{0, 60, 50, 96, "la"}});
    model.SetNoteSelected(model.Note(0), 1);
    model.Note(0).ShiftBy(0, 2);
    EXPECT_EQ(model.CommitEdits(), 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:62:96:50:la"}));
    // The event index is read from the model after the commit, since the note now stands for the
    // note-on that was written back.
    const midi::CNoteOnMessage* note =
        midi::NoteOnOf(Track().GetEvents()[static_cast<std::size_t>(model.Note(0).GetEventIndex())]);
    EXPECT_EQ(note->GetStep(), 2) << "D is the second step in C";
}

// LimitSelectionMove takes both deltas by reference and cuts them to what the whole selection can
// do, so the notes keep their distances. The selected notes are at tick 12 with key 60 and tick 96
// with key 120. A move of -48 ticks is held at -12, where the first reaches 0; +10 keys is held at
// +7, where the second reaches 127; -70 keys is held at -60, where the first reaches 0.
TEST_F(PianoRollModelTest, AGroupMoveIsHeldSoThatNoNoteLeavesTheSong) {
    MakeNotes({{12, 60, 100}, {96, 120, 100}, {192, 64, 100}});
    model.SetNoteSelected(model.Note(0), 1);
    model.SetNoteSelected(model.Note(1), 1);
    struct Case {
        int tickDelta;
        int keyDelta;
        int heldTick;
        int heldKey;
    };
    for (const Case& c : {Case{-48, 0, -12, 0}, Case{-12, 10, -12, 7}, Case{24, -70, 24, -60}, Case{24, 3, 24, 3}}) {
        int tickDelta = c.tickDelta;
        int keyDelta = c.keyDelta;
        model.LimitSelectionMove(tickDelta, keyDelta);
        EXPECT_EQ(tickDelta, c.heldTick) << c.tickDelta << ", " << c.keyDelta;
        EXPECT_EQ(keyDelta, c.heldKey) << c.tickDelta << ", " << c.keyDelta;
    }
    // Both limits act at once: -48 and 20 become -12 and 7, giving 0:67 and 84:127. The deltas
    // must be limited before ShiftBy, which is then given the same values for both notes. The
    // third note is not selected and stays.
    int tickDelta = -48;
    int keyDelta = 20;
    model.LimitSelectionMove(tickDelta, keyDelta);
    model.Note(0).ShiftBy(tickDelta, keyDelta);
    model.Note(1).ShiftBy(tickDelta, keyDelta);
    EXPECT_EQ(model.CommitEdits(), 2);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:67:96:100:", "84:127:96:100:", "192:64:96:100:"}));
}

// Unlike a group drag, transposing holds each note at the end of the keys on its own, so intervals
// can shrink. Up 12 takes 120 to 127 but 5 to 17; down 24 then takes 127 to 103 and 17 to 0. Going
// up and back down is therefore not the same as Undo.
TEST_F(PianoRollModelTest, TransposingTheSelectionStopsAtTheEndsOfTheKeys) {
    MakeNotes({{0, 120, 100}, {96, 5, 100}, {192, 64, 100}});
    model.SetNoteSelected(model.Note(0), 1);
    model.SetNoteSelected(model.Note(1), 1);
    const int step = UndoStep();
    EXPECT_EQ(model.TransposeSelected(12), 2);
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:127:96:100:", "96:17:96:100:", "192:64:96:100:"}));
    EXPECT_EQ(model.Note(0).GetKey(), 127);
    EXPECT_EQ(model.TransposeSelected(-24), 2);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:103:96:100:", "96:0:96:100:", "192:64:96:100:"}));
    // With nothing selected there is nothing to transpose: the result is 0 and the count of steps
    // stays at the two made above.
    model.DeselectAll();
    EXPECT_EQ(model.TransposeSelected(1), 0);
    EXPECT_EQ(UndoStep(), step + 2);
}

TEST_F(PianoRollModelTest, DeleteModeTakesTheNoteUnderTheMouseOrTheWholeSelection) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}, {288, 65, 100}});
    model.SetNoteSelected(model.Note(0), 1);
    model.SetNoteSelected(model.Note(2), 1);
    const int step = UndoStep();
    // The last note ends at tick 384, so tick 600 is empty in the lane of key 60. A miss leaves
    // the selection and the history alone.
    EXPECT_EQ(model.DeleteAtPoint(X(600), LaneMiddle(60)), 0) << "nothing there";
    EXPECT_EQ(UndoStep(), step);

    const QPoint unselected = Inside(model.Note(1));
    // A click on an unselected note takes that note alone, and the selected ones at 0 and 192
    // stay. The result is 2 though a single note goes, so it should not be read as a count of
    // notes.
    EXPECT_EQ(model.DeleteAtPoint(unselected.x(), unselected.y()), 2);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:100:", "192:64:96:100:", "288:65:96:100:"}));
    EXPECT_EQ(UndoStep(), step + 1);

    ASSERT_EQ(model.Notes().size(), 3u);
    // Index 1 is now the note at 192, since the one at 96 is gone. It is still selected, so the
    // click takes the whole selection, including the note at 0.
    const QPoint selected = Inside(model.Note(1));
    EXPECT_EQ(model.DeleteAtPoint(selected.x(), selected.y()), 2);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"288:65:96:100:"}));
    EXPECT_EQ(UndoStep(), step + 2);
}

// A selected symbol goes first, and the selected notes stay until the next call. The calls
// therefore return 1 for the symbol, 2 for the notes and 0 once nothing is selected, and the last
// one records no step.
TEST_F(PianoRollModelTest, DeleteTakesTheSelectedNotesOrASelectedSymbolFromItsOwnTrack) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    auto other = std::make_shared<midi::CMidiTrack>(&Song());
    other->InitNewTrack(QStringLiteral("other"), -1);
    other->InsertSymbol(std::make_unique<nvtest::CTestSymbol>(7));
    other->InsertSymbol(std::make_unique<nvtest::CTestSymbol>(8));
    Track().InsertSymbol(std::make_unique<nvtest::CTestSymbol>(1));
    Track().InsertSymbol(std::make_unique<nvtest::CTestSymbol>(2));
    const int otherIndex = CSongBuilder(Song()).AppendTrack(other);
    CSongBuilder(Song()).SetVisibleTracks({otherIndex, kRollTrack});
    // Only symbol 8 of the other track is selected. Symbol 7 beside it and symbols 1 and 2 of the
    // roll's track are there to show that unselected symbols survive.
    for (const auto& symbol : Song().GetTrack(otherIndex)->GetSymbols())
        Song().Selection().Select(*Song().GetTrack(otherIndex), *symbol,
                                  static_cast<nvtest::CTestSymbol&>(*symbol).Id() == 8);
    // The history starts after the tracks are set up, so the steps counted below are the deletions
    // alone.
    document.StartHistory();
    model.SetNoteSelected(model.Note(0), 1);
    model.SetNoteSelected(model.Note(2), 1);
    const int step = UndoStep();

    EXPECT_EQ(model.DeleteSelected(), 1);
    ASSERT_EQ(Song().GetTrack(otherIndex)->GetSymbols().size(), 1u);
    EXPECT_EQ(static_cast<nvtest::CTestSymbol&>(*Song().GetTrack(otherIndex)->GetSymbols()[0]).Id(), 7)
        << "the selected symbol of the other track went";
    EXPECT_EQ(Track().GetSymbols().size(), 2u) << "the current track's symbols stay";
    EXPECT_EQ(Notes().size(), 3u);

    EXPECT_EQ(model.DeleteSelected(), 2);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"96:62:96:100:"}));
    EXPECT_EQ(UndoStep(), step + 2);
    EXPECT_EQ(model.DeleteSelected(), 0);
    EXPECT_EQ(UndoStep(), step + 2);
}

TEST_F(PianoRollModelTest, AnInputClickPutsInANoteATickShorterThanTheInputDuration) {
    MakeNotes({});
    services.NoteInput().SetInputDuration(3); // a quarter
    const int step = UndoStep();
    // The click lies one pixel past tick 96 and snaps back to it. A quarter is 96 ticks here, so
    // the note gets a length of 95. Its velocity is asked of the note input for the same tick
    // rather than written as a fixed number.
    model.InsertNoteAt(X(96) + 1, LaneMiddle(62));
    EXPECT_EQ(Notes(), (std::vector<std::string>{
                           "96:62:95:" + std::to_string(services.NoteInput().GetInputVelocity(96)) + ":"}));
    EXPECT_EQ(UndoStep(), step + 1);
    ASSERT_EQ(model.Notes().size(), 1u);
    EXPECT_EQ(services.Audition().PreviewNote().GetKey(), 62);

    // Off every lane the note takes key 60.
    model.InsertNoteAt(X(192), -5000);
    ASSERT_EQ(Notes().size(), 2u);
    // The first seven characters cover the tick and the key; length and velocity are left out of
    // this check.
    EXPECT_EQ(Notes()[1].substr(0, 7), "192:60:");
    // Both at negative coordinates is no click.
    model.InsertNoteAt(-1, -1);
    EXPECT_EQ(Notes().size(), 2u);

    // Two steps back empty the track, one for each note. Had the ignored click left a step of its
    // own, the first Undo would still show two notes.
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(Notes().size(), 1u);
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(PianoRollModelTest, NotesDrawAsOutlinedBarsWithEdgeHandlesWhenSelected) {
    MakeNotes({{0, 60, 100}});
    CPianoRollEventCtrl& note = model.Note(0);
    const platform::Rect bounds = note.GetBounds(scene, nullptr);
    gdi::CDcState dc;
    // An unselected note draws two commands, the second being the fill set one pixel in from the
    // corner. Selecting it adds two stroked handles after them, so the indices of the first two do
    // not shift.
    note.DrawInRect(scene, dc, bounds);
    ASSERT_EQ(dc.Commands().size(), 2u);
    EXPECT_EQ(dc.Commands()[1].kind, gdi::DrawCommand::Kind::FillRect);
    EXPECT_EQ(dc.Commands()[1].pos, QPoint(bounds.left + 1, bounds.top + 1));
    EXPECT_EQ(dc.Commands()[1].colour, 0xAC8874u);
    // The commands pile up in the context, so they are cleared before the note is drawn again and
    // counted from zero.
    dc.ClearCommands();
    note.SetSelected(1);
    note.DrawInRect(scene, dc, bounds);
    ASSERT_EQ(dc.Commands().size(), 4u);
    EXPECT_EQ(dc.Commands()[2].kind, gdi::DrawCommand::Kind::StrokePath);
    EXPECT_EQ(dc.Commands()[2].colour, 0xFF0000u);
    // The last command is the right handle, which begins 4 pixels before the bar's right edge.
    EXPECT_EQ(dc.Commands()[3].path.boundingRect().toRect().left(), bounds.right - 4);
}

TEST_F(PianoRollModelTest, TheModelDrawsEveryNoteAtItsPlace) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}});
    // Draws into a fresh context and returns where the fills start. A drawn note makes one fill,
    // so the list shows which notes were drawn and in what order.
    const auto fillsIn = [this](const platform::Rect& visible) {
        gdi::CDcState dc;
        model.DrawNotes(dc, visible);
        std::vector<QPoint> fills;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::FillRect)
                fills.push_back(command.pos);
        }
        return fills;
    };
    std::vector<QPoint> expected;
    for (const auto& note : model.Notes()) {
        const platform::Rect bounds = note->GetBounds(scene, nullptr);
        expected.emplace_back(bounds.left + 1, bounds.top + 1);
    }
    EXPECT_EQ(fillsIn({0, 0, 1 << 20, 1 << 20}), expected);
    // Only the notes that meet the visible area: here the middle one's lane.
    const platform::Rect middle = model.Note(1).GetBounds(scene, nullptr);
    // The area is as wide as the song but lies one pixel inside the middle note's lane at top and
    // bottom, so notes in neighbouring lanes are not met.
    EXPECT_EQ(fillsIn({0, middle.top + 1, 1 << 20, middle.bottom - 1}), std::vector<QPoint>{expected[1]});
    // And those that meet it across: the middle one's start to its end.
    EXPECT_EQ(fillsIn({middle.left + 1, 0, middle.right - 1, 1 << 20}), std::vector<QPoint>{expected[1]});
    // Without a view there is nowhere to draw.
    model.SetView(nullptr, nullptr);
    EXPECT_TRUE(fillsIn({0, 0, 1 << 20, 1 << 20}).empty());
}

} // namespace
