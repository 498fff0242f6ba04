// Long gestures that hold the song's lasting edit side by side: a dialog's
// live preview open while a recording takes notes. Nothing either commits is
// lost, and each leaves the undo steps it should.
#include "dialogs/MeasureWidthDlg.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "playback/MidiRecorder.h"
#include "shell/SongDocument.h"

#include "tests/support/LoopbackEngine.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kRecordedTrack = 1;
// A quarter note of 1000 seconds: the clock never reaches a tick by itself.
constexpr int kStandingTempo = 1000000000;

// What an undo step holds: the recorded track and the grid's layout mode.
struct SongState {
    std::string events;
    int layoutMode;
};

struct PreviewCase {
    const char* name;
    bool confirmed;
    // The states from the newest step back to the one before the recording.
    std::vector<SongState> history;
};

constexpr int kOpening = CMeasureInfo::kSplitMode;
constexpr int kPreviewed = CMeasureInfo::kEqualMode;
const char* const kNothing = "0:eot";
const char* const kFirstNote = "0:on60 96:off60 96:eot";
const char* const kBothNotes = "0:on60 96:off60 96:on62 192:off62 192:eot";

// A song of an empty track 0 and a current track 1 on a 4/4 grid in layout
// mode, its history started; a recorder on a loopback engine records into it.
class PreviewWhileRecording : public ::testing::TestWithParam<PreviewCase> {
protected:
    void SetUp() override {
        CMusicScore& song = m_document.Song();
        nvtest::AddTrack(song);
        nvtest::AddTrack(song);
        song.SetCurrentTrack(kRecordedTrack);
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 60);
        CSongBuilder(song).MeasureInfo().SetLayoutMode(kOpening);
        m_document.StartHistory();
        ASSERT_EQ(m_output.port.Open(0), 1);
        m_output.engine.Clock().SetTempo(kStandingTempo, 0);
        m_recorder.SetMetronomeOn(false);
        m_recorder.Attach(song, m_document.Lasting(), {});
    }

    void Play(int key, int onTick, int offTick) {
        m_recorder.NoteOn(key, onTick, 100);
        m_recorder.NoteOff(key, offTick);
        m_recorder.ApplyRecorded();
    }
    SongState State() {
        return {nvtest::Describe(*m_document.Song().GetTrack(kRecordedTrack)), m_document.Song().GetMeasureInfo().GetLayoutMode()};
    }
    int Steps() { return m_document.Undo().GetCurrent(); }

    CSongDocument m_document;
    nvtest::CLoopbackEngine m_output;
    midi::CMidiRecorder& m_recorder = m_output.engine.Recorder();
};

void ExpectState(const SongState& actual, const SongState& expected, const char* what) {
    EXPECT_EQ(actual.events, expected.events) << what;
    EXPECT_EQ(actual.layoutMode, expected.layoutMode) << what;
}

TEST_P(PreviewWhileRecording, KeepsWhatBothCommitInTheirOwnSteps) {
    const PreviewCase& c = GetParam();
    const int before = Steps();
    ASSERT_EQ(m_recorder.Start(), midi::PlaybackFault::kNone);
    Play(60, 0, 96);
    ExpectState(State(), {kFirstNote, kOpening}, "recorded");

    int refreshes = 0;
    CMeasureWidthDlg dialog(m_document, {[&refreshes] { ++refreshes; }, {}});
    dialog.show();
    dialog.findChild<QAbstractButton*>(QString::number(CMeasureWidthDlg::kPianoRollMode))->click();
    ExpectState(State(), {kFirstNote, kPreviewed}, "the preview shows in the song");
    EXPECT_EQ(Steps(), before + 1) << "the recording so far is recorded before the preview begins";

    Play(62, 96, 192);
    ExpectState(State(), {kFirstNote, kPreviewed}, "what is played waits while the preview is open");
    if (c.confirmed)
        dialog.findChild<QAbstractButton*>(QString::number(CMeasureWidthDlg::kClose))->click();
    else
        dialog.reject();
    EXPECT_EQ(refreshes, c.confirmed ? 1 : 2);
    ASSERT_EQ(m_recorder.Stop(), midi::PlaybackFault::kNone);

    ASSERT_EQ(Steps(), before + static_cast<int>(c.history.size()) - 1);
    for (std::size_t i = 0; i < c.history.size(); ++i) {
        if (i > 0)
            ASSERT_TRUE(m_document.StepThroughHistory(false));
        ExpectState(State(), c.history[i], "at the step");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closed, PreviewWhileRecording,
    ::testing::Values(PreviewCase{"Cancelled",
                                  false,
                                  {{kBothNotes, kOpening}, {kFirstNote, kOpening}, {kNothing, kOpening}}},
                      PreviewCase{"Confirmed",
                                  true,
                                  {{kBothNotes, kPreviewed},
                                   {kFirstNote, kPreviewed},
                                   {kFirstNote, kOpening},
                                   {kNothing, kOpening}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
