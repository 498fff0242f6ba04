/*
 * Carries out the transport commands on the playback engine and keeps the work mode, the cursor
 * and the engine's start tick in step. Play and Record store their mode only once the engine has
 * started, and EndWorkMode later reads that mode to tell whether playback or a recording has to
 * end. Moves go through MoveTo, and the patch audition sends its messages straight to the output
 * port, past the player. Events from the engine come in through OnEngineEvent and end in the same
 * stopping steps as the commands.
 */
#include "app/Transport.h"

#include "app/MainFrame.h"
#include "app/PlaybackMessages.h"
#include "dialogs/TracksManagerDlg.h"
#include "model/MidiTrack.h"
#include "model/TimeGrid.h"
#include "render/ScoreRefresh.h"
#include "shell/SongAccess.h"
#include "shell/WorkState.h"

#include <QTimer>

#include <algorithm>

namespace {

// Packs the status into the low byte and the data bytes above it: 0x90, 60, 127 gives 0x7F3C90.
// Nothing is masked, so a data value over 127 has to be turned away before it gets here.
std::uint32_t ShortMessage(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8 |
           static_cast<std::uint32_t>(data2) << 16;
}

bool IsDataByte(int value) { return value >= 0 && value <= 127; }

} // namespace

void CTransport::Play() {
    // A Play while the output is still being prepared starts once it is ready.
    if (m_frame.Devices().DeferUntilOutputReady([this] { Play(); }))
        return;
    // Normal first: when the engine does not start, this mode stands, since the playing mode is
    // stored only after a start that succeeded.
    m_work.SetWorkMode(CWorkState::kWorkNormal);
    m_frame.RefreshAll();
    midi::CPlaybackEngine& engine = m_frame.Engine();
    // A stopped player starts from the document's ranges as they are now, each
    // track muted as its row says.
    if (!engine.IsPlaying()) {
        engine.SetPlayRanges(m_frame.Document().PlayRanges().Get());
        m_frame.Windows().TracksManager().ApplyMuteStates();
    }
    if (m_frame.Devices().ReportPlayOutputFault(engine.Play()) && engine.IsPlaying())
        m_work.StoreWorkMode(CWorkState::kWorkPlaying);
    m_frame.RefreshAll();
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
}

void CTransport::Pause() {
    // A Play still waiting for the output is dropped, or it would start the song after the user
    // paused it.
    m_frame.Devices().ForgetDeferred();
    m_frame.Engine().Pause();
    m_frame.RefreshAll();
}

void CTransport::Record() {
    midi::CPlaybackEngine& engine = m_frame.Engine();
    // Kept before the engine starts, because StopRecording puts the cursor back on this tick.
    m_recordStartTick = engine.GetStartTick();
    if (ReportRecordFault(engine.Record())) {
        // Every view is redrawn before a recording when something asked for it.
        if (m_work.ViewRefresh() != 0) {
            // Cleared as the request is met; StopRecording sets it again, so a recording made
            // after another one redraws first.
            m_work.SetViewRefresh(0);
            CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
        }
        m_work.StoreWorkMode(CWorkState::kWorkRecording);
    }
    m_frame.RefreshAll();
}

void CTransport::StopPlayer() {
    m_frame.Engine().Stop();
    m_work.StoreWorkMode(CWorkState::kWorkNormal);
}

void CTransport::EndWorkMode() {
    const midi::CPlaybackEngine& engine = m_frame.Engine();
    // Read once up front, since both branches set the mode back to normal. In normal mode nothing
    // happens and the cursor stays.
    const std::int32_t mode = m_work.GetWorkMode();
    if (mode == CWorkState::kWorkPlaying) {
        StopPlayer();
        m_work.SetCursorTick(engine.GetStartTick());
    } else if (mode == CWorkState::kWorkRecording) {
        StopRecording();
    }
}

void CTransport::StopRecording() {
    ReportPlaybackFault(m_frame.Engine().StopRecording());
    m_work.StoreWorkMode(CWorkState::kWorkNormal);
    m_work.SetViewRefresh(1);
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
    m_work.SetCursorTick(m_recordStartTick);
}

void CTransport::Stop() {
    m_frame.Devices().ForgetDeferred();
    midi::CPlaybackEngine& engine = m_frame.Engine();
    EndWorkMode();
    // The player goes back to the start tick too, so that the next Play begins where this one did.
    engine.Seek(engine.GetStartTick());
    m_work.SetWorkMode(CWorkState::kWorkNormal);
    m_frame.Windows().UpdateTempoDisplays();
    m_frame.RefreshAll();
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
    m_frame.Devices().CloseMidiOutDevice();
}

void CTransport::OnEngineEvent(const midi::EngineEvent& event) {
    switch (event.kind) {
    case midi::EngineEvent::kFinished:
        // The event may arrive after the player was stopped or started again, so the engine is
        // asked for its state now.
        if (m_frame.Engine().IsPlaying() && m_frame.Engine().IsFinished())
            Stop();
        break;
    case midi::EngineEvent::kFault:
        ReportPlaybackFault(event.fault);
        break;
    case midi::EngineEvent::kError:
        // Unlike a fault, which is only reported, an error also ends playing or recording. The
        // output device stays open, as only Stop closes it.
        ReportPlaybackError(event.text);
        EndWorkMode();
        m_frame.RefreshAll();
        break;
    }
}

// A paused player still counts as playing, so Play resumes it without setting the ranges and mutes
// again.
void CTransport::TogglePlayback() {
    const midi::CPlaybackEngine& engine = m_frame.Engine();
    if (engine.IsPlaying() && !engine.IsPaused())
        Pause();
    else
        Play();
}

void CTransport::StepMeasure(int step) {
    const CMusicScore& song = m_frame.Document().Song();
    if (song.GetMeasureInfo().GetMeasureCount() == 0)
        return;
    int measure = 0;
    int beat = 0;
    int split = 0;
    // While the song plays the cursor is the play position, which is never rounded up.
    const GridRounding rounding =
        m_work.GetWorkMode() == CWorkState::kWorkPlaying ? GridRounding::kTruncate : GridRounding::kNearest;
    TickToMeasureBeatStep(song.GetMeasureInfo(), m_work.CursorTick(), rounding, measure, beat, split);
    // In a song of 4 bars, a step forward from measure 3 gives 4 and is held at 3; a step back
    // from 0 stays at 0. The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp does not allow.
    measure = std::clamp(measure + step, 0, std::max(song.GetBarCount() - 1, 0));
    // Beat and split are dropped: a step back from the second beat of measure 5 lands on the start
    // of measure 4.
    MoveTo(MeasureBeatStepToTick(song.GetMeasureInfo(), measure, 0, 0));
    m_frame.RefreshAll();
}

void CTransport::NextMeasure() { StepMeasure(1); }

void CTransport::PrevMeasure() { StepMeasure(-1); }

void CTransport::MoveTo(int tick) {
    midi::CPlaybackEngine& engine = m_frame.Engine();
    m_work.SetCursorTick(tick);
    // The start tick moves along with the cursor because Stop returns to it; otherwise stopping
    // would jump back to the old place.
    engine.SetStartTick(tick);
    engine.Seek(tick);
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
}

void CTransport::GoToStart() {
    StopPlayer();
    MoveTo(0);
    m_frame.Windows().UpdateTempoDisplays();
    m_frame.RefreshAll();
}

void CTransport::GoToEnd() {
    StopPlayer();
    MoveTo(m_frame.Document().Song().GetLastTick());
    m_frame.Windows().UpdateTempoDisplays();
    m_frame.RefreshAll();
}

void CTransport::MoveCursor(int tick) {
    m_work.SetCursorTick(tick);
    // The song as it is now, from its start.
    m_frame.Engine().SetSong(&m_frame.Document().Song(), 0);
    CScoreRefresh(m_frame.DrawContext()).RefreshMeasurePositions();
}

int CTransport::AuditionChannel() const {
    const midi::CMidiTrack* track = m_song.GetCurrentTrack();
    return track != nullptr ? track->GetChannel() : 15;
}

void CTransport::Send(std::uint32_t message) {
    m_frame.Engine().OutPort().SendShortMsg(message, m_frame.Document().Song().GetCurrentTrack(), 0);
}

void CTransport::OpenMidiOutput() {
    if (!m_frame.Engine().OutPort().IsOpen())
        m_frame.Devices().OpenMidiOutDevice();
}

int CTransport::AuditionPatch(int program, int bankMsb, int bankLsb, int programOnly) {
    // The bank bytes are checked only when they will be sent. A refused patch returns 0 before the
    // device is opened.
    if (!IsDataByte(program) || (programOnly == 0 && (!IsDataByte(bankMsb) || !IsDataByte(bankLsb))))
        return 0;
    OpenMidiOutput();
    const int channel = AuditionChannel();
    // Bank select, controllers 0 and 32, goes before the program change, because a MIDI device
    // applies the bank only with the next program change.
    if (programOnly == 0) {
        Send(ShortMessage(0xB0 | channel, 0, bankMsb));
        Send(ShortMessage(0xB0 | channel, 32, bankLsb));
    }
    Send(ShortMessage(0xC0 | channel, program, 0));
    // Middle C at full velocity. Its end is a note-on with velocity 0, which MIDI treats as a
    // note-off, and the channel is captured so that it ends where it began even if the current
    // track changes meanwhile.
    Send(ShortMessage(0x90 | channel, 60, 127));
    // The test note ends on a timer; the window thread goes on meanwhile.
    QTimer::singleShot(kTestNoteMs, this, [this, channel] { Send(ShortMessage(0x90 | channel, 60, 0)); });
    return 1;
}
