#pragma once

#include "playback/DSound.h"
#include "playback/JackSession.h"
#include "playback/WaveDriver.h"

#include <memory>

#include <vector>

namespace mmsys {

// The audio devices of this computer through RtAudio: the devices of JACK, then
// PulseAudio's, then ALSA's, each listed by its own name (JACK's as RtAudio
// names them, listed and streamed through ports of the program's JACK
// session, so RtAudio opens no JACK client of its own). The default device
// (-1) is the default device of the first of them that has devices. Streams
// take 16-bit PCM, JACK's at any rate near the server's (converted to it), the
// others' at the device's rate; outputs offer volume control. While a
// JACK server plays to physical ports, the last JACK input, kStereoMixName,
// records what the system plays (CJackWaveStream::OpenStereoMix); without such
// a JACK server, PulseAudio's default monitor does, when a PulseAudio library
// is handed in and its server runs.
class CRtAudioWaveSystem : public CWaveSystem {
public:
    static constexpr const char* kStereoMixName = "Stereo Mix";

    // The session lists and streams the devices of JACK (one of the system's own when none is handed in).
    explicit CRtAudioWaveSystem(std::shared_ptr<midi::CJackSession> jack = std::make_shared<midi::CJackSession>(),
                                std::shared_ptr<CDSoundDll> pulse = {})
        : m_jack(std::move(jack)), m_pulse(std::move(pulse)) {}

    int CountInputs() override;
    bool GetInputCaps(int id, WaveInCaps& caps) override;
    int CountOutputs() override;
    bool GetOutputCaps(int id, WaveOutCaps& caps) override;
    std::unique_ptr<CWaveStream> OpenInput(int id, const WaveFormat& format, CWaveCapture& capture) override;
    std::unique_ptr<CWaveStream> OpenOutput(int id, const WaveFormat& format, CWaveRender& render) override;

private:
    std::shared_ptr<midi::CJackSession> m_jack;
    std::shared_ptr<CDSoundDll> m_pulse;
};

} // namespace mmsys
