// The playback engine on the loopback output: the song player driven through
// the engine's command queue from this thread, which stands for the
// user-interface thread, while the timer thread plays.
#include "playback/PlaybackEngine.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "playback/SpscRing.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using midi::PlaybackFault;
using nvtest::NoteOnKeys;
using nvtest::SoundingNotes;

// What the engine told, as the user-interface thread would receive it.
class CEventLog {
public:
    // The notifier may call this from the timer thread while the test polls the log, so both sides
    // take the lock.
    void Add(const midi::EngineEvent& event) {
        std::lock_guard lock(m_lock);
        m_events.push_back(event);
    }
    // Hands out a copy made under the lock, so the caller can go through it while more events
    // arrive.
    std::vector<midi::EngineEvent> Events() {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    // Works on the copy from Events and must not take the lock itself: a std::mutex can't be
    // locked twice by one thread.
    int Count(midi::EngineEvent::Kind kind) {
        int count = 0;
        for (const midi::EngineEvent& event : Events())
            count += event.kind == kind ? 1 : 0;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<midi::EngineEvent> m_events;
};

// A song that plays fast: a tempo of 600 beats per minute at four times the
// speed, so a bar of PPQ 96 lasts a tenth of a second. Bar 0 holds the note 60,
// bar 1 the note 62.
class SongPlayer : public ::testing::Test {
protected:
    // Track 0 holds the tempo and track 1 the melody, and the tests use these numbers for muting
    // and editing. The song has to be complete, its measures counted and its play lists marked
    // dirty, before the engine gets it.
    void SetUp() override {
        midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
        // The three bytes are the microseconds of a quarter note: 0x0186A0 is 100000, or 600 beats
        // a minute. At four times the speed a beat lasts 25 milliseconds.
        tempo.InsertEvent(0, nvtest::MetaEvent(0x51, "01 86 A0"), 1);
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        // Four beats of 96 ticks make a bar of 384, so this note is the first of bar 1 and also
        // sits exactly where a range over bar 0 ends.
        melody.InsertNote(384, nvtest::NoteOnEvent(0, 62, 100, 96));
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
        m_song.SetPlayListsDirty();
        Engine().SetNotifier([this](const midi::EngineEvent& event) { m_events.Add(event); });
        Engine().SetSpeedFactor(4.0f);
        Engine().SetSong(&m_song, 0);
    }
    // Stops the playing before the song and the log that the engine works with are destroyed.
    void TearDown() override { Engine().Stop(); }

    midi::CPlaybackEngine& Engine() { return m_output.engine; }
    // The keys of the note-ons sent so far, in order. Called while playing it is a snapshot that
    // may grow at once.
    std::vector<int> NotesPlayed() const { return NoteOnKeys(m_output.log->ShortMessages()); }
    bool WaitUntilFinished() {
        return nvtest::WaitUntil([this] { return Engine().IsFinished(); });
    }
    // Waits for at least this many notes, since more may be sent between two looks.
    bool WaitForNotes(std::size_t count) {
        return nvtest::WaitUntil([&] { return NotesPlayed().size() >= count; });
    }

    // The log and the song are declared before the output, so the engine inside it is destroyed
    // first and can't call a notifier whose log is already gone.
    CEventLog m_events;
    CMusicScore m_song;
    nvtest::CLoopbackEngine m_output;
};

TEST_F(SongPlayer, PlaysTheSongToItsEndAndSaysSo) {
    EXPECT_FALSE(m_output.port.IsOpen());
    EXPECT_EQ(Engine().Play(), PlaybackFault::kNone);
    EXPECT_TRUE(m_output.port.IsOpen()) << "Play opens the output on this thread";
    EXPECT_TRUE(Engine().IsPlaying());
    EXPECT_TRUE(Engine().IsClockRunning());
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
    // The event may arrive a little after IsFinished turns true, so it is waited for and not
    // checked at once.
    EXPECT_TRUE(nvtest::WaitUntil([this] { return m_events.Count(midi::EngineEvent::kFinished) == 1; }));
    Engine().Stop();
    EXPECT_FALSE(Engine().IsPlaying());
    EXPECT_FALSE(Engine().IsClockRunning());
    EXPECT_EQ(Engine().GetCurrentTick(), 0);
    // Still one: Stop after the end sends no second finished event.
    EXPECT_EQ(m_events.Count(midi::EngineEvent::kFinished), 1);
}

// A track muted before Play stays silent from the first tick of a start from
// stopped; a new song unmutes every track.
TEST_F(SongPlayer, MutesSetBeforePlayHoldFromTheFirstTickUntilANewSong) {
    // Track 1 is the melody, so with it muted the song runs to its end without a single note-on.
    Engine().MuteTrack(1, true);
    EXPECT_TRUE(Engine().IsTrackMuted(1));
    EXPECT_FALSE(Engine().IsTrackMuted(0));
    EXPECT_FALSE(Engine().IsTrackMuted(2)) << "past the song's tracks";
    ASSERT_EQ(Engine().Play(), PlaybackFault::kNone);
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_TRUE(NotesPlayed().empty());
    Engine().Stop();

    Engine().SetSong(&m_song, 0);
    EXPECT_FALSE(Engine().IsTrackMuted(1));
    // A track of -1 means every track, for muting and for unmuting.
    Engine().MuteTrack(-1, true);
    EXPECT_TRUE(Engine().IsTrackMuted(0));
    EXPECT_TRUE(Engine().IsTrackMuted(1));
    Engine().MuteTrack(-1, false);
    ASSERT_EQ(Engine().Play(), PlaybackFault::kNone);
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
}

TEST_F(SongPlayer, RangesRepeatBeforeTheNextOne) {
    // A range gives its first and end bar, its first and end tick, and how often it plays. Here
    // bar 0, ticks 0 up to 384, plays three times and then bar 1 once, which gives 60 three times
    // and 62 once.
    Engine().SetPlayRanges({{0, 1, 0, 384, 3}, {1, 2, 384, 768, 1}});
    Engine().Play();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 60, 60, 62}));
}

// The last range ends where the bar after it starts: that bar's first note is
// not heard, then or after the player has said it finished.
TEST_F(SongPlayer, NothingPastTheLastRangeIsHeard) {
    // Two ranges are needed, because a single one would be widened to the whole song. They play
    // bar 0 twice and once more, three times in all, and end at tick 384, where the note 62
    // starts.
    Engine().SetPlayRanges({{0, 1, 0, 384, 2}, {0, 1, 0, 384, 1}});
    Engine().Play();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_TRUE(nvtest::WaitUntil([this] { return m_events.Count(midi::EngineEvent::kFinished) == 1; }));
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 60, 60}));
}

TEST_F(SongPlayer, LoopingTheListStartsAgainAfterTheLastRange) {
    Engine().SetPlayRanges({{1, 2, 384, 768, 1}, {0, 1, 0, 384, 1}});
    Engine().SetLoopOn(true);
    EXPECT_TRUE(Engine().IsLoopOn());
    // Tick 400 lies in the first range but past its note at 384, so the first pass brings no 62.
    // The second range then gives 60, and the loop goes on with 62, 60, 62.
    Engine().SetStartTick(400);
    Engine().Play();
    ASSERT_TRUE(WaitForNotes(4));
    Engine().Stop();
    // The loop may send further notes before Stop takes hold, so the notes are read after it and
    // just the first four are compared.
    const std::vector<int> notes = NotesPlayed();
    EXPECT_EQ(std::vector<int>(notes.begin(), notes.begin() + 4), (std::vector<int>{60, 62, 60, 62}))
        << "the start in the middle of the first range skips its note";
}

TEST_F(SongPlayer, ASingleRangeBecomesTheWholeSong) {
    const std::vector<PlayRange> one = {{0, 1, 0, 384, 1}};
    // Takes the snapshot directly to see the play order: the range over bar 0 comes out as both
    // bars, two times 384 ticks, ending at 768.
    const std::vector<PlayRange> order = midi::CSongSnapshot::Take(m_song, one)->playOrder;
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].endBar, 2);
    EXPECT_EQ(order[0].endTick, 768);
    Engine().SetPlayRanges(one);
    Engine().Play();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
}

TEST_F(SongPlayer, PauseKeepsThePlaceAndSilencesTheNotes) {
    Engine().Play();
    ASSERT_TRUE(WaitForNotes(1));
    Engine().Pause();
    // Paused still counts as playing; the stopped clock is what tells it from a running song.
    EXPECT_TRUE(Engine().IsPlaying());
    EXPECT_TRUE(Engine().IsPaused());
    EXPECT_FALSE(Engine().IsClockRunning());
    // A slow wake may find the note already ended by its own note-off (a note-on of velocity 0).
    const std::vector<std::uint32_t> sent = m_output.log->ShortMessages();
    EXPECT_TRUE(SoundingNotes(sent).empty()) << "the sounding note was ended";
    const int pausedAt = Engine().GetCurrentTick();
    EXPECT_GT(pausedAt, 0);
    Engine().Play();
    // The clock runs again by the time of this read, so the tick may already be past the place of
    // the pause. It must not be before it, as it would be after a start from 0.
    EXPECT_GE(Engine().GetCurrentTick(), pausedAt);
    ASSERT_TRUE(WaitUntilFinished());
    // Reaching 62 shows that the song went on to its end. The notes before it are not compared.
    EXPECT_EQ(NotesPlayed().back(), 62);
}

TEST_F(SongPlayer, AnEmptySongDoesNotStart) {
    CMusicScore empty;
    // The score has no tracks, so Play has to return with the engine still stopped, and there is
    // nothing to wait for.
    Engine().SetSong(&empty, 0);
    Engine().Play();
    EXPECT_FALSE(Engine().IsPlaying());
    EXPECT_FALSE(Engine().IsClockRunning());
}

TEST_F(SongPlayer, ASongEditedOrDroppedWhilePlayingPlaysOnAsItWasTaken) {
    Engine().Play();
    ASSERT_TRUE(WaitForNotes(1));
    // The editing road: the track is replaced by a copy, which changes.
    nvtest::CUndoRecorder history;
    CSongEdit edit(m_song, history);
    // Deletes the melody's first event in the score while the player is still working on the song
    // it took.
    edit.Track(1)->Events().DeleteNote(0);
    edit.Commit();
    // Now the score has no tracks at all. The note 62 is due about a tenth of a second after 60,
    // so as a rule it is sent after this, and the player has to have its own hold on the tracks.
    CSongBuilder(m_song).ClearTracks();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
}

TEST_F(SongPlayer, AClosedOutputDropsTheSongAndIsNotOpenedAgain) {
    nvtest::CScriptedMessageBoxes boxes;
    // Fast, so that the loop comes round soon even on a loaded machine.
    Engine().SetSpeedFactor(16.0f);
    Engine().SetLoopOn(true);
    Engine().Play();
    ASSERT_TRUE(WaitForNotes(1));
    m_output.port.Close();
    // Cleared after the port is closed, so whatever the log holds at the end was sent to a closed
    // port.
    m_output.log->Clear();
    const int closedAt = Engine().GetCurrentTick();
    // The loop passes the notes of both bars twice over.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return Engine().GetCurrentTick() < closedAt; }));
    // The tick first fell below the place of closing, which shows that the loop came round, and
    // now it has passed it again. The player has gone through the song with the port closed
    // without opening it or stopping.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return Engine().GetCurrentTick() > closedAt; }));
    EXPECT_TRUE(Engine().IsPlaying());
    EXPECT_FALSE(m_output.port.IsOpen());
    EXPECT_TRUE(m_output.log->ShortMessages().empty());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(PlaybackEngineDevices, OpeningReportsWhatWentWrong) {
    nvtest::CScriptedMessageBoxes boxes;
    // Four small lists make the two kinds of failure: one without any names, where there is no
    // device to open, and one that offers a name but returns null from Open. Each kind has its own
    // fault for output and input.
    struct CNoOutputs : midi::CMidiOutputDeviceList {
        std::vector<QString> GetNames() override { return {}; }
        std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return nullptr; }
    } none;
    struct CBrokenOutputs : midi::CMidiOutputDeviceList {
        std::vector<QString> GetNames() override { return {QStringLiteral("Broken")}; }
        std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return nullptr; }
    } broken;
    struct CNoInputs : midi::CMidiInputDeviceList {
        std::vector<QString> GetNames() override { return {}; }
        std::unique_ptr<midi::CMidiInputDevice> Open(int, midi::CMidiInputHandler&) override { return nullptr; }
    } noInputs;
    struct CBrokenInputs : midi::CMidiInputDeviceList {
        std::vector<QString> GetNames() override { return {QStringLiteral("Broken")}; }
        std::unique_ptr<midi::CMidiInputDevice> Open(int, midi::CMidiInputHandler&) override { return nullptr; }
    } brokenInputs;
    auto log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList loopback(log);
    midi::CMemoryInputDeviceList memory(std::make_shared<midi::CMemoryMidiSource>());
    struct Case {
        // The cases refer to the lists and don't copy them, so the lists are declared before the
        // table.
        midi::CMidiOutputDeviceList& outputs;
        midi::CMidiInputDeviceList& inputs;
        PlaybackFault output;
        PlaybackFault input;
    };
    const Case cases[] = {
        {none, noInputs, PlaybackFault::kNoOutputDevice, PlaybackFault::kNoInputDevice},
        {broken, brokenInputs, PlaybackFault::kOutputOpenFailed, PlaybackFault::kInputOpenFailed},
        {loopback, memory, PlaybackFault::kNone, PlaybackFault::kNone},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no port is still open from the case before.
        midi::CPlaybackEngine engine(c.outputs, c.inputs);
        // A stored device past the list stands for the first.
        engine.OutPort().SetDeviceIndex(5);
        engine.InPort().SetDeviceIndex(5);
        EXPECT_EQ(engine.OpenOutput(), c.output);
        EXPECT_EQ(engine.OpenInput(), c.input);
        EXPECT_EQ(engine.OutPort().IsOpen(), c.output == PlaybackFault::kNone);
        EXPECT_EQ(engine.InPort().IsOpen(), c.input == PlaybackFault::kNone);
        if (c.output != PlaybackFault::kNone) {
            CMusicScore song;
            nvtest::AddTrack(song).InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
            engine.SetSong(&song, 0);
            // Play opens the output itself and returns the same fault as OpenOutput. The song has
            // a note, so the missing output is what keeps it from starting and not an empty song.
            EXPECT_EQ(engine.Play(), c.output) << "nothing plays without an output";
            EXPECT_FALSE(engine.IsPlaying());
        }
        if (c.input != PlaybackFault::kNone) {
            // Record reports the input's fault and must leave the clock stopped as well, or ticks
            // would run with nothing to record.
            EXPECT_EQ(engine.Record(), c.input) << "nothing records without an input";
            EXPECT_FALSE(engine.IsRecording());
            EXPECT_FALSE(engine.IsClockRunning());
        }
    }
    EXPECT_TRUE(boxes.Shown().empty()) << "the window layer shows the boxes";
}

// A song player of its own on a loopback output, its ticks given by the test.
struct CPlayerAlone {
    // The order of the members matters, as each is built from those above it: the list from the
    // log, the port from the list, the output from the port and the clock, and the player from the
    // output and the clock.
    std::shared_ptr<midi::CLoopbackLog> log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList devices{log};
    midi::CMIDIOutPort port{devices};
    midi::CTickGenerator clock;
    midi::CTimedOutput output{port, clock};
    midi::CMidiPlayer player{output, clock};
};

TEST(SongPlayerAlone, RecordingKeepsThePlayerQuiet) {
    CPlayerAlone alone;
    midi::CMidiPlayer& player = alone.player;
    midi::CTickGenerator& clock = alone.clock;
    player.SetRecording(true);
    // The player has no song. While recording, a tick must not be taken for the end of one, so the
    // player isn't finished afterwards.
    player.OnTick(clock.GetTimer());
    EXPECT_FALSE(player.IsFinished());
}

// A loop range entered while playing replaces the range end; choosing the
// whole play order again gives it back, so the song plays on past the loop.
TEST(SongPlayerAlone, LeavingTheLoopRangeInsideItGivesBackTheRangeEnd) {
    CMusicScore song;
    nvtest::AddTrack(song);
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    // Tick 1344 is the middle of the fourth bar (3 * 384 + 192), so the song still has something
    // to play after the loop range ends at 768.
    melody.InsertNote(1344, nvtest::NoteOnEvent(0, 62, 100, 96));
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
    struct Case {
        const char* name;
        bool leaveRange;
        int tickAfter;
    };
    const Case cases[] = {{"still inside the loop range: back to its start", false, 384},
                          {"the whole order chosen: plays on", true, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayerAlone alone;
        midi::CMidiPlayer& player = alone.player;
        midi::CTickGenerator& clock = alone.clock;
        player.SetSong(midi::CSongSnapshot::Take(song, {}), 0);
        ASSERT_TRUE(player.Play());
        // Loops bar 1, ticks 384 to 768, while the whole song is playing.
        player.SetLoop(1, 1, 384, 768);
        // The test sets the tick by hand in place of a running clock. 400 is inside the loop
        // range, so the player takes up the range before the case goes on.
        clock.GetTimer().tickCounter = 400;
        player.OnTick(clock.GetTimer());
        // An end bar below the start bar, 1 and 0, chooses the whole play order. The ticks passed
        // are still those of the loop, so the player must not take its range end from them.
        if (c.leaveRange)
            player.SetLoop(1, 0, 384, 768);
        // 800 is past the loop's end at 768. With the loop still on, the player puts the counter
        // back to 384; with the loop left, 768 is no longer an end and the counter stays at 800.
        clock.GetTimer().tickCounter = 800;
        player.OnTick(clock.GetTimer());
        EXPECT_EQ(clock.GetTimer().tickCounter.load(), c.tickAfter);
        EXPECT_FALSE(player.IsFinished());
    }
}

// The queue between the user-interface thread and the timer thread.
TEST(CommandQueue, KeepsTheOrderAndRefusesWhenFull) {
    midi::CSpscRing<std::shared_ptr<int>, 4> ring;
    std::shared_ptr<int> taken;
    // Nine entries pass through four slots, so the positions wrap round the end of the ring and
    // every slot is used more than once.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ring.Write(std::make_shared<int>(round * 10 + i)));
        // Kept in a variable, not a temporary, so the test can see that a full ring leaves the
        // pointer with the writer. Otherwise a command that is tried again would arrive empty.
        auto refused = std::make_shared<int>(99);
        EXPECT_FALSE(ring.Write(refused)) << "three entries fill a ring of four slots";
        EXPECT_EQ(*refused, 99) << "a refused entry stays with the writer";
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ring.Read(taken));
            EXPECT_EQ(*taken, round * 10 + i);
            // A count of 2 would mean that the slot still shares the object, which would then live
            // on until the slot is written again.
            EXPECT_EQ(taken.use_count(), 1) << "the slot let go of what it held";
        }
        EXPECT_FALSE(ring.Read(taken));
    }
}

TEST(CommandQueue, CarriesEverythingBetweenTwoThreadsInOrder) {
    midi::CSpscRing<int, 8> ring;
    // Far more entries than the eight slots, so the writer has to keep going while the reader
    // empties the ring.
    constexpr int kCount = 20000;
    std::thread reader([&ring] {
        int expected = 0;
        int value = 0;
        while (expected < kCount) {
            // An empty ring returns false without blocking, so the reader just tries again. The
            // expected value goes up on a successful read alone, which catches entries lost,
            // doubled or out of order.
            if (ring.Read(value)) {
                ASSERT_EQ(value, expected);
                ++expected;
            }
        }
    });
    for (int i = 0; i < kCount;) {
        // The number goes up when the entry was accepted; a full ring means trying the same number
        // again.
        if (ring.Write(i))
            ++i;
    }
    // The reader uses the ring by reference, so it has to end before the ring goes out of scope.
    reader.join();
}

// Records every tick with its period: a listener added after the engine's, so
// its OnTimer closes each period.
class CPeriodLog : public midi::CMMTimerListener {
public:
    // Collects the ticks of the current period, and OnTimer files them as one list when the period
    // ends.
    void OnTick(midi::CMMTimer& timer) override { m_current.push_back(timer.tickCounter.load()); }
    void OnTimer(midi::CMMTimer&) override {
        // Periods without ticks are left out, so a test may call front on each one kept.
        if (!m_current.empty())
            m_periods.push_back(std::exchange(m_current, {}));
    }
    // Read once the clock has stopped.
    const std::vector<std::vector<int>>& Periods() const { return m_periods; }

private:
    std::vector<int> m_current;
    std::vector<std::vector<int>> m_periods;
};

// A long song of one note at its start and one far away, at about ten ticks a
// period.
class EngineCommands : public ::testing::Test {
protected:
    void SetUp() override {
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        // The far note keeps the song from finishing while the tests seek about in it.
        melody.InsertNote(kFarTick, nvtest::NoteOnEvent(0, 62, 100, 96));
        m_song.SetPlayListsDirty();
        Engine().SetSong(&m_song, 0);
        // 10000 microseconds for a quarter note of 96 ticks make about 104 a tick, or roughly ten
        // ticks a millisecond. The tests need several ticks in a period to see that a command
        // doesn't land among them.
        Engine().SetTempo(10000, true);
        Engine().Clock().GetTimer().AddListener(&m_periods);
    }
    void TearDown() override {
        Engine().Stop();
        // The timer keeps a pointer to the log, so the log is taken off the list once the engine
        // has stopped and before the fixture's members are destroyed.
        Engine().Clock().GetTimer().RemoveListener(&m_periods);
    }
    midi::CPlaybackEngine& Engine() { return m_output.engine; }

    // Far past the last tick sought below, 1099000.
    static constexpr int kFarTick = 5000000;
    CMusicScore m_song;
    nvtest::CLoopbackEngine m_output;
    CPeriodLog m_periods;
};

TEST_F(EngineCommands, ASeekLandsAtTheStartOfAPeriodBeforeItsTicks) {
    Engine().Play();
    // The seek has to meet a player already under way, not one that is still starting.
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Engine().GetCurrentTick() > 50; }));
    Engine().Seek(3000);
    // Waiting for a tick past 3050 makes sure that the period in which the seek landed has been
    // closed and logged.
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Engine().GetCurrentTick() > 3050; }));
    Engine().Stop();
    bool landed = false;
    std::size_t mostTicks = 0;
    // A period brings the ticks of the time it covers: about ten a millisecond.
    for (const std::vector<int>& period : m_periods.Periods()) {
        mostTicks = std::max(mostTicks, period.size());
        // Starts at the second tick, as each is compared with the one before it. A jump is allowed
        // between two periods but not inside one.
        for (std::size_t i = 1; i < period.size(); ++i)
            EXPECT_EQ(period[i], period[i - 1] + 1) << "no command lands between the ticks of a period";
        landed = landed || period.front() == 3000;
    }
    EXPECT_GE(mostTicks, 9u) << "periods of several ticks were seen";
    EXPECT_TRUE(landed) << "a period began at the tick sought";
}

TEST_F(EngineCommands, MoreCommandsThanTheQueueHoldsAllArriveInOrder) {
    Engine().Play();
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Engine().GetCurrentTick() > 50; }));
    // Sent in one go without waiting for the timer thread, so the queue fills up and the engine
    // has to hold on to what doesn't fit.
    constexpr int kSeeks = 1000;
    constexpr int kFirstSeek = 100000;
    constexpr int kStep = 1000;
    for (int i = 0; i < kSeeks; ++i)
        Engine().Seek(kFirstSeek + i * kStep);
    // 100000 + 999 * 1000 = 1099000.
    constexpr int kLastSeek = kFirstSeek + (kSeeks - 1) * kStep;
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Engine().GetCurrentTick() > kLastSeek + 20; }));
    Engine().Stop();
    std::vector<int> landings;
    for (const std::vector<int>& period : m_periods.Periods()) {
        // The seeks aim at multiples of 1000 from 100000 on, so a period starting at such a tick
        // is taken as a landing. Several seeks may be applied before one period, and the earlier
        // ones then leave no trace, which is why the number of landings isn't checked.
        if (period.front() >= kFirstSeek && (period.front() - kFirstSeek) % kStep == 0)
            landings.push_back(period.front());
    }
    ASSERT_FALSE(landings.empty());
    // A seek applied out of turn would show as a landing with a smaller tick after a larger one.
    EXPECT_TRUE(std::is_sorted(landings.begin(), landings.end())) << "the seeks were applied in order";
    EXPECT_NE(std::find(landings.begin(), landings.end(), kLastSeek), landings.end()) << "the last seek was not lost";
}

TEST(EngineFailure, AFailureOnTheTimerThreadStopsPlaybackAndIsTold) {
    auto log = std::make_shared<midi::CLoopbackLog>();
    // The output works until it is sent the note-on of key 64 and then throws, which happens on
    // the timer thread while the song plays.
    nvtest::CFaultyOutputs outputs(log, nvtest::NoteOnOf(64), nvtest::CFaultyOutputs::kThrow);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    CEventLog events;
    engine.SetNotifier([&events](const midi::EngineEvent& event) { events.Add(event); });
    CMusicScore song;
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 400));
    melody.InsertNote(10, nvtest::NoteOnEvent(1, 62, 100, 400));
    // This is the note that makes the output throw. By tick 20 the notes 60 and 62 are sounding on
    // channels of their own, each 400 ticks long, so the engine has to end both. The note at tick
    // 30 must not be sent.
    melody.InsertNote(20, nvtest::NoteOnEvent(2, 64, 100, 400));
    melody.InsertNote(30, nvtest::NoteOnEvent(3, 65, 100, 400));
    song.SetPlayListsDirty();
    engine.SetSpeedFactor(4.0f);
    engine.SetSong(&song, 0);
    ASSERT_EQ(engine.Play(), PlaybackFault::kNone);
    // The error is told from the timer thread, so the test waits for the event before it looks at
    // the engine.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return events.Count(midi::EngineEvent::kError) == 1; }));
    const midi::EngineEvent error = events.Events().back();
    EXPECT_EQ(error.text, "UpdateTimer error!");
    EXPECT_FALSE(engine.IsPlaying());
    // The clock may stop a little after the event is told, so its end is waited for as well. The
    // log is read after that, when no more ticks can add to it.
    EXPECT_TRUE(nvtest::WaitUntil([&] { return !engine.IsClockRunning(); }));
    const std::vector<std::uint32_t> sent = log->ShortMessages();
    EXPECT_EQ(NoteOnKeys(sent), (std::vector<int>{60, 62}));
    EXPECT_TRUE(SoundingNotes(sent).empty()) << "every note that sounded was ended";
    // The engine is whole again: the next Play starts from the start.
    engine.Stop();
    EXPECT_EQ(engine.GetCurrentTick(), 0);
}

} // namespace
