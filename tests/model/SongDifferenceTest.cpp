// Where two states of a song first part in time, as Undo and Redo ask to show
// what they changed.
#include "model/SongDifference.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"

#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int kQuarter = 96;

TEST(SongDifference, TheEarliestChangedEventOfAnyTrackIsWhereTheSongsPart) {
    struct Case {
        const char* name;
        // Changes the song after the tracks were kept; a track to change is
        // copied first, as an edit does.
        std::function<void(CMusicScore&)> change;
        int expected;
    };
    const auto copyAnd = [](int index, std::function<void(midi::CMidiTrack&)> change) {
        return [index, change](CMusicScore& song) {
            nvtest::CUndoRecorder recorder;
            CSongEdit edit(song, recorder);
            change(*edit.Track(index));
            edit.Commit();
        };
    };
    const Case cases[] = {
        {"nothing changed", [](CMusicScore&) {}, -1},
        {"a copy with the same events", copyAnd(1, [](midi::CMidiTrack&) {}), -1},
        {"a note added late in the second track",
         copyAnd(2, [](midi::CMidiTrack& t) { t.InsertNote(9 * kQuarter, nvtest::NoteOnEvent(1, 70, 90, kQuarter)); }),
         9 * kQuarter},
        {"a note's key changed",
         copyAnd(1, [](midi::CMidiTrack& t) { t.InsertNote(2 * kQuarter, nvtest::NoteOnEvent(0, 61, 90, kQuarter)); }),
         2 * kQuarter},
        {"a track added",
         [](CMusicScore& song) {
             nvtest::AddTrack(song).InsertNote(5 * kQuarter, nvtest::NoteOnEvent(2, 60, 90, kQuarter));
         },
         5 * kQuarter},
    };
    for (const Case& c : cases) {
        CMusicScore song;
        song.NewSong();
        nvtest::AddTrack(song);
        for (int beat = 0; beat < 8; beat += 2)
            song.GetTrack(1)->InsertNote(beat * kQuarter, nvtest::NoteOnEvent(0, 60 + beat, 90, kQuarter));
        std::vector<CMusicScore::TrackPtr> before;
        for (int i = 0; i < song.GetTrackCount(); ++i)
            before.push_back(song.ShareTrack(i));
        c.change(song);
        EXPECT_EQ(FirstDifferingTick(before, song), c.expected) << c.name;
    }
}

} // namespace
