#pragma once

#include "playback/JackMessageQueue.h"
#include "playback/JackSession.h"
#include "playback/MidiOutputDevice.h"
#include "playback/SoftSynth.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace midi {

// The sound systems the built-in synthesizer can play through; the setting
// keeps these numbers.
enum class SynthAudioDriver : std::int32_t {
    kAutomatic = 0,
    kPulseAudio = 1, // PipeWire (through its own driver, or its PulseAudio service) or PulseAudio
    kJack = 2,
    kAlsa = 3,
};

// The drivers tried for a choice, in order: automatic tries JACK, then
// PipeWire or PulseAudio, then ALSA; any other choice tries only itself. JACK
// comes first as it does for the wave devices, so that while a JACK server runs
// everything the program sounds goes to it, where "Stereo Mix" records it, also
// when a PulseAudio server apart from it runs too.
std::vector<SynthAudioDriver> SynthAudioDrivers(SynthAudioDriver choice);
// Tries the choice's drivers in order until one opens; that one, or none.
std::optional<SynthAudioDriver> OpenFirstAudioDriver(SynthAudioDriver choice,
                                                     const std::function<bool(SynthAudioDriver)>& open);

// The built-in synthesizer as an output device. Through JACK it has two audio
// ports on the program's JACK client, which go to the system's playback ports,
// and it applies every timed message at its frame while it renders the cycle
// (to FluidSynth's 64-frame block); through the other sound systems
// FluidSynth's own driver plays and every message applies at once.
//
// Threads: opened and destroyed on any thread but JACK's; sends as the output
// port allows (see CJackMessageQueue on JACK); on JACK its cycle renders on
// JACK's process thread, which is then the only one to touch the synthesizer.
class CSynthOutput : public CMidiOutputDevice, public CTimedOutputDevice, private CJackCycleUser {
public:
    // Null when no driver of the choice opens or there is no sound font. The
    // sound is played at the stage's gain of the synthesizer, when there is a
    // stage. JACK is tried through the session, when there is one.
    static std::unique_ptr<CSynthOutput> Open(SynthAudioDriver choice, std::shared_ptr<const COutputStage> stage = {},
                                              std::shared_ptr<CJackSession> session = {});
    ~CSynthOutput() override;

    bool SendShort(std::uint32_t message) override;
    bool SendLong(const std::uint8_t* data, std::size_t length) override;
    CTimedOutputDevice* Timed() override { return m_jack != nullptr ? this : nullptr; }

    ClockTime Now() override { return m_jack->Now(); }
    std::int64_t CycleNanos() override { return m_jack->CycleNanos(); }
    bool SendShortAt(std::uint32_t message, ClockTime due) override { return m_queue->SendAt(message, due); }
    OutputCounts Counts() override { return m_queue->Counts(); }

private:
    CSynthOutput() = default;
    // Two audio outputs of the session's client; false when no server runs.
    bool OpenJack(std::shared_ptr<CJackSession> session, const std::shared_ptr<const COutputStage>& stage);
    bool StartJack();
    void RunCycle(jack_nframes_t first, jack_nframes_t frames) override;
    // On the process thread: renders the cycle up to the offset.
    void RenderTo(jack_nframes_t offset);
    void Apply(const std::uint8_t* bytes, std::size_t length);

    std::unique_ptr<CSoftSynth> m_synth;
    // Through JACK only: the session's client, which stays while the ports do.
    std::shared_ptr<CJackSession> m_session;
    CJackClient* m_jack = nullptr;
    std::unique_ptr<CJackMessageQueue> m_queue;
    jack_port_t* m_left = nullptr;
    jack_port_t* m_right = nullptr;
    bool m_attached = false;
    // The process thread's: the cycle's buffers and how far it has rendered.
    float* m_leftBuffer = nullptr;
    float* m_rightBuffer = nullptr;
    jack_nframes_t m_rendered = 0;
};

} // namespace midi
