#include "playback/MidiRecorder.h"

#include "model/LastingEdit.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/TimeGrid.h"
#include "playback/TickGenerator.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace midi {
namespace {

constexpr int kDrumChannel = 9;
constexpr int kBarClickKey = 42;
constexpr int kBarClickVelocity = 127;
constexpr int kBeatClickKey = 44;
constexpr int kBeatClickVelocity = 100;

} // namespace

void CRecordedInputQueue::SetNotifier(std::function<void()> notifier) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_notifier = std::move(notifier);
}

void CRecordedInputQueue::NoteOn(int key, int tick, int velocity) {
    if (!CChannelMessage::IsDataByte(key) || !CChannelMessage::IsDataByte(velocity) || velocity == 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending[static_cast<std::size_t>(key)] = {tick, velocity};
}

void CRecordedInputQueue::NoteOff(int key, int tick) {
    if (!CChannelMessage::IsDataByte(key))
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    PendingNote& pending = m_pending[static_cast<std::size_t>(key)];
    const PendingNote played = pending;
    pending = {-1, 0};
    lock.unlock();
    if (played.tick != -1 && played.velocity != 0 && tick - played.tick > 0)
        Queue(RecordedNote{key, played.tick, played.velocity, tick});
}

void CRecordedInputQueue::AddControl(std::uint32_t message, int tick) {
    // Only a message whose data bytes are such goes into the track.
    const auto data1 = static_cast<int>((message >> 8) & 0xFF);
    const auto data2 = static_cast<int>((message >> 16) & 0xFF);
    if (CChannelMessage::IsDataByte(data1) && CChannelMessage::IsDataByte(data2))
        Queue(RecordedControl{message, tick});
}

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
    m_bars.clear();
    for (int m = 0; m < grid.GetMeasureCount(); ++m) {
        const MeasureStepInfo& bar = grid.GetMeasure(m);
        m_bars.push_back({bar.nTicks, bar.numerator, bar.denominator});
    }
    m_ticksPerQuarter = song.GetPPQ();
    m_track = song.GetCurrentTrack();
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, m_bar, beat, step);
    // A tick past the grid leaves the metronome silent (Play checks the bar).
    if (m_bar >= static_cast<int>(m_bars.size()))
        return;
    EnterBar(m_bars[static_cast<std::size_t>(m_bar)]);
    m_beatsLeft -= beat;
}

void CMetronome::Play(int tick) {
    Silence();
    const int bars = static_cast<int>(m_bars.size());
    if (tick < m_nextClick || m_bar >= bars)
        return;
    if (m_nextClick == m_bars[static_cast<std::size_t>(m_bar)].startTick)
        Click(kBarClickKey, kBarClickVelocity, m_track);
    else if (m_offBeatArmed)
        Click(kBeatClickKey, kBeatClickVelocity, m_track);
    if (m_beatsLeft-- >= 2) {
        m_nextClick += m_ticksPerBeat;
        return;
    }
    if (m_bar + 1 >= bars) {
        // Past the grid's last bar the metronome falls silent.
        m_nextClick += 1;
        m_offBeatArmed = false;
        return;
    }
    ++m_bar;
    EnterBar(m_bars[static_cast<std::size_t>(m_bar)]);
}

void CMetronome::Silence() {
    if (m_soundingKey < 0)
        return;
    // Forgotten first: a click that cannot be ended is not tried again.
    const int key = std::exchange(m_soundingKey, -1);
    CChannelMessage(0x80, kDrumChannel, key, 0).Send(m_output, m_soundingTrack);
}

void CMetronome::EnterBar(const Bar& bar) {
    m_beatsLeft = bar.numerator;
    m_ticksPerBeat = static_cast<int>(m_ticksPerQuarter * 4.0 / bar.denominator);
    m_nextClick = bar.startTick;
    m_offBeatArmed = true;
}

void CMetronome::Click(int key, int velocity, int track) {
    CChannelMessage(0x90, kDrumChannel, key, velocity).Send(m_output, track);
    m_soundingKey = key;
    m_soundingTrack = track;
}

CMidiRecorder::CMidiRecorder(CTickGenerator& clock, CMidiOutSink& output) : m_clock(clock), m_metronome(output) {}

CMidiRecorder::~CMidiRecorder() = default;

void CMidiRecorder::Attach(CMusicScore& song, CLastingEdit& edits, const std::function<void()>& openDevices) {
    Detach();
    m_song = &song;
    m_edits = &edits;
    if (openDevices)
        openDevices();
    m_clock.Reset(song.GetPPQ(), 0);
    m_input.ClearPending();
}

PlaybackFault CMidiRecorder::Start() {
    try {
        const int index = m_song != nullptr ? m_song->GetCurrentTrack() : -1;
        if (index == -1)
            return PlaybackFault::kNoRecordingTrack;
        m_edits->Hold(this, *m_song).Track(index);
        m_trackIndex = index;
        m_taking = true;
        if (!m_recording) {
            m_clock.Reset(m_song->GetPPQ(), 0);
            ResetMetronome(0);
        }
        m_recording = true;
    } catch (const std::exception&) {
        return PlaybackFault::kRecordStartFailed;
    }
    return PlaybackFault::kNone;
}

PlaybackFault CMidiRecorder::Stop() {
    try {
        m_clock.Stop();
        m_recording = false;
        // The clock has stopped, so no click starts after this one ends.
        m_metronome.Silence();
        // The recording ends now: another gesture's edit still open is recorded first.
        if (TakePlayed())
            PutWaitingInto(m_edits->Hold(this, *m_song));
        EndEdit();
    } catch (const std::exception&) {
        return PlaybackFault::kRecordStopFailed;
    }
    return PlaybackFault::kNone;
}

void CMidiRecorder::Detach() {
    EndEdit();
    m_song = nullptr;
    m_edits = nullptr;
}

void CMidiRecorder::EndEdit() {
    // The track now belongs to the undo history: nothing more goes into it.
    m_taking = false;
    m_waiting.clear();
    if (m_edits != nullptr)
        m_edits->Commit(this);
}

void CMidiRecorder::Abort() {
    m_recording = false;
    try {
        m_metronome.Silence();
    } catch (const std::exception&) {
        // The output that failed cannot end the click either.
    }
}

void CMidiRecorder::OnTick(CMMTimer& timer) {
    // What is played is stamped with the tick heard now, which an output with a
    // look-ahead sounds later than the clock plays it; the clicks go with the clock.
    m_currentTick = m_clock.GetSoundingTick();
    if (m_recording && m_metronomeOn)
        PlayMetronome(timer.tickCounter.load());
}

void CMidiRecorder::ResetMetronome(int tick) {
    if (m_song != nullptr)
        m_metronome.Reset(*m_song, tick);
}

void CMidiRecorder::PlayMetronome(int tick) { m_metronome.Play(tick); }

void CMidiRecorder::ApplyRecorded() {
    if (!TakePlayed())
        return;
    if (CSongEdit* edit = m_edits->HoldIfFree(this, *m_song))
        PutWaitingInto(*edit);
}

bool CMidiRecorder::TakePlayed() {
    // Taken even when it is to wait, so that the next thing played notifies again.
    const std::vector<RecordedInput> played = m_input.Take();
    if (!m_taking)
        return false;
    m_waiting.insert(m_waiting.end(), played.begin(), played.end());
    return true;
}

void CMidiRecorder::PutWaitingInto(CSongEdit& edit) {
    const std::vector<RecordedInput> waiting = std::exchange(m_waiting, {});
    CMidiTrack* track = edit.Track(m_trackIndex);
    if (track == nullptr)
        return;
    for (const RecordedInput& item : waiting) {
        if (const auto* note = std::get_if<RecordedNote>(&item))
            InsertNote(*track, *note);
        else
            InsertControl(*track, std::get<RecordedControl>(item));
    }
}

void CMidiRecorder::InsertNote(CMidiTrack& track, const RecordedNote& note) {
    const CMeasureInfo& grid = m_song->GetMeasureInfo();
    int bar = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, note.onTick, GridRounding::kNearest, bar, beat, step);
    // The keyboard plays in movable do: every C key stands for the tonic of the bar's key.
    const int key = grid.GetKey(bar);
    auto message = std::make_unique<CNoteOnMessage>(
        0x90, TrackChannel(track), CNoteOnMessage::MovableDoToKeyPitch(key, note.key), note.velocity, -1);
    message->UpdateNotationFromPitch(key, m_song->GetOptions().spelling);
    message->SetEntryKey(key);
    if (HoldsPitchAt(track, bar, beat, step, *message))
        return;
    message->SetNoteLength(note.offTick - note.onTick);
    track.InsertNote(note.onTick, CMidiEvent(std::move(message), 0, note.onTick));
    track.Events().Normalize();
}

void CMidiRecorder::InsertControl(CMidiTrack& track, const RecordedControl& control) {
    auto message = std::make_unique<CChannelMessage>(control.message);
    message->SetChannel(TrackChannel(track));
    track.InsertEvent(control.tick, CMidiEvent(std::move(message), 0, control.tick), 1);
}

bool CMidiRecorder::HoldsPitchAt(CMidiTrack& track, int bar, int beat, int step, const CNoteOnMessage& note) {
    try {
        return track.Analysis().BeatHasPitch(bar, beat, step, note) != 0;
    } catch (const std::out_of_range&) {
        // The notation was analysed before the bar grid changed: it shows no such beat.
        return false;
    }
}

int CMidiRecorder::TrackChannel(const CMidiTrack& track) {
    return track.GetChannel() >= 0 ? track.GetChannel() : 0;
}

} // namespace midi
