#include "editing/EditSelection.h"
#include "editing/PianoRollModel.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "playback/SongSnapshot.h"
#include "render/ScoreHost.h"
#include "shell/SelectedNotes.h"
#include "tests/editing/PianoRollFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nvtest {
namespace {

class SelectionSnapshots : public ::testing::Test, protected CPianoRollFixture {
protected:
    // The indices of the roll track's note-ons.
    std::vector<int> NoteIndices() {
        std::vector<int> indices;
        for (int i = 0; i < Track().GetEventCount(); ++i) {
            if (Track().GetEvents()[static_cast<std::size_t>(i)].IsNoteOn())
                indices.push_back(i);
        }
        return indices;
    }
    // Which of the roll track's notes are selected, in order.
    std::vector<bool> SelectedNotes() {
        std::vector<bool> selected;
        for (const int index : NoteIndices())
            selected.push_back(
                Song().Selection().IsSelected(*Track().GetEvents()[static_cast<std::size_t>(index)].GetMessage()));
        return selected;
    }
};

// Selecting notes, whichever view does it, marks them in the open song alone:
// the undo history's step and the player's snapshot keep holding the song's
// very tracks, and their songs show nothing selected.
TEST_F(SelectionSnapshots, SelectingInAnyViewLeavesTheSnapshotsTracksAlone) {
    MakeNotes({{0, 60, 100}, {96, 62, 100}, {192, 64, 100}, {288, 65, 100}});
    ScoreViewState view;
    CEditSelection range(view);
    struct Case {
        const char* what;
        std::function<void()> select;
        std::vector<bool> selected;
    };
    const std::vector<Case> cases = {
        {"the piano roll", [&] { model.SetNoteSelected(model.Note(1), 1); }, {false, true, false, false}},
        {"the score",
         [&] { services.SelectedNotes().SelectNote(kRollTrack, NoteIndices()[2], false); },
         {false, false, true, false}},
        {"a range",
         [&] {
             range.SetRange(kRollTrack, 180, 400);
             range.MarkSelected(Song(), 1);
         },
         {false, false, true, true}},
    };
    for (const Case& c : cases) {
        Song().Selection().Clear();
        const CMusicScore& step = document.Undo().GetSnapshot(UndoStep());
        const std::shared_ptr<const midi::CSongSnapshot> playing = midi::CSongSnapshot::Take(Song(), {});
        const midi::CMidiTrack* track = &Track();
        ASSERT_EQ(step.GetTrack(kRollTrack), track);

        c.select();

        EXPECT_EQ(SelectedNotes(), c.selected) << c.what;
        EXPECT_EQ(&Track(), track) << c.what << ": selecting copies no track";
        EXPECT_EQ(step.GetTrack(kRollTrack), track) << c.what;
        EXPECT_TRUE(playing->Holds(track)) << c.what;
        EXPECT_FALSE(step.Selection().HasSelection()) << c.what;
    }
}

} // namespace
} // namespace nvtest
