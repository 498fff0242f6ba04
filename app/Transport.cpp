#include "app/Transport.h"

#include "app/MainFrame.h"
#include "model/MidiTrack.h"
#include "model/TimeGrid.h"
#include "shell/Global.h"

#include <QTimer>

#include <algorithm>

namespace {

std::uint32_t ShortMessage(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8 |
           static_cast<std::uint32_t>(data2) << 16;
}

bool IsDataByte(int value) { return value >= 0 && value <= 127; }

} // namespace

void CTransport::Play() {
    Global& global = Global::Instance();
    global.SetWorkMode(Global::kWorkNormal);
    m_frame.RefreshAll();
    midi::CMidiPlayer& player = m_frame.Player();
    // A stopped player starts from the document's ranges as they are now.
    if (!player.IsPlaying())
        player.SetPlayRanges(m_frame.PlayRanges().Get());
    player.Play();
    m_frame.RefreshAll();
    m_frame.RefreshScore(0);
}

void CTransport::Pause() {
    m_frame.Player().Pause();
    m_frame.RefreshAll();
}

void CTransport::Record() {
    m_recordStartTick = m_frame.Player().GetStartTick();
    m_frame.Recorder().Start();
    m_frame.RefreshAll();
}

void CTransport::Stop() {
    Global& global = Global::Instance();
    midi::CMidiPlayer& player = m_frame.Player();
    const std::int32_t mode = global.GetWorkMode();
    if (mode == Global::kWorkPlaying) {
        player.Stop();
        global.SetCursorTick(player.GetStartTick());
    } else if (mode == Global::kWorkRecording) {
        m_frame.Recorder().Stop();
        global.SetModified(1);
        m_frame.GetUndoManager().AddStep(m_frame.GetSong(), QString());
        global.SetCursorTick(m_recordStartTick);
    }
    player.SetPosition(player.GetStartTick());
    global.SetWorkMode(Global::kWorkNormal);
    m_frame.RefreshAll();
    m_frame.RefreshScore(0);
    m_frame.CloseMidiOutDevice();
}

void CTransport::TogglePlayback() {
    const midi::CMidiPlayer& player = m_frame.Player();
    if (player.IsPlaying() && !player.IsPaused())
        Pause();
    else
        Play();
}

void CTransport::StepMeasure(int step) {
    const CMusicScore& song = m_frame.GetSong();
    if (song.GetMeasureInfo().GetMeasureCount() == 0)
        return;
    int measure = 0;
    int beat = 0;
    int split = 0;
    const Global& global = Global::Instance();
    // While the song plays the cursor is the play position, which is never rounded up.
    const GridRounding rounding =
        global.GetWorkMode() == Global::kWorkPlaying ? GridRounding::kTruncate : GridRounding::kNearest;
    TickToMeasureBeatStep(song.GetMeasureInfo(), global.CursorTick(), rounding, measure, beat, split);
    measure = std::clamp(measure + step, 0, std::max(song.GetBarCount() - 1, 0));
    MoveTo(MeasureBeatStepToTick(song.GetMeasureInfo(), measure, 0, 0));
    m_frame.RefreshAll();
}

void CTransport::NextMeasure() { StepMeasure(1); }

void CTransport::PrevMeasure() { StepMeasure(-1); }

void CTransport::MoveTo(int tick) {
    midi::CMidiPlayer& player = m_frame.Player();
    Global::Instance().SetCursorTick(tick);
    player.SetStartTick(tick);
    player.SetPosition(tick);
    m_frame.RefreshScore(0);
}

void CTransport::GoToStart() {
    m_frame.Player().Stop();
    MoveTo(0);
    m_frame.RefreshAll();
}

void CTransport::GoToEnd() {
    m_frame.Player().Stop();
    MoveTo(m_frame.GetSong().GetLastTick());
    m_frame.RefreshAll();
}

void CTransport::MoveCursor(int tick) {
    midi::CMidiPlayer& player = m_frame.Player();
    Global::Instance().SetCursorTick(tick);
    player.SetSong(&m_frame.GetSong(), 0);
    player.SetPosition(player.GetStartTick());
    m_frame.RefreshScore(0);
}

int CTransport::AuditionChannel() const {
    const midi::CMidiTrack* track = Global::Instance().GetCurrentTrack();
    return track != nullptr ? track->GetChannel() : 15;
}

void CTransport::Send(std::uint32_t message) {
    m_frame.OutPort().SendShortMsg(message, m_frame.GetSong().GetCurrentTrack(), 0);
}

int CTransport::AuditionPatch(int program, int bankMsb, int bankLsb, int programOnly) {
    if (!IsDataByte(program) || (programOnly == 0 && (!IsDataByte(bankMsb) || !IsDataByte(bankLsb))))
        return 0;
    if (!m_frame.OutPort().IsOpen())
        m_frame.OpenMidiOutDevice();
    const int channel = AuditionChannel();
    if (programOnly == 0) {
        Send(ShortMessage(0xB0 | channel, 0, bankMsb));
        Send(ShortMessage(0xB0 | channel, 32, bankLsb));
    }
    Send(ShortMessage(0xC0 | channel, program, 0));
    Send(ShortMessage(0x90 | channel, 60, 127));
    // The test note ends on a timer; the window thread goes on meanwhile.
    QTimer::singleShot(kTestNoteMs, this, [this, channel] { Send(ShortMessage(0x90 | channel, 60, 0)); });
    return 1;
}
