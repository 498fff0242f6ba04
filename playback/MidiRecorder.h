#pragma once

#include "playback/MMTimer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

class CMusicScore;
struct MeasureStepInfo;

namespace midi {

class CMidiOutSink;
class CMidiPlayer;
class CMidiTrack;
class CNoteOnMessage;

// A key played and released: where it began and ended, and how hard it was struck.
struct RecordedNote {
    int key;
    int onTick;
    int velocity;
    int offTick;
};

// A pitch bend or controller played, as its packed short message.
struct RecordedControl {
    std::uint32_t message;
    int tick;
};

using RecordedInput = std::variant<RecordedNote, RecordedControl>;

// What was played and not yet put into the track, collected on the MIDI input
// thread (and the user-interface thread) under a lock: the keys held down and,
// in order, the notes released and the controllers moved.
class CRecordedInputQueue {
public:
    CRecordedInputQueue() { ClearPending(); }

    // Called on the thread that queued something when the queue had been empty,
    // so that it is taken soon; it must not take the queue itself on that thread.
    void SetNotifier(std::function<void()> notifier);

    void NoteOn(int key, int tick, int velocity);
    // Queues the key's note when it was held from an earlier tick.
    void NoteOff(int key, int tick);
    void AddControl(std::uint32_t message, int tick);
    void ClearPending();
    // Everything queued, oldest first; the queue is empty afterwards.
    std::vector<RecordedInput> Take();

private:
    struct PendingNote {
        int tick;
        int velocity;
    };

    void Queue(RecordedInput item);

    std::mutex m_lock;
    std::array<PendingNote, 128> m_pending{};
    std::vector<RecordedInput> m_queue;
    std::function<void()> m_notifier;
};

// The click on every beat of the song's bar grid while recording: the drum
// channel's closed hi-hat on a bar's first beat, the pedal hi-hat on the other
// beats, sent for the song's current track. A click ends on the next tick played
// after it. Runs on the timer thread.
class CMetronome {
public:
    explicit CMetronome(CMidiOutSink& output) : m_output(output) {}

    // Clicks again from the start of the tick's bar.
    void Reset(const CMusicScore& song, int tick);
    void Play(const CMusicScore& song, int tick);
    // Ends the click that sounds, if any.
    void Silence();

private:
    void EnterBar(const MeasureStepInfo& bar, int ticksPerQuarter);
    void Click(int key, int velocity, int track);

    CMidiOutSink& m_output;
    int m_nextClick = 0;
    int m_bar = 0;
    int m_beatsLeft = 0;
    int m_ticksPerBeat = 0;
    bool m_offBeatArmed = false;
    int m_soundingKey = -1;
    int m_soundingTrack = -1;
};

// Records from the MIDI keyboard into the song's current track. It follows the
// song's clock, the song player's tick generator: the last tick notified stamps
// what is played, and the metronome clicks on the beats.
//
// What is played is only queued (NoteOn, NoteOff, AddControlMessage may run on
// the MIDI input thread); the track changes on the user-interface thread, in
// ApplyRecorded, which the installed notifier has that thread call. So nothing
// reads the track while it is half-edited. The player and the output must
// outlive the recorder.
class CMidiRecorder : public CMMTimerListener {
public:
    CMidiRecorder(CMidiPlayer& player, CMidiOutSink& output) : m_player(player), m_metronome(output) {}
    ~CMidiRecorder() override;
    CMidiRecorder(const CMidiRecorder&) = delete;
    CMidiRecorder& operator=(const CMidiRecorder&) = delete;

    // Binds the recorder to the song and its clock at tick 0; openDevices is the
    // MIDI keyboard's opening of the output and the input.
    void Attach(CMusicScore& song, const std::function<void()>& openDevices);
    // See CRecordedInputQueue::SetNotifier: the shell posts ApplyRecorded to the
    // user-interface thread.
    void SetRecordedNotifier(std::function<void()> notifier) { m_input.SetNotifier(std::move(notifier)); }
    // Redraws every score view.
    void SetViewRefresher(std::function<void()> refresher) { m_refreshViews = std::move(refresher); }

    // The Record and Stop commands; failures are shown in a box.
    void Start();
    void Stop();
    void OnTick(CMMTimer& timer) override;
    bool IsRecording() const { return m_recording; }
    int GetCurrentTick() const { return m_currentTick; }
    bool IsMetronomeOn() const { return m_metronomeOn; }
    void SetMetronomeOn(bool on) { m_metronomeOn = on; }

    void NoteOn(int key, int tick, int velocity) { m_input.NoteOn(key, tick, velocity); }
    void NoteOff(int key, int tick) { m_input.NoteOff(key, tick); }
    void AddControlMessage(std::uint32_t message, int tick) { m_input.AddControl(message, tick); }
    // On the user-interface thread: puts what was played into the recording track.
    void ApplyRecorded();

    void ResetMetronome(int tick);
    void PlayMetronome(int tick);

private:
    void InsertNote(const RecordedNote& note);
    void InsertControl(const RecordedControl& control);
    // Whether the track's notation already shows the pitch at that grid position.
    bool HoldsPitchAt(int bar, int beat, int step, const CNoteOnMessage& note) const;
    int TrackChannel() const;
    void RefreshViews();

    CMidiPlayer& m_player;
    CMusicScore* m_song = nullptr;
    CMidiTrack* m_track = nullptr;
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_metronomeOn{true};
    std::atomic<int> m_currentTick{0};
    CRecordedInputQueue m_input;
    CMetronome m_metronome;
    std::function<void()> m_refreshViews;
};

} // namespace midi
