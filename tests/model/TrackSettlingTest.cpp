// A track's notes are spelled in their bar's key, and an automatic clef is
// chosen, by the edit that changes them or by the first analysis of a song
// from a file; never in a track that an undo step or a player's snapshot holds.
#include "model/TrackSettling.h"

#include "model/Clef.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "model/SongWriter.h"

#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// A 4/4 bar at 96 ticks per quarter: 4 x 96 = 384.
constexpr int kBarLength = 384;
constexpr int kFSharp = 66;

using Spelling = std::tuple<int, int, int>; // display key, step, accidental

// Reads only the track's first event, which must be a note: NoteOnOf gives null for other events
// and the result is used unchecked. The tests therefore keep the note they watch at tick 0 and put
// others later.
Spelling SpellingOf(const midi::CMidiTrack& track) {
    const midi::CNoteOnMessage* note = midi::NoteOnOf(track.GetEvents().front());
    return {note->GetDisplayKey(), note->GetStep(), note->GetAccidental()};
}

// A tempo track and a shown melody track over two 4/4 bars in C; the melody
// starts with an F sharp that the user spelled as a flat fifth.
void BuildSong(CMusicScore& song) {
    // The order of the two calls fixes the indices: the tempo track is 0 and the melody 1, the
    // index used by Analyze, Melody and the edits below.
    nvtest::AddTrack(song);
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.AssignChannel(0);
    CSongBuilder(song).ShowAllTracks();
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 2);
    melody.InsertNote(0, nvtest::NoteOnEvent(0, kFSharp, 100, 96));
    melody.Events().UpdateNotation();
    // The user's spelling is written by hand after UpdateNotation, so that it is the last one put
    // on the note.
    midi::CNoteOnMessage* note = midi::NoteOnOf(melody.GetEvents().front());
    note->SetStep(5);
    note->SetAccidental(midi::CNoteOnMessage::kFlat);
}

// The bars take the key when the grid is made again.
void SetKey(CMeasureInfo& grid, int key) {
    grid.ResetMeterKey(key, 4, 4);
    grid.UpdateMeasureCount(1, 2);
}

// A failed ASSERT leaves only this helper, not the test that called it, so the checks after a call
// still run.
void Analyze(CMusicScore& song) { ASSERT_EQ(CMeasureAnalyzer(song).AnalyzeTrack(1), 1); }

// BuildSong leaves the melody without a chosen clef, so tests that need a settled starting point
// call SettleTracks first.
class Settling : public ::testing::Test {
protected:
    void SetUp() override { BuildSong(m_song); }

    midi::CMidiTrack& Melody() { return *CSongBuilder(m_song).Track(1); }

    CMusicScore m_song;
};

// The same key 66 in two spellings: in C a lowered fifth (G flat), in G the plain seventh degree,
// which needs no accidental. The display key is 0 for C and 1 for G, so a comparison shows which
// key the note was last spelled in.
const Spelling kFlatFifthInC{0, 5, midi::CNoteOnMessage::kFlat};
const Spelling kSeventhInG{1, 7, midi::CNoteOnMessage::kNatural};

TEST(SettlingRead, TheFirstAnalysisSettlesTheTrackAndLeavesWhatASnapshotHoldsAsItWas) {
    struct Case {
        const char* name;
        bool shared;
    };
    for (const Case c : {Case{"held by a snapshot", true}, Case{"held by the song alone", false}}) {
        SCOPED_TRACE(c.name);
        CMusicScore song;
        BuildSong(song);
        SetKey(CSongBuilder(song).MeasureInfo(), 1);
        const midi::CMidiTrack* before = song.GetTrack(1);
        // The snapshot is a second owner of the track. It also keeps the old object alive, so the
        // address comparison after the analysis cannot be fooled by reused memory.
        const CMusicScore::SharedTrack snapshot = c.shared ? song.ShareTrack(1) : nullptr;
        ASSERT_TRUE(midi::NeedsSettling(*before));

        Analyze(song);

        const midi::CMidiTrack& after = *song.GetTrack(1);
        EXPECT_EQ(&after == before, !c.shared) << "only a track nothing else holds is settled in place";
        EXPECT_EQ(SpellingOf(after), kSeventhInG) << "spelled again in the bar's key";
        EXPECT_EQ(after.Settings().GetTrackClef(), ClefItem::kTreble);
        EXPECT_FALSE(midi::NeedsSettling(after));
        if (snapshot != nullptr) {
            EXPECT_EQ(SpellingOf(*snapshot), kFlatFifthInC);
            // A clef of -1 means none has been chosen yet, so the snapshot took neither the new
            // spelling nor the clef.
            EXPECT_EQ(snapshot->Settings().GetTrackClef(), -1);
        }
    }
}

TEST_F(Settling, AKeyChangeAndItsUndoKeepTheUsersSpelling) {
    nvtest::SettleTracks(m_song);
    nvtest::CUndoRecorder recorder;
    // The undo step must be taken before the edit opens, while the song is still in C with the
    // flat fifth.
    recorder.undo.AddStep(m_song, QString());
    CSongEdit edit(m_song, recorder);
    SetKey(edit.Content().MeasureInfo(), 1);
    edit.Commit();
    EXPECT_EQ(SpellingOf(*m_song.GetTrack(1)), kSeventhInG) << "the edit spells the notes in the new key";
    Analyze(m_song);

    recorder.undo.Undo(m_song, 1);
    // Analysis settles a track that needs it, so this second run would overwrite the flat fifth if
    // the restored track did not match its restored key.
    Analyze(m_song);
    EXPECT_EQ(SpellingOf(*m_song.GetTrack(1)), kFlatFifthInC);
}

TEST_F(Settling, AnEditsScopeTakesInTheNotesItsSettlingSpelled) {
    nvtest::SettleTracks(m_song);
    nvtest::CUndoRecorder recorder;
    CSongEdit edit(m_song, recorder);
    midi::CMidiTrack& melody = *edit.Track(1);
    // The only note put in lies at tick 384. The transposition is what makes the note at tick 0 be
    // spelled again, and so pulls the start of the scope back to 0.
    melody.GetTranspose().SetInterval(19);
    melody.InsertNote(kBarLength, nvtest::NoteOnEvent(0, 60, 100, 96));
    edit.Commit();
    ASSERT_EQ(recorder.scopes.size(), 1U);
    ASSERT_TRUE(recorder.scopes.back().ticks.has_value());
    EXPECT_EQ(recorder.scopes.back().ticks->first, 0) << "the first note was spelled again";
    EXPECT_FALSE(midi::NeedsSettling(*m_song.GetTrack(1)));
}

TEST_F(Settling, AnEditFarFromANoteSpellsItAgainOnlyWhenWhatSpellsItChanged) {
    // Bar 30 must exist in the grid before a note goes there, at tick 30 x 384 = 11520.
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 40);
    nvtest::SettleTracks(m_song);
    struct Case {
        const char* what;
        int interval;
        Spelling first;
    };
    const Case cases[] = {
        {"a note put in bar 30", 0, kFlatFifthInC},
        {"a note put in bar 30 and the track transposed", 19, Spelling{2, 1, midi::CNoteOnMessage::kSharp}},
    };
    // Each round ends with an undo, so the second case starts from the same settled track as the
    // first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nvtest::CUndoRecorder recorder;
        recorder.undo.AddStep(m_song, QString());
        CSongEdit edit(m_song, recorder);
        midi::CMidiTrack& melody = *edit.Track(1);
        if (c.interval != 0)
            melody.GetTranspose().SetInterval(c.interval);
        melody.InsertNote(30 * kBarLength, nvtest::NoteOnEvent(0, kFSharp, 100, 96));
        // Put in with keys of no bar, as a careless import would.
        midi::NoteOnOf(melody.GetEvents()[static_cast<std::size_t>(melody.Events().FindEventIndex(30 * kBarLength, 0))])
            ->SetDisplayKey(5);
        edit.Commit();
        EXPECT_FALSE(midi::NeedsSettling(*m_song.GetTrack(1)));
        // The display key tells the cases apart: 0 if the first note was left alone, 2 if it was
        // spelled again for the transposed track.
        EXPECT_EQ(std::get<0>(SpellingOf(*m_song.GetTrack(1))), std::get<0>(c.first));
        recorder.undo.Undo(m_song, 1);
    }
}

TEST_F(Settling, AnEditsProgramChangeIsListedAsItCommits) {
    nvtest::SettleTracks(m_song);
    nvtest::CUndoRecorder recorder;
    CSongEdit edit(m_song, recorder);
    // Tick 392 lies 8 ticks into the second bar, so the list must give bar 1, counted from 0.
    edit.Track(1)->InsertEvent(kBarLength + 8, nvtest::ProgramEvent(0, 7), 1);
    edit.Commit();
    const std::vector<midi::ProgramChangeInfo>& list = m_song.GetTrack(1)->Properties().GetProgramList();
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list.front().program, 7);
    EXPECT_EQ(list.front().bar, 1);
}

TEST_F(Settling, ATrackUnderAnOpenEditIsTheEditsToSettle) {
    SetKey(CSongBuilder(m_song).MeasureInfo(), 1);
    nvtest::CUndoRecorder recorder;
    CSongEdit edit(m_song, recorder);
    midi::CMidiTrack* copy = edit.Track(1);
    // The edit has already handed out a pointer to its track. Settling from outside must decline
    // and leave that pointer valid; the commit does the work instead.
    EXPECT_FALSE(m_song.SettleTrack(1));
    EXPECT_EQ(edit.Track(1), copy);
    edit.Commit();
    EXPECT_FALSE(midi::NeedsSettling(*m_song.GetTrack(1)));
}

TEST_F(Settling, AWholeSongEditSettlesTheTrackItMadeWherePointersToItFindIt) {
    nvtest::SettleTracks(m_song);
    SetKey(CSongBuilder(m_song).MeasureInfo(), 1);
    // Settles the existing tracks in G, so that the new track is the one left for the commit.
    nvtest::SettleTracks(m_song);
    nvtest::CUndoRecorder recorder;
    CSongEdit edit(m_song, recorder);
    CSongWriter content = edit.Content();
    CMusicScore::TrackPtr track = content.NewTrack();
    // Taken before the move below empties the owning pointer.
    midi::CMidiTrack* made = track.get();
    made->AssignChannel(1);
    made->InsertNote(0, nvtest::NoteOnEvent(1, kFSharp, 100, 96));
    const int index = content.AppendTrack(std::move(track));
    content.ShowAllTracks();
    edit.Commit();
    // An ASSERT, because made may be used below only if the song still holds that very object.
    ASSERT_EQ(m_song.GetTrack(index), made) << "the track the edit made is settled in place";
    EXPECT_FALSE(midi::NeedsSettling(*made));
    EXPECT_EQ(SpellingOf(*made), kSeventhInG);
}

TEST_F(Settling, AnAccompanimentPartIsSpelledFromItsPitchesAndKeepsItsClef) {
    Melody().Accompaniment().SetKind(0);
    ASSERT_TRUE(midi::NeedsSettling(Melody()));
    midi::Settle(Melody());
    // In C, key 66 comes out as a raised fourth, replacing the user's flat fifth, and the clef
    // stays unchosen at -1.
    EXPECT_EQ(SpellingOf(Melody()), (Spelling{0, 4, midi::CNoteOnMessage::kSharp}));
    EXPECT_EQ(Melody().Settings().GetTrackClef(), -1);
}

TEST_F(Settling, TheAutomaticClefFollowsWhereMostNotesLie) {
    struct Case {
        const char* name;
        int lowNotes;
        int highNotes;
        int clef;
    };
    // The first note, key 67, counts with the high ones. Three low notes against two give the bass
    // clef; one against one is a tie and stays treble.
    const Case cases[] = {
        {"no notes but the first", 0, 0, ClefItem::kTreble},
        {"more below the treble staff", 3, 1, ClefItem::kBass},
        {"as many below as not", 1, 0, ClefItem::kTreble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicScore song;
        nvtest::AddTrack(song);
        midi::CMidiTrack& track = nvtest::AddTrack(song);
        CSongBuilder(song).ShowAllTracks();
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 2);
        // Low notes follow at ticks 96, 192 and 288, still within bar 0; high ones start at bar 1,
        // so no two notes share a tick.
        track.InsertNote(0, nvtest::NoteOnEvent(0, 67, 100, 96));
        for (int i = 0; i < c.lowNotes; ++i)
            track.InsertNote(96 * (i + 1), nvtest::NoteOnEvent(0, 40, 100, 96));
        for (int i = 0; i < c.highNotes; ++i)
            track.InsertNote(kBarLength + 96 * i, nvtest::NoteOnEvent(0, 72, 100, 96));
        track.Events().UpdateNotation();
        // Asked before Settle, while no clef is stored, so the answer comes from the notes. Settle
        // must then store the same clef, and StaffClef must report it.
        EXPECT_EQ(midi::AutomaticClef(track), c.clef);
        midi::Settle(track);
        EXPECT_EQ(track.Settings().GetTrackClef(), c.clef);
        EXPECT_EQ(midi::StaffClef(track), c.clef);
    }
}

} // namespace
