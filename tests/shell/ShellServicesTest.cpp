// The services work on what they are handed: a set of them over a document of
// its own enters, finds and deletes notes there, beside another set and
// without the process's own set.

#include "model/MeasureAnalyzer.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/UndoManager.h"
#include "shell/Global.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/SongTicks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nvtest::kQuarter;

// A set of services over a song of its own, the cursor and the input duration
// set.
struct CServicesOverSong : nvtest::CServicesOverSong {
    CServicesOverSong(int cursor, int duration) {
        services.Work().SetCursorTick(cursor);
        services.NoteInput().SetInputDuration(duration);
    }

    // A typed note of the scale step in octave 5 at the cursor.
    int Type(int step) {
        NoteCodeItem item;
        item.step = step;
        item.octave = 5;
        item.duration = services.NoteInput().InputDuration();
        item.ticks = InputDurationTicks(item.duration, 0, kQuarter, item.duration);
        return services.NoteInput().InsertNoteCodeItem(item, CSongBuilder(document.Song()).Track(1)).value;
    }

    // "tick:key/length" of every note on of the melody track.
    std::string Notes() {
        std::string text;
        for (const midi::CMidiEvent& event : document.Song().GetTrack(1)->GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
                text += std::to_string(event.GetTick()) + ":" + std::to_string(note->GetKey()) + "/" +
                        std::to_string(note->GetNoteLength()) + " ";
        }
        return text;
    }
};

} // namespace

TEST(ShellServices, ASetOfServicesEditsItsOwnDocumentAlone) {
    const nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    global.Song().SetDocument(nullptr);
    global.Work().SetCursorTick(7);

    CServicesOverSong first(0, 3);
    CServicesOverSong second(4 * kQuarter, 4);
    ASSERT_EQ(first.Type(1), 1);
    ASSERT_EQ(second.Type(5), 1);
    EXPECT_EQ(first.Notes(), "0:60/96 ");
    EXPECT_EQ(second.Notes(), "384:67/192 ");
    EXPECT_EQ(first.services.Work().CursorTick(), kQuarter) << "the cursor moves on by the note";
    EXPECT_EQ(second.services.Work().CursorTick(), 6 * kQuarter);

    // Back to the note through the set's own analysis, then deleted as one
    // undo step of the set's own document.
    ASSERT_EQ(CMeasureAnalyzer(first.document.Song()).AnalyzeTrack(1), 1);
    EXPECT_EQ(first.services.Cursor().MoveCursorToPrevNote(true), 1);
    EXPECT_EQ(first.services.Work().CursorTick(), 0);
    EXPECT_EQ(first.services.SelectedNotes().DeleteCollectedNotes(), 1);
    EXPECT_EQ(first.Notes(), "");
    EXPECT_TRUE(first.document.Undo().CanUndo());
    EXPECT_FALSE(second.document.Undo().CanUndo()) << "the other set's document has no step";
    EXPECT_EQ(second.Notes(), "384:67/192 ");
    first.document.Undo().Undo(first.document.Song(), 1);
    EXPECT_EQ(first.Notes(), "0:60/96 ");

    EXPECT_EQ(global.Song().Document(), nullptr) << "the process's set was not reached";
    EXPECT_EQ(global.Work().CursorTick(), 7);
}
