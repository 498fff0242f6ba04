/*
 * Exercises the undo history as a ring of song snapshots that share track objects with the live
 * song. Edit() runs one full command: it copies the current track, changes the copy and commits it
 * as a step. A CLifeSymbol in track 1 gives each copy of that track its own number and logs the
 * number when the copy is freed. The tests can thus tell which track the song shows and when the
 * last snapshot holding a track has let go of it.
 */
#include "model/UndoManager.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Tells when the track holding it is freed: each copy of a track gets a symbol
// of its own number, and a freed track leaves its number in the log.
class CLifeSymbol : public CSymbolBase {
public:
    // Shared by all symbols of a test through a shared_ptr, so it outlives the last symbol, whose
    // destructor still writes to it.
    struct Log {
        int next = 0;
        std::set<int> freed;
    };
    explicit CLifeSymbol(std::shared_ptr<Log> log)
        : m_log(std::move(log)), m_id(m_log->next++) {
        SetKind(kSymbolLabel);
    }
    ~CLifeSymbol() override { m_log->freed.insert(m_id); }
    // Takes a new number instead of copying this one, which is what makes a copied track
    // distinguishable from a shared one.
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CLifeSymbol>(m_log); }
    int GetMemorySize(const midi::FileContext&) const override { return 0; }
    int Id() const { return m_id; }

private:
    std::shared_ptr<Log> m_log;
    int m_id;
};

class Undo : public ::testing::Test {
protected:
    void SetUp() override {
        m_song.SetObserver(&m_observer);
        CSongBuilder(m_song).NewSong();
        m_song.SetCurrentTrack(1);
        CSongBuilder(m_song).Track(1)->GetSymbols().push_back(std::make_unique<CLifeSymbol>(m_log));
        // Drops whatever setting up may have recorded, so that a test's first Edit() becomes step
        // 0. The state before that edit is not a step and cannot be undone to.
        m_undo.Reset();
    }

    // One editing command: copy the current track, change it, record a step.
    void Edit(int key) {
        CSongEdit edit(m_song, m_history);
        midi::CMidiTrack* track = edit.CurrentTrack();
        // Each note adds two events, a note on and a note off, so successive notes start 20 ticks
        // apart and, being 5 ticks long, never overlap.
        track->InsertNote(track->GetEventCount() * 10, nvtest::NoteOnEvent(0, key, 100, 5));
        edit.Commit();
    }

    // The number of the symbol in the live song's current track.
    int CurrentTrackId() {
        return static_cast<CLifeSymbol&>(*m_song.GetTrack(1)->GetSymbols().front()).Id();
    }

    bool IsFreed(int id) const { return m_log->freed.count(id) != 0; }

    nvtest::CChangeCounter m_observer;
    std::shared_ptr<CLifeSymbol::Log> m_log = std::make_shared<CLifeSymbol::Log>();
    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
    // Bound to a member of m_history, which therefore has to be declared first.
    CUndoManager& m_undo = m_history.undo;
};

TEST_F(Undo, EmptyHistoryCannotUndoOrRedo) {
    EXPECT_FALSE(m_undo.CanUndo());
    EXPECT_FALSE(m_undo.CanRedo());
    EXPECT_EQ(m_undo.Undo(m_song, 1), 0);
    EXPECT_EQ(m_undo.Redo(m_song, 1), 0);
    Edit(60);
    EXPECT_EQ(m_undo.GetCurrent(), 0);
    EXPECT_FALSE(m_undo.CanUndo()) << "one step is the state shown";
}

TEST_F(Undo, UndoAndRedoCopySnapshotsBack) {
    Edit(60);
    Edit(62);
    const int before = m_song.GetTrack(1)->GetEventCount();
    EXPECT_TRUE(m_undo.CanUndo());
    // The result tells whether the track count changed, not whether a step was undone. It is 0
    // here although the undo succeeds.
    EXPECT_EQ(m_undo.Undo(m_song, 1), 0);
    EXPECT_EQ(m_song.GetTrack(1)->GetEventCount(), before - 2);
    EXPECT_TRUE(m_undo.CanRedo());
    EXPECT_EQ(m_undo.Redo(m_song, 1), 0);
    EXPECT_EQ(m_song.GetTrack(1)->GetEventCount(), before);
    // Already at the newest step, so this leaves the song as it is.
    EXPECT_EQ(m_undo.Redo(m_song, 1), 0);
    EXPECT_EQ(m_song.GetTrack(1)->GetEventCount(), before);
}

TEST_F(Undo, NineteenEditsRotateTheRingAndFreeTheOldestTracks) {
    std::vector<int> ids;
    for (int i = 0; i < 18; ++i) {
        Edit(40 + i);
        ids.push_back(CurrentTrackId());
    }
    // Eighteen steps fill slots 0 to 17. The next edit pushes out the oldest step, and the current
    // index stays at 17.
    EXPECT_EQ(m_undo.GetCurrent(), 17);
    EXPECT_FALSE(IsFreed(ids[0]));
    Edit(90);
    EXPECT_TRUE(IsFreed(ids[0])) << "only the oldest slot held it";
    EXPECT_FALSE(IsFreed(ids[1]));
    EXPECT_EQ(m_undo.GetCurrent(), 17);
    int undone = 0;
    while (m_undo.CanUndo()) {
        m_undo.Undo(m_song, 1);
        ++undone;
    }
    EXPECT_EQ(undone, 17);
    // Of 19 steps 18 are kept, so 17 undos end at the second edit. Finding its number again shows
    // that undo puts back the snapshot's own track and not a clone, which would have a new number.
    EXPECT_EQ(CurrentTrackId(), ids[1]);
}

TEST_F(Undo, EditingAfterUndoDropsTheRedoStepsAndTheirTracksLater) {
    Edit(60);
    Edit(62);
    const int stale = CurrentTrackId();
    Edit(64);
    const int staler = CurrentTrackId();
    // Goes back from slot 2 to slot 0. The next edit then writes slot 1, and the one after it slot
    // 2.
    m_undo.Undo(m_song, 2);
    Edit(66);
    EXPECT_FALSE(m_undo.CanRedo());
    EXPECT_TRUE(IsFreed(stale)) << "slot 1 was overwritten and nothing else held its track";
    EXPECT_FALSE(IsFreed(staler)) << "stale slot 2 still holds it";
    Edit(68);
    EXPECT_TRUE(IsFreed(staler));
}

TEST_F(Undo, UndoOfAnAddedTrackReportsTheChangedCount) {
    Edit(60);
    nvtest::AddTrack(m_song);
    m_undo.AddStep(m_song, QStringLiteral("add"));
    EXPECT_EQ(m_undo.GetDescription(1), QStringLiteral("add"));
    // The count drops from 3 to 2, hence the 1. Redo brings the third track back and reports a
    // change again.
    EXPECT_EQ(m_undo.Undo(m_song, 1), 1);
    EXPECT_EQ(m_song.GetTrackCount(), 2);
    EXPECT_EQ(m_undo.Redo(m_song, 1), 1);
}

TEST_F(Undo, ResetLetsEverySnapshotTrackGo) {
    for (int i = 0; i < 5; ++i)
        Edit(60 + i);
    const int shown = CurrentTrackId();
    m_undo.Undo(m_song, 2);
    const int undoneTo = CurrentTrackId();
    // The live song shares the track it was undone to, so it has to let go of it before Reset()
    // can free that track.
    CSongBuilder(m_song).NewSong();
    m_undo.Reset();
    EXPECT_TRUE(IsFreed(shown));
    EXPECT_TRUE(IsFreed(undoneTo));
    EXPECT_EQ(m_undo.GetCurrent(), -1);
    EXPECT_EQ(m_undo.GetSnapshot(3).GetTrackCount(), 0);
}

TEST_F(Undo, EachRecordedStepTellsTheSongOnceAndUndoingTellsNothing) {
    CMusicScore other;
    other.ClearPlayListsDirty();
    m_song.ClearPlayListsDirty();
    // Setting up the song may have reported changes already, so counting starts here.
    m_observer.changes = 0;
    Edit(60);
    EXPECT_EQ(m_observer.changes, 1);
    EXPECT_TRUE(m_song.PlayListsDirty());
    EXPECT_FALSE(other.PlayListsDirty()) << "another song's play lists are still up to date";
    Edit(62);
    EXPECT_EQ(m_observer.changes, 2);
    m_undo.Undo(m_song, 1);
    m_undo.Redo(m_song, 1);
    EXPECT_EQ(m_observer.changes, 2) << "the snapshots have no observer, and copying back reports nothing";
}

// The groups a step kept come back with its song, also after the ring has
// turned; a step that kept none has none to give.
TEST_F(Undo, EachStepGivesBackTheGroupsItKept) {
    m_undo.AddStep(m_song, QString());
    EXPECT_EQ(m_undo.GetCurrentGroups(), nullptr);
    // Three more than the ring holds, so the step without groups and the earliest ones with groups
    // are pushed out.
    const int steps = CUndoManager::kCapacity + 3;
    for (int i = 0; i < steps; ++i) {
        InstrumentGroup group;
        group.bracketDistance = i;
        // This vector ends with the loop pass, so the history has to keep its own copy of the
        // groups.
        const std::vector<InstrumentGroup> groups = {group};
        m_undo.AddStep(m_song, QString(), &groups);
    }
    for (int back = 0; back < CUndoManager::kCapacity - 1; ++back) {
        SCOPED_TRACE(back);
        const std::vector<InstrumentGroup>* kept = m_undo.GetCurrentGroups();
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->size(), 1u);
        // The newest step carries steps - 1, and each undo goes one lower. With 18 slots there are
        // 21 steps with groups, and the values checked run from 20 down to 4.
        EXPECT_EQ(kept->front().bracketDistance, steps - 1 - back);
        m_undo.Undo(m_song, 1);
    }
    m_undo.Reset();
    EXPECT_EQ(m_undo.GetCurrentGroups(), nullptr);
}

} // namespace
