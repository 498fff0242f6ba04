#pragma once

#include "model/PlayRange.h"
#include "playback/EngineCommands.h"
#include "playback/MidiInPort.h"
#include "playback/MidiOutPort.h"
#include "playback/MidiPlayer.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackFault.h"
#include "playback/TickGenerator.h"
#include "playback/TimedOutput.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMusicScore;
class CSymbolScene;
class CPluginHost;

namespace midi {

// What the engine tells the user-interface thread.
// The loop as the user interface last set it: loop on, the loop range alone
// (else the whole play order) and the range's ticks.
struct LoopSettings {
    bool on = false;
    bool rangeOnly = false;
    int startTick = 0;
    int endTick = 0;
};

struct EngineEvent {
    enum Kind {
        kFinished,   // the song played to its end
        kFault,      // a transport command failed: `fault` says which
        kError,      // playback failed and stopped: `text` says why
    };
    Kind kind = kFinished;
    PlaybackFault fault = PlaybackFault::kNone;
    std::string text;
};

// The playback engine: the clock (the tick generator and its timer), the song
// player with its track players, the recorder and the MIDI output and input
// ports, and the one road from the user interface into them.
//
// Threads and what each owns:
// - The user-interface thread calls every public function (but the state
//   getters, which any thread may call). It owns the live song (it only reads
//   it, to take snapshots, and makes its play lists, see CSongPlayLists), the
//   ports' opening and closing, the recorder's
//   track and input queue (see CMidiRecorder), and the settings it last asked
//   for (start tick, loop, ranges), which it keeps for itself.
// - The timer thread runs the clock. While it runs it owns the player, the
//   track players, the tick generator's counters and the metronome. It reads
//   the song only through immutable snapshots (CSongSnapshot) that hold their
//   tracks and play lists, so the song may be edited or replaced, and its
//   play lists made again, at any time.
// - The pattern preview's timer thread (the accompaniment engine's
//   CChordPlayer, on a tick generator and timer of its own) sends to the output
//   port at once, as track 0, never timed; it opens and closes nothing, and
//   reads nothing of the song.
// - The MIDI input thread sends to the output port and queues what is played
//   for the recorder, whose recording flag and current tick are atomics. It
//   reads nothing of the song: the track it plays through for is an atomic the
//   user-interface thread sets (see CRecordingReceiver).
//
// How they meet:
// - Transport commands go into a single-producer single-consumer queue (fixed
//   slots, two atomic positions, no lock). The timer thread applies what is
//   queued at the start of every period, before that period's ticks. While the
//   clock is stopped the user-interface thread owns every part and applies each
//   command as it queues it; starting the timer thread and joining it hand the
//   parts over. Pause and Stop wait until the timer thread has applied them,
//   then stop the clock; Record and StopRecording stop the clock first.
// - The state the user interface shows (playing, paused, finished, recording,
//   the current tick) is published in atomics by whichever thread applies.
// - Results go back through the notifier, called on the thread that found them;
//   it must only post to the user-interface thread.
// - The timer thread takes no lock another thread holds: the output port's
//   sends never wait (see CMIDIOutPort), and the timer's listeners are fixed
//   while it runs.
// - The song's time follows the output's clock, which the timer thread reads
//   through the output port every period: JACK's time when the output is on
//   our JACK client, else the system's monotonic clock. What the players
//   and the metronome send is due at the instant of the tick that plays it.
// - An output with a clock of its own (the ports of our one JACK client: the
//   MIDI output and the built-in synthesizer's audio) receives the timed
//   messages a look-ahead early through a single-producer single-consumer ring,
//   written by whichever thread owns the clock and read by JACK's process
//   thread, which writes each message at the frame of the cycle that holds
//   its instant. At-once messages of other
//   threads go through a second such ring, whose writers take turns under a
//   lock of their own; the process thread never locks, allocates or waits.
// - A failure on the timer thread stops playback there (every sounding note is
//   ended where the output allows) and reaches the notifier as kError.
// - Snapshots handed over are kept on the user-interface thread until the timer
//   thread has replaced them, so they are freed there. A snapshot's tracks and
//   play lists never change once taken (an edit copies a track, a play list is
//   made anew, see CSongPlayLists), so the user-interface thread takes the
//   next one while the clock runs on.
// - Devices open and close on the user-interface thread only; a closed output
//   drops what it is sent.
class CPlaybackEngine {
public:
    using Notifier = std::function<void(const EngineEvent&)>;

    CPlaybackEngine(CMidiOutputDeviceList& outputs, CMidiInputDeviceList& inputs);
    ~CPlaybackEngine();
    CPlaybackEngine(const CPlaybackEngine&) = delete;
    CPlaybackEngine& operator=(const CPlaybackEngine&) = delete;

    // Set while the clock is stopped (the program sets it once, at the start).
    void SetNotifier(Notifier notifier) { m_notifier = std::move(notifier); }

    // The ports, opened on their stored device (or the first when that one is gone).
    PlaybackFault OpenOutput();
    PlaybackFault OpenInput();
    CMIDIOutPort& OutPort() { return m_outPort; }
    CMIDIInPort& InPort() { return m_inPort; }

    // The scene the score symbols that sound put their notes in through, when
    // the play lists are built (not owned; null: they add none).
    void SetSymbolScene(const CSymbolScene* scene) { m_symbolScene = scene; }
    // The audio engine the plug-in tracks sound through, started with every
    // play (not owned; null: none).
    void SetAudioEngine(CPluginHost* engine) { m_audioEngine = engine; }
    // The song played from now on (not owned; the caller keeps it alive until it
    // sets another), placed at the start tick.
    void SetSong(CMusicScore* song, int startTick);
    // The document's play ranges, in order; a playing song follows them at once.
    void SetPlayRanges(std::vector<PlayRange> ranges);
    // Starts from the start tick when stopped, else resumes. Opens the output
    // when it is closed: kNoOutputDevice or kOutputOpenFailed when it cannot.
    PlaybackFault Play();
    void Pause();
    void Stop();
    void Seek(int tick);
    void SetStartTick(int tick);
    int GetStartTick() const { return m_startTick; }
    void SetLoopOn(bool on);
    bool IsLoopOn() const { return m_loop.on; }
    // Switching the loop range off gives a playing song back the range end the
    // loop had replaced.
    void SetLoop(bool on, bool rangeOnly, int startTick, int endTick);
    const LoopSettings& GetLoop() const { return m_loop; }
    // Mutes or unmutes the track at the index, every track at index -1. The flags hold until the next
    // SetSong, which unmutes every track; a start from stopped keeps them.
    void MuteTrack(int index, bool muted);
    // The track's mute flag as last set; false for an index outside the song.
    bool IsTrackMuted(int index) const;
    void SetTempo(int microsecondsPerQuarter, bool overrideTracks);
    void SetSpeedFactor(float factor);
    // Recording into the song's current track (see CMidiRecorder). Opens the
    // input when it is closed, and starts it; kNoInputDevice or
    // kInputOpenFailed when it cannot be opened, kRecordStartFailed when it
    // cannot be started, and then nothing starts and the song stays as it was.
    PlaybackFault Record();
    PlaybackFault StopRecording();
    CMidiRecorder& Recorder() { return m_recorder; }

    // Published state; any thread.
    bool IsPlaying() const { return m_player.IsPlaying(); }
    bool IsPaused() const { return m_player.IsPaused(); }
    bool IsFinished() const { return m_player.IsFinished(); }
    bool IsRecording() const { return m_recorder.IsRecording(); }
    // The tick heard now.
    int GetCurrentTick() const;
    bool IsClockRunning() const;
    // Where playback last started from stopped, on the output's clock.
    ClockTime GetStartTime() const { return m_clock.GetStartTime(); }
    // The output's late and lost timed messages (CMIDIOutPort::GetCounts).
    OutputCounts GetOutputCounts() { return m_outPort.GetCounts(); }

    // The clock, for listeners added while it is stopped.
    CTickGenerator& Clock() { return m_clock; }

private:
    struct HandedSnapshot {
        std::uint64_t number;
        std::shared_ptr<const CSongSnapshot> song;
    };

    // Queues the command; while the clock is stopped it is applied at once.
    void Post(EngineCommand command);
    // True when the clock is stopped (its thread joined): this thread owns the parts.
    bool OwnsParts();
    // Waits until everything queued has been applied.
    void WaitApplied();
    void StopClock();
    // Starts the clock when the player or the recorder needs its ticks.
    void StartClockIfNeeded();
    std::shared_ptr<const CSongSnapshot> TakeSnapshot();
    void ForgetReplacedSnapshots();

    // On the owner of the clock.
    bool OnPeriodStart();
    void ApplyQueued();
    void Apply(EngineCommand& command);
    void OnTimerError(const std::string& text);
    void Notify(const EngineEvent& event) const;

    CMIDIOutPort m_outPort;
    CMIDIInPort m_inPort;
    CTickGenerator m_clock;
    CTimedOutput m_timedOut;
    CMidiPlayer m_player;
    CMidiRecorder m_recorder;
    CEngineCommandQueue m_queue;
    Notifier m_notifier;

    // The user-interface thread's.
    CMusicScore* m_song = nullptr;
    // The mute flag of every track of the song, as the player has them.
    std::vector<bool> m_mutes;
    const CSymbolScene* m_symbolScene = nullptr;
    CPluginHost* m_audioEngine = nullptr;
    std::vector<PlayRange> m_ranges;
    int m_startTick = 0;
    LoopSettings m_loop;
    std::uint64_t m_posted = 0;
    std::uint64_t m_snapshotsHanded = 0;
    std::deque<HandedSnapshot> m_handed;

    // Written by the owner of the clock.
    std::atomic<std::uint64_t> m_applied{0};
    std::atomic<std::uint64_t> m_snapshotsApplied{0};
    bool m_finishedTold = false;
};

} // namespace midi
