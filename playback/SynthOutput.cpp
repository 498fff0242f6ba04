/*
 * Opens the built-in synthesizer on the first sound driver that works, then feeds it messages by
 * one of two paths. With a FluidSynth driver, a send goes straight to the synthesizer. With JACK,
 * a send goes into a queue that RunCycle takes from on the process thread. m_jack tells the paths
 * apart and is set only when ports, synthesizer and queue all exist.
 */
#include "playback/SynthOutput.h"

#include <initializer_list>

namespace midi {
namespace {

// Puts byte i at bits 8 * i, so the bytes 90 3C 40 (hex) become 0x403C90. A shorter message leaves
// the upper bytes zero.
std::uint32_t PackShort(const std::uint8_t* bytes, std::size_t length) {
    std::uint32_t message = 0;
    for (std::size_t i = 0; i < length && i < 3; ++i)
        message |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return message;
}

} // namespace

std::vector<SynthAudioDriver> SynthAudioDrivers(SynthAudioDriver choice) {
    if (choice == SynthAudioDriver::kAutomatic)
        return {SynthAudioDriver::kJack, SynthAudioDriver::kPulseAudio, SynthAudioDriver::kAlsa};
    return {choice};
}

std::optional<SynthAudioDriver> OpenFirstAudioDriver(SynthAudioDriver choice,
                                                     const std::function<bool(SynthAudioDriver)>& open) {
    for (SynthAudioDriver driver : SynthAudioDrivers(choice)) {
        if (open(driver))
            return driver;
    }
    return std::nullopt;
}

std::unique_ptr<CSynthOutput> CSynthOutput::Open(SynthAudioDriver choice, std::shared_ptr<const COutputStage> stage,
                                                 std::shared_ptr<CJackSession> session) {
    const std::filesystem::path soundFont = CSoftSynth::FindSoundFont();
    if (soundFont.empty() || !CSoftSynth::IsAvailable())
        return nullptr;
    std::unique_ptr<CSynthOutput> output(new CSynthOutput);
    // Made at the first name tried and kept for the next, so "pulseaudio" reuses the synthesizer
    // on which "pipewire" failed.
    const auto startFluidDriver = [&output, &stage](std::initializer_list<const char*> names) {
        if (output->m_synth == nullptr)
            output->m_synth = std::make_unique<CSoftSynth>(CSoftSynth::kSampleRate, stage);
        for (const char* name : names) {
            if (output->m_synth->StartDriver(name))
                return true;
        }
        return false;
    };
    const std::optional<SynthAudioDriver> opened = OpenFirstAudioDriver(choice, [&](SynthAudioDriver driver) {
        switch (driver) {
        case SynthAudioDriver::kPulseAudio: return startFluidDriver({"pipewire", "pulseaudio"});
        case SynthAudioDriver::kJack: return session != nullptr && output->OpenJack(session, stage);
        case SynthAudioDriver::kAlsa: return startFluidDriver({"alsa"});
        case SynthAudioDriver::kAutomatic: break;
        }
        return false;
    });
    if (!opened || !output->m_synth->LoadSoundFont(soundFont))
        return nullptr;
    // Attaching comes last: from then on the process thread may run the cycle, which needs the
    // synthesizer with its sound font already loaded.
    if (output->m_jack != nullptr && !output->StartJack())
        return nullptr;
    return output;
}

// Failing leaves the session unset and no synthesizer made, so the next driver in order starts
// from a clean state and the destructor has no ports to give back.
bool CSynthOutput::OpenJack(std::shared_ptr<CJackSession> session, const std::shared_ptr<const COutputStage>& stage) {
    CJackClient* client = session->Client();
    if (client == nullptr)
        return false;
    m_session = std::move(session);
    m_left = m_session->RegisterPort("synth-left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    m_right = m_session->RegisterPort("synth-right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (m_left == nullptr || m_right == nullptr) {
        m_session->UnregisterPort(m_left);
        m_session->UnregisterPort(m_right);
        m_left = m_right = nullptr;
        m_session.reset();
        return false;
    }
    // The synthesizer renders at the server's rate, and only on JACK's thread.
    m_synth =
        std::make_unique<CSoftSynth>(static_cast<int>(client->SampleRate()), stage, CSoftSynth::Access::kOneThread);
    m_queue = std::make_unique<CJackMessageQueue>(*client);
    m_jack = client;
    return true;
}

bool CSynthOutput::StartJack() {
    m_attached = m_session->Attach(*this);
    if (!m_attached)
        return false;
    // What FluidSynth's own JACK driver does with audio.jack.autoconnect: the
    // outputs go to the system's playback ports, so they are heard.
    const std::vector<std::string> playback =
        m_session->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    jack_port_t* outputs[] = {m_left, m_right};
    // With a single playback port both outputs go to it, as min(1, 0) is 0; with more, left takes
    // the first and right the second. With none they stay unconnected, and starting still
    // succeeds.
    for (std::size_t i = 0; i < 2 && !playback.empty(); ++i)
        m_session->Connect(outputs[i], playback[std::min(i, playback.size() - 1)]);
    return true;
}

CSynthOutput::~CSynthOutput() {
    if (m_session == nullptr)
        return;
    // An output whose sound font failed to load has ports but was never attached, so only the
    // ports are given back.
    if (m_attached) {
        m_queue->Flush();
        // The cycle ends before what it renders with goes.
        m_session->Detach(*this);
    }
    m_session->UnregisterPort(m_left);
    m_session->UnregisterPort(m_right);
}

// Through JACK the result tells whether the client is alive, not whether the message has sounded:
// it is applied later, in a cycle.
bool CSynthOutput::SendShort(std::uint32_t message) {
    if (m_jack == nullptr)
        return m_synth->Send(message);
    std::uint8_t bytes[3];
    m_queue->Send(bytes, ShortMessageBytes(message, bytes));
    return m_jack->IsAlive();
}

bool CSynthOutput::SendLong(const std::uint8_t* data, std::size_t length) {
    if (m_jack == nullptr)
        return m_synth->SendSysEx(data, length);
    m_queue->Send(data, length);
    return m_jack->IsAlive();
}

// Alternates rendering and applying, so a message changes only the samples after its offset. In a
// cycle of 256 frames with one message at 100, frames 0 to 99 are rendered, the message is
// applied, and the last call renders 100 to 255.
void CSynthOutput::RunCycle(jack_nframes_t, jack_nframes_t frames) {
    m_leftBuffer = static_cast<float*>(jack_port_get_buffer(m_left, frames));
    m_rightBuffer = static_cast<float*>(jack_port_get_buffer(m_right, frames));
    m_rendered = 0;
    m_queue->TakeCycle(m_jack->Cycle(frames), [this](jack_nframes_t offset, const std::uint8_t* bytes, std::size_t length) {
        RenderTo(offset);
        Apply(bytes, length);
        return true;
    });
    RenderTo(frames);
}

void CSynthOutput::RenderTo(jack_nframes_t offset) {
    // Messages at the same offset render nothing between them. The test also keeps the unsigned
    // difference below from wrapping.
    if (offset <= m_rendered)
        return;
    m_synth->RenderStereo(m_leftBuffer + m_rendered, m_rightBuffer + m_rendered, static_cast<int>(offset - m_rendered));
    m_rendered = offset;
}

void CSynthOutput::Apply(const std::uint8_t* bytes, std::size_t length) {
    // System-exclusive data can be longer than the three bytes a packed message holds, so it is
    // passed on unpacked.
    if (bytes[0] == 0xF0)
        m_synth->SendSysEx(bytes, length);
    else
        m_synth->Send(PackShort(bytes, length));
}

} // namespace midi
