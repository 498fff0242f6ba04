// The one road by which a song changes: what a committed edit records, and
// that an edit not committed, or one that fails, leaves the song as it was and
// the undo history's snapshots never see a change in place.
#include "model/SongEdit.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A tempo track and two note tracks of one note each, the first current, with
// its first undo step recorded.
class SongEdit : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song);
        for (int t = 1; t <= 2; ++t)
            nvtest::AddTrack(m_song).InsertNote(0, nvtest::NoteOnEvent(0, 59 + t, 100, 96));
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 8);
        m_song.SetCurrentTrack(1);
        m_history.undo.AddStep(m_song, QString());
    }

    std::vector<const midi::CMidiTrack*> Tracks() const {
        std::vector<const midi::CMidiTrack*> tracks;
        for (int t = 0; t < m_song.GetTrackCount(); ++t)
            tracks.push_back(m_song.GetTrack(t));
        return tracks;
    }
    std::vector<std::string> Contents() const {
        std::vector<std::string> contents;
        for (const midi::CMidiTrack* track : Tracks())
            contents.push_back(nvtest::Describe(*track));
        return contents;
    }
    static void AddNote(midi::CMidiTrack& track) { track.InsertNote(96, nvtest::NoteOnEvent(0, 72, 100, 48)); }

    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
};

// Each way of taking the song into an edit: what the committed edit says it
// changed, and that it is one step the undo history can take back.
TEST_F(SongEdit, ACommitIsOneStepThatSaysWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(CSongEdit&)> change;
        std::vector<int> tracks;
        bool wholeSong;
    };
    const Case cases[] = {
        {"a track", [](CSongEdit& edit) { AddNote(*edit.Track(2)); }, {2}, false},
        {"the current track", [](CSongEdit& edit) { AddNote(*edit.CurrentTrack()); }, {1}, false},
        {"one track twice", [](CSongEdit& edit) {
             AddNote(*edit.Track(2));
             AddNote(*edit.Track(2));
         }, {2}, false},
        {"every track", [](CSongEdit& edit) {
             edit.AllTracks();
             AddNote(*edit.Track(1));
         }, {0, 1, 2}, false},
        {"a track and the bar grid", [](CSongEdit& edit) {
             AddNote(*edit.Track(1));
             edit.Content().MeasureInfo().UpdateMeasureCount(0, 12);
         }, {1}, true},
        {"a track removed", [](CSongEdit& edit) { edit.Content().RemoveTrack(2); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = Contents();
        const int steps = m_history.undo.GetLast();
        m_history.scopes.clear();

        CSongEdit edit(m_song, m_history);
        c.change(edit);
        edit.Commit();
        edit.Commit();

        ASSERT_EQ(m_history.scopes.size(), 1u) << "committed once";
        EXPECT_EQ(m_history.scopes[0].tracks, c.tracks);
        EXPECT_EQ(m_history.scopes[0].wholeSong, c.wholeSong);
        EXPECT_EQ(m_history.undo.GetLast(), steps + 1);
        EXPECT_NE(Contents(), before);
        m_history.undo.Undo(m_song, 1);
        EXPECT_EQ(Contents(), before) << "the step takes the edit back";
        m_history.undo.Redo(m_song, 1);
    }
}

// An edit that ends without its commit (a refusal, an exception on the way)
// puts back the very tracks the song held, and records nothing.
TEST_F(SongEdit, WithoutACommitTheSongIsAsItWas) {
    struct Case {
        const char* name;
        std::function<void(CSongEdit&)> change;
    };
    const Case cases[] = {
        {"a track changed", [](CSongEdit& edit) { AddNote(*edit.Track(1)); }},
        {"every track changed", [](CSongEdit& edit) {
             edit.AllTracks();
             AddNote(*edit.Track(2));
         }},
        {"a track changed, then the grid and the tracks", [](CSongEdit& edit) {
             AddNote(*edit.Track(1));
             edit.Content().MeasureInfo().UpdateMeasureCount(0, 20);
             edit.Content().RemoveTrack(1);
             AddNote(*edit.Track(1));
         }},
        {"a failure midway", [](CSongEdit& edit) {
             AddNote(*edit.Track(1));
             throw std::runtime_error("the edit failed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const midi::CMidiTrack*> tracks = Tracks();
        const std::vector<std::string> contents = Contents();
        const int measures = m_song.GetMeasureInfo().GetMeasureCount();
        try {
            CSongEdit edit(m_song, m_history);
            c.change(edit);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Tracks(), tracks);
        EXPECT_EQ(Contents(), contents);
        EXPECT_EQ(m_song.GetMeasureInfo().GetMeasureCount(), measures);
        EXPECT_TRUE(m_history.scopes.empty());
    }
}

// The undo history shares the song's tracks: an edit works on copies, so the
// recorded step keeps what it recorded.
TEST_F(SongEdit, TheUndoHistorysSnapshotNeverSeesAnEditInPlace) {
    const CMusicScore& snapshot = m_history.undo.GetSnapshot(m_history.undo.GetCurrent());
    ASSERT_EQ(snapshot.GetTrack(1), m_song.GetTrack(1));
    const std::string recorded = nvtest::Describe(*snapshot.GetTrack(1));

    CSongEdit edit(m_song, m_history);
    midi::CMidiTrack* copy = edit.Track(1);
    EXPECT_NE(copy, snapshot.GetTrack(1));
    AddNote(*copy);
    EXPECT_EQ(nvtest::Describe(*snapshot.GetTrack(1)), recorded);
    EXPECT_EQ(snapshot.GetTrack(2), m_song.GetTrack(2)) << "a track not taken stays shared";
    edit.Commit();
    EXPECT_EQ(nvtest::Describe(*m_history.undo.GetSnapshot(m_history.undo.GetCurrent() - 1).GetTrack(1)), recorded);
}

// What the painter derives from a track (the slur levels it drew the bars
// with, the sizes it measured from the fonts) is kept beside the song for that
// track object: an edit's copy starts from it, deriving it again for the copy
// leaves the original's (which the undo history holds) as it was, and a step
// back finds what was derived for the restored track.
TEST_F(SongEdit, WhatThePainterDerivesStaysWithTheTrackItWasDerivedFor) {
    const CDrawnArcLevels& levels = m_song.ArcLevels();
    const midi::CMidiTrack* original = m_song.GetTrack(1);
    EXPECT_EQ(levels.Level(*original, 0), 0) << "not drawn yet: the bar record's level";
    EXPECT_EQ(original->FontMeasures(), midi::TrackFontMeasures{}) << "not measured yet";
    midi::TrackFontMeasures measured;
    measured.noteHeight = 30;
    measured.lyricWidth = 7;
    m_song.SetFontMeasures(1, measured);
    m_song.SetDrawnArcLevel(1, 0, 3);
    m_song.SetDrawnArcLevel(1, 2, 2);
    EXPECT_EQ(levels.Level(*m_song.GetTrack(2), 0), 0) << "another track's bar";
    EXPECT_EQ(m_song.GetTrack(2)->FontMeasures(), midi::TrackFontMeasures{}) << "another track";

    CSongEdit edit(m_song, m_history);
    AddNote(*edit.Track(1));
    edit.Commit();
    const midi::CMidiTrack* copy = m_song.GetTrack(1);
    ASSERT_NE(copy, original);
    EXPECT_EQ(levels.Level(*copy, 0), 3);
    EXPECT_EQ(levels.Level(*copy, 2), 2);
    EXPECT_EQ(copy->FontMeasures(), measured);

    m_song.SetDrawnArcLevel(1, 0, 1);
    midi::TrackFontMeasures again = measured;
    again.noteHeight = 40;
    m_song.SetFontMeasures(1, again);
    EXPECT_EQ(levels.Level(*copy, 0), 1);
    EXPECT_EQ(copy->FontMeasures(), again);
    EXPECT_EQ(levels.Level(*original, 0), 3) << "the undo history's track keeps what it was drawn with";
    EXPECT_EQ(original->FontMeasures(), measured);

    ASSERT_EQ(m_history.undo.Undo(m_song, 1), 0);
    ASSERT_EQ(m_song.GetTrack(1), original);
    EXPECT_EQ(levels.Level(*m_song.GetTrack(1), 0), 3);
    EXPECT_EQ(levels.Level(*m_song.GetTrack(1), 2), 2);
    EXPECT_EQ(m_song.GetTrack(1)->FontMeasures(), measured);
}

TEST_F(SongEdit, TakesNothingOutsideTheSongAndNothingAfterItsCommit) {
    CSongEdit edit(m_song, m_history);
    EXPECT_EQ(edit.Track(-1), nullptr);
    EXPECT_EQ(edit.Track(3), nullptr);
    m_song.ClearCurrentTrack();
    EXPECT_EQ(edit.CurrentTrack(), nullptr);
    EXPECT_FALSE(edit.HasChanges());
    edit.Commit();
    EXPECT_TRUE(m_history.scopes.empty()) << "an edit that took nothing is no step";

    m_song.SetCurrentTrack(1);
    AddNote(*edit.CurrentTrack());
    edit.Commit();
    EXPECT_THROW(edit.Track(2), std::logic_error);
    EXPECT_THROW(edit.Song(), std::logic_error);
}

} // namespace
