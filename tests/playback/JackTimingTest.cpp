// Playback through the program's own JACK clients, which write every message at
// the frame that holds its instant, on a JACK server of the test's own with the
// dummy driver at 48 kHz (120 beats a minute and 96 ticks a quarter: a tick
// lasts 250 frames). The output's clock is JACK's, so an event's instant is the
// start of playback on it plus the event's time in the song.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackHarness.h"
#include "tests/support/TimerStall.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Path = nvtest::CMidiCatcher::Path;

constexpr int kTimingSampleRate = 48000;
constexpr int kFramesPerTick = 250;

// A note of the song: its key (one per note), its tick and its length.
struct Note {
    int key;
    int tick;
    int length;
};

// The notes on channel 0 of one track; the song's tempo is the default one. A
// controller half a beat after the last note ends the song, whose end stops
// playback and would end a note still due there early.
std::unique_ptr<CMusicScore> MakeTimedSong(const std::vector<Note>& notes) {
    auto song = std::make_unique<CMusicScore>();
    midi::CMidiTrack& track = nvtest::AddTrack(*song);
    track.InsertEvent(0, nvtest::ProgramEvent(0, 0), 1);
    int end = 0;
    for (const Note& note : notes) {
        track.InsertNote(note.tick, nvtest::NoteOnEvent(0, note.key, 100, note.length, note.tick));
        end = std::max(end, note.tick + note.length + 48);
    }
    track.InsertEvent(end, nvtest::ControllerEvent(0, 7, 100, end), 1);
    CSongBuilder(*song).MeasureInfo().UpdateMeasureCount(0, 60);
    song->SetPlayListsDirty();
    return song;
}

constexpr double kFrameNanos = 1e9 / kTimingSampleRate;
// JACK times its cycles in whole microseconds, so where it says a frame begins
// may be off by this much either way.
constexpr std::int64_t kEdgeNanos = 3000;

// Whether an event that began `after` nanoseconds after its instant came at
// the frame that holds the instant, or later (a frame begins at or before
// every instant in it).
bool NeverBeforeItsFrame(std::int64_t after) { return after > -kFrameNanos - kEdgeNanos; }
bool AtItsFrame(std::int64_t after) { return NeverBeforeItsFrame(after) && after <= kEdgeNanos; }

class JackTiming : public ::testing::Test {
protected:
    // A server with cycles of the given length; false (and the test skipped) without jackd.
    bool StartServer(int cycleFrames) {
        const std::string jackd = nvtest::FindJackd();
        if (jackd.empty())
            return false;
        EXPECT_TRUE(m_server.Start(jackd, kTimingSampleRate, cycleFrames)) << "the JACK server with the dummy driver";
        return true;
    }
    // Plays the song from tick 0 to its end and lets the output go.
    void PlayToTheEnd(midi::CPlaybackEngine& engine, CMusicScore& song) {
        engine.SetSong(&song, 0);
        ASSERT_EQ(engine.Play(), midi::PlaybackFault::kNone);
        for (int i = 0; i < 20000 && !engine.IsFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(engine.IsFinished());
        m_late = engine.GetOutputCounts().late;
        m_start = engine.GetStartTime();
        engine.Stop();
        // What is queued goes out before the output closes.
        engine.OutPort().Close();
    }
    // The instant on JACK's clock at which the events of the tick were due.
    std::int64_t Intended(int tick) const { return m_start.nanos + std::llround(tick * kFramesPerTick * kFrameNanos); }

    nvtest::CJackServer m_server;
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
    std::uint64_t m_late = 0;
    midi::ClockTime m_start;
};

// The MIDI path: what arrives at the test's MIDI input.
class JackMidiTiming : public JackTiming {
protected:
    void SetUp() override {
        if (!StartServer(256))
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        ASSERT_TRUE(m_catcher.Open());
        const int device = nvtest::CMidiCatcher::FindAmong(m_outputs, Path::kJackPrefixed);
        ASSERT_GE(device, 1) << "the catcher's input is listed for the program's own client";
        m_engine.OutPort().SetDeviceIndex(device);
        ASSERT_EQ(m_engine.OpenOutput(), midi::PlaybackFault::kNone);
        ASSERT_TRUE(m_catcher.WaitForConnection());
    }
    // Every note-on and note-off received of the notes, in order, with how
    // long after its instant the frame it came at began, and its instant.
    struct Arrival {
        const char* kind;
        int key;
        std::int64_t after;
        std::int64_t intended;
    };
    std::vector<Arrival> Arrivals(const std::vector<Note>& notes) {
        std::vector<Arrival> arrivals;
        for (const nvtest::CMidiCatcher::Received& message : m_catcher.Messages()) {
            if (message.bytes.size() != 3)
                continue;
            const int command = message.bytes[0] & 0xF0;
            if (command != 0x90 && command != 0x80)
                continue;
            const bool on = command == 0x90 && message.bytes[2] > 0;
            for (const Note& note : notes) {
                if (note.key != message.bytes[1])
                    continue;
                const std::int64_t intended = Intended(on ? note.tick : note.tick + note.length);
                arrivals.push_back({on ? "on" : "off", note.key, message.jackNanos - intended, intended});
            }
        }
        return arrivals;
    }

    nvtest::CMidiCatcher m_catcher;
    midi::CSystemMidiOutputs m_outputs;
    midi::CPlaybackEngine m_engine{m_outputs, m_inputs};
};

TEST_F(JackMidiTiming, EveryNoteArrivesAtItsFrame) {
    const std::vector<Note> notes = {{60, 0, 10},  {62, 1, 5},    {64, 7, 17},   {65, 24, 24},
                                     {67, 25, 71}, {69, 96, 1},   {71, 97, 50},  {72, 150, 41},
                                     {74, 191, 9}, {76, 200, 88}, {77, 289, 30}, {79, 333, 3}};
    std::unique_ptr<CMusicScore> song = MakeTimedSong(notes);
    PlayToTheEnd(m_engine, *song);
    ASSERT_TRUE(m_start.IsSet());
    const std::vector<Arrival> arrivals = Arrivals(notes);
    ASSERT_EQ(arrivals.size(), notes.size() * 2) << "every note-on and note-off arrived once";
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(testing::Message() << arrival.kind << " " << arrival.key);
        EXPECT_TRUE(NeverBeforeItsFrame(arrival.after)) << arrival.after << " ns after its instant";
        // A loaded machine may keep the timer thread from sending in time; the
        // output then says so, and only then may an event come after its frame.
        if (m_late == 0) {
            EXPECT_TRUE(AtItsFrame(arrival.after)) << arrival.after << " ns after its instant";
        }
    }
}

TEST_F(JackMidiTiming, AfterTheTimerThreadStallsTheNotesAreOnTimeAgain) {
    // A note every 24 ticks (125 ms) for three seconds; the timer thread stops
    // at tick 96 (half a second in) until the server has run 200 ms past the
    // output's clock then.
    std::vector<Note> notes;
    for (int i = 0; i < 24; ++i)
        notes.push_back({40 + i, i * 24, 12});
    constexpr int kStallTick = 96;
    nvtest::CTimerStall stall(kStallTick, [this] { m_catcher.WaitPastOutputClock(m_engine.OutPort(), 200000000); });
    m_engine.Clock().GetTimer().AddListener(&stall);
    std::unique_ptr<CMusicScore> song = MakeTimedSong(notes);
    PlayToTheEnd(m_engine, *song);
    m_engine.Clock().GetTimer().RemoveListener(&stall);
    ASSERT_TRUE(m_start.IsSet());
    EXPECT_GT(m_late, 0u) << "the events due during the stall came late and were counted";
    // The stall and the catching up are over well within 200 ms and 20 ticks (104 ms) after it.
    const int onTimeAgain = kStallTick + 39 + 20;
    const std::vector<Arrival> arrivals = Arrivals(notes);
    ASSERT_EQ(arrivals.size(), notes.size() * 2) << "no note was lost";
    int lateNotes = 0;
    int afterwards = 0;
    int onTimeAfterwards = 0;
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(testing::Message() << arrival.kind << " " << arrival.key);
        EXPECT_TRUE(NeverBeforeItsFrame(arrival.after)) << arrival.after << " ns after its instant";
        const bool onTime = AtItsFrame(arrival.after);
        lateNotes += onTime ? 0 : 1;
        if (arrival.intended >= Intended(onTimeAgain)) {
            ++afterwards;
            onTimeAfterwards += onTime ? 1 : 0;
        }
    }
    EXPECT_GT(lateNotes, 0) << "the stall held some notes back";
    // A song left behind by the stall would bring every later event late by about
    // the stall; a loaded server's own xruns make only a few of them late.
    ASSERT_GT(afterwards, 0);
    EXPECT_GT(onTimeAfterwards * 2, afterwards) << "the song is not left behind by the stall: " << onTimeAfterwards
                                                << " of " << afterwards << " events on time after it";
}

// The frames from a note's start until the built-in synthesizer's sound of it
// is louder than the catcher's threshold, its two channels summed as they are at
// a JACK input: rendered here from a fresh synthesizer as the output's is.
int AttackFrames(int key) {
    midi::CSoftSynth synth(kTimingSampleRate);
    EXPECT_TRUE(synth.LoadSoundFont(midi::CSoftSynth::FindSoundFont()));
    synth.Send(0x0000C0);
    synth.Send(0x640090 | static_cast<std::uint32_t>(key) << 8);
    std::vector<float> left(8192);
    std::vector<float> right(8192);
    synth.RenderStereo(left.data(), right.data(), static_cast<int>(left.size()));
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i] + right[i]) > nvtest::CAudioCatcher::kLoud)
            return static_cast<int>(i);
    }
    return -1;
}

// The built-in synthesizer through JACK: the note sounds from its frame, to the
// synthesizer's block of 64 frames, though a cycle lasts 1024.
class JackSynthTiming : public JackTiming {
protected:
    void SetUp() override {
        if (midi::CSoftSynth::FindSoundFont().empty())
            GTEST_SKIP() << "no General MIDI sound font is installed";
        if (!StartServer(1024))
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        ASSERT_TRUE(m_ears.Open());
    }

    nvtest::CAudioCatcher m_ears;
    midi::CSystemMidiOutputs m_outputs{[] { return midi::SynthAudioDriver::kJack; }};
};

TEST_F(JackSynthTiming, ANoteSoundsFromItsFrame) {
    constexpr int kKey = 60;
    const int attack = AttackFrames(kKey);
    ASSERT_GE(attack, 0);
    midi::CPlaybackEngine engine(m_outputs, m_inputs);
    ASSERT_EQ(engine.OpenOutput(), midi::PlaybackFault::kNone);
    ASSERT_NE(engine.OutPort().ReadClock().now.clock, midi::kMonotonicClock) << "the synthesizer plays through JACK";
    ASSERT_GT(m_ears.ConnectToPlayers(), 0);
    constexpr int kNoteTick = 77;
    std::unique_ptr<CMusicScore> song = MakeTimedSong({{kKey, kNoteTick, 96}});
    PlayToTheEnd(engine, *song);
    ASSERT_TRUE(m_start.IsSet());
    std::int64_t heard = 0;
    ASSERT_TRUE(m_ears.FirstLoudInstant(heard)) << "loudest sample " << m_ears.Peak();
    // The note starts at the first of the synthesizer's blocks from its frame.
    const std::int64_t start = heard - std::llround(attack * kFrameNanos) - Intended(kNoteTick);
    EXPECT_TRUE(NeverBeforeItsFrame(start)) << "nothing sounds before the note's frame: " << start << " ns";
    if (m_late == 0) {
        EXPECT_LE(start, std::llround(64 * kFrameNanos) + kEdgeNanos);
    }
}

} // namespace
