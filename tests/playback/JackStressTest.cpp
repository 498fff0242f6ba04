// The transport worked hard from the user-interface thread (this test's thread)
// while a song plays through a JACK MIDI output into a JACK MIDI input of the
// test: seeks, stops, starts, pauses, loops and new songs, many times over.
// Whatever happens, no note may be left sounding at the port.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int kTracks = 4;
constexpr int kNotesPerTrack = 24;
constexpr int kNoteSpacing = 48;

// Four tracks on channels 0 to 3, each a run of notes whose keys start at `key`;
// the notes of a track never overlap.
std::unique_ptr<CMusicScore> MakeSong(int key) {
    auto song = std::make_unique<CMusicScore>();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(song.get());
        for (int n = 0; n < kNotesPerTrack; ++n) {
            const int tick = n * kNoteSpacing + t * 6;
            track->InsertNote(tick, nvtest::NoteOnEvent(t, key + (n + t) % 12, 100, kNoteSpacing - 8, tick));
        }
        CSongBuilder(*song).AppendTrack(std::move(track));
    }
    CSongBuilder(*song).MeasureInfo().UpdateMeasureCount(0, 60);
    song->SetPlayListsDirty();
    return song;
}

// The short messages the catcher received, packed as the program sends them.
std::vector<std::uint32_t> Packed(const std::vector<nvtest::CMidiCatcher::Received>& received) {
    std::vector<std::uint32_t> messages;
    for (const nvtest::CMidiCatcher::Received& message : received) {
        std::uint32_t packed = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(message.bytes.size(), 3); ++i)
            packed |= static_cast<std::uint32_t>(message.bytes[i]) << (8 * i);
        messages.push_back(packed);
    }
    return messages;
}

// Through both devices that reach the catcher's input, each a port of the
// program's JACK client, which gets its messages ahead of their time and must
// still end every note.
class JackStress : public nvtest::CJackServerTest,
                   public ::testing::WithParamInterface<nvtest::CMidiCatcher::Path> {};

TEST_P(JackStress, TheTransportWorkedHardLeavesNoNoteSounding) {
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    midi::CSystemMidiOutputs outputs;
    const int device = nvtest::CMidiCatcher::FindAmong(outputs, GetParam());
    ASSERT_GE(device, 1) << "the catcher's input is listed as an output device";
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    engine.OutPort().SetDeviceIndex(device);
    ASSERT_EQ(engine.OpenOutput(), midi::PlaybackFault::kNone);
    ASSERT_TRUE(catcher.WaitForConnection());

    std::unique_ptr<CMusicScore> song = MakeSong(48);
    const int end = kNotesPerTrack * kNoteSpacing;
    engine.SetSpeedFactor(4.0f);
    engine.SetSong(song.get(), 0);
    ASSERT_EQ(engine.Play(), midi::PlaybackFault::kNone);
    std::mt19937 random(20240611);
    for (int step = 0; step < 400; ++step) {
        switch (random() % 8) {
        case 0:
        case 1:
            engine.Seek(static_cast<int>(random() % end));
            break;
        case 2:
            engine.Stop();
            break;
        case 3:
        case 4:
            engine.Play();
            break;
        case 5:
            engine.SetLoopOn(!engine.IsLoopOn());
            break;
        case 6: {
            const int start = static_cast<int>(random() % end);
            engine.SetLoop(true, true, start, start + 200);
            break;
        }
        default: {
            // The old song goes at once: the engine holds what it still plays.
            std::unique_ptr<CMusicScore> next = MakeSong(36 + static_cast<int>(random() % 36));
            engine.SetSong(next.get(), static_cast<int>(random() % end));
            song = std::move(next);
            break;
        }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 6));
    }
    engine.Stop();
    EXPECT_FALSE(engine.IsPlaying());

    // Everything sent arrives within a few JACK cycles; wait until nothing more comes.
    std::size_t count = 0;
    for (int quiet = 0, i = 0; quiet < 30 && i < 2000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = catcher.Messages().size();
        quiet = now == count ? quiet + 1 : 0;
        count = now;
    }
    const std::vector<std::uint32_t> messages = Packed(catcher.Messages());
    EXPECT_GT(nvtest::NoteOnKeys(messages).size(), 20u) << "the song was heard";
    const auto sounding = nvtest::SoundingNotes(messages);
    for (const auto& [note, left] : sounding)
        ADD_FAILURE() << "channel " << note.first << " key " << note.second << " left sounding " << left << " times";
}

INSTANTIATE_TEST_SUITE_P(Paths, JackStress,
                         ::testing::Values(nvtest::CMidiCatcher::Path::kPortName,
                                           nvtest::CMidiCatcher::Path::kJackPrefixed),
                         [](const auto& testInfo) {
                             return testInfo.param == nvtest::CMidiCatcher::Path::kPortName ? "PortName" : "JackPrefixed";
                         });

} // namespace
