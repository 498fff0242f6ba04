// Free notes that sound: their notes go into the track's play list through
// note input, from the symbol's tick or ending there, as tuplets, or not at
// all.
#include "model/EventList.h"
#include "model/SongBuilder.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolScene.h"
#include "symbols/FreeNoteCtrl.h"
#include "tests/support/NoteInputScene.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/TrackNotes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using nvtest::CNoteInputScene;
using nvtest::PlayedNote;

// Octave 3 is the one in which step 1 is key 60. Lower numbers sound higher: step 5 is key 67
// there and 79 in octave 2.
FreeNoteRow Row(const char* text, int duration, int octave = 3) {
    FreeNoteRow row;
    row.text = QString::fromUtf8(text);
    row.duration = duration;
    row.octave = octave;
    return row;
}

class FreeNotePlay : public ::testing::Test, protected nvtest::CServicesOverSong {
protected:
    midi::CMidiTrack& Track() { return *CSongBuilder(document.Song()).Track(1); }

    // The note-ons the symbols added to the rebuilt play list.
    std::vector<PlayedNote> Played(const CSymbolScene* sceneOrNone) {
        return nvtest::PlayListNotes(*midi::CTrackPlayList::Build(Track(), sceneOrNone));
    }

    CNoteInputScene scene{services};
};

TEST_F(FreeNotePlay, NotesGoInFromTheTickEndingThereAsTupletsOrNotAtAll) {
    // Each played note is its tick, key and length. Duration 0 is a quarter of 96 ticks and 1 an
    // eighth of 48. In the second case the rows last 96 + 48 + 48 = 192 ticks, so ending at 100
    // they would start at -92; the first note moves to 0 and keeps its length, the others stay at
    // 4 and 52. A tuplet puts three notes in the time of two: 48 x 2 / 3 = 32.
    struct Case {
        const char* name;
        std::vector<FreeNoteRow> rows;
        int tick;
        int sounds;
        int tuplet;
        int before;
        std::vector<PlayedNote> played;
    };
    // The song is in C: steps 1, 2, 3 are keys 60, 62, 64.
    const Case cases[] = {
        {"from the tick, a rest taking its time",
         {Row("1", 0), Row("0", 1), Row("5", 1, 2)},
         192,
         1,
         0,
         0,
         {{192, 60, 96}, {336, 79, 48}}},
        {"ending at the tick, clamped at 0",
         {Row("1", 0), Row("2", 1), Row("3", 1)},
         100,
         1,
         0,
         1,
         {{0, 60, 96}, {4, 62, 48}, {52, 64, 48}}},
        {"tuplet eighths",
         {Row("1", 1), Row("2", 1), Row("3", 1)},
         0,
         1,
         1,
         0,
         {{0, 60, 32}, {32, 62, 32}, {64, 64, 32}}},
        {"tuplet quarters",
         {Row("1", 0), Row("2", 0), Row("3", 0)},
         0,
         1,
         1,
         0,
         {{0, 60, 64}, {64, 62, 64}, {128, 64, 64}}},
        {"sounds off", {Row("1", 0), Row("2", 1)}, 0, 0, 0, 0, {}},
        {"blank texts only", {Row(" ", 0), Row("8", 0)}, 0, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = std::make_unique<CFreeNoteCtrl>();
        note->ClearRows();
        // The index lies far past the end, so each row goes in behind the one before it and the
        // case's order is kept.
        for (const FreeNoteRow& row : c.rows)
            note->InsertRow(1000, row);
        note->SetTick(c.tick);
        note->SetSounds(c.sounds);
        note->SetTuplet(c.tuplet);
        note->SetSoundBefore(c.before);
        // Taken before the pointer is moved into the track, which owns the symbol from then on. It
        // stays valid until the symbols are cleared at the end of the round.
        CFreeNoteCtrl& placed = *note;
        Track().InsertSymbol(std::move(note));
        EXPECT_EQ(Played(&scene), c.played);
        midi::CTrackPlayList alone;
        // The return value tells whether anything was added, not how many notes: three notes still
        // give 1.
        EXPECT_EQ(placed.AppendPlayEvents(alone, Track(), &scene), c.played.empty() ? 0 : 1);
        EXPECT_EQ(Played(nullptr), std::vector<PlayedNote>{}) << "nothing sounds without a scene";
        Track().Symbols().Clear();
    }
}

} // namespace
