#pragma once

#include "accomp/SoundingKeys.h"
#include "model/ChordBase.h"
#include "model/MidiOutSink.h"
#include "playback/TickGenerator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class CUiPoster;
}

namespace midi {

class CMidiMessage;

// What the pattern preview and the section preview share: voices of pattern
// events, each on its channel and moved by its key offset, played as written
// on a tick generator and timer of their own at the patterns' 96 ticks a
// quarter, sent through the output as track 0 without touching the song or
// its player, and the echo of live input (EchoInputMessage, SetHold).
//
// Threads (the player is one of the "other threads" of CPlaybackEngine's
// contract: it sends through the engine's output port at once, never timed):
// - The user-interface thread calls every public function and owns the player
//   while the timer is stopped.
// - While the timer runs, its thread owns the voices (copies of the patterns'
//   events, each voice's next event, channel and key offset) and the run's
//   end flag: Prepare writes them only after it has stopped the timer and
//   joined its thread, before StartTimer starts it again; a send that fails
//   there ends the run as its last event would. The timer thread only reads
//   the run's number, which the user-interface thread writes while it is
//   stopped.
// - Once every voice has sent its last event the timer thread ends the keys
//   left sounding and posts the end (with the run's number) to the
//   user-interface thread through the poster; there the timer is stopped and
//   the end handler told, unless another run began meanwhile.
// - The sounding keys are atomics any thread notes and ends (CSoundingKeys);
//   the tempo is the generator's atomic.
// - The live-input state (the held notes and the hold flag) is the
//   user-interface thread's.
class CPreviewPlayer : public CMMTimerListener {
public:
    static constexpr int kTicksPerQuarter = 96;
    // The track the previews send as.
    static constexpr int kTrack = 0;
    // The held-note slot of the sustain controller, after the 128 keys.
    static constexpr int kSustainSlot = 128;

    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // Called on the user-interface thread once a run played to its end (not
    // after Stop).
    void SetEndHandler(std::function<void()> handler) { m_onEnd = std::move(handler); }

    // The timer stops, the tick count returns to 0 and the keys left sounding
    // end.
    void Stop();
    // Whether a run plays (until Stop, or until its end reached this thread).
    bool IsPlaying() const { return m_active; }

    // A note off for every key left sounding by the preview or the live input.
    void AllNotesOff();
    // While hold is set, live notes are only kept, not sent; setting it ends
    // every sounding key.
    void SetHold(int hold);
    // A live message: notes and the sustain controller are kept as the held
    // notes (see above for hold), any other channel message is sent, and a
    // tempo with a positive length sets the player's tempo.
    void EchoInputMessage(const CMidiMessage& message);
    // The packed message that holds a key (or kSustainSlot); 0 for none.
    std::uint32_t GetHeldNote(int slot) const { return m_heldNotes[static_cast<std::size_t>(slot)]; }
    int GetTempo() const { return m_clock.GetTempo(); }
    // The tick the timer counts now.
    int GetTick() const { return m_clock.GetTimer().tickCounter.load(); }

    // Microseconds per quarter note at the pattern's tempo in beats per minute;
    // 500000 (120 beats) for a tempo of 0 or below.
    static int PatternTempo(const CChordBase& pattern);

    void OnTick(CMMTimer& timer) final;

protected:
    // One pattern's events as a run plays them.
    struct Voice {
        std::vector<PatternEvent> events;
        std::size_t next = 0;
        int channel = 0;
        int keyOffset = 0;
    };

    // The output and the poster outlive the player.
    CPreviewPlayer(CMidiOutSink& out, platform::CUiPoster& poster);
    ~CPreviewPlayer() override;

    // Stops what plays; the voices and the tempo of the next run.
    void Prepare(std::vector<Voice> voices, int tempo);
    // Starts the prepared run from tick 0; false when the timer does not start.
    bool StartTimer();
    // Sends a message now, following the keys it sounds.
    void Send(std::uint32_t message);

private:
    // On the timer thread: the keys end and the end goes to the user interface.
    void Finish();
    // On the user-interface thread.
    void OnFinished(std::uint64_t run);

    CMidiOutSink& m_out;
    platform::CUiPoster& m_poster;
    CTickGenerator m_clock;
    CSoundingKeys m_sounding;
    std::function<void()> m_onEnd;

    // The timer thread's while it runs (see above).
    std::vector<Voice> m_voices;
    int m_tempo = CTickGenerator::kDefaultTempo;
    bool m_finished = false;
    std::uint64_t m_run = 0;
    // What the posted ends hold on to: one that comes after the player is gone
    // does nothing.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    // The user-interface thread's: set from StartTimer until Stop or the run's end.
    bool m_active = false;
    std::array<std::uint32_t, kSustainSlot + 1> m_heldNotes{};
    int m_hold = 0;
};

} // namespace midi
