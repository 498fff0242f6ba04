/*
 * Checks how short and long MIDI messages leave an output port, and how one track's events become
 * such messages. Fake devices write to a shared log, which the tests compare with packed integers:
 * the status is the low byte, then the first and second data bytes. The port tests call the port
 * directly, with a router that can take a track's messages before the device sees them. The player
 * tests insert events into a track, build a player from it, then move the tick counter by hand, so
 * playback there doesn't wait for real time. Logs are cleared between steps so that each
 * comparison covers one action.
 */
#include "playback/MidiOutPort.h"
#include "model/SongBuilder.h"
#include "playback/TickGenerator.h"
#include "playback/TimedOutput.h"
#include "playback/TrackPlayer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TrackPlayList.h"
#include "platform/TextError.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using midi::CMIDIOutPort;

// A device that refuses every message.
class CBrokenDeviceList : public midi::CMidiOutputDeviceList {
public:
    struct CBroken : midi::CMidiOutputDevice {
        bool SendShort(std::uint32_t) override { return false; }
        bool SendLong(const std::uint8_t*, std::size_t) override { return false; }
    };
    std::vector<QString> GetNames() override { return {QStringLiteral("Broken")}; }
    // Opening succeeds for every index, so the failure first shows when a message is sent.
    std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return std::make_unique<CBroken>(); }
};

// Takes the messages of track 2, as a plug-in would, with their due instants.
class CTrackTwoRouter : public midi::CPluginRouter {
public:
    Route RouteTrackMessage(std::uint32_t message, int track, int, midi::ClockTime due) override {
        if (track != 2)
            return kToDevice;
        // The three vectors grow together: the same index in each describes one message.
        taken.push_back(message);
        dues.push_back(due.nanos);
        clocks.push_back(due.clock);
        return kHandled;
    }
    std::vector<std::uint32_t> taken;
    std::vector<std::int64_t> dues;
    std::vector<std::uint64_t> clocks;
};

class OutPort : public ::testing::Test {
protected:
    // The order of these members matters: the device list is built from the log and the port from
    // the device list, and they are destroyed in reverse.
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_devices{m_log};
    CMIDIOutPort m_port{m_devices};
};

TEST_F(OutPort, RoutesByTrackAndDropsWhatHasNowhereToGo) {
    m_port.SendShortMsg(0x643C90, 1, 0);
    EXPECT_TRUE(m_log->ShortMessages().empty()) << "a closed port drops messages";
    ASSERT_EQ(m_port.Open(0), 1);
    EXPECT_EQ(m_port.GetID(), 0);
    CTrackTwoRouter router;
    m_port.SetPluginRouter(&router);
    // Track -1 reaches neither the router's record nor the device. Two equal messages go to the
    // open port here, yet the log below holds just one, the one for track 1.
    m_port.SendShortMsg(0x643C90, -1, 0);
    m_port.SendShortMsg(0x643C90, 1, 0);
    m_port.SendShortMsg(0x003C80, 2, 1);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x643C90}));
    EXPECT_EQ(router.taken, (std::vector<std::uint32_t>{0x003C80}));
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    m_port.SendLongMsg(gmOn, sizeof gmOn);
    ASSERT_EQ(m_log->LongMessages().size(), 1u);
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_port.GetID(), -1);
}

// A plug-in sounds a timed message at its instant: the router is told it; an
// at-once message comes without a clock.
TEST_F(OutPort, TheRouterIsGivenEachTimedMessagesDueInstant) {
    ASSERT_EQ(m_port.Open(0), 1);
    CTrackTwoRouter router;
    m_port.SetPluginRouter(&router);
    const midi::ClockTime due{midi::kMonotonicClock, midi::MonotonicNow().nanos + 40'000'000};
    m_port.SendShortMsgAt(0x643C90, 2, 0, due);
    m_port.SendShortMsg(0x003C80, 2, 1);
    // Compared right after the calls although the first message is due 40 ms later: the port hands
    // a timed message to the router at once and leaves the waiting to it.
    EXPECT_EQ(router.taken, (std::vector<std::uint32_t>{0x643C90, 0x003C80}));
    EXPECT_EQ(router.dues, (std::vector<std::int64_t>{due.nanos, 0}));
    EXPECT_EQ(router.clocks, (std::vector<std::uint64_t>{midi::kMonotonicClock, 0}));
    EXPECT_TRUE(m_log->ShortMessages().empty());
}

TEST_F(OutPort, FailuresAreResultsForTheWindowToShow) {
    nvtest::CScriptedMessageBoxes boxes;
    // A device that can't be opened gives a result of 0, not an exception, and leaves the port
    // closed with the ID -1.
    EXPECT_EQ(m_port.Open(3), 0);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_port.GetID(), -1);

    CBrokenDeviceList broken;
    CMIDIOutPort refusing(broken);
    // The open works, so the refusal can only come from the send, where the device's false becomes
    // an exception with a text.
    ASSERT_EQ(refusing.Open(0), 1);
    try {
        refusing.SendShortMsg(0x643C90, 1, 0);
        ADD_FAILURE() << "a refused message went unnoticed";
    } catch (const platform::CTextError& error) {
        EXPECT_STREQ(error.what(), "MIDIOut发送消息出错!");
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(OutPort, ClosingWhileAnotherThreadSendsIsSafe) {
    m_port.Open(0);
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        // Sends that fall between a Close and the next Open are simply dropped, so the sender
        // needs no check of its own.
        while (!stop)
            m_port.SendShortMsg(0x643C90, 1, 0);
    });
    for (int i = 0; i < 200; ++i) {
        m_port.Close();
        m_port.Open(0);
    }
    // Must come before the join, since the sender's loop ends only on this flag.
    stop = true;
    sender.join();
    EXPECT_TRUE(m_port.IsOpen());
}

// Two of the seven messages count: 0x643C90 on the open port and the timed 0x643D91. The others
// are a send to the closed port, a note-on of velocity 0, a note-off whose velocity is 64, a
// controller, and a note the router takes for track 2.
TEST_F(OutPort, CountsTheNotesItPutsOutOnADeviceWithoutAClock) {
    m_port.SendShortMsg(0x643C90, 1, 0);
    ASSERT_EQ(m_port.Open(0), 1);
    CTrackTwoRouter router;
    m_port.SetPluginRouter(&router);
    m_port.SendShortMsg(0x643C90, 1, 0);
    m_port.SendShortMsgAt(0x643D91, 1, 0, midi::MonotonicNow());
    m_port.SendShortMsg(0x003C90, 1, 1);
    m_port.SendShortMsg(0x403C80, 1, 1);
    m_port.SendShortMsg(0x0740B0, 1, 0);
    m_port.SendShortMsg(0x643E90, 2, 0);
    EXPECT_EQ(m_port.GetCounts().notesOut, 2u)
        << "note-ons of a velocity above 0 that reach the device; not those of a closed port or a plug-in";
}

struct LookAheadCase {
    const char* what;
    midi::LookAhead lookAhead;
    std::int64_t cycleNanos;
    std::int64_t expected;
};

TEST(LookAhead, IsTheTimeOrTheStoredCyclesWhereTheyComeToMoreAndNeverLessThanACycleAndAPeriod) {
    constexpr std::int64_t kPeriod = 1000000;
    // The first number is in milliseconds, the second in cycles. With {10, 4}, short cycles give 4
    // * 666666 + 1000000 = 3666664, below 10000000, so the time wins; long ones give 4 * 21333333
    // + 1000000 = 86333332, so the cycles win. With {1, 0}, 1000000 is below one cycle and a
    // period, 6333333, which is the least allowed.
    const LookAheadCase cases[] = {
        {"the time at short cycles", {10, 0}, 666666, 10000000},
        {"stored cycles below the time", {10, 4}, 666666, 10000000},
        {"stored cycles above the time, at the cycle length now, and the timer's period", {10, 4}, 21333333,
         4 * 21333333 + kPeriod},
        {"a time shorter than a cycle and a period", {1, 0}, 5333333, 5333333 + kPeriod},
    };
    for (const LookAheadCase& c : cases)
        EXPECT_EQ(c.lookAhead.NanosAt(c.cycleNanos, kPeriod), c.expected) << c.what;
}

// One track's player driven tick by tick.
class TrackPlayer : public OutPort {
protected:
    void SetUp() override {
        m_track = &nvtest::AddTrack(m_song);
        m_port.Open(0);
    }
    // Call this after inserting the events, because the play list is built from the track at this
    // moment. The player gets its own share of the track, so it doesn't depend on the song keeping
    // it.
    std::unique_ptr<midi::CTrackPlayer> MakePlayer() {
        return std::make_unique<midi::CTrackPlayer>(m_song.ShareTrack(0), midi::CTrackPlayList::Build(*m_track), 0,
                                                    m_output, m_generator);
    }
    // Lets the clock reach the tick: every event before it is sent.
    void PlayUntil(midi::CTrackPlayer& player, int tick) {
        // The counter is set directly, and the player compares its events with it: at 21 an event
        // of tick 20 is due, while at 0 one of tick 0 is not yet.
        m_generator.GetTimer().tickCounter = tick;
        player.OnTick(m_generator.GetTimer());
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
    midi::CTickGenerator m_generator;
    // Declared after the generator it refers to; the port comes from the base fixture and so
    // exists already.
    midi::CTimedOutput m_output{m_port, m_generator};
};

TEST_F(TrackPlayer, SendsDueEventsAndRemembersHeldNotes) {
    // The length of 96 keeps key 60 sounding past tick 21, so it is still held when the notes are
    // silenced.
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 64, 127), 1);
    m_track->InsertEvent(10, nvtest::NoteOnEvent(0, 62, 100, -1), 1);
    m_track->InsertEvent(20, nvtest::NoteOnEvent(0, 62, 0, -1), 1);
    auto player = MakePlayer();
    m_log->Clear();
    PlayUntil(*player, 0);
    EXPECT_TRUE(m_log->ShortMessages().empty()) << "an event at tick 0 goes out once the clock has passed it";
    PlayUntil(*player, 21);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x643C90, 0x7F40B0, 0x643E90, 0x003E90}));
    m_log->Clear();
    player->AllNotesOff();
    // The pedal goes up first, then every held key (62 was released by velocity 0).
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x0040B0, 0x003C80}));
    PlayUntil(*player, 1000);
    EXPECT_EQ(player->IsFinished(), 1);
}

TEST_F(TrackPlayer, MutedTracksSendNoNotesButTheirControllers) {
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    // Key 127 is the highest there is, so the release on muting has to cover the whole key range.
    m_track->InsertNote(5, nvtest::NoteOnEvent(0, 127, 100, 96));
    m_track->InsertEvent(50, nvtest::ControllerEvent(0, 127, 1), 1);
    m_track->InsertNote(60, nvtest::NoteOnEvent(0, 64, 100, 10));
    auto player = MakePlayer();
    PlayUntil(*player, 10);
    m_log->Clear();
    // Muting releases the sounding keys at once, here 60 and 127. No pedal message is expected, as
    // controller 64 was never sent.
    player->SetMute(1);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x003C80, 0x007F80}));
    m_log->Clear();
    // The note from tick 60 to 70 passes without its start or its end being sent; only controller
    // 127 with value 1 goes out.
    PlayUntil(*player, 80);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x017FB0}));
}

TEST_F(TrackPlayer, SeekingReplaysEachChannelState) {
    m_track->InsertEvent(0, nvtest::ProgramEvent(0, 5), 1);
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 7, 90), 1);
    m_track->InsertEvent(100, nvtest::ControllerEvent(0, 7, 80), 1);
    m_track->InsertEvent(200, nvtest::ProgramEvent(0, 9), 1);
    // The three bytes form 0x061A80, which is 400000 microseconds per quarter note.
    m_track->InsertEvent(200, nvtest::MetaEvent(0x51, "06 1A 80"), 1);
    m_track->InsertNote(300, nvtest::NoteOnEvent(0, 60, 100, 10));
    auto player = MakePlayer();
    m_log->Clear();
    // Events at the seek tick itself count towards the state: program 9 of tick 200 replaces
    // program 5, and controller 7 has its latest value, 80 or 0x50. Only the last value of each is
    // sent, not the ones it replaced.
    player->SeekTo(200);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x09C0, 0x5007B0}));
    EXPECT_EQ(m_generator.GetTempo(), 400000);
    m_log->Clear();
    PlayUntil(*player, 201);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x09C0})) << "the program at the seek tick plays again";
    m_log->Clear();
    // The note at tick 300 is skipped silently; the two messages are the program and controller 7.
    player->SeekTo(5000);
    EXPECT_EQ(player->IsFinished(), 1);
    EXPECT_EQ(m_log->ShortMessages().size(), 2u) << "the state is sent even past the end";
}

// A controller number above 127 names none of the 128 controllers a seek
// replays: it is passed over, and the others are replayed as ever.
TEST_F(TrackPlayer, SeekingPassesOverControllerNumbersAbove127) {
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 7, 90), 1);
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 246, 64), 1);
    // The highest number that is still replayed, just below those passed over.
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 127, 1), 1);
    auto player = MakePlayer();
    m_log->Clear();
    player->SeekTo(10);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x5A07B0, 0x017FB0}));
}

TEST_F(TrackPlayer, AClosedPortGetsNoStateAndTheTempoStays) {
    m_track->InsertEvent(0, nvtest::ProgramEvent(0, 5), 1);
    m_track->InsertEvent(0, nvtest::MetaEvent(0x51, "06 1A 80"), 1);
    m_track->InsertEvent(10, nvtest::MetaEvent(0x51, "00 00 00"), 1);
    m_port.Close();
    auto player = MakePlayer();
    // With the port closed the seek sends nothing and doesn't apply the tempo of tick 0 either, so
    // the generator keeps its 500000.
    player->SeekTo(5);
    EXPECT_TRUE(m_log->ShortMessages().empty());
    EXPECT_EQ(m_generator.GetTempo(), 500000);
    m_port.Open(0);
    // Playing resumes from tick 5, so the tempo event at tick 0 lies behind and only the one at
    // tick 10 is met.
    PlayUntil(*player, 50);
    EXPECT_EQ(m_generator.GetTempo(), 500000) << "the tempo of 0 at tick 10 is ignored";
}

TEST_F(TrackPlayer, KeepsPlayingItsTrackAfterTheSongDropsIt) {
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    auto player = MakePlayer();
    // Drops the song's hold on the track while the player is still to play it. The fixture's plain
    // pointer is cleared too, as it keeps nothing alive.
    CSongBuilder(m_song).ClearTracks();
    m_track = nullptr;
    m_log->Clear();
    PlayUntil(*player, 200);
    // A note's own end goes out as a note-on of velocity 0 (0x003C90), whereas silencing a held
    // key uses a note-off (0x003C80).
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x643C90, 0x003C90}));
}

TEST_F(TrackPlayer, SilencingTriesEveryNoteAndReportsTheFirstFailure) {
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 62, 100, 96));
    m_track->InsertEvent(0, nvtest::ControllerEvent(0, 64, 127), 1);
    nvtest::CFaultyOutputs stuck(
        m_log, [](std::uint32_t message) { return (message & 0xFFF0) == 0x3C80; }, nvtest::CFaultyOutputs::kRefuse);
    CMIDIOutPort port(stuck);
    ASSERT_EQ(port.Open(0), 1);
    midi::CTimedOutput output(port, m_generator);
    // Built here rather than by MakePlayer, which is tied to the fixture's output. It must share
    // the fixture's generator, because PlayUntil moves that one's counter.
    midi::CTrackPlayer player(m_song.ShareTrack(0), midi::CTrackPlayList::Build(*m_track), 0, output, m_generator);
    PlayUntil(player, 10);
    m_log->Clear();
    // The failure is thrown only after the remaining keys have been tried, and key 60 is forgotten
    // as well, so the second call below has nothing to send and can't fail again.
    EXPECT_THROW(player.AllNotesOff(), platform::CTextError);
    EXPECT_EQ(m_log->ShortMessages(), (std::vector<std::uint32_t>{0x0040B0, 0x003E80}))
        << "the pedal and key 62 ended although key 60 could not";
    m_log->Clear();
    EXPECT_NO_THROW(player.AllNotesOff()) << "the track counts as silent";
    EXPECT_TRUE(m_log->ShortMessages().empty());
}

} // namespace
