// Records notes that a JACK client of the test plays into the program's MIDI
// input, a port of the program's JACK client, on a JACK server with the dummy
// driver, as the program records from a MIDI keyboard.
#include "model/LastingEdit.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "playback/MidiInPort.h"
#include "playback/MidiRecorder.h"
#include "playback/RecordingReceiver.h"
#include "playback/SystemMidiInputs.h"
#include "tests/support/JackHarness.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kRecordSampleRate = 48000;
constexpr int kPeriodFrames = 256;
// How many ticks after it was sent a message may be stamped: a few JACK cycles
// and the scheduling of a loaded machine (a sixteenth note at 120 beats per minute).
constexpr int kLateTicks = 24;

int FindSender(midi::CMidiInputDeviceList& inputs) {
    const std::vector<QString> names = inputs.GetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].contains(QStringLiteral("nvsender:out")))
            return static_cast<int>(i);
    }
    return -1;
}

// Waits, at most ten seconds, until the condition holds.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

struct SentNote {
    int key;
    int onTick;
    int offTick;
};

TEST(JackRecord, NotesPlayedIntoTheMidiInputLandInTheTrackAtTheirTicks) {
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK recording test needs it";
    nvtest::CJackServer server;
    ASSERT_TRUE(server.Start(jackd, kRecordSampleRate, kPeriodFrames))
        << "the JACK server with the dummy driver did not start";
    nvtest::CMidiSender sender;
    ASSERT_TRUE(sender.Open());

    CMusicScore song;
    nvtest::CUndoRecorder history;
    CLastingEdit edits(history);
    nvtest::AddTrack(song);
    nvtest::AddTrack(song).AssignChannel(0);
    song.SetCurrentTrack(1);
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);

    nvtest::CLoopbackEngine output;
    ASSERT_EQ(output.port.Open(0), 1);
    midi::CMidiRecorder& recorder = output.engine.Recorder();
    recorder.SetMetronomeOn(false);
    // The test's thread stands for the user-interface thread: the notifier only
    // posts, and the loops below apply what was posted.
    std::atomic<bool> posted{false};
    recorder.SetRecordedNotifier([&posted] { posted = true; });
    const auto applyPosted = [&] {
        if (posted.exchange(false))
            recorder.ApplyRecorded();
    };
    midi::CRecordingReceiver receiver(recorder, output.port);
    receiver.SetPlayThroughTrack(song.GetCurrentTrack());
    midi::CSystemMidiInputs inputs;
    midi::CMIDIInPort input(inputs);
    recorder.Attach(song, edits, {});

    const int device = FindSender(inputs);
    ASSERT_GE(device, 0) << "the sender's output is listed as an input device";
    input.SetReceiver(&receiver);
    ASSERT_EQ(input.Open(device), 1);
    input.Start();
    ASSERT_TRUE(input.IsStarted());
    ASSERT_TRUE(WaitFor([&] { return sender.IsConnected(); }));
    // The input's first message meets the process's one-off costs on JACK's
    // thread (under ThreadSanitizer a run saw the server held a third of a
    // second as the first note came): one passes before the timing counts.
    sender.Send({0x90, 59, 100});
    sender.Send({0x80, 59, 0});
    ASSERT_TRUE(WaitFor([&] { return output.log->ShortMessages().size() >= 2; })) << "the input plays through";
    output.log->Clear();

    ASSERT_EQ(output.engine.Record(), midi::PlaybackFault::kNone);
    ASSERT_TRUE(recorder.IsRecording());
    std::vector<SentNote> sent;
    for (int key : {60, 62, 64, 65}) {
        const int planned = 48 + static_cast<int>(sent.size()) * 96;
        SentNote note{key, 0, 0};
        ASSERT_TRUE(WaitFor([&] { applyPosted(); return recorder.GetCurrentTick() >= planned; }));
        note.onTick = recorder.GetCurrentTick();
        sender.Send({0x90, static_cast<unsigned char>(key), 100});
        ASSERT_TRUE(WaitFor([&] { applyPosted(); return recorder.GetCurrentTick() >= planned + 48; }));
        note.offTick = recorder.GetCurrentTick();
        sender.Send({0x80, static_cast<unsigned char>(key), 0});
        sent.push_back(note);
    }
    const midi::CMidiTrack& track = *song.GetTrack(1);
    const auto noteOnCount = [&track] {
        int count = 0;
        for (const midi::CMidiEvent& event : track.GetEvents())
            count += event.IsNoteOn() ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(WaitFor([&] { applyPosted(); return noteOnCount() == static_cast<int>(sent.size()); }));
    output.engine.StopRecording();
    input.Close();

    std::vector<SentNote> recorded;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (!event.IsNoteOn())
            continue;
        const auto& note = static_cast<const midi::CNoteOnMessage&>(*event.GetMessage());
        recorded.push_back({note.GetKey(), event.GetTick(), event.GetTick() + note.GetNoteLength()});
    }
    ASSERT_EQ(recorded.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(recorded[i].key, sent[i].key);
        EXPECT_GE(recorded[i].onTick, sent[i].onTick) << "key " << sent[i].key;
        EXPECT_LE(recorded[i].onTick, sent[i].onTick + kLateTicks) << "key " << sent[i].key;
        EXPECT_GE(recorded[i].offTick, sent[i].offTick) << "key " << sent[i].key;
        EXPECT_LE(recorded[i].offTick, sent[i].offTick + kLateTicks) << "key " << sent[i].key;
    }

    std::vector<std::uint32_t> echoed;
    for (std::uint32_t message : output.log->ShortMessages()) {
        if ((message & 0xFF) == 0x90)
            echoed.push_back((message >> 8) & 0x7F);
    }
    EXPECT_EQ(echoed, (std::vector<std::uint32_t>{60, 62, 64, 65})) << "played through to the output";
}

} // namespace
