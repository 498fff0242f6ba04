#include "playback/MidiRecorder.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "playback/MidiPlayer.h"
#include "shell/Global.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace midi {
namespace {

constexpr int kKeyCount = 128;
constexpr int kDrumChannel = 9;
constexpr int kBarClickKey = 42;
constexpr int kBarClickVelocity = 127;
constexpr int kBeatClickKey = 44;
constexpr int kBeatClickVelocity = 100;

void ShowError(const char* text) {
    platform::CMessageBox::Show(QString::fromUtf8(text), QStringLiteral("错误"), platform::MsgButtons::Ok,
                                platform::MsgIcon::Error);
}

} // namespace

void CRecordedInputQueue::SetNotifier(std::function<void()> notifier) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_notifier = std::move(notifier);
}

void CRecordedInputQueue::NoteOn(int key, int tick, int velocity) {
    if (key < 0 || key >= kKeyCount || velocity <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending[static_cast<std::size_t>(key)] = {tick, velocity};
}

void CRecordedInputQueue::NoteOff(int key, int tick) {
    if (key < 0 || key >= kKeyCount)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    PendingNote& pending = m_pending[static_cast<std::size_t>(key)];
    const PendingNote played = pending;
    pending = {-1, 0};
    lock.unlock();
    if (played.tick != -1 && played.velocity != 0 && tick - played.tick > 0)
        Queue(RecordedNote{key, played.tick, played.velocity, tick});
}

void CRecordedInputQueue::AddControl(std::uint32_t message, int tick) { Queue(RecordedControl{message, tick}); }

void CRecordedInputQueue::ClearPending() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.fill({-1, 0});
}

std::vector<RecordedInput> CRecordedInputQueue::Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::exchange(m_queue, {});
}

void CRecordedInputQueue::Queue(RecordedInput item) {
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue.empty())
            notify = m_notifier;
        m_queue.push_back(item);
    }
    // Outside the lock: the notifier may post to a thread that takes the queue.
    if (notify)
        notify();
}

void CMetronome::Reset(const CMusicScore& song, int tick) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, m_bar, beat, step);
    // A tick past the grid leaves the metronome silent (Play checks the bar).
    if (m_bar >= grid.GetMeasureCount())
        return;
    EnterBar(grid.GetMeasure(m_bar), song.GetPPQ());
    m_beatsLeft -= beat;
}

void CMetronome::Play(const CMusicScore& song, int tick) {
    Silence();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (tick < m_nextClick || m_bar >= grid.GetMeasureCount())
        return;
    const int track = song.GetCurrentTrack();
    if (m_nextClick == grid.GetMeasure(m_bar).nTicks)
        Click(kBarClickKey, kBarClickVelocity, track);
    else if (m_offBeatArmed)
        Click(kBeatClickKey, kBeatClickVelocity, track);
    if (m_beatsLeft-- >= 2) {
        m_nextClick += m_ticksPerBeat;
        return;
    }
    if (m_bar + 1 >= grid.GetMeasureCount()) {
        // Past the grid's last bar the metronome falls silent.
        m_nextClick += 1;
        m_offBeatArmed = false;
        return;
    }
    ++m_bar;
    EnterBar(grid.GetMeasure(m_bar), song.GetPPQ());
}

void CMetronome::Silence() {
    if (m_soundingKey < 0)
        return;
    CChannelMessage(0x80, kDrumChannel, m_soundingKey, 0).Send(m_output, m_soundingTrack);
    m_soundingKey = -1;
}

void CMetronome::EnterBar(const MeasureStepInfo& bar, int ticksPerQuarter) {
    m_beatsLeft = bar.numerator;
    m_ticksPerBeat = static_cast<int>(ticksPerQuarter * 4.0 / bar.denominator);
    m_nextClick = bar.nTicks;
    m_offBeatArmed = true;
}

void CMetronome::Click(int key, int velocity, int track) {
    CChannelMessage(0x90, kDrumChannel, key, velocity).Send(m_output, track);
    m_soundingKey = key;
    m_soundingTrack = track;
}

CMidiRecorder::~CMidiRecorder() { m_player.GetTickGenerator().GetTimer().RemoveListener(this); }

void CMidiRecorder::Attach(CMusicScore& song, const std::function<void()>& openDevices) {
    m_song = &song;
    CMMTimer& timer = m_player.GetTickGenerator().GetTimer();
    // Attached twice, the recorder would still hear every tick once.
    timer.RemoveListener(this);
    timer.AddListener(this);
    if (openDevices)
        openDevices();
    m_player.GetTickGenerator().Reset(song.GetPPQ(), 0);
    m_input.ClearPending();
}

void CMidiRecorder::Start() {
    try {
        const int index = m_song != nullptr ? m_song->GetCurrentTrack() : -1;
        if (index == -1) {
            ShowError("请先选定一个当前编辑或录音的音轨!");
            return;
        }
        m_song->CopyTrackForEdit(index, true);
        m_track = m_song->GetTrack(index);
        if (Global::Instance().ViewRefresh() != 0) {
            Global::Instance().SetViewRefresh(0);
            RefreshViews();
        }
        if (!m_recording) {
            m_player.GetTickGenerator().Reset(m_song->GetPPQ(), 0);
            ResetMetronome(0);
        }
        m_player.GetTickGenerator().Start();
        Global::Instance().StoreWorkMode(Global::kWorkRecording);
        m_recording = true;
    } catch (const std::exception&) {
        ShowError("录音开始时出错!");
    }
}

void CMidiRecorder::Stop() {
    try {
        m_player.GetTickGenerator().Stop();
        m_player.AllNotesOff();
        m_recording = false;
        // The clock has stopped, so no click starts after this one ends.
        m_metronome.Silence();
        ApplyRecorded();
        Global::Instance().StoreWorkMode(Global::kWorkNormal);
        Global::Instance().SetViewRefresh(1);
        RefreshViews();
    } catch (const std::exception&) {
        ShowError("停止录音时出错!");
    }
}

void CMidiRecorder::OnTick(CMMTimer& timer) {
    m_currentTick = timer.tickCounter.load();
    if (m_recording && m_metronomeOn)
        PlayMetronome(m_currentTick);
}

void CMidiRecorder::ResetMetronome(int tick) { m_metronome.Reset(*m_song, tick); }

void CMidiRecorder::PlayMetronome(int tick) { m_metronome.Play(*m_song, tick); }

void CMidiRecorder::ApplyRecorded() {
    const std::vector<RecordedInput> played = m_input.Take();
    if (m_track == nullptr)
        return;
    for (const RecordedInput& item : played) {
        if (const auto* note = std::get_if<RecordedNote>(&item))
            InsertNote(*note);
        else
            InsertControl(std::get<RecordedControl>(item));
    }
}

void CMidiRecorder::InsertNote(const RecordedNote& note) {
    const CMeasureInfo& grid = m_song->GetMeasureInfo();
    int bar = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, note.onTick, GridRounding::kNearest, bar, beat, step);
    // The keyboard plays in movable do: every C key stands for the tonic of the bar's key.
    const int key = grid.GetKey(bar);
    auto message = std::make_unique<CNoteOnMessage>(
        0x90, TrackChannel(), CNoteOnMessage::MovableDoToKeyPitch(key, note.key), note.velocity, -1);
    message->UpdateNotationFromPitch(key, m_song->GetOptions().spelling);
    message->SetEntryKey(key);
    if (HoldsPitchAt(bar, beat, step, *message))
        return;
    message->SetNoteLength(note.offTick - note.onTick);
    m_track->InsertNote(note.onTick, CMidiEvent(std::move(message), 0, note.onTick));
    m_track->Normalize();
}

void CMidiRecorder::InsertControl(const RecordedControl& control) {
    auto message = std::make_unique<CChannelMessage>(control.message);
    message->SetChannel(TrackChannel());
    m_track->InsertEvent(control.tick, CMidiEvent(std::move(message), 0, control.tick), 1);
}

bool CMidiRecorder::HoldsPitchAt(int bar, int beat, int step, const CNoteOnMessage& note) const {
    try {
        return m_track->BeatHasPitch(bar, beat, step, note) != 0;
    } catch (const std::out_of_range&) {
        // The notation was analysed before the bar grid changed: it shows no such beat.
        return false;
    }
}

int CMidiRecorder::TrackChannel() const { return m_track->GetChannel() >= 0 ? m_track->GetChannel() : 0; }

void CMidiRecorder::RefreshViews() {
    if (m_refreshViews)
        m_refreshViews();
}

} // namespace midi
