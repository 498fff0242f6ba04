// Pattern previews played by the accompaniment engine through a JACK MIDI
// output port into the test's MIDI input, on a JACK server with the dummy
// driver: what arrives, on which channel, and that every note ends.
#include "accomp/ChordManager.h"
#include "playback/MidiOutPort.h"
#include "playback/SystemMidiOutputs.h"
#include "platform/gui/UiPoster.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/JackHarness.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

using midi::CChord;
using midi::CDrum;
using nvtest::MakePattern;
using Bytes = std::vector<unsigned char>;

// The engine sends into a sink that records each message and passes it to the JACK port, and the
// catcher receives it at the other end. Tests can thus compare what was sent, with its tick, and
// what arrived. The host's hooks open and close the real port when the engine asks for it.
class ChordPreviewJack : public nvtest::CJackServerTest {
protected:
    static constexpr std::int64_t kCloseAfterNanos = 50000000;

    void SetUp() override {
        nvtest::CJackServerTest::SetUp();
        // A skip or failure in the base SetUp returns just from there, so it has to be checked
        // before going on without a server.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Opened before the search below, because the catcher's input must exist to be listed
        // among the outputs.
        ASSERT_TRUE(m_catcher.Open());
        m_device = nvtest::CMidiCatcher::FindAmong(m_outputs);
        ASSERT_GE(m_device, 1) << "the catcher's input is listed as an output device";
        // What is sent before the output reaches the input is lost.
        m_host.onOpen = [this] {
            ASSERT_EQ(m_port.Open(m_device), 1);
            ASSERT_TRUE(m_catcher.WaitForConnection());
        };
        // JACK hands a client that leaves in the middle of its cycles its last
        // buffer once more: the output closes once what it sent is through,
        // which on a stalled machine takes the client's next cycles.
        m_host.onClose = [this] {
            // The messages are compared by number: as many must have arrived as the sink has
            // passed on.
            nvtest::WaitUntil([this] { return m_catcher.Messages().size() >= m_sink.Messages().size(); });
            m_catcher.WaitPastOutputClock(m_port, kCloseAfterNanos);
            m_port.Close();
        };
        m_engine.SetHost(&m_host);
        // One preview plays at a time here: the other's tick stays 0.
        m_sink.SetTickSource(
            [this] { return std::max(m_engine.Preview().Player().GetTick(), m_engine.Preview().StylePlayer().GetTick()); });
    }
    void TearDown() override {
        // Both previews are stopped before the port is closed, since a running one could still
        // send to it.
        m_engine.Preview().StopPatternPreview();
        m_engine.Preview().StopStylePreview();
        m_port.Close();
    }

    // Plays to the end, and waits until the last message has arrived.
    void PlayToEnd(const std::function<void()>& start, std::size_t expected) {
        start();
        // Either player may have been started, so both have to be finished.
        ASSERT_TRUE(nvtest::WaitServingUi(
            [this] { return !m_engine.Preview().IsPreviewPlaying() && !m_engine.Preview().IsStylePreviewPlaying(); }));
        // Sent messages arrive with a delay, so the end of the preview is not enough. More
        // messages than expected also end the wait; the comparison in the test is what finds them.
        ASSERT_TRUE(nvtest::WaitUntil([&] { return Arrived().size() >= expected; }))
            << Arrived().size() << " of " << expected << " messages arrived";
    }
    std::vector<Bytes> Arrived() {
        std::vector<Bytes> bytes;
        for (const nvtest::CMidiCatcher::Received& message : m_catcher.Messages())
            bytes.push_back(message.bytes);
        return bytes;
    }

    nvtest::CMidiCatcher m_catcher;
    midi::CSystemMidiOutputs m_outputs;
    midi::CMIDIOutPort m_port{m_outputs};
    int m_device = -1;
    platform::CUiPoster m_poster;
    nvtest::CRecordingChordHost m_host;
    // The order of these members matters: the sink needs the port and the engine needs the sink,
    // so the engine is destroyed before what it sends to.
    nvtest::CTickedSink m_sink{&m_port};
    midi::CChordManager m_engine{m_sink, m_poster};
};

TEST_F(ChordPreviewJack, AChordPatternPlaysOnChannel15MovedByItsRootAfterTheTracksProgram) {
    m_host.program = 24;
    // Key 1 moved down by 3 leaves the keyboard: it is not played.
    const CChord chord = MakePattern<CChord>({{0, 60, 100}, {0, 1, 100}, {48, 60, 0}, {48, 1, 0}}, -3, 600);
    // Three messages: the program change, the note on and its off. Key 60 moved by -3 is 57, while
    // key 1 would become -2 and is left out together with its off.
    PlayToEnd([&] { m_engine.Preview().PreviewChordPattern(chord); }, 3);
    EXPECT_EQ(Arrived(), (std::vector<Bytes>{{0xCF, 24}, {0x9F, 57, 100}, {0x9F, 57, 0}}));
    EXPECT_FALSE(m_port.IsOpen()) << "the preview opened the output and closes it";
}

TEST_F(ChordPreviewJack, ADrumPatternPlaysOnChannel9AsWritten) {
    m_host.program = 24;
    CDrum drum = MakePattern<CDrum>({{0, 36, 110}, {24, 36, 0}, {48, 42, 80}, {72, 42, 0}}, 0, 600);
    // A root must not move drum keys, where the key picks the instrument: 36 stays 36. The track's
    // program 24 is not sent either.
    drum.header.nRoot = 5;
    PlayToEnd([&] { m_engine.Preview().PreviewDrumPattern(drum); }, 4);
    EXPECT_EQ(Arrived(), (std::vector<Bytes>{{0x99, 36, 110}, {0x99, 36, 0}, {0x99, 42, 80}, {0x99, 42, 0}}));
}

TEST_F(ChordPreviewJack, AnEmptyPatternStartsNothing) {
    // Without events the preview returns before it asks anything of the host, so the output is not
    // even opened.
    m_engine.Preview().PreviewChordPattern(CChord());
    m_engine.Preview().PreviewDrumPattern(CDrum());
    EXPECT_FALSE(m_engine.Preview().IsPreviewPlaying());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(ChordPreviewJack, ATempoOf0PlaysAt120BeatsAMinute) {
    const CChord chord = MakePattern<CChord>({{0, 67, 100}, {24, 67, 0}}, 0, 0);
    m_engine.Preview().PreviewChordPattern(chord);
    // Read while the preview has just begun: 120 beats a minute are 60000000 / 120 microseconds a
    // quarter.
    EXPECT_EQ(m_engine.Preview().Player().GetTempo(), 500000);
    // The preview is already running, so there is nothing to start and this just waits for its
    // end.
    PlayToEnd([] {}, 3);
    EXPECT_EQ(Arrived(), (std::vector<Bytes>{{0xCF, 0}, {0x9F, 67, 100}, {0x9F, 67, 0}}));
}

TEST_F(ChordPreviewJack, ARestartBeginsAtTick0) {
    // Two notes a quarter apart, and an end far away.
    const CChord chord =
        MakePattern<CChord>({{0, 60, 100}, {48, 60, 0}, {96, 62, 100}, {144, 62, 0}, {100000, 64, 100}}, 0, 600);
    m_engine.Preview().PreviewChordPattern(chord);
    // Looks in the sink and not in the catcher, because the ticks checked below are recorded on
    // sending. 0x643E9F is key 62 with velocity 100.
    const auto sentKey62 = [this] {
        for (const nvtest::CTickedSink::Sent& sent : m_sink.Messages())
            if (sent.message == 0x643E9F)
                return true;
        return false;
    };
    ASSERT_TRUE(nvtest::WaitServingUi(sentKey62));
    // Key 62 of the first run has been sent by now, so the next one found must belong to the
    // second run.
    m_sink.Clear();
    // Started again without a stop in between; the player itself has to go back to the beginning.
    m_engine.Preview().PreviewChordPattern(chord);
    ASSERT_TRUE(nvtest::WaitServingUi(sentKey62));
    m_engine.Preview().StopPatternPreview();

    // Each event of the new run comes at its own tick, counted from 0.
    std::map<std::uint32_t, int> ticks;
    // emplace keeps the tick at which a message was first sent and ignores repeats.
    for (const nvtest::CTickedSink::Sent& sent : m_sink.Messages())
        ticks.emplace(sent.message, sent.tick);
    ASSERT_TRUE(ticks.contains(0x643C9F));
    EXPECT_EQ(ticks[0x643C9F], 1) << "the first note comes on the first tick";
    // The player's tick is one ahead of the pattern's: tick 48 is sent at 49 and tick 96 at 97.
    EXPECT_EQ(ticks[0x003C9F], 49);
    EXPECT_EQ(ticks[0x643E9F], 97);
}

TEST_F(ChordPreviewJack, EveryNoteOnMeetsItsOff) {
    // A note off missing, one before the pattern's start, a key sounding twice.
    const CChord chord = MakePattern<CChord>(
        {{-5, 70, 100}, {0, 60, 100}, {0, 64, 100}, {24, 60, 0}, {24, 60, 90}, {48, 60, 0}, {72, 67, 100}}, 0, 600);
    // A program change, four notes on and four offs. Keys 64 and 67 have no off in the pattern, so
    // the preview has to end them itself.
    PlayToEnd([&] { m_engine.Preview().PreviewChordPattern(chord); }, 9);
    // And one stopped while its notes sound.
    const CDrum drum = MakePattern<CDrum>({{0, 38, 100}, {0, 49, 100}, {100000, 38, 0}}, 0, 120);
    m_engine.Preview().PreviewDrumPattern(drum);
    // Both drum notes must have arrived before the stop, or there would be nothing for it to end.
    // 9 and 2 make 11, and the two offs then bring 13.
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Arrived().size() >= 11; }));
    m_engine.Preview().StopPatternPreview();
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Arrived().size() >= 13; }));

    // Counts the sounding notes for a pair of channel and key. The count may go from 0 to 1 and
    // back, nothing else.
    std::map<std::pair<int, int>, int> sounding;
    int notesOn = 0;
    for (const Bytes& bytes : Arrived()) {
        // Offs arrive as notes on with velocity 0, so this one status covers both. The program
        // change has another status and is skipped.
        if (bytes.size() != 3 || (bytes[0] & 0xF0) != 0x90)
            continue;
        const std::pair<int, int> key{bytes[0] & 0x0F, bytes[1]};
        if (bytes[2] > 0) {
            // At tick 24 key 60 is ended and struck again; the off has to arrive first for this to
            // hold.
            EXPECT_EQ(sounding[key], 0) << "key " << key.second << " struck again while it sounds";
            ++sounding[key];
            ++notesOn;
        } else {
            EXPECT_EQ(sounding[key], 1) << "key " << key.second << " ended without sounding";
            --sounding[key];
        }
    }
    EXPECT_EQ(notesOn, 6) << "70 before the start is not played";
    for (const auto& [key, count] : sounding)
        EXPECT_EQ(count, 0) << "key " << key.second << " on channel " << key.first << " never ended";
    EXPECT_EQ(Arrived().size(), 13u) << "a program change and six notes, no flood of note offs";
}

// A section of a style: drums, bass and piano in A main, the melodic parts'
// first patterns minor ones that the preview passes over, the piano moved by
// its root.
midi::StyleMeterSet SectionStyle() {
    midi::StyleMeterSet set;
    midi::StyleSectionGroup& mains = set.groups[midi::kSectionMainA];
    mains.drums.push_back(MakePattern<CDrum>({{0, 36, 100}, {24, 36, 0}}, 0, 600));
    // Its tempo of 300 differs from the other patterns, so a section that took its tempo from here
    // would show 200000 microseconds and not 100000.
    CChord minor = MakePattern<CChord>({{0, 41, 100}, {24, 41, 0}}, 0, 300);
    minor.header.nMode = 3;
    mains.PartList(1).push_back(minor);
    mains.PartList(1).push_back(MakePattern<CChord>({{0, 40, 100}, {48, 40, 0}}, 0, 600));
    mains.PartList(2).push_back(minor);
    // The root of 2 moves key 60 to 62, the key the section test expects.
    mains.PartList(2).push_back(MakePattern<CChord>({{24, 60, 90}, {48, 60, 0}}, 2, 600));
    // Part 0, the drums, gets -1 for no program; the melodic parts get 11, 12 and so on, so a
    // program tells which part it belongs to.
    for (int part = 0; part < midi::kPartCount; ++part)
        set.partSettings[static_cast<std::size_t>(part)].program = part == 0 ? -1 : 10 + part;
    return set;
}

TEST_F(ChordPreviewJack, AStyleSectionSendsItsProgramsOn9To15ThenItsParts) {
    const midi::StyleMeterSet set = SectionStyle();
    PlayToEnd([&] { m_engine.Preview().PreviewStyleSection(&set, midi::kSectionMainA, 0); }, 12);
    // A part plays on channel 9 plus its number. Tick 0 has the drum and the bass, tick 24 the end
    // of the drum and then the piano, tick 48 the ends of bass and piano. Six programs and three
    // notes make 12 messages, and the minor key 41 is not among them.
    EXPECT_EQ(Arrived(), (std::vector<Bytes>{{0xCA, 11}, {0xCB, 12}, {0xCC, 13}, {0xCD, 14}, {0xCE, 15},
                                             {0xCF, 16}, {0x99, 36, 100}, {0x9A, 40, 100}, {0x99, 36, 0},
                                             {0x9B, 62, 90}, {0x9A, 40, 0}, {0x9B, 62, 0}}))
        << "the drums have no program; at one tick the parts go in their order";
    EXPECT_EQ(m_engine.Preview().StylePlayer().SectionTempo(), 100000) << "the tempo of the first melodic part";
    EXPECT_FALSE(m_port.IsOpen()) << "the preview opened the output and closes it";
}

TEST_F(ChordPreviewJack, ASectionWithoutMelodicPatternsPlaysAt120BeatsAMinute) {
    midi::StyleMeterSet set = SectionStyle();
    for (std::vector<CChord>& list : set.groups[midi::kSectionFill].parts)
        list.clear();
    set.groups[midi::kSectionFill].drums.push_back(MakePattern<CDrum>({{0, 38, 100}, {12, 38, 0}}, 0, 600));
    // The programs go out even though the melodic parts have no patterns: six of them and the two
    // drum messages make 8.
    PlayToEnd([&] { m_engine.Preview().PreviewStyleSection(&set, midi::kSectionFill, 0); }, 8);
    EXPECT_EQ(m_engine.Preview().StylePlayer().SectionTempo(), 500000) << "the drums' tempo is not the section's";
    EXPECT_EQ(m_engine.Preview().StylePlayer().GetTempo(), 500000);
    const std::vector<Bytes> arrived = Arrived();
    EXPECT_EQ(std::vector<Bytes>(arrived.end() - 2, arrived.end()), (std::vector<Bytes>{{0x99, 38, 100}, {0x99, 38, 0}}));
}

TEST_F(ChordPreviewJack, NothingToPlayStartsNoSectionPreview) {
    const midi::StyleMeterSet set = SectionStyle();
    // No style, a negative kind or variation, a section without patterns, and a variation beyond
    // the patterns SectionStyle puts in. None of them may start the player or leave the output
    // open.
    const struct {
        const midi::StyleMeterSet* set;
        int kind, variation;
    } cases[] = {{nullptr, 0, 0}, {&set, -1, 0}, {&set, 0, -1}, {&set, 5, 0}, {&set, midi::kSectionEnding, 0},
                 {&set, midi::kSectionMainA, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.variation);
        m_engine.Preview().PreviewStyleSection(c.set, c.kind, c.variation);
        EXPECT_FALSE(m_engine.Preview().IsStylePreviewPlaying());
        EXPECT_FALSE(m_port.IsOpen()) << "an output opened for nothing is closed again";
    }
}

TEST_F(ChordPreviewJack, StoppingASectionEndsItsKeysAndClosesTheOutput) {
    midi::StyleMeterSet set = SectionStyle();
    // A note at tick 100000 keeps the section running for over a minute after its other notes have
    // ended.
    set.groups[midi::kSectionMainA].PartList(2).back().ArrDatas.push_back(
        {midi::PatternEvent::kNoteOn, 72, 80, 0, 0, 100000});
    m_engine.Preview().PreviewStyleSection(&set, midi::kSectionMainA, 0);
    // Once 12 messages have arrived, all the early notes have had their offs. The stop then finds
    // no sounding key, and the count must stay at 12.
    ASSERT_TRUE(nvtest::WaitUntil([this] { return Arrived().size() >= 12; }));
    EXPECT_TRUE(m_engine.Preview().IsStylePreviewPlaying()) << "the piano's last note is far away";
    m_engine.Preview().StopStylePreview();
    EXPECT_FALSE(m_engine.Preview().IsStylePreviewPlaying());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(Arrived().size(), 12u) << "nothing was left sounding to end";
}

} // namespace
