/*
 * Plays a two-bar song through a loopback output and reads the notes back from its log. Playback
 * runs apart from the test's thread, so the tests poll for the end or for a number of notes
 * instead of expecting results at once. Ranges, looping and the start tick are set before Play,
 * and the order of the logged keys shows which path was taken. The last test calls the player from
 * a timer thread, where a failing output must not open a window.
 */
#include "playback/MidiPlayer.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "playback/MidiOutPort.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LoopbackPlayer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A song that plays fast: a tempo of 600 beats per minute at four times the
// speed, so a bar of PPQ 96 lasts a tenth of a second. Bar 0 holds the note 60,
// bar 1 the note 62.
class SongPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
        // 01 86 A0 is 100000 microseconds per quarter note, or 600 beats per minute. At four times
        // the speed a quarter lasts 25 ms and a bar of four 100 ms.
        tempo.InsertEvent(0, nvtest::MetaEvent(0x51, "01 86 A0"), 1);
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        // Tick 384 is 4 quarters of 96 ticks, the first tick of bar 1.
        melody.InsertNote(384, nvtest::NoteOnEvent(0, 62, 100, 96));
        m_song.GetMeasureInfo().UpdateMeasureCount(0, 60);
        m_song.SetPlayListsDirty();
        m_player.GetTickGenerator().SetSpeedFactor(4.0f);
        m_player.SetSong(&m_song, 0);
    }
    // Also runs after a failed assertion, so playback ends while the song, port and log still
    // exist.
    void TearDown() override { m_player.Stop(); }

    // The keys of the note-ons the device received.
    std::vector<int> NotesPlayed() const {
        std::vector<int> keys;
        for (std::uint32_t message : m_log->ShortMessages()) {
            // The mask ignores the channel, and a note-on with velocity 0 counts as a note-off.
            // For 0x643C90 the velocity is 0x64 and the key 0x3C, which is 60.
            if ((message & 0xF0) == 0x90 && (message >> 16) != 0)
                keys.push_back(static_cast<int>((message >> 8) & 0x7F));
        }
        return keys;
    }
    // Waits (generously) for the player to report the end of playback.
    bool WaitUntilFinished() {
        // Gives up after 20000 sleeps of at least 1 ms, so a hanging player fails the test after
        // some 20 seconds or more.
        for (int i = 0; i < 20000 && !m_player.IsFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_player.IsFinished();
    }
    bool WaitForNotes(std::size_t count) {
        for (int i = 0; i < 20000 && NotesPlayed().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // More notes than asked for may have arrived by now, above all when looping.
        return NotesPlayed().size() >= count;
    }

    // Declared first and so destroyed last, after the player, which changes the global work mode.
    nvtest::CGlobalStateGuard m_guard;
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_devices{m_log};
    midi::CMIDIOutPort m_port{m_devices};
    CMusicScore m_song;
    midi::CMidiPlayer m_player{m_port};
};

TEST_F(SongPlayer, PlaysTheSongToItsEnd) {
    m_player.Play();
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkPlaying);
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkNormal);
}

TEST_F(SongPlayer, RangesRepeatBeforeTheNextOne) {
    // The last number is how often a range plays: ticks 0 to 384 three times, then 384 to 768
    // once, giving 60, 60, 60, 62.
    m_player.SetPlayRanges({{0, 1, 0, 384, 3}, {1, 2, 384, 768, 1}});
    m_player.Play();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 60, 60, 62}));
}

TEST_F(SongPlayer, LoopingTheListStartsAgainAfterTheLastRange) {
    m_player.SetPlayRanges({{1, 2, 384, 768, 1}, {0, 1, 0, 384, 1}});
    m_player.SetLoopOn(1);
    // Tick 400 lies 16 ticks after the note 62 at 384. The first pass therefore gives only 60, and
    // the loop then adds 62 and 60 before the next 62.
    m_player.SetStartTick(400);
    m_player.Play();
    ASSERT_TRUE(WaitForNotes(4));
    m_player.Stop();
    const std::vector<int> notes = NotesPlayed();
    // Compares four notes only, as the loop may have played more before Stop.
    EXPECT_EQ(std::vector<int>(notes.begin(), notes.begin() + 4), (std::vector<int>{60, 62, 60, 62}))
        << "the start in the middle of the first range skips its note";
}

TEST_F(SongPlayer, ASingleRangeBecomesTheWholeSong) {
    m_player.SetPlayRanges({{0, 1, 0, 384, 1}});
    m_player.Play();
    ASSERT_TRUE(WaitUntilFinished());
    // The range given covers only the note 60; hearing 62 as well shows that it was widened to end
    // at bar 2, tick 768.
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{60, 62}));
    ASSERT_EQ(m_player.GetPlayRanges().size(), 1u);
    EXPECT_EQ(m_player.GetPlayRanges()[0].endBar, 2);
    EXPECT_EQ(m_player.GetPlayRanges()[0].endTick, 768);
}

TEST_F(SongPlayer, PauseKeepsThePlaceAndSilencesTheNotes) {
    m_player.Play();
    ASSERT_TRUE(WaitForNotes(1));
    m_player.Pause();
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_TRUE(m_player.IsPaused());
    const std::vector<std::uint32_t> sent = m_log->ShortMessages();
    // Status 0x80 is a note-off, and it must be the last message sent by the time Pause returns.
    EXPECT_EQ(sent.back() & 0xF0, 0x80u) << "the sounding note was ended";
    m_player.Play();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_EQ(NotesPlayed().back(), 62);
}

TEST_F(SongPlayer, AnEmptySongDoesNotStart) {
    CMusicScore empty;
    m_player.SetSong(&empty, 0);
    m_player.Play();
    EXPECT_FALSE(m_player.IsPlaying());
}

TEST_F(SongPlayer, RecordingKeepsThePlayerQuiet) {
    Global::Instance().StoreWorkMode(Global::kWorkRecording);
    // Calls the tick handler by hand, without Play, so the outcome does not depend on timing.
    m_player.OnTick(m_player.GetTickGenerator().GetTimer());
    EXPECT_FALSE(m_player.IsFinished());
}

// Moves a player from inside the notifications of a timer thread.
class CSeekingListener : public midi::CMMTimerListener {
public:
    explicit CSeekingListener(midi::CMidiPlayer& player) : m_player(player) {}
    void OnTimer(midi::CMMTimer&) override {
        // The result is stored after calls has been raised, so seeing 3 does not mean that the
        // last result is written; the test stops the timer before reading.
        if (calls < 3)
            results[calls++] = m_player.SetPosition(0);
    }
    std::atomic<int> calls{0};
    // The -1 tells a seek that never ran from one that failed with 0.
    int results[3] = {-1, -1, -1};

private:
    midi::CMidiPlayer& m_player;
};

TEST(SongPlayerOnTheTimerThread, AnOutputThatCannotOpenShowsNoWindowThere) {
    nvtest::CScriptedMessageBoxes boxes;
    // Offers no names and no device, so the port can never open and each seek has to fail.
    class CNoDevices : public midi::CMidiOutputDeviceList {
    public:
        std::vector<QString> GetNames() override { return {}; }
        std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return nullptr; }
    } none;
    midi::CMIDIOutPort port(none);
    midi::CMidiPlayer player(port);
    CSeekingListener listener(player);
    midi::CMMTimer timer;
    timer.AddListener(&listener);
    timer.Start(1, 1000);
    for (int i = 0; i < 20000 && listener.calls < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.Stop();
    ASSERT_EQ(listener.calls, 3);
    EXPECT_EQ(listener.results[0], 0);
    EXPECT_TRUE(boxes.Shown().empty());
    // The same failing call, now on the test's own thread. The three before it left no box, so
    // this one accounts for the single box counted.
    EXPECT_EQ(player.SetPosition(0), 0);
    EXPECT_EQ(boxes.Shown().size(), 1u) << "on the user-interface thread the failure is shown";
}

} // namespace
