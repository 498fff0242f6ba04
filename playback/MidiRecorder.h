#pragma once

#include "playback/MMTimer.h"
#include "playback/PlaybackFault.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

class CLastingEdit;
class CMusicScore;
class CSongEdit;

namespace midi {

class CMidiOutSink;
class CMidiTrack;
class CTickGenerator;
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
// after it. Reset takes what it needs of the song (its bars, ticks per quarter
// and current track) while the clock is stopped; Play runs on the timer thread
// and reads nothing of the song.
class CMetronome {
public:
    explicit CMetronome(CMidiOutSink& output) : m_output(output) {}

    // Clicks again from the start of the tick's bar.
    void Reset(const CMusicScore& song, int tick);
    void Play(int tick);
    // Ends the click that sounds, if any.
    void Silence();

private:
    struct Bar {
        int startTick;
        int numerator;
        int denominator;
    };

    void EnterBar(const Bar& bar);
    void Click(int key, int velocity, int track);

    CMidiOutSink& m_output;
    std::vector<Bar> m_bars;
    int m_ticksPerQuarter = 96;
    int m_track = -1;
    int m_nextClick = 0;
    int m_bar = 0;
    int m_beatsLeft = 0;
    int m_ticksPerBeat = 0;
    bool m_offBeatArmed = false;
    int m_soundingKey = -1;
    int m_soundingTrack = -1;
};

// Records from the MIDI keyboard into the song's current track. It follows the
// engine's clock: the tick heard at the last tick notified stamps what is
// played, and the metronome clicks on the beats.
//
// Threads: what is played is only queued (NoteOn, NoteOff, AddControlMessage
// may run on the MIDI input thread); the track changes on the user-interface
// thread, in ApplyRecorded, which the installed notifier has that thread call.
// So nothing reads the track while it is half-edited. The recording track is a
// copy made at Start, so no snapshot the timer thread plays holds it.
//
// The recording is the song's lasting edit (see CLastingEdit) from Start to
// Stop: one undo step. A user's edit in between records what was recorded so
// far first, and what follows goes into an edit of its own. While another
// gesture's lasting edit is open (a symbol drag, a dialog's preview), what is
// played waits, and goes in once that edit has ended: with the next thing
// played, or at Stop. Attach,
// Start and Stop run on the user-interface thread while the clock is stopped
// (CPlaybackEngine::Record and StopRecording); OnTick runs on the timer thread.
// The recording flag and the current tick are atomics. The metronome flag is
// an atomic too: the user-interface thread may set it at any time, also during
// a recording, and the timer thread reads it on every tick. The clock and the
// output must outlive the recorder.
class CMidiRecorder : public CMMTimerListener {
public:
    CMidiRecorder(CTickGenerator& clock, CMidiOutSink& output);
    // A recording not stopped stays open in the lasting edit, whose owner drops
    // it, the song put back, unless it records it first.
    ~CMidiRecorder() override;
    CMidiRecorder(const CMidiRecorder&) = delete;
    CMidiRecorder& operator=(const CMidiRecorder&) = delete;

    // Binds the recorder to the song, held open in its lasting edit while it
    // records, and to its clock at tick 0; openDevices is the MIDI keyboard's
    // opening of the output and the input.
    void Attach(CMusicScore& song, CLastingEdit& edits, const std::function<void()>& openDevices);
    // Before the song goes (the owner calls it then, before it attaches the
    // next): what was recorded into it is kept as its edit, and nothing more
    // goes into it.
    void Detach();
    // See CRecordedInputQueue::SetNotifier: the shell posts ApplyRecorded to the
    // user-interface thread.
    void SetRecordedNotifier(std::function<void()> notifier) { m_input.SetNotifier(std::move(notifier)); }

    // Starts recording into the current track, taken into the recording's edit
    // of the song (another gesture's lasting edit is recorded first); the first
    // Start rewinds the clock and the metronome to tick 0.
    // The clock is the engine's to start.
    PlaybackFault Start();
    // Stops the clock, puts what is left into the track and commits the
    // recording's edit: one undo step.
    PlaybackFault Stop();
    void OnTick(CMMTimer& timer) override;
    bool IsRecording() const { return m_recording; }
    int GetCurrentTick() const { return m_currentTick; }
    bool IsMetronomeOn() const { return m_metronomeOn; }
    void SetMetronomeOn(bool on) { m_metronomeOn = on; }

    void NoteOn(int key, int tick, int velocity) { m_input.NoteOn(key, tick, velocity); }
    void NoteOff(int key, int tick) { m_input.NoteOff(key, tick); }
    void AddControlMessage(std::uint32_t message, int tick) { m_input.AddControl(message, tick); }
    // On the user-interface thread: puts what was played into the recording
    // track, unless another gesture's lasting edit is open.
    void ApplyRecorded();
    // The index of the track recorded into; -1 before the first Start.
    int GetRecordingTrack() const { return m_trackIndex; }

    void ResetMetronome(int tick);
    void PlayMetronome(int tick);
    // Ends the recording after a failure on the timer thread: no more clicks,
    // the one sounding ends where it can.
    void Abort();

private:
    // What was played taken from the queue to wait; false, and dropped, when
    // the recording takes nothing.
    bool TakePlayed();
    // Everything waiting put into the recording track, taken for the edit.
    void PutWaitingInto(CSongEdit& edit);
    void InsertNote(CMidiTrack& track, const RecordedNote& note);
    void InsertControl(CMidiTrack& track, const RecordedControl& control);
    // Whether the track's notation already shows the pitch at that grid position.
    static bool HoldsPitchAt(CMidiTrack& track, int bar, int beat, int step, const CNoteOnMessage& note);
    static int TrackChannel(const CMidiTrack& track);

    // Commits the recording's edit, when it is open; nothing more goes in.
    void EndEdit();

    CTickGenerator& m_clock;
    CMusicScore* m_song = nullptr;
    CLastingEdit* m_edits = nullptr;
    // From Start until Stop: what is played goes into the track at the index.
    bool m_taking = false;
    int m_trackIndex = -1;
    // What was played while another gesture's lasting edit was open.
    std::vector<RecordedInput> m_waiting;
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_metronomeOn{true};
    std::atomic<int> m_currentTick{0};
    CRecordedInputQueue m_input;
    CMetronome m_metronome;
};

} // namespace midi
