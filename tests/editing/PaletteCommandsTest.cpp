/*
 * Exercises palette commands that put text, notehead types and clefs into a song, and checks that
 * undo can reverse them. The note tests choose a row part, list notes of track 2 and issue a
 * command, then read the result back from the song and the undo history. The clef test places the
 * cursor instead of listing notes. A command that doesn't apply must leave the song's own track
 * object in place, because an accepted edit puts a different one there.
 */
#include "editing/PaletteCommands.h"

#include "model/Clef.h"

#include "model/SongBuilder.h"
#include "tests/shell/ListedNotesFixture.h"

#include <gtest/gtest.h>

namespace {

// The palette's note and clef commands on the listed-notes fixture: tracks 1
// and 2 of four notes, track 1 current.
class PaletteCommands : public nvtest::ListedNotes {
protected:
    // The commands are expected to change notes 0 and 1 and leave note 2, where the extended
    // selection ends, as it was. Track 2 is not the current track, so a command that followed the
    // current track would be caught.
    void ListTrack2Notes() {
        global.SelectedNotes().SelectNote(2, 0, false);
        global.SelectedNotes().SelectNote(2, 2, true);
    }
    bool Unchanged() { return observer.edits == 0 && document.Undo().GetCurrent() == 0; }

    CPaletteCommands commands{Global::Instance()};
};

TEST_F(PaletteCommands, TextsGoToTheListedNotesTrackAsOneUndoStep) {
    global.Work().SetRowPart(Global::kNumberedRow);
    ListTrack2Notes();
    const midi::CMidiTrack* before = Song().GetTrack(2);
    commands.SetNotesText(true, QStringLiteral("X"));

    EXPECT_NE(Song().GetTrack(2), before);  // taken for editing: the undo step keeps the old track
    EXPECT_EQ(Note(2, 0)->GetSubstituteText(), QStringLiteral("X"));
    EXPECT_EQ(Note(2, 1)->GetSubstitute(), 1);
    EXPECT_EQ(Note(2, 2)->GetSubstitute(), 0);
    EXPECT_EQ(Note(1, 0)->GetSubstitute(), 0);
    EXPECT_EQ(observer.edits, 1);
    EXPECT_EQ(document.Undo().GetCurrent(), 1);

    // A false flag with empty text clears the substitute. This is a second undo step, so undoing
    // one step brings "X" back rather than the bare note.
    commands.SetNotesText(false, QString());
    EXPECT_EQ(Note(2, 0)->GetSubstitute(), 0);
    EXPECT_TRUE(Note(2, 0)->GetSubstituteText().isEmpty());
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(Note(2, 0)->GetSubstituteText(), QStringLiteral("X"));
}

TEST_F(PaletteCommands, HeadTypesGoToTheListedNotesAndAreSavedWithThem) {
    global.Work().SetRowPart(Global::kStaffRow);
    ListTrack2Notes();
    commands.SetNotesHeadType(2);
    EXPECT_EQ(Note(2, 0)->GetHeadType(), 2);
    EXPECT_EQ(Note(2, 1)->GetHeadType(), 2);
    EXPECT_EQ(Note(2, 2)->GetHeadType(), 0);
    EXPECT_EQ(document.Undo().GetCurrent(), 1);
    // the undo history's copies carry the head
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(Note(2, 0)->GetHeadType(), 0);
    document.Undo().Redo(Song(), 1);
    EXPECT_EQ(Note(2, 0)->GetHeadType(), 2);
}

TEST_F(PaletteCommands, EachNoteCommandActsOnlyInItsRowKindAndOnlyOnNotes) {
    struct Case {
        const char* what;
        std::int32_t rowKind;
        bool listed;
        bool text;
    };
    // Each row breaks just one condition, either the row kind or the listing, so a failure points
    // to the check that let the command through.
    const Case cases[] = {
        {"a text on a staff row", Global::kStaffRow, true, true},
        {"a head on a numbered row", Global::kNumberedRow, true, false},
        {"a text with no note listed or selected", Global::kNumberedRow, false, true},
        {"a head with no note listed or selected", Global::kStaffRow, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so notes listed for an earlier row must be dropped before
        // the rows that need none.
        global.SelectedNotes().ClearSelectedNotes();
        global.Work().SetRowPart(c.rowKind);
        if (c.listed)
            ListTrack2Notes();
        const midi::CMidiTrack* before = Song().GetTrack(2);
        if (c.text)
            commands.SetNotesText(true, QStringLiteral("X"));
        else
            commands.SetNotesHeadType(1);
        EXPECT_TRUE(Unchanged());
        EXPECT_EQ(Note(2, 0)->GetSubstitute(), 0);
        EXPECT_EQ(Note(2, 0)->GetHeadType(), 0);
        EXPECT_EQ(Song().GetTrack(2), before);
    }
}

TEST_F(PaletteCommands, AClefChangeAtTheCursorIsOneUndoStep) {
    const int measure = 2;
    CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(0, 8);
    // The tick is 2 * 384 + 100 = 868, inside measure 2 rather than on its bar line, yet the clef
    // is expected at the measure.
    global.Work().SetCursorTick(measure * 384 + 100); // 4/4 at 96 ticks a quarter
    const midi::CMidiTrack* before = Song().GetTrack(1);
    commands.SetClefAtCursor(ClefItem::kBass);

    // Looks the track up again on each call, since edits and undo can replace the track object. It
    // gives -1 when the measure has no clef change.
    const auto clefAt = [&](int m) {
        for (const ClefItem& item : Song().GetTrack(1)->Settings().GetClefs().GetItems())
            if (item.measure == m)
                return item.kind;
        return -1;
    };
    EXPECT_NE(Song().GetTrack(1), before);
    EXPECT_EQ(clefAt(measure), ClefItem::kBass);
    EXPECT_EQ(observer.edits, 1);
    EXPECT_EQ(document.Undo().GetCurrent(), 1);

    commands.SetClefAtCursor(ClefItem::kPercussion);  // removes the change
    EXPECT_EQ(clefAt(measure), -1);
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(clefAt(measure), ClefItem::kBass);
    // The first undo took back the removal; this one takes back the bass clef itself.
    document.Undo().Undo(Song(), 1);
    EXPECT_EQ(clefAt(measure), -1);
}

} // namespace
