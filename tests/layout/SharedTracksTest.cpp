#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"
#include "playback/SongSnapshot.h"
#include "render/ScoreRefresh.h"
#include "tests/support/LaidOutSong.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records a committed edit as the document does: the score refreshed for what
// the edit changed, then the undo step.
class CRefreshingRecorder final : public CEditRecorder {
public:
    explicit CRefreshingRecorder(CDrawContext& context) : m_context(context) {}
    void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) override {
        CScoreRefresh(m_context).RefreshEditedTracks(scope);
        undo.AddStep(song, what);
    }

    CUndoManager undo;

private:
    CDrawContext& m_context;
};

// Every field an event carries, one line per event: the message, its flags,
// and for a note what the analysis and the page layout write into it.
std::string EventFields(const midi::CMidiTrack& track) {
    std::ostringstream out;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        const midi::CMidiMessage& message = *event.GetMessage();
        out << event.GetTick() << ' ' << event.GetDelta() << ' ' << int{message.GetStatus()} << " sel"
            << message.GetSelected() << " sym" << message.GetSymbol();
        if (const midi::CChannelMessage* channel = event.AsChannelMessage())
            out << ' ' << channel->GetData1() << ' ' << channel->GetData2();
        if (const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(&message)) {
            const platform::Rect& numbered = note->GetNumberedRect();
            const platform::Rect& staff = note->GetStaffRect();
            out << " step" << note->GetStep() << " oct" << note->GetOctave() << " acc" << note->GetAccidental() << '/'
                << note->GetAccidentalDisplay() << " keys" << note->GetEntryKey() << '/' << note->GetKeyShift() << '/'
                << note->GetDisplayKey() << '/' << note->GetOctaveCorrection() << " len" << note->GetNoteLength()
                << " chord" << note->GetChordOrder() << " show" << note->GetShowNote() << '/'
                << note->GetSubstitute() << " rects" << numbered.left << ',' << numbered.top << ',' << numbered.right
                << ',' << numbered.bottom << ';' << staff.left << ',' << staff.top << ',' << staff.right << ','
                << staff.bottom;
        }
        out << '\n';
    }
    return out.str();
}

std::vector<std::string> TrackFields(const std::vector<const midi::CMidiTrack*>& tracks) {
    std::vector<std::string> fields;
    for (const midi::CMidiTrack* track : tracks)
        fields.push_back(track != nullptr ? EventFields(*track) : std::string());
    return fields;
}

std::vector<const midi::CMidiTrack*> TracksOf(const CMusicScore& song) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (int t = 0; t < song.GetTrackCount(); ++t)
        tracks.push_back(song.GetTrack(t));
    return tracks;
}

std::vector<const midi::CMidiTrack*> TracksOf(const midi::CSongSnapshot& snapshot) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (const CMusicScore::TrackPtr& track : snapshot.tracks)
        tracks.push_back(track.get());
    return tracks;
}

// The undo history's step and the player's snapshot hold the song's tracks
// themselves, not copies: what the program runs after an edit (the analysis
// of the edited tracks and of the whole song, the page layout, the staff
// notes' layout) may write only what a snapshot's events do not carry.
TEST(SharedTracks, TheRefreshAfterAnEditLeavesTheSnapshotsEventsAsTheyWere) {
    nvtest::CLaidOutSong laid(3, 6, 2);
    CMusicScore& song = laid.Song();
    CRefreshingRecorder recorder(laid.Context());
    const auto insertNote = [&](int tick, int key) {
        CSongEdit edit(song, recorder);
        edit.Track(1)->InsertNote(tick, nvtest::NoteOnEvent(0, key, 90, song.GetPPQ() / 2));
        edit.Commit();
    };
    insertNote(song.GetPPQ() / 2, 61);
    const CMusicScore& step = recorder.undo.GetSnapshot(recorder.undo.GetCurrent());
    const std::shared_ptr<const midi::CSongSnapshot> playing = midi::CSongSnapshot::Take(song, {});
    ASSERT_EQ(step.GetTrack(2), song.GetTrack(2)) << "the step shares the tracks the edit left";
    ASSERT_TRUE(playing->Holds(song.GetTrack(1)));
    const std::vector<std::string> stepBefore = TrackFields(TracksOf(step));
    const std::vector<std::string> playingBefore = TrackFields(TracksOf(*playing));

    // Another edit with its refresh, then the whole score refreshed, the grid
    // built anew, as a setting or an opened window makes it.
    insertNote(song.GetPPQ() * 5 / 2, 63);
    ASSERT_TRUE(CScoreRefresh(laid.Context()).RefreshScore(0, 1));

    EXPECT_EQ(TrackFields(TracksOf(step)), stepBefore);
    EXPECT_EQ(TrackFields(TracksOf(*playing)), playingBefore);
}

} // namespace
