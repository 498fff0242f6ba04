/*
 * Checks the software synthesizer, the loading of its library, the list of MIDI outputs and the
 * choice of a sound system. The synthesizer renders into memory, and its sound is judged by level,
 * so the note test needs a SoundFont but no listener. There a font is loaded first, and the
 * messages sent between renders shape what the next render holds. The choice of a sound system is
 * tried against a callback that plays the machine, so no real driver is opened for it.
 */
#include "playback/FluidSynthLibrary.h"
#include "playback/SoftSynth.h"
#include "playback/SynthOutput.h"
#include "playback/SystemMidiOutputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The root of the mean square, a measure of loudness that does not depend on the buffer's length.
// An empty buffer gives 0 instead of a division by zero.
double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(SoftSynth, PlaysNotesAudibly) {
    const std::filesystem::path soundFont = midi::CSoftSynth::FindSoundFont();
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI SoundFont is installed (package timgm6mb-soundfont)";
    midi::CSoftSynth synth;
    ASSERT_TRUE(synth.LoadSoundFont(soundFont));
    std::vector<float> buffer;
    synth.Render(buffer, midi::CSoftSynth::kSampleRate / 10);
    EXPECT_LT(Rms(buffer), 1e-6) << "silence before any note";

    ASSERT_TRUE(synth.Send(0x00C0));       // acoustic grand piano
    // A message is packed with the status in the lowest byte: 0x643C90 is 0x90 (note on, channel
    // 0), key 0x3C = 60, velocity 0x64 = 100.
    ASSERT_TRUE(synth.Send(0x643C90));     // C4
    ASSERT_TRUE(synth.Send(0x644090));     // E4
    synth.Render(buffer, midi::CSoftSynth::kSampleRate / 2);
    EXPECT_GT(Rms(buffer), 0.001) << "the notes sound";

    ASSERT_TRUE(synth.Send(0x003C80));
    ASSERT_TRUE(synth.Send(0x004090));     // a note-off written as velocity 0
    // Three seconds let the released notes die away; only the tenth of a second after them is
    // measured.
    synth.Render(buffer, midi::CSoftSynth::kSampleRate * 3);
    std::vector<float> tail;
    synth.Render(tail, midi::CSoftSynth::kSampleRate / 10);
    EXPECT_LT(Rms(tail), 0.001) << "the notes have ended";
}

// FluidSynth is loaded when the first synthesizer is made; a library that is
// missing, or lacks a function the synthesizer calls, counts as missing.
TEST(FluidSynthLibrary, LoadsOnlyALibraryWithEveryFunction) {
    EXPECT_TRUE(midi::CFluidSynthLibrary::Installed().IsLoaded()) << midi::CFluidSynthLibrary::Installed().Error();
    EXPECT_TRUE(midi::CSoftSynth::IsAvailable());
    struct Case {
        const char* soname;
        const char* errorNames;
    };
    // The first name cannot be found at all. The second is the C maths library, which loads but
    // has no FluidSynth functions, so the error must name the function that was looked for.
    const Case cases[] = {
        {"libnotavera-no-such-library.so.1", "libnotavera-no-such-library.so.1"},
        {"libm.so.6", "fluid_set_log_function"},
    };
    for (const Case& c : cases) {
        const midi::CFluidSynthLibrary library(c.soname);
        EXPECT_FALSE(library.IsLoaded()) << c.soname;
        EXPECT_NE(library.Error().find(c.errorNames), std::string::npos) << library.Error();
    }
}

TEST(SoftSynth, AMissingSoundFontIsRefused) {
    midi::CSoftSynth synth;
    EXPECT_FALSE(synth.LoadSoundFont("/nonexistent/none.sf2"));
    EXPECT_FALSE(synth.LoadSoundFont({}));
}

TEST(SystemMidiOutputs, TheBuiltInSynthesizerComesFirst) {
    midi::CSystemMidiOutputs outputs;
    const std::vector<QString> names = outputs.GetNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], QStringLiteral("Notavera GM Synth"));
    // An index past the end of the list gives no device.
    EXPECT_EQ(outputs.Open(static_cast<int>(names.size()) + 5), nullptr);
}

// The sound systems a choice of the setting tries, in order, against a machine
// where only some of them open: the first that opens plays; none, and the
// synthesizer has no output.
TEST(SynthAudioDriver, TheFirstDriverOfTheChoiceThatOpensPlays) {
    using D = midi::SynthAudioDriver;
    struct Case {
        D choice;
        std::vector<D> available;
        std::vector<D> tried;
        std::optional<D> opened;
    };
    // Automatic tries them all, JACK first.
    const std::vector<D> all = {D::kJack, D::kPulseAudio, D::kAlsa};
    // Only the automatic choice moves on to another driver. A named one is tried alone, so ALSA
    // with just PulseAudio and JACK available opens nothing.
    const Case cases[] = {
        {D::kAutomatic, all, {D::kJack}, D::kJack},
        {D::kAutomatic, {D::kPulseAudio, D::kAlsa}, {D::kJack, D::kPulseAudio}, D::kPulseAudio},
        {D::kAutomatic, {D::kAlsa}, all, D::kAlsa},
        {D::kAutomatic, {}, all, std::nullopt},
        {D::kJack, all, {D::kJack}, D::kJack},
        {D::kAlsa, {D::kPulseAudio, D::kJack}, {D::kAlsa}, std::nullopt},
        {D::kPulseAudio, {D::kAlsa}, {D::kPulseAudio}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << static_cast<int>(c.choice) << ", " << c.available.size()
                                        << " available");
        std::vector<D> tried;
        // The callback notes each driver asked for and accepts those the case lists as available.
        // With PulseAudio and ALSA available, the automatic choice is refused JACK, gets
        // PulseAudio and must never ask for ALSA.
        const std::optional<D> opened = midi::OpenFirstAudioDriver(c.choice, [&](D driver) {
            tried.push_back(driver);
            return std::find(c.available.begin(), c.available.end(), driver) != c.available.end();
        });
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(opened, c.opened);
    }
}

} // namespace
