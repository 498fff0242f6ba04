// The accompaniment engine with a recording host: the cursor and track
// operations it asks of the program, the pattern windows it keeps in step, and
// the preview's output handling, on the player's own timer.
#include "accomp/ChordManager.h"
#include "model/MetaMessage.h"
#include "model/MidiMessage.h"
#include "platform/gui/UiPoster.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using midi::CChord;
using midi::CChordManager;
using midi::CDrum;
using nvtest::MakePattern;

// The engine runs against a host that notes the calls made to it and a sink that keeps the
// messages sent, so a test can compare both as plain lists. No MIDI device is involved.
class ChordEngine : public ::testing::Test {
protected:
    ChordEngine() {
        m_engine.SetHost(&m_host);
        // The sink asks for the tick when a message is sent, so a recorded message carries the
        // preview player's position at that moment.
        m_sink.SetTickSource([this] { return m_engine.Preview().Player().GetTick(); });
    }

    // Drops the ticks and keeps the packed messages, because these tests compare what was sent and
    // in what order, not when.
    std::vector<std::uint32_t> SentMessages() {
        std::vector<std::uint32_t> messages;
        for (const nvtest::CTickedSink::Sent& sent : m_sink.Messages())
            messages.push_back(sent.message);
        return messages;
    }
    // Gives false when the preview is still playing after the wait, so callers have to check the
    // answer.
    bool WaitForPreviewEnd() {
        return nvtest::WaitServingUi([this] { return !m_engine.Preview().IsPreviewPlaying(); });
    }

    platform::CUiPoster m_poster;
    nvtest::CRecordingChordHost m_host;
    nvtest::CTickedSink m_sink;
    // Declared last because it is built from the sink and the poster. It is therefore also
    // destroyed first, while both still exist.
    CChordManager m_engine{m_sink, m_poster};
};

// A short chord: key 60 for half a quarter at 600 beats a minute.
CChord ShortChord(int root = 0) { return MakePattern<CChord>({{0, 60, 100}, {48, 60, 0}}, root, 600); }

TEST_F(ChordEngine, LibrariesAreWrittenWithTheirNamesCopiedAndReadIntoAList) {
    nvtest::CScratchFolder folder;
    EXPECT_TRUE(m_engine.Settings().AdaptToMode) << "patterns fit the chord's mode unless switched off";
    CChord named = ShortChord();
    // The two names differ, so the read-back shows which one was stored: the file gets strName in
    // the place of strName2, and "walk" comes back there.
    named.strName = QStringLiteral("walk");
    named.strName2 = QStringLiteral("other");
    const midi::ChordPatternList chords = {named};
    CDrum beat = MakePattern<CDrum>({{0, 36, 100}, {48, 36, 0}}, 0, 600);
    beat.strName = QStringLiteral("beat");
    const midi::DrumPatternList drums = {beat};
    ASSERT_EQ(m_engine.Libraries().SaveChordLibrary(folder.Path() / "a.crd", chords).value, 1);
    ASSERT_EQ(m_engine.Libraries().SaveDrumLibrary(folder.Path() / "a.drm", drums).value, 1);
    EXPECT_EQ(chords.front().strName2, "other") << "the list stays as it was";

    struct Case {
        bool replace;
        std::size_t count;
    } const cases[] = {{false, 2}, {true, 1}};
    // Both lists start with one pattern in each round. Without replace the pattern read joins it,
    // which makes 2; with replace it is the single one left.
    for (const Case& c : cases) {
        midi::ChordPatternList chordList = {named};
        midi::DrumPatternList drumList = {beat};
        const platform::Reported<int> chordsRead =
            m_engine.Libraries().LoadChordLibrary(folder.Path() / "a.crd", chordList, c.replace, false);
        const platform::Reported<int> drumsRead =
            m_engine.Libraries().LoadDrumLibrary(folder.Path() / "a.drm", drumList, c.replace, false);
        EXPECT_EQ(chordsRead.value, 1);
        EXPECT_EQ(drumsRead.value, 1);
        EXPECT_FALSE(chordsRead.box.has_value());
        ASSERT_EQ(chordList.size(), c.count) << c.replace;
        ASSERT_EQ(drumList.size(), c.count) << c.replace;
        // Patterns read from the file go to the end of the list, so back() is the one just read in
        // both rounds.
        EXPECT_EQ(chordList.back().strName2, "walk") << "the name was written as the second name";
        EXPECT_EQ(chordList.back().ArrDatas, named.ArrDatas);
        EXPECT_EQ(drumList.back().strName, "beat");
        EXPECT_EQ(drumList.back().ArrDatas, beat.ArrDatas);
    }
    midi::ChordPatternList missing;
    EXPECT_TRUE(m_engine.Libraries().LoadChordLibrary(folder.Path() / "none.crd", missing, true, false).box.has_value());
    // The last argument decides whether a failed read asks for a message box: false gives one,
    // true keeps quiet.
    EXPECT_FALSE(m_engine.Libraries().LoadChordLibrary(folder.Path() / "none.crd", missing, true, true).box.has_value());
}

TEST_F(ChordEngine, GotoBarMovesTheCursorAndScrollsTowardsTheBar) {
    // Bars and beats count from 0, at 384 ticks a bar and 96 a beat: bar 6, beat 1 is 6 * 384 + 96
    // = 2400. The second number in the call tells whether to scroll. It is 1 when the bar lies on
    // the side of the first shown bar that the direction points to, and a direction of 0 counts as
    // backwards. A bar past the grid moves nothing.
    struct Case {
        int bar, beat, direction;
        std::vector<std::string> calls;
    } const cases[] = {
        {6, 1, 1, {"MoveCursor(2400,1)"}},  // after the first shown bar, forwards
        {2, 0, 1, {"MoveCursor(768,0)"}},   // before it, forwards: no scroll
        {2, 0, -1, {"MoveCursor(768,1)"}},  // before it, backwards
        {6, 0, 0, {"MoveCursor(2304,0)"}},  // after it, backwards
        {4, 2, 1, {"MoveCursor(1728,0)"}},  // the first shown bar itself
        {16, 0, 1, {}},                     // past the bar grid
    };
    for (const Case& c : cases) {
        // The host's list keeps growing, so it is emptied before each case.
        m_host.calls.clear();
        m_engine.Cursor().GotoBar(c.bar, c.beat, c.direction);
        EXPECT_EQ(m_host.calls, c.calls) << "bar " << c.bar << " direction " << c.direction;
    }
}

TEST_F(ChordEngine, FocusingAPatternTrackShowsItAloneAndUnfocusingShowsAll) {
    m_engine.Cursor().FocusPatternTrack(3, true);
    m_engine.Cursor().FocusPatternTrack(3, false);
    // The track is shown or released first and the views refreshed after it, so that the refresh
    // already sees the new state.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"ShowTrackAlone(3,1)", "RefreshViews()", "ShowTrackAlone(3,0)",
                                                      "RefreshViews()"}));
}

// A pattern window that records what it is told.
class CRecordedWindow : public midi::CPatternWindow {
public:
    // Several windows write into one list, which is how the order of calls between them becomes
    // visible. The list is held by reference and must outlive the windows.
    CRecordedWindow(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}
    // Set by the test alone: ShowAt and Hide record the call and leave this flag as it is.
    bool shown = false;
    bool IsShown() const override { return shown; }
    void ShowAt(int tick) override { m_calls.push_back(m_name + ".ShowAt(" + std::to_string(tick) + ")"); }
    void Hide() override { m_calls.push_back(m_name + ".Hide()"); }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

TEST_F(ChordEngine, TheBrowserOfTheCurrentTracksPartFollowsTheCursor) {
    // Part 0 belongs to the drum browser, parts 2 and 6 to the chord browser, and -1 to neither.
    // If one browser is shown, the other is hidden first and the fitting one shown at the cursor,
    // even if that one was hidden before. The result is 1 when a browser ends up shown. With both
    // hidden, nothing is opened.
    struct Case {
        bool chordShown, drumShown;
        int part;
        int result;
        std::vector<std::string> calls;
    } const cases[] = {
        {false, false, 2, 0, {}},
        {true, false, 2, 1, {"drums.Hide()", "chords.ShowAt(1000)"}},
        {true, false, 0, 1, {"chords.Hide()", "drums.ShowAt(1000)"}},
        {false, true, 6, 1, {"drums.Hide()", "chords.ShowAt(1000)"}},
        {true, true, -1, 0, {"chords.Hide()", "drums.Hide()"}},
    };
    std::vector<std::string> calls;
    CRecordedWindow chords("chords", calls), drums("drums", calls);
    m_engine.Cursor().Windows().chordBrowser = &chords;
    m_engine.Cursor().Windows().drumBrowser = &drums;
    m_host.cursorTick = 1000;
    for (const Case& c : cases) {
        calls.clear();
        chords.shown = c.chordShown;
        drums.shown = c.drumShown;
        m_host.part = c.part;
        EXPECT_EQ(m_engine.Cursor().SyncSelectDialogs(), c.result) << "part " << c.part;
        EXPECT_EQ(calls, c.calls) << "part " << c.part;
    }
}

TEST_F(ChordEngine, NoBrowserGivesNoSync) {
    // The part would call for the chord browser, but no window has been set: the engine has to
    // cope with null pointers and answer 0.
    m_host.part = 1;
    EXPECT_EQ(m_engine.Cursor().SyncSelectDialogs(), 0);
}

TEST_F(ChordEngine, TheShownEditorsFollowTheCursor) {
    std::vector<std::string> calls;
    CRecordedWindow chords("chordEditor", calls), drums("drumEditor", calls);
    m_engine.Cursor().Windows().chordEditor = &chords;
    m_engine.Cursor().Windows().drumEditor = &drums;
    m_host.cursorTick = 768;
    // Unlike the browsers, the editors do not replace each other by part: a shown one is moved to
    // the cursor, a hidden one gets no call at all, not even Hide.
    m_engine.Cursor().RefreshDefineDialogs();
    EXPECT_TRUE(calls.empty()) << "hidden editors are left alone";
    drums.shown = true;
    m_engine.Cursor().RefreshDefineDialogs();
    EXPECT_EQ(calls, std::vector<std::string>{"drumEditor.ShowAt(768)"});
}

TEST_F(ChordEngine, APreviewClosesTheOutputAtItsEndOnlyWhenItOpenedItAndNoSongPlays) {
    // The output is closed under two conditions together: the preview opened it, and no song is
    // playing when the preview ends.
    struct Case {
        const char* name;
        bool openBefore, songPlaying, closed;
    } const cases[] = {
        {"opened by the preview", false, false, true},
        {"open before", true, false, false},
        {"a song plays", false, true, false},
    };
    for (const Case& c : cases) {
        m_host.outputOpen = c.openBefore;
        m_host.songPlaying = c.songPlaying;
        m_host.calls.clear();
        m_engine.Preview().PreviewChordPattern(ShortChord());
        ASSERT_TRUE(m_engine.Preview().IsPreviewPlaying()) << c.name;
        ASSERT_TRUE(WaitForPreviewEnd()) << c.name;
        EXPECT_EQ(m_host.outputOpen, !c.closed) << c.name;
        // With the song stopped, nothing but the engine's own bookkeeping keeps the next stop from
        // closing the output. In the third case the preview had opened it, but left it to the song
        // at its end.
        m_host.songPlaying = false;
        // A later stop has nothing left to close.
        m_engine.Preview().StopPatternPreview();
        EXPECT_EQ(m_host.outputOpen, !c.closed) << c.name;
    }
}

TEST_F(ChordEngine, StoppingAPreviewEndsItsKeysAndClosesTheOutputItOpened) {
    // A note that lasts far longer than the test.
    m_engine.Preview().PreviewChordPattern(MakePattern<CChord>({{0, 64, 90}, {96000, 64, 0}}, 0, 120));
    // Waits for the program change and the note on, so that the stop below meets a sounding key.
    ASSERT_TRUE(nvtest::WaitServingUi([this] { return SentMessages().size() >= 2; }));
    m_engine.Preview().StopPatternPreview();
    EXPECT_FALSE(m_engine.Preview().IsPreviewPlaying());
    EXPECT_FALSE(m_host.outputOpen);
    // The program change, the note and its end, nothing else.
    EXPECT_EQ(SentMessages(), (std::vector<std::uint32_t>{0x00CF, 0x5A409F, 0x00409F}));
}

TEST_F(ChordEngine, ClearingALibraryStopsThePreviewAndEmptiesTheList) {
    m_engine.Libraries().ChordLibrary = {ShortChord(), ShortChord(2)};
    m_engine.Libraries().DrumLibrary = {MakePattern<CDrum>({{0, 36, 100}})};
    // The long note keeps the preview running, so its end can only come from clearing the list.
    m_engine.Preview().PreviewChordPattern(MakePattern<CChord>({{0, 64, 90}, {96000, 64, 0}}));
    m_engine.Libraries().ClearChordList(m_engine.Libraries().ChordLibrary);
    EXPECT_FALSE(m_engine.Preview().IsPreviewPlaying());
    EXPECT_TRUE(m_engine.Libraries().ChordLibrary.empty());
    m_engine.Libraries().ClearDrumList(m_engine.Libraries().DrumLibrary);
    EXPECT_TRUE(m_engine.Libraries().DrumLibrary.empty());
}

TEST_F(ChordEngine, ATrackWithoutAProgramChangeSendsNone) {
    // A program of -1 means that the track has none, so the note on is the first message sent.
    m_host.program = -1;
    m_engine.Preview().PreviewChordPattern(ShortChord());
    ASSERT_TRUE(WaitForPreviewEnd());
    EXPECT_EQ(SentMessages(), (std::vector<std::uint32_t>{0x643C9F, 0x003C9F}));
}

TEST_F(ChordEngine, ThePreviewPlaysItsCopyWhileTheLibraryChanges) {
    m_engine.Libraries().ChordLibrary = {MakePattern<CChord>({{0, 60, 100}, {96, 60, 0}, {192, 62, 100}, {288, 62, 0}}, 0, 600)};
    m_engine.Preview().PreviewChordPattern(m_engine.Libraries().ChordLibrary.front());
    // Emptied directly and not through ClearChordList, which would stop the preview. The player
    // must own its copy, since the pattern it was given is gone from here on.
    m_engine.Libraries().ChordLibrary.clear();
    ASSERT_TRUE(WaitForPreviewEnd());
    EXPECT_EQ(SentMessages(), (std::vector<std::uint32_t>{0x00C0 | 15, 0x643C9F, 0x003C9F, 0x643E9F, 0x003E9F}));
}

TEST_F(ChordEngine, LiveInputIsEchoedOrKeptWhileHeld) {
    const midi::CChannelMessage on(0x90, 2, 60, 80), off(0x80, 2, 60, 0), bend(0xE0, 2, 0, 64),
        sustain(0xB0, 2, 64, 127), release(0xB0, 2, 64, 10);
    m_engine.Preview().EchoInputMessage(on);
    // An echoed note on is also remembered in the slot of its key, so that it can be ended later.
    EXPECT_EQ(m_engine.Preview().Player().GetHeldNote(60), on.GetPacked());
    m_engine.Preview().EchoInputMessage(sustain);
    EXPECT_EQ(m_engine.Preview().Player().GetHeldNote(midi::CChordPlayer::kSustainSlot), sustain.GetPacked());
    m_engine.Preview().EchoInputMessage(bend);
    // All three were passed on unchanged and in order, the bend included.
    EXPECT_EQ(SentMessages(), (std::vector<std::uint32_t>{on.GetPacked(), sustain.GetPacked(), bend.GetPacked()}));

    // Holding ends the sounding key; held notes are only kept.
    m_sink.Clear();
    // Turning hold on ends key 60 with a note on of velocity 0 on its own channel 2. The three
    // inputs after it send nothing and just update the slots: the off empties slot 60, the on
    // fills it again.
    m_engine.Preview().SetHold(1);
    m_engine.Preview().EchoInputMessage(off);
    m_engine.Preview().EchoInputMessage(release);
    m_engine.Preview().EchoInputMessage(on);
    EXPECT_EQ(SentMessages(), std::vector<std::uint32_t>{0x003C92});
    EXPECT_EQ(m_engine.Preview().Player().GetHeldNote(60), on.GetPacked());
    // A pedal value of 10 is below 64 and counts as released, so the slot goes back to 0.
    EXPECT_EQ(m_engine.Preview().Player().GetHeldNote(midi::CChordPlayer::kSustainSlot), 0u);

    m_sink.Clear();
    // Switching hold off sends nothing, even for a key kept in its slot. The off that follows is
    // passed on and empties the slot, which leaves AllNotesOff nothing to end.
    m_engine.Preview().SetHold(0);
    m_engine.Preview().EchoInputMessage(off);
    EXPECT_EQ(m_engine.Preview().Player().GetHeldNote(60), 0u);
    m_engine.Preview().AllNotesOff();
    EXPECT_EQ(SentMessages(), std::vector<std::uint32_t>{off.GetPacked()}) << "nothing was left sounding";

    // The tempo is three bytes, highest first: 0x07A120 is 500000 microseconds a quarter.
    const std::uint8_t tempo[] = {0x07, 0xA1, 0x20};
    m_engine.Preview().EchoInputMessage(midi::CMetaMessage(midi::CMetaMessage::kTempo, tempo, 3));
    EXPECT_EQ(m_engine.Preview().Player().GetTempo(), 500000);
    // 500000 is also the tempo for patterns without a valid one, so a second value, 0x03D090 =
    // 250000, shows that the message really sets it.
    const std::uint8_t faster[] = {0x03, 0xD0, 0x90};
    m_engine.Preview().EchoInputMessage(midi::CMetaMessage(midi::CMetaMessage::kTempo, faster, 3));
    EXPECT_EQ(m_engine.Preview().Player().GetTempo(), 250000);
}

TEST(ChordPlayerTempo, APatternsTempoInBeatsBecomesMicrosecondsPerQuarter) {
    struct Case {
        // 60000000 / bpm, cut to a whole number: 97 gives 618556.7 and so 618556. Zero and
        // negative tempos count as 120, which also avoids a division by zero.
        int bpm, micros;
    } const cases[] = {{120, 500000}, {60, 1000000}, {97, 618556}, {0, 500000}, {-30, 500000}};
    for (const Case& c : cases)
        EXPECT_EQ(midi::CChordPlayer::PatternTempo(MakePattern<CChord>({}, 0, c.bpm)), c.micros) << c.bpm;
}

} // namespace
