// Where two states of a song first part in time, as Undo and Redo ask to show
// what they changed.
#include "model/SongDifference.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "model/TrackLyrics.h"
#include "model/TrackScoreSettings.h"

#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kQuarter = 96;

// Kept tracks are compared with the song by content, and the smallest tick at which a track
// differs is the result; -1 means no difference.
TEST(SongDifference, TheEarliestChangedEventOfAnyTrackIsWhereTheSongsPart) {
    struct Case {
        const char* name;
        // Changes the song after the tracks were kept; a track to change is
        // copied first, as an edit does.
        std::function<void(CMusicScore&)> change;
        int expected;
    };
    const auto copyAnd = [](int index, std::function<void(midi::CMidiTrack&)> change) {
        // The captures are by value because the returned function outlives the parameters of
        // copyAnd.
        return [index, change](CMusicScore& song) {
            nvtest::CUndoRecorder recorder;
            CSongEdit edit(song, recorder);
            // Track hands out a copy to change, so the tracks kept for comparison retain their old
            // events until and after Commit.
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
             // This track has no counterpart among the kept ones, so its first event, at 5 * 96 =
             // 480, is where the songs part.
             nvtest::AddTrack(song).InsertNote(5 * kQuarter, nvtest::NoteOnEvent(2, 60, 90, kQuarter));
         },
         5 * kQuarter},
    };
    for (const Case& c : cases) {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        nvtest::AddTrack(song);
        // The notes lie on beats 0, 2, 4 and 6 with keys 60, 62, 64 and 66, leaving the odd beats
        // free for the cases.
        for (int beat = 0; beat < 8; beat += 2)
            CSongBuilder(song).Track(1)->InsertNote(beat * kQuarter, nvtest::NoteOnEvent(0, 60 + beat, 90, kQuarter));
        // Sharing the tracks before the change keeps the earlier state alive without copying its
        // events.
        std::vector<CMusicScore::SharedTrack> before;
        for (int i = 0; i < song.GetTrackCount(); ++i)
            before.push_back(song.ShareTrack(i));
        c.change(song);
        EXPECT_EQ(FirstDifferingTick(before, song), c.expected) << c.name;
    }
}

} // namespace

namespace {

// What an edit of a track's notes tells of its reach: from where the notes it
// changed, or one sounding into them, begin to where they end; nothing it can
// confine to ticks when it changed no notes or what follows them anywhere.
TEST(SongDifference, AnEditsScopeSpansTheNotesItChangedAndThoseSoundingIntoThem) {
    struct Case {
        const char* name;
        std::function<void(midi::CMidiTrack&)> change;
        std::optional<TickSpan> expected;
    };
    // Quarters on every other beat from beat 0, a whole note from beat 9.
    const auto noteAt = [](midi::CMidiTrack& track, int beat) {
        // Finds the first note on at the beat, as an index into the current list; the index holds
        // only until the next insert or delete.
        for (int i = 0; i < static_cast<int>(track.GetEvents().size()); ++i) {
            if (track.GetEvents()[static_cast<std::size_t>(i)].GetTick() == beat * kQuarter &&
                track.GetEvents()[static_cast<std::size_t>(i)].IsNoteOn())
                return i;
        }
        return -1;
    };
    const Case cases[] = {
        {"a note put in between", [](midi::CMidiTrack& t) {
             // The new note touches no other, so the span is just its own quarter, from 480 to
             // 576.
             t.InsertNote(5 * kQuarter, nvtest::NoteOnEvent(0, 70, 90, kQuarter));
         }, TickSpan{5 * kQuarter, 6 * kQuarter}},
        {"a note deleted", [&](midi::CMidiTrack& t) { t.Events().DeleteNote(noteAt(t, 4)); },
         TickSpan{4 * kQuarter, 5 * kQuarter}},
        {"a note lengthened", [&](midi::CMidiTrack& t) {
             // The old note ended at beat 3 and the new one ends at beat 5; the span covers both
             // and so runs from 2 to 5.
             t.Events().DeleteNote(noteAt(t, 2));
             t.InsertNote(2 * kQuarter, nvtest::NoteOnEvent(0, 62, 90, 3 * kQuarter));
         }, TickSpan{2 * kQuarter, 5 * kQuarter}},
        {"a note put under the whole note", [](midi::CMidiTrack& t) {
             // The new note fills beat 11 to 12, but the whole note sounding from 9 to 13 overlaps
             // it, so the span widens to that note: 864 to 1248.
             t.InsertNote(11 * kQuarter, nvtest::NoteOnEvent(0, 50, 90, kQuarter));
         }, TickSpan{9 * kQuarter, 13 * kQuarter}},
        {"no note changed", [](midi::CMidiTrack&) {}, std::nullopt},
        {"a note put in beside a verse", [](midi::CMidiTrack& t) {
             // With a syllable in a verse, adding a note can shift which notes the words fall on
             // further along, so no span is given.
             t.Lyrics().GetVerses().resize(1);
             t.Lyrics().GetVerses().front().syllables.emplace_back();
             t.InsertNote(5 * kQuarter, nvtest::NoteOnEvent(0, 70, 90, kQuarter));
         }, std::nullopt},
        {"a note put in with the clef changed", [](midi::CMidiTrack& t) {
             // A clef applies to the whole track, so the note's own ticks would be too narrow a
             // scope.
             t.Settings().SetTrackClef(t.Settings().GetTrackClef() + 1);
             t.InsertNote(5 * kQuarter, nvtest::NoteOnEvent(0, 70, 90, kQuarter));
         }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicScore song;
        CSongBuilder(song).NewSong();
        nvtest::AddTrack(song);
        for (int beat = 0; beat < 8; beat += 2)
            CSongBuilder(song).Track(1)->InsertNote(beat * kQuarter, nvtest::NoteOnEvent(0, 60 + beat, 90, kQuarter));
        CSongBuilder(song).Track(1)->InsertNote(9 * kQuarter, nvtest::NoteOnEvent(0, 40, 90, 4 * kQuarter));
        nvtest::SettleTracks(song);
        nvtest::CUndoRecorder recorder;
        CSongEdit edit(song, recorder);
        c.change(*edit.Track(1));
        edit.Commit();
        // One commit records one scope, even in the case that changes no note; the assertion also
        // keeps back() off an empty list.
        ASSERT_EQ(recorder.scopes.size(), 1U);
        EXPECT_EQ(recorder.scopes.back().ticks, c.expected);
    }
}

} // namespace
