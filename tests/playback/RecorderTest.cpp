/*
 * Drives the MIDI recorder with hand-made ticks and compares the track it fills, printed as text
 * such as "0:on60 96:off60 96:eot", with what is expected. Key presses and controllers go into the
 * recorder first and reach the track when ApplyRecorded or Stop runs, so the tests play, apply and
 * then look. The metronome tests read the output's log instead, tick by tick. The last group
 * starts one step earlier, with bytes from an in-memory input that pass through the receiver to
 * the output and the recorder. Recording needs an attached song with a current track, which the
 * fixture sets up.
 */
#include "playback/MidiRecorder.h"
#include "model/SongBuilder.h"

#include "model/MeasureAnalyzer.h"
#include "model/LastingEdit.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "playback/MidiInPort.h"
#include "playback/RecordingReceiver.h"
#include "tests/support/Bytes.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/NamedDevices.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using nvtest::Describe;

constexpr int kTrackChannel = 3;
// A quarter note of 1000 seconds.
constexpr int kStandingTempo = 1000000000;

// A 4/4 entry that changes the key from the given measure on; bars before it keep the key they
// had.
MeterKeyEntry KeyFrom(int key, int measure) { return {4, 4, 0, key, 0, 1, measure, 0}; }

// A song of an empty track 0 and track 1 on channel 3, current, on a grid of
// 4/4 in C; a recorder on a song player whose output keeps what it is sent.
class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song);
        nvtest::AddTrack(m_song).AssignChannel(kTrackChannel);
        m_song.SetCurrentTrack(1);
        SetGrid(4, 4, 96);
        ASSERT_EQ(m_output.port.Open(0), 1);
        // So slow that the running clock never reaches a tick: every tick is the test's own.
        Generator().SetTempo(kStandingTempo, 0);
        m_recorder.Attach(m_song, m_edits, [this] { ++m_devicesOpened; });
    }

    // The resolution and meter go in before the measure count is updated, so that the bars are
    // laid out from them. At 96 ticks a quarter, 4/4 gives bars of 384 ticks and 6/8 bars of 6 *
    // 48 = 288.
    void SetGrid(int numerator, int denominator, int ticksPerQuarter) {
        CSongBuilder(m_song).SetPPQ(ticksPerQuarter);
        Grid().ResetMeterKey(0, numerator, denominator);
        Grid().UpdateMeasureCount(1, 60);
    }

    void StartRecording() { ASSERT_EQ(m_recorder.Start(), midi::PlaybackFault::kNone); }

    // The ticks are passed in, not read from the clock, so a test may also give a release at or
    // before its press.
    void Play(int key, int onTick, int offTick, int velocity = 100) {
        m_recorder.NoteOn(key, onTick, velocity);
        m_recorder.NoteOff(key, offTick);
    }

    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    midi::CTickGenerator& Generator() { return m_output.engine.Clock(); }
    // Looked up anew on each call, because starting a recording puts a copy in the track's place
    // and a reference kept from before would still mean the old track.
    midi::CMidiTrack& Track() { return *CSongBuilder(m_song).Track(1); }
    // The index counts all events of the track, releases included, and must be that of a note-on,
    // since the cast is unchecked.
    const midi::CNoteOnMessage& NoteAt(int index) {
        return static_cast<const midi::CNoteOnMessage&>(*Track().GetEvents().at(static_cast<std::size_t>(index)).GetMessage());
    }

    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
    // Keeps hold of the history, so it has to be declared after it; the recorder reference below
    // depends on m_output in the same way.
    CLastingEdit m_edits{m_history};
    nvtest::CLoopbackEngine m_output;
    midi::CMidiRecorder& m_recorder = m_output.engine.Recorder();
    int m_devicesOpened = 0;
};

TEST_F(Recorder, RecordingStartsTheInputThatIsClosedOrOnlyOpen) {
    midi::CMIDIInPort& input = m_output.engine.InPort();
    // Closing first gives both passes a known start: one with the port closed, one with it open
    // but not started. Record has to bring either to the started state.
    for (const bool open : {false, true}) {
        input.Close();
        if (open) {
            ASSERT_EQ(input.Open(0), 1);
        }
        ASSERT_EQ(m_output.engine.Record(), midi::PlaybackFault::kNone) << open;
        EXPECT_TRUE(input.IsStarted()) << "what is played reaches the receiver, " << open;
        ASSERT_EQ(m_output.engine.StopRecording(), midi::PlaybackFault::kNone);
    }
}

TEST_F(Recorder, AttachingBindsToTheSongAtTickZero) {
    EXPECT_EQ(m_devicesOpened, 1);
    // This key is held when the song is attached again. Had it survived, the release at 96 would
    // make a note from 0 to 96.
    m_recorder.NoteOn(60, 0, 100);
    Generator().GetTimer().tickCounter = 99;
    m_recorder.Attach(m_song, m_edits, [this] { ++m_devicesOpened; });
    EXPECT_EQ(Generator().GetTimer().tickCounter.load(), 0);
    StartRecording();
    m_recorder.NoteOff(60, 96);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:eot") << "the key held before attaching was forgotten";
}

// One chord of the keys 60 and 64, with the key signature it is played in, the order of release
// and the track text expected.
struct ChordCase {
    int key;
    bool lowerReleasedFirst;
    const char* events;
};

class RecordedChord : public Recorder, public ::testing::WithParamInterface<ChordCase> {};

// A note is put into the track when its key is released, so two notes of the same tick stand in
// order of release: with 64 released first, the text begins "0:on64 0:on60". Each release has to
// find its own press, whichever key went down first.
TEST_P(RecordedChord, BothKeysBecomeNotesInEitherOrder) {
    const ChordCase& c = GetParam();
    Grid().ResetMeterKey(c.key, 4, 4);
    Grid().UpdateMeasureCount(1, 60);
    StartRecording();
    m_recorder.NoteOn(60, 0, 100);
    m_recorder.NoteOn(64, 0, 90);
    m_recorder.NoteOff(c.lowerReleasedFirst ? 60 : 64, 96);
    m_recorder.NoteOff(c.lowerReleasedFirst ? 64 : 60, 192);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), c.events);
    for (int i : {0, 1}) {
        EXPECT_EQ(NoteAt(i).GetChannel(), kTrackChannel);
        EXPECT_EQ(NoteAt(i).GetEntryKey(), c.key);
    }
    EXPECT_TRUE(nvtest::DeltasAreConsistent(Track().GetEvents()));
}

// The played keys are taken as if in C and moved to the key signature: two sharps turn 60 and 64
// into 62 and 66, three flats into 63 and 67.
INSTANTIATE_TEST_SUITE_P(Keys, RecordedChord,
                         ::testing::Values(ChordCase{0, true, "0:on60 0:on64 96:off60 192:off64 192:eot"},
                                           ChordCase{0, false, "0:on64 0:on60 96:off64 192:off60 192:eot"},
                                           ChordCase{2, true, "0:on62 0:on66 96:off62 192:off66 192:eot"},
                                           ChordCase{-3, false, "0:on67 0:on63 96:off67 192:off63 192:eot"}));

// The second press replaces the held one, so the release at 96 gives a single note of 96 - 48 = 48
// ticks with the later velocity, and the press at 0 leaves no trace.
TEST_F(Recorder, AKeyPressedTwiceKeepsTheLaterNoteOn) {
    StartRecording();
    m_recorder.NoteOn(60, 0, 100);
    m_recorder.NoteOn(60, 48, 80);
    m_recorder.NoteOff(60, 96);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "48:on60 96:off60 96:eot");
    EXPECT_EQ(NoteAt(0).GetVelocity(), 80);
    EXPECT_EQ(NoteAt(0).GetNoteLength(), 48);
}

// A note needs a held key and a release later than its press. Here 61 was never pressed, 62 has
// length 0, 63 has velocity 0, 64 ends ten ticks before it starts, and 128 and -1 are not keys.
// Nothing is queued, so the notifier stays quiet too.
TEST_F(Recorder, RecordsNothingWithoutAHeldKeyOrALength) {
    int notified = 0;
    m_recorder.SetRecordedNotifier([&] { ++notified; });
    StartRecording();
    m_recorder.NoteOff(61, 50);
    Play(62, 96, 96);
    // The release at the press's own tick already let go of the key; were it still held, this one
    // would record a note of 24 ticks.
    m_recorder.NoteOff(62, 120);
    Play(63, 0, 10, 0);
    Play(64, 100, 90);
    Play(128, 0, 10);
    m_recorder.NoteOff(-1, 10);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:eot");
    EXPECT_EQ(notified, 0);
}

TEST_F(Recorder, APitchTheNotationAlreadyShowsIsNotRecordedAgain) {
    StartRecording();
    Track().InsertNote(0, nvtest::NoteOnEvent(kTrackChannel, 60, 100, 96));
    Track().Events().Normalize();
    // The recorder compares what is played with the analysed notation, so the note at 0 has to be
    // analysed before the keys are played.
    ASSERT_EQ(CMeasureAnalyzer(m_song).AnalyzeTrack(1), 1);
    // Tick 3 falls on the same step as tick 0, so this 60 is dropped. The 64 beside it is new
    // there and is recorded at tick 3 as played, not moved to the step.
    Play(60, 3, 90);
    Play(64, 3, 90);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on60 3:on64 90:off64 96:off60 96:eot")
        << "the same bar, beat and step already holds 60";
}

TEST_F(Recorder, ANotationOlderThanTheGridHidesNothing) {
    StartRecording();
    Track().InsertNote(0, nvtest::NoteOnEvent(kTrackChannel, 60, 100, 96));
    Track().Events().Normalize();
    Grid().ResetMeterKey(0, 3, 4);
    Grid().UpdateMeasureCount(1, 60);
    // Analysed while bars have three beats, the notation of bar 0 ends at tick 288. Back in 4/4,
    // tick 288 is 288 / 96 = beat 3 of bar 0, counted from 0, a place the notation does not have;
    // the recorder must take that as nothing there and keep the note.
    ASSERT_EQ(CMeasureAnalyzer(m_song).AnalyzeTrack(1), 1);
    Grid().ResetMeterKey(0, 4, 4);
    Grid().UpdateMeasureCount(1, 60);
    Play(67, 288, 380);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on60 96:off60 288:on67 380:off67 380:eot")
        << "beat 3 of bar 0 was not analysed";
}

// What one key played in a bar should become: its sounding pitch, and how it is written as a step
// from 1 to 7, an octave and an accidental.
struct KeyCase {
    int bar;
    int played;
    int pitch;
    int step;
    int octave;
    int accidental;
};

// The step is counted from the bar's key note and the pitch is moved with it. In bar 2, with two
// flats, the played 72 sounds as 70 and is written as step 1; in bar 0, in C, the 61 stays 61 and
// is step 1 with a sharp.
TEST_F(Recorder, TheKeyboardPlaysInMovableDoInTheBarsKey) {
    Grid().ResetMeterKey(0, 4, 4);
    Grid().SetMeterKey(KeyFrom(2, 1), 0);
    Grid().SetMeterKey(KeyFrom(-2, 2), 0);
    // The entries were set by measure, so their ticks are worked out before the bars are counted
    // again.
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(1, 60);
    using A = midi::CNoteOnMessage::Accidental;
    const KeyCase cases[] = {
        {0, 61, 61, 1, 5, A::kSharp}, {1, 60, 62, 1, 5, A::kNatural},
        {1, 71, 73, 7, 5, A::kNatural}, {2, 72, 70, 1, 6, A::kNatural},
    };
    for (const KeyCase& c : cases) {
        // From the second case on the recorder is already running, and the call leaves the
        // recording as it is.
        StartRecording();
        Play(c.played, c.bar * 384, c.bar * 384 + 96);
        m_recorder.ApplyRecorded();
        const midi::CNoteOnMessage& note = NoteAt(0);
        EXPECT_EQ(note.GetKey(), c.pitch) << "bar " << c.bar << " key " << c.played;
        EXPECT_EQ(note.GetStep(), c.step) << "bar " << c.bar << " key " << c.played;
        EXPECT_EQ(note.GetOctave(), c.octave) << "bar " << c.bar << " key " << c.played;
        EXPECT_EQ(note.GetAccidental(), c.accidental) << "bar " << c.bar << " key " << c.played;
        EXPECT_EQ(note.GetEntryKey(), Grid().GetKey(c.bar));
        // Takes the note out again so that the next case finds its own at index 0.
        Track().Events().DeleteNote(0);
    }
}

// Messages are packed with the status in the lowest byte, so 0x7F01B5 is controller 1 with value
// 127 on channel 5. The recorder swaps in the track's channel, giving 0x7F01B3. The bend at 48
// goes behind the controller already there, and the message for 10 finds its place although it
// came later.
TEST_F(Recorder, ControllersGoOnTheTracksChannelAfterThoseOfTheirTick) {
    StartRecording();
    Track().InsertEvent(48, nvtest::ControllerEvent(kTrackChannel, 7, 100), 1);
    m_recorder.AddControlMessage(0x4000E0, 48);
    m_recorder.AddControlMessage(0x7F01B5, 10);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "10:cc1=127 48:cc7=100 48:ch0x224 48:eot");
    const auto& events = Track().GetEvents();
    EXPECT_EQ(events[0].AsChannelMessage()->GetPacked(), 0x7F01B3u);
    EXPECT_EQ(events[2].AsChannelMessage()->GetPacked(), 0x4000E3u);
}

// Keys, velocities and controller values are data bytes: a message with a byte
// above 127 is no MIDI and goes into no track.
TEST_F(Recorder, BytesAbove127AreNotRecorded) {
    int notified = 0;
    m_recorder.SetRecordedNotifier([&] { ++notified; });
    StartRecording();
    // Refused for its velocity. The press leaves no key held, so its release at 48 makes no note
    // either.
    Play(60, 0, 48, 128);
    Play(128, 0, 48);
    // The three messages have one byte too large each: the value 0x80 = 128, the controller number
    // 0xF6 = 246 and the bend's upper byte 0xFF = 255.
    m_recorder.AddControlMessage(0x8001B0, 10);
    m_recorder.AddControlMessage(0x00F6B0, 10);
    m_recorder.AddControlMessage(0xFF00E0, 10);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:eot");
    EXPECT_EQ(notified, 0);
    Play(60, 0, 48, 127);
    m_recorder.AddControlMessage(0x7F7FE0, 10);
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on60 10:ch0x224 48:off60 48:eot") << "127 is the largest data byte";
}

TEST_F(Recorder, TheTrackChangesOnlyWhenWhatWasPlayedIsApplied) {
    // Atomic because the notifier runs on the thread that plays, here the input thread.
    std::atomic<int> notified{0};
    m_recorder.SetRecordedNotifier([&] { ++notified; });
    StartRecording();
    std::thread input([this] {
        Play(60, 0, 96);
        Play(62, 96, 192);
        m_recorder.AddControlMessage(0x0001B0, 200);
    });
    input.join();
    EXPECT_EQ(Describe(Track()), "0:eot") << "the input thread never edits the track";
    EXPECT_EQ(notified, 1) << "one call is posted for what piles up before it runs";
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on60 96:off60 96:on62 192:off62 200:cc1=0 200:eot");
    // Applying has emptied the queue, so the next note posts a new call and the count goes to 2.
    Play(64, 192, 288);
    EXPECT_EQ(notified, 2);
}

// Start fails in the same way for a recorder with no song and for one whose song has no current
// track. It must fail before it copies a track or starts the clock, so that there is nothing to
// undo.
TEST_F(Recorder, RecordWithoutACurrentTrackReportsItAndStartsNothing) {
    nvtest::CScriptedMessageBoxes boxes;
    CMusicScore untouched;
    nvtest::AddTrack(untouched);
    midi::CMidiRecorder unattached(Generator(), m_output.port);
    EXPECT_EQ(unattached.Start(), midi::PlaybackFault::kNoRecordingTrack);
    midi::CMidiRecorder recorder(Generator(), m_output.port);
    recorder.Attach(untouched, m_edits, {});
    const midi::CMidiTrack* before = untouched.GetTrack(0);
    EXPECT_EQ(recorder.Start(), midi::PlaybackFault::kNoRecordingTrack);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(untouched.GetTrack(0), before) << "no copy was made";

    m_song.ClearCurrentTrack();
    EXPECT_EQ(m_output.engine.Record(), midi::PlaybackFault::kNoRecordingTrack);
    EXPECT_FALSE(m_output.engine.IsRecording());
    EXPECT_FALSE(m_output.engine.IsClockRunning());
    EXPECT_TRUE(boxes.Shown().empty()) << "the window layer shows the box";
}

// The first Start swaps the track for a copy and later ones during the same recording go on with
// it. A new copy or a rewind on the second call would split one recording into two undo steps or
// write over its beginning.
TEST_F(Recorder, StartCopiesTheTrackAndRewindsOnlyTheFirstTime) {
    const midi::CMidiTrack* original = &Track();
    StartRecording();
    EXPECT_TRUE(m_recorder.IsRecording());
    EXPECT_EQ(m_recorder.GetRecordingTrack(), 1);
    EXPECT_NE(&Track(), original) << "the undo history keeps the track as it was";

    Play(60, 0, 96);
    const midi::CMidiTrack* first = &Track();
    Generator().GetTimer().tickCounter = 50;
    StartRecording();
    EXPECT_EQ(&Track(), first) << "the recording's edit keeps its copy";
    EXPECT_EQ(Generator().GetTimer().tickCounter.load(), 50) << "a second Record goes on from where it was";
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on60 96:off60 96:eot") << "what was played goes into the copy";
    m_recorder.Stop();
}

TEST_F(Recorder, StopAppliesWhatIsLeftAndLeavesNoClickSounding) {
    StartRecording();
    // Sends the click's note-on, 0x7F2A99. Its note-off normally follows on the next tick, which
    // the switched-off metronome will not play, so Stop has to send it.
    m_recorder.PlayMetronome(0);
    // Unticked while its click sounds, the metronome plays no further tick.
    m_recorder.SetMetronomeOn(false);
    Play(60, 0, 30);
    // No ApplyRecorded comes before this: Stop itself puts the waiting note into the track.
    EXPECT_EQ(m_recorder.Stop(), midi::PlaybackFault::kNone);
    EXPECT_FALSE(m_recorder.IsRecording());
    EXPECT_FALSE(Generator().GetTimer().IsRunning());
    EXPECT_EQ(Describe(Track()), "0:on60 30:off60 30:eot");
    EXPECT_EQ(m_output.log->ShortMessages(), (std::vector<std::uint32_t>{0x7F2A99, 0x002A89}))
        << "the click at tick 0 ended";
}

// The current tick is taken over even before recording starts, while a click needs both a
// recording and the metronome switched on.
TEST_F(Recorder, TicksStampTheInputAndClickOnlyWhileRecording) {
    midi::CMMTimer& timer = Generator().GetTimer();
    timer.tickCounter = 5;
    m_recorder.OnTick(timer);
    EXPECT_EQ(m_recorder.GetCurrentTick(), 5);
    StartRecording();
    m_recorder.SetMetronomeOn(false);
    // Tick 0 is the first beat of a bar, so a click is due here and its absence comes from the
    // metronome being off.
    timer.tickCounter = 0;
    m_recorder.OnTick(timer);
    EXPECT_TRUE(m_output.log->ShortMessages().empty());
    m_recorder.SetMetronomeOn(true);
    m_recorder.OnTick(timer);
    EXPECT_EQ(m_output.log->ShortMessages(), (std::vector<std::uint32_t>{0x7F2A99}));
    m_recorder.Stop();
}

struct Click {
    int tick;
    std::uint32_t message;
    friend bool operator==(const Click&, const Click&) = default;
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages;
// hexadecimal lets the status, key and velocity bytes be read off.
void PrintTo(const Click& click, std::ostream* os) { *os << click.tick << ":" << std::hex << click.message; }

struct MeterCase {
    int numerator;
    int denominator;
    int ticksPerQuarter;
    // The beats of bar 0 followed by the first beat of bar 1, so the last entry is a bar start
    // again.
    std::vector<int> beatTicks;
};

class MetronomeTicks : public Recorder {
protected:
    // What the metronome sends for every tick from 0 to the last, with its tick.
    std::vector<Click> PlayTicks(int last) {
        std::vector<Click> clicks;
        m_recorder.ResetMetronome(0);
        // Every tick is played without a gap, because a click is ended by the tick after it.
        // Clearing the log before each one ties the messages to their tick.
        for (int tick = 0; tick <= last; ++tick) {
            m_output.log->Clear();
            m_recorder.PlayMetronome(tick);
            for (std::uint32_t message : m_output.log->ShortMessages())
                clicks.push_back({tick, message});
        }
        return clicks;
    }
};

class Metronome : public MetronomeTicks, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(Metronome, ClicksOnEveryBeatAndEndsEachClickOnTheNextTick) {
    const MeterCase& c = GetParam();
    SetGrid(c.numerator, c.denominator, c.ticksPerQuarter);
    std::vector<Click> expected;
    for (std::size_t i = 0; i < c.beatTicks.size(); ++i) {
        // The first and last entries start a bar and get the accented click, key 0x2A at velocity
        // 127; the beats between get key 0x2C at velocity 100.
        const bool barStart = i == 0 || i + 1 == c.beatTicks.size();
        const std::uint32_t on = barStart ? 0x7F2A99 : 0x642C99;
        expected.push_back({c.beatTicks[i], on});
        // Keeps the key byte, drops the velocity and sets the note-off status: 0x7F2A99 becomes
        // 0x002A89.
        expected.push_back({c.beatTicks[i] + 1, (on & 0xFF00) | 0x89});
    }
    EXPECT_EQ(PlayTicks(c.beatTicks.back() + 1), expected);
}

INSTANTIATE_TEST_SUITE_P(Meters, Metronome,
                         ::testing::Values(MeterCase{4, 4, 96, {0, 96, 192, 288, 384}},
                                           MeterCase{3, 4, 96, {0, 96, 192, 288}},
                                           MeterCase{6, 8, 96, {0, 48, 96, 144, 192, 240, 288}},
                                           MeterCase{2, 2, 120, {0, 240, 480}}));

TEST_F(MetronomeTicks, FallsSilentPastTheLastBar) {
    Grid().UpdateMeasureCount(1, 1);
    // Read back from the grid, so the expected clicks follow however many bars it really has; the
    // ticks then run two bars beyond them.
    const int bars = Grid().GetMeasureCount();
    std::vector<Click> expected;
    for (int bar = 0; bar < bars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const std::uint32_t on = beat == 0 ? 0x7F2A99 : 0x642C99;
            expected.push_back({bar * 384 + beat * 96, on});
            expected.push_back({bar * 384 + beat * 96 + 1, (on & 0xFF00) | 0x89});
        }
    }
    EXPECT_EQ(PlayTicks((bars + 2) * 384), expected);
}

TEST_F(MetronomeTicks, IsSilentOnAGridWithoutBars) {
    Grid().RemoveAllMeasures();
    EXPECT_TRUE(PlayTicks(400).empty());
}

// MIDI input from the in-memory device through the receiver into the recorder.
class RecordingInput : public Recorder {
protected:
    // The base set-up comes first, since it makes the current track that the play-through is set
    // to. The metronome is off so that the output's log holds nothing but echoed input.
    void SetUp() override {
        Recorder::SetUp();
        m_receiver.SetPlayThroughTrack(m_song.GetCurrentTrack());
        m_receiver.OpenDevices(m_input);
        m_recorder.SetMetronomeOn(false);
    }
    // The tick is handed to the recorder before the bytes arrive, because input is stamped with
    // the last tick the recorder was told. The bytes are in wire order: "90 3C 64" arrives packed
    // as 0x643C90.
    void PlayAt(int tick, const char* bytes) {
        midi::CMMTimer& timer = Generator().GetTimer();
        timer.tickCounter = tick;
        m_recorder.OnTick(timer);
        m_source->Play(nvtest::Hex(bytes));
    }

    std::shared_ptr<midi::CMemoryMidiSource> m_source = std::make_shared<midi::CMemoryMidiSource>();
    midi::CMemoryInputDeviceList m_inputs{m_source};
    midi::CRecordingReceiver m_receiver{m_recorder, m_output.port};
    // Declared last and so destroyed first, while the receiver it delivers to and the source
    // behind it still exist.
    midi::CMIDIInPort m_input{m_inputs};
};

TEST_F(RecordingInput, EchoesEverythingAndRecordsNotesBendsAndModulation) {
    ASSERT_TRUE(m_input.IsStarted());
    PlayAt(0, "90 3C 64");
    PlayAt(10, "80 3C 00");
    StartRecording();
    const char* played[] = {"90 3E 64", "B0 01 40", "B0 07 64", "E0 00 50", "F8", "90 3E 00"};
    // The messages come 20 ticks apart, so the bend, at index 3, is stamped 60. The closing "90 3E
    // 00" at 100 is a note-on with velocity 0, which counts as the release of 62.
    for (std::size_t i = 0; i < std::size(played); ++i)
        PlayAt(static_cast<int>(i) * 20, played[i]);
    EXPECT_EQ(m_output.log->ShortMessages(),
              (std::vector<std::uint32_t>{0x643C90, 0x003C80, 0x643E90, 0x4001B0, 0x6407B0, 0x5000E0, 0xF8, 0x003E90}))
        << "played through unchanged";
    m_recorder.ApplyRecorded();
    EXPECT_EQ(Describe(Track()), "0:on62 20:cc1=64 60:ch0x224 100:off62 100:eot")
        << "volume and clock are not recorded; nothing before Record";
}

TEST_F(RecordingInput, NothingIsEchoedWithoutAPlayThroughTrack) {
    midi::CRecordingReceiver unset(m_recorder, m_output.port);
    m_output.log->Clear();
    unset.OnShortMsg(0x643C90, 0);
    EXPECT_TRUE(m_output.log->ShortMessages().empty()) << "no track was set";
    m_receiver.SetPlayThroughTrack(-1);
    m_source->Play(nvtest::Hex("90 3C 64"));
    EXPECT_TRUE(m_output.log->ShortMessages().empty()) << "the song has no current track any more";
}

// The tracks the output is sent messages for, each run of one track once: the
// MIDI input thread adds to it while the test reads it.
class CTrackRuns : public midi::CPluginRouter {
public:
    // Called on the input thread. Repeats of the same track are folded into one entry, so a late
    // message for an old track would show up as {1, 2, 1}. Returning kToDevice lets the message go
    // on to the output.
    Route RouteTrackMessage(std::uint32_t, int track, int, midi::ClockTime) override {
        std::lock_guard lock(m_lock);
        if (m_runs.empty() || m_runs.back() != track)
            m_runs.push_back(track);
        return kToDevice;
    }
    std::vector<int> Runs() const {
        std::lock_guard lock(m_lock);
        return m_runs;
    }
    bool Saw(int track) const {
        // Searches a copy; Runs takes the lock itself, and the mutex cannot be locked twice by one
        // thread.
        const std::vector<int> runs = Runs();
        return std::find(runs.begin(), runs.end(), track) != runs.end();
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_runs;
};

TEST(RecordingReceiver, PlaysThroughForTheTrackTheInterfaceThreadSets) {
    nvtest::CLoopbackEngine output;
    ASSERT_EQ(output.port.Open(0), 1);
    CTrackRuns runs;
    output.port.SetPluginRouter(&runs);
    midi::CRecordingReceiver receiver(output.engine.Recorder(), output.port);
    auto source = std::make_shared<midi::CMemoryMidiSource>();
    midi::CMemoryInputDeviceList inputs{source};
    midi::CMIDIInPort input{inputs};
    ASSERT_EQ(receiver.OpenDevices(input), midi::PlaybackFault::kNone);
    ASSERT_TRUE(input.IsStarted());

    // Stands for the MIDI input thread: a keyboard played on and on while the
    // test's thread, the user-interface thread, changes the track.
    std::atomic<bool> playing{true};
    std::thread keyboard([&] {
        while (playing.load()) {
            source->Play(nvtest::Hex("90 3C 64"));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    receiver.SetPlayThroughTrack(1);
    // The result is kept and checked after the join: a fatal assertion here would leave the
    // function with the thread still running, which ends the program.
    const bool sawFirst = nvtest::WaitUntil([&] { return runs.Saw(1); });
    receiver.SetPlayThroughTrack(2);
    const bool sawSecond = nvtest::WaitUntil([&] { return runs.Saw(2); });
    playing = false;
    keyboard.join();
    // Taken out after the keyboard thread has ended, and before runs is destroyed, so the port is
    // not left with a dangling router.
    output.port.SetPluginRouter(nullptr);

    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond) << "messages played after the change go for the new track";
    EXPECT_EQ(runs.Runs(), (std::vector<int>{1, 2})) << "nothing before a track was set, nothing for the old track after";
}

// Three kinds of trouble are told apart: no input device at all is no fault, a device that opens
// but will not start leaves the port open and unstarted, and a listed device that cannot be opened
// gives kInputOpenFailed. The output is open after the first and the last, and no box is shown.
TEST_F(RecordingInput, DevicesThatAreMissingOrFailAreLeftAlone) {
    nvtest::CScriptedMessageBoxes boxes;
    class CNoInputs : public midi::CMidiInputDeviceList {
    public:
        std::vector<QString> GetNames() override { return {}; }
        std::unique_ptr<midi::CMidiInputDevice> Open(int, midi::CMidiInputHandler&) override { return nullptr; }
    } noInputs;
    midi::CMIDIInPort absent(noInputs);
    m_output.port.Close();
    EXPECT_EQ(m_receiver.OpenDevices(absent), midi::PlaybackFault::kNone);
    EXPECT_TRUE(m_output.port.IsOpen());
    EXPECT_FALSE(absent.IsOpen());
    EXPECT_EQ(absent.SetReceiver(nullptr), nullptr);

    auto refusing = std::make_shared<midi::CMemoryMidiSource>();
    refusing->SetRefuseStart(true);
    midi::CMemoryInputDeviceList refusingList{refusing};
    midi::CMIDIInPort refused(refusingList);
    EXPECT_NO_THROW(m_receiver.OpenDevices(refused));
    EXPECT_TRUE(refused.IsOpen());
    EXPECT_FALSE(refused.IsStarted());

    class CBrokenInputs : public midi::CMidiInputDeviceList {
    public:
        std::vector<QString> GetNames() override { return {QStringLiteral("Broken")}; }
        std::unique_ptr<midi::CMidiInputDevice> Open(int, midi::CMidiInputHandler&) override { return nullptr; }
    } brokenInputs;
    midi::CMIDIInPort broken(brokenInputs);
    EXPECT_EQ(m_receiver.OpenDevices(broken), midi::PlaybackFault::kInputOpenFailed)
        << "the window says so; the output stays open";
    EXPECT_TRUE(m_output.port.IsOpen());
    EXPECT_TRUE(boxes.Shown().empty());
}

// With two devices on each side, choice 1 opens device 1, while choice 5 is past the end and falls
// back to device 0. A receiver passed in gets the input's messages.
TEST(RecordingReceiver, OpensTheChosenDevicesAndStartsTheInputForTheReceiverGiven) {
    struct Case {
        const char* what;
        int chosen;
        int opened;
    };
    for (const Case& c : {Case{"the chosen devices", 1, 1}, Case{"the first when the chosen is gone", 5, 0}}) {
        auto log = std::make_shared<midi::CLoopbackLog>();
        nvtest::CNamedOutputs outputs({QStringLiteral("A"), QStringLiteral("B")}, log);
        auto source = std::make_shared<midi::CMemoryMidiSource>();
        nvtest::CNamedInputs inputs({QStringLiteral("C"), QStringLiteral("D")}, source);
        midi::CPlaybackEngine engine(outputs, inputs);
        engine.OutPort().SetDeviceIndex(c.chosen);
        engine.InPort().SetDeviceIndex(c.chosen);
        midi::CRecordingReceiver receiver(engine.Recorder(), engine.OutPort());
        nvtest::CShortMessages taker;
        EXPECT_EQ(receiver.OpenDevices(engine.InPort(), &taker), midi::PlaybackFault::kNone) << c.what;
        EXPECT_EQ(outputs.opened, std::vector<int>{c.opened}) << c.what;
        EXPECT_EQ(inputs.opened, std::vector<int>{c.opened}) << c.what;
        ASSERT_TRUE(engine.InPort().IsStarted()) << c.what;
        source->Play(nvtest::Hex("90 3C 64"));
        EXPECT_EQ(taker.received, std::vector<std::uint32_t>{0x643C90}) << c.what;

        // Opening again with both ports open must not reach the device lists, so each still counts
        // one opening.
        EXPECT_EQ(receiver.OpenDevices(engine.InPort(), &taker), midi::PlaybackFault::kNone) << c.what;
        EXPECT_EQ(outputs.opened.size(), 1u) << "open ports stay as they are, " << c.what;
        EXPECT_EQ(inputs.opened.size(), 1u) << c.what;
        // The taker and the receiver are declared after the engine and destroyed before it, so the
        // port must let go of its receiver first.
        engine.InPort().SetReceiver(nullptr);
    }
}

} // namespace
