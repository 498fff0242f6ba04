#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class COutputStage;

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace midi {

class CFluidSynthLibrary;

// The built-in General MIDI synthesizer: FluidSynth with the system's GM
// SoundFont. It renders into buffers, or plays through one of FluidSynth's
// audio drivers. Its messages to the debug log go there. What it renders is
// played at the gain the output stage gives the synthesizer, when it has one.
class CSoftSynth {
public:
    static constexpr int kSampleRate = 44100;
    // Whether several threads call the synthesizer (FluidSynth then guards each
    // call with a lock), or one thread alone does, which then never waits.
    enum class Access { kShared, kOneThread };

    // Whether FluidSynth could be loaded; a synthesizer is made only when it was.
    static bool IsAvailable();

    explicit CSoftSynth(int sampleRate = kSampleRate, std::shared_ptr<const COutputStage> stage = {},
                        Access access = Access::kShared);
    ~CSoftSynth();
    CSoftSynth(const CSoftSynth&) = delete;
    CSoftSynth& operator=(const CSoftSynth&) = delete;

    // The GM SoundFont installed on the system; empty when there is none.
    static std::filesystem::path FindSoundFont();
    bool LoadSoundFont(const std::filesystem::path& path);
    // Plays through FluidSynth's audio driver of that name ("pulseaudio",
    // "alsa"); false when the driver is not there or opens no output.
    bool StartDriver(const char* driver);

    // A packed short message: status | channel, data 1 << 8, data 2 << 16.
    bool Send(std::uint32_t message);
    bool SendSysEx(const std::uint8_t* data, std::size_t length);
    // Renders frames of interleaved stereo samples.
    void Render(std::vector<float>& interleaved, int frames);
    // Renders frames into two channels, on from where the last render ended.
    void RenderStereo(float* left, float* right, int frames);

private:
    // FluidSynth's driver thread renders a block here.
    static int RenderBlock(void* self, int frames, int effectCount, float* effects[], int outputCount, float* outputs[]);
    // Applies the stage's gain to a channel's samples.
    void ApplyGain(int channel, float* samples, int frames, int stride) const;

    const CFluidSynthLibrary& m_fluid;
    std::shared_ptr<const COutputStage> m_stage;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_audio_driver_t* m_audio = nullptr;
};

} // namespace midi
