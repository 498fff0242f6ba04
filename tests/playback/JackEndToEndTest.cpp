// Plays a song through a JACK MIDI output into a JACK MIDI input of the test,
// on a JACK server with the dummy driver, as the program plays to a synthesizer.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackHarness.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;

TEST(JackEndToEnd, ASongArrivesAtAJackMidiInputInOrder) {
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK end-to-end test needs it";
    nvtest::CJackServer server;
    // The server has to run before the catcher opens, as the catcher is a client of it.
    ASSERT_TRUE(server.Start(jackd, kSampleRate, 1024)) << "the JACK server with the dummy driver did not start";
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());

    midi::CSystemMidiOutputs outputs;
    const int device = nvtest::CMidiCatcher::FindAmong(outputs);
    // Index 0 is the built-in synthesizer, so the catcher can only be found at 1 or later.
    ASSERT_GE(device, 1) << "the catcher's input is listed as an output device";

    CMusicScore song;
    // The tempo: 0x07A120 is 500,000 microseconds to a quarter note, or 120 quarters a minute.
    nvtest::AddTrack(song).InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.AssignChannel(0);
    const std::vector<int> keys = {60, 62, 64, 65, 67};
    for (std::size_t i = 0; i < keys.size(); ++i)
        melody.InsertNote(static_cast<int>(i) * 48, nvtest::NoteOnEvent(0, keys[i], 100, 40));
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
    song.SetPlayListsDirty();

    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    engine.OutPort().SetDeviceIndex(device);
    ASSERT_EQ(engine.OpenOutput(), midi::PlaybackFault::kNone);
    // Notes sent before the ports are connected would be lost, so playing waits for the
    // connection.
    ASSERT_TRUE(catcher.WaitForConnection());
    engine.SetSong(&song, 0);
    engine.Play();
    // Gives up after 20,000 sleeps of a millisecond, at least 20 seconds, so an engine that never
    // finishes fails the test instead of hanging it.
    for (int i = 0; i < 20000 && !engine.IsFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(engine.IsFinished());
    // Leaves time for the last messages to arrive: a period of 1024 frames at 48,000 a second is
    // about 21 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Stop();
    engine.OutPort().Close();

    std::vector<int> noteOns;
    std::vector<jack_time_t> onsets;
    for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
        // Keeps note-ons of any channel; one with velocity 0 is a note-off and is left out.
        if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0) {
            noteOns.push_back(message.bytes[1]);
            onsets.push_back(message.micros);
        }
    }
    // Comparing the whole list catches a lost, repeated or reordered note.
    EXPECT_EQ(noteOns, keys);
    // The note spacing is a quarter of a second at this tempo; shown, not asserted.
    for (std::size_t i = 1; i < onsets.size(); ++i)
        std::printf("onset %zu after %.1f ms\n", i, static_cast<double>(onsets[i] - onsets[i - 1]) / 1000.0);
}

} // namespace
