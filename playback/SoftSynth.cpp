/*
 * Plays MIDI through a FluidSynth instance, either pulled block by block by an audio driver's
 * callback or rendered on demand into the caller's buffers. The settings come first, the synth is
 * made from them, and the driver is made later from both; teardown runs the other way. Each of
 * these paths ends in the per-channel gain of the shared output stage.
 */
#include "playback/SoftSynth.h"

#include "playback/FluidSynthLibrary.h"
#include "playback/SoundLibraryLogs.h"
#include "playback/mixer/OutputStage.h"

#include <array>

namespace midi {

bool CSoftSynth::IsAvailable() { return CFluidSynthLibrary::Installed().IsLoaded(); }

CSoftSynth::CSoftSynth(int sampleRate, std::shared_ptr<const COutputStage> stage, Access access)
    : m_fluid(CFluidSynthLibrary::Installed()), m_stage(std::move(stage)) {
    // The program reports failures itself; what FluidSynth says goes to the debug log.
    RouteFluidSynthLog(m_fluid);
    m_settings = m_fluid.newSettings();
    m_fluid.settingsSetNum(m_settings, "synth.sample-rate", sampleRate);
    // Shared access has FluidSynth lock its own calls; otherwise callers must keep them from
    // overlapping. The synth reads this when it is created, so it is set before.
    m_fluid.settingsSetInt(m_settings, "synth.threadsafe-api", access == Access::kShared ? 1 : 0);
    m_synth = m_fluid.newSynth(m_settings);
}

CSoftSynth::~CSoftSynth() {
    // The driver goes first because its thread calls RenderBlock, which still needs the synth.
    if (m_audio != nullptr)
        m_fluid.deleteAudioDriver(m_audio);
    m_fluid.deleteSynth(m_synth);
    m_fluid.deleteSettings(m_settings);
}

std::filesystem::path CSoftSynth::FindSoundFont() {
    // The full GM set when it is installed, else the small one.
    const std::array<const char*, 4> candidates = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"};
    for (const char* candidate : candidates) {
        // With an error code, a path that cannot be examined is passed over instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

bool CSoftSynth::LoadSoundFont(const std::filesystem::path& path) {
    // The 1 resets the channels' presets, so that they take their sounds from the new font.
    return !path.empty() && m_fluid.sfload(m_synth, path.c_str(), 1) != FLUID_FAILED;
}

bool CSoftSynth::StartDriver(const char* driver) {
    if (m_audio != nullptr)
        return true;
    // A driver this FluidSynth was built without is no option of the setting.
    if (m_fluid.settingsSetStr(m_settings, "audio.driver", driver) != FLUID_OK)
        return false;
    // Blocks may be requested from the driver's own thread before this call returns.
    m_audio = m_fluid.newAudioDriver(m_settings, &CSoftSynth::RenderBlock, this);
    return m_audio != nullptr;
}

int CSoftSynth::RenderBlock(void* self, int frames, int effectCount, float* effects[], int outputCount,
                            float* outputs[]) {
    auto* synth = static_cast<CSoftSynth*>(self);
    int result = FLUID_OK;
    if (effectCount == 0) {
        // Drivers without effect buffers: the reverb and chorus go into the dry ones.
        float* mixed[4] = {outputs[0], outputs[1], outputs[0], outputs[1]};
        // The four slots are reverb left and right, then chorus left and right, so at least two
        // outputs are needed here.
        result = synth->m_fluid.process(synth->m_synth, frames, 4, mixed, outputCount, outputs);
    } else {
        result = synth->m_fluid.process(synth->m_synth, frames, effectCount, effects, outputCount, outputs);
    }
    for (int channel = 0; channel < outputCount; ++channel)
        synth->ApplyGain(channel, outputs[channel], frames, 1);
    return result;
}

// Scales every stride-th sample: stride 2 touches 0, 2, 4 and so on, one side of an interleaved
// buffer. Without a stage the samples stay as they are.
void CSoftSynth::ApplyGain(int channel, float* samples, int frames, int stride) const {
    if (m_stage == nullptr)
        return;
    // Read once per block, so a change is heard from the next block on.
    const float gain = m_stage->SynthGain(channel);
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::ptrdiff_t>(i) * stride] *= gain;
}

bool CSoftSynth::Send(std::uint32_t message) {
    // The status byte is lowest: 0x00643C90 is a note-on for channel 0, key 60, velocity 100.
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    int result = FLUID_OK;
    switch (message & 0xF0) {
    case 0x80: result = m_fluid.noteOff(m_synth, channel, data1); break;
    case 0x90:
        // In MIDI a note-on with velocity 0 means note-off.
        result = data2 > 0 ? m_fluid.noteOn(m_synth, channel, data1, data2) : m_fluid.noteOff(m_synth, channel, data1);
        break;
    case 0xA0: result = m_fluid.keyPressure(m_synth, channel, data1, data2); break;
    case 0xB0: result = m_fluid.controlChange(m_synth, channel, data1, data2); break;
    case 0xC0: result = m_fluid.programChange(m_synth, channel, data1); break;
    case 0xD0: result = m_fluid.channelPressure(m_synth, channel, data1); break;
    // Two 7-bit halves make 0 to 16383; data2 64 with data1 0 gives 8192, the centre.
    case 0xE0: result = m_fluid.pitchBend(m_synth, channel, data2 << 7 | data1); break;
    default: return true;
    }
    // A note-off of a note that does not sound is no failure of the device.
    return result == FLUID_OK || (message & 0xF0) == 0x80 || (message & 0xF0) == 0x90;
}

// A six-byte message hands over its middle four bytes. Data not starting with F0 is ignored and
// still counts as sent.
bool CSoftSynth::SendSysEx(const std::uint8_t* data, std::size_t length) {
    // FluidSynth takes the message without its F0 and F7 frame.
    if (length >= 2 && data[0] == 0xF0)
        return m_fluid.sysex(m_synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(length - 2),
                                 nullptr, nullptr, nullptr, 0) == FLUID_OK;
    return true;
}

void CSoftSynth::Render(std::vector<float>& interleaved, int frames) {
    interleaved.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    // Both sides share one buffer: left starts at 0, right at 1, each stepping by 2.
    m_fluid.writeFloat(m_synth, frames, interleaved.data(), 0, 2, interleaved.data(), 1, 2);
    ApplyGain(0, interleaved.data(), frames, 2);
    ApplyGain(1, interleaved.data() + 1, frames, 2);
}

void CSoftSynth::RenderStereo(float* left, float* right, int frames) {
    m_fluid.writeFloat(m_synth, frames, left, 0, 1, right, 0, 1);
    ApplyGain(0, left, frames, 1);
    ApplyGain(1, right, frames, 1);
}

} // namespace midi
