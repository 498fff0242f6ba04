#include "playback/MidiPlayer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "platform/TextError.h"
#include "playback/MidiOutPort.h"
#include "playback/TrackPlayer.h"
#include "shell/Global.h"

namespace midi {
namespace {

// Every 11th tick the player checks whether all tracks have finished.
constexpr int kFinishedCheckInterval = 10;

// Shows a transport failure, unless on the timer thread, where no window may open.
void ReportTransportError(const char* text) {
    if (!CMMTimer::OnTimerThread())
        platform::CMessageBox::Show(QString::fromUtf8(text), QStringLiteral("错误"), platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
}

} // namespace

CMidiPlayer::CMidiPlayer(CMIDIOutPort& port) : m_port(port) { m_generator.GetTimer().AddListener(this); }

CMidiPlayer::~CMidiPlayer() {
    m_generator.GetTimer().Stop();
    m_trackPlayers.clear();
    m_generator.GetTimer().RemoveListener(this);
}

bool CMidiPlayer::OnTimerThread() const { return CMMTimer::OnTimerThread(); }

void CMidiPlayer::ResetTicks(int tick) {
    m_generator.Reset(m_song != nullptr ? m_song->GetPPQ() : 96, tick);
}

int CMidiPlayer::RefreshPlayLists() {
    if (m_song == nullptr || !m_song->PlayListsDirty())
        return 0;
    for (int t = 0; t < m_song->GetTrackCount(); ++t)
        m_song->GetTrack(t)->BuildPlayList();
    m_song->ClearPlayListsDirty();
    return 1;
}

void CMidiPlayer::SetSong(CMusicScore* song, int startTick) {
    m_song = song;
    m_startTick = startTick;
    RefreshPlayLists();
    ResetTicks(0);
    m_trackPlayers.clear();
    if (m_song == nullptr)
        return;
    for (int t = 0; t < m_song->GetTrackCount(); ++t)
        m_trackPlayers.push_back(std::make_unique<CTrackPlayer>(t, *m_song, m_port, m_generator));
}

void CMidiPlayer::StartClock() {
    if (!m_port.IsOpen())
        m_port.OpenStoredDevice(OnTimerThread());
    m_generator.Start();
    Global::Instance().StoreWorkMode(Global::kWorkPlaying);
    m_active = 1;
    m_paused = 0;
}

void CMidiPlayer::Play() {
    try {
        if (m_active == 0) {
            if (m_song == nullptr)
                return;
            m_finished = 0;
            m_songEndTick = m_song->GetLastTick();
            if (!m_port.IsOpen())
                m_port.OpenStoredDevice(OnTimerThread());
            SetSong(m_song, m_startTick);
            if (StartFromTick(m_startTick) == 0)
                return;
            ResetTicks(m_startTick);
        }
        StartClock();
    } catch (const std::exception&) {
        if (OnTimerThread())
            throw;
        ReportTransportError("播放开始时出错!");
    }
}

void CMidiPlayer::Pause() {
    try {
        m_generator.Pause();
        AllNotesOff();
        m_active = 1;
        m_paused = 1;
    } catch (const std::exception&) {
        ReportTransportError("暂停播放时出错!");
    }
}

void CMidiPlayer::Stop() {
    try {
        m_generator.Stop();
        for (const auto& player : m_trackPlayers)
            player->SetNextEvent(0);
        AllNotesOff();
        m_active = 0;
        m_paused = 1;
        m_insideLoop = 0;
        Global::Instance().StoreWorkMode(Global::kWorkNormal);
    } catch (const std::exception&) {
        ReportTransportError("停止播放时出错!");
    }
}

void CMidiPlayer::AllNotesOff() {
    for (const auto& player : m_trackPlayers)
        player->AllNotesOff();
}

int CMidiPlayer::SetPosition(int tick) {
    // On the timer thread the port opens without a message box.
    if (!m_port.IsOpen() && m_port.OpenStoredDevice(OnTimerThread()) == 0)
        return 0;
    const bool running = m_active != 0 && m_paused == 0;
    if (running) {
        m_generator.Pause();
        AllNotesOff();
    }
    for (const auto& player : m_trackPlayers)
        player->SeekTo(tick);
    m_generator.GetTimer().tickCounter = tick;
    if (running)
        Play();
    return 1;
}

int CMidiPlayer::StartFromTick(int tick) {
    if (m_songEndTick == 0 || m_song == nullptr)
        return 0;
    const bool hadRanges = !m_ranges.empty();
    m_ranges = PlayOrder(m_ranges, *m_song);
    m_currentRange = 0;
    if (hadRanges) {
        for (std::size_t i = 0; i < m_ranges.size(); ++i) {
            if (m_ranges[i].startTick <= tick && tick < m_ranges[i].endTick) {
                m_currentRange = static_cast<int>(i);
                break;
            }
        }
    }
    m_rangeStart = tick;
    m_rangeEnd = m_ranges.empty() ? m_songEndTick : m_ranges[static_cast<std::size_t>(m_currentRange)].endTick;
    m_repeatsDone = 0;
    return SetPosition(tick);
}

int CMidiPlayer::AdvanceRange() {
    if (m_ranges.empty()) {
        StartFromTick(0);
        return 1;
    }
    const PlayRange& current = m_ranges[static_cast<std::size_t>(m_currentRange)];
    if (m_repeatsDone < current.repeatCount - 1) {
        ++m_repeatsDone;
        m_rangeStart = current.startTick;
        SetPosition(m_rangeStart);
        return 1;
    }
    if (m_currentRange + 1 < static_cast<int>(m_ranges.size())) {
        ++m_currentRange;
    } else {
        if (m_loopOn == 0)
            return 0;
        if (m_loopRangeOnly == 1)
            return 1;
        m_currentRange = 0;
    }
    const PlayRange& next = m_ranges[static_cast<std::size_t>(m_currentRange)];
    m_repeatsDone = 0;
    m_rangeStart = next.startTick;
    m_rangeEnd = next.endTick;
    SetPosition(m_rangeStart);
    return 1;
}

void CMidiPlayer::OnTick(CMMTimer& timer) {
    try {
        if (Global::Instance().GetWorkMode() == Global::kWorkRecording) {
            m_finished = 0;
            return;
        }
        int tick = timer.tickCounter;
        if (m_loopOn == 1 && m_loopRangeOnly == 1) {
            if (m_loopStart <= tick && tick < m_loopEnd && m_insideLoop == 0) {
                m_insideLoop = 1;
                m_savedRangeEnd = m_rangeEnd;
                m_rangeStart = m_loopStart;
                m_rangeEnd = m_loopEnd;
            } else if (tick > m_loopEnd && m_insideLoop == 1) {
                m_rangeStart = m_loopStart;
                m_rangeEnd = m_loopEnd;
                SetPosition(m_loopStart);
            }
        } else if (m_loopOn == 0 && m_insideLoop == 1) {
            m_insideLoop = 0;
            m_rangeEnd = m_savedRangeEnd;
        }
        tick = timer.tickCounter;
        if ((tick >= m_rangeEnd || tick >= m_songEndTick) && AdvanceRange() == 0) {
            m_finished = 1;
            return;
        }
        if (m_tickCalls < kFinishedCheckInterval) {
            ++m_tickCalls;
            return;
        }
        m_tickCalls = 0;
        if (m_finished != 0)
            return;
        for (const auto& player : m_trackPlayers) {
            if (player->IsFinished() == 0)
                return;
        }
        m_finished = 1;
        if (m_loopOn == 1 && m_loopRangeOnly == 0) {
            SetPosition(m_startTick);
            StartClock();
            m_finished = 0;
        }
    } catch (const std::exception&) {
        throw platform::CTextError("MidiPlayer UpdateTick error!");
    }
}

void CMidiPlayer::MuteTrack(int index, int muted) {
    if (index >= 0 && index < static_cast<int>(m_trackPlayers.size()))
        m_trackPlayers[static_cast<std::size_t>(index)]->SetMute(muted);
}

void CMidiPlayer::MuteAllTracks(int muted) {
    for (const auto& player : m_trackPlayers)
        player->SetMute(muted);
}

int CMidiPlayer::IsTrackMuted(int index) const {
    if (index < 0 || index >= static_cast<int>(m_trackPlayers.size()))
        return 0;
    return m_trackPlayers[static_cast<std::size_t>(index)]->IsMuted();
}

void CMidiPlayer::SetLoop(int on, int rangeOnly, int start, int end) {
    m_loopOn = on;
    m_loopRangeOnly = rangeOnly;
    m_loopStart = start;
    m_loopEnd = end;
}

} // namespace midi
