/*
 * Takes tracks through creation, header setup, copying, clearing, channel changes, program lookup
 * and note pairing. Nearly all tests give the track a song, because notation defaults, ticks per
 * quarter, the measure grid and the patch lookup come from there. Event content is mostly compared
 * as the text from Describe, which lists tick and kind in order, so a wrong position shows up as
 * well as a wrong event. Values derived from the events, such as the channel and the program list,
 * are refreshed by explicit calls after the inserts, and tests that read them depend on that
 * order.
 */
#include "model/MidiTrack.h"

#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using midi::CMidiTrack;
using nvtest::Describe;

// The song is a member of the base fixture, so it is built before the tracks that point to it and
// destroyed after them.
class MidiTrackTest : public ::testing::Test {
protected:
    CMusicScore m_song;
};

// A track is never without an end when new: the End of Track is there at tick 0 before anything is
// inserted. Channel, program and accompaniment kind use -1 for "not set".
TEST_F(MidiTrackTest, NewTrackHoldsOnlyItsEndOfTrack) {
    const CMidiTrack track(&m_song);
    EXPECT_EQ(Describe(track), "0:eot");
    EXPECT_EQ(track.GetChannel(), -1);
    EXPECT_EQ(track.Properties().GetProgram(), -1);
    EXPECT_EQ(track.Accompaniment().GetKind(), -1);
    EXPECT_EQ(track.Settings().GetVisible(), 1);
    // The verses exist from the start, all empty, so a verse can be reached by its index without
    // adding it first.
    ASSERT_EQ(track.Lyrics().GetVerses().size(), 25u);
    for (const midi::LyricVerse& verse : track.Lyrics().GetVerses())
        EXPECT_TRUE(verse.syllables.empty());
    EXPECT_EQ(track.GetNotation().spacingAbove, 50) << "settings come from the song's defaults";
    EXPECT_EQ(track.FontMeasures().noteHeight, 18) << "not measured yet";
}

// One expected half serves for the space above and the space below, which must be equal.
struct StaffGapCase {
    int scoreType;
    int accompanimentKind;
    int baseline;
    int half;
};

// TestWithParam is itself a ::testing::Test, so this fixture cannot also derive from MidiTrackTest
// without having that base twice; it holds a song of its own.
class StaffMetrics : public ::testing::TestWithParam<StaffGapCase> {
protected:
    CMusicScore m_song;
};

TEST_P(StaffMetrics, FollowTheScoreTypeAndTheTrackKind) {
    const StaffGapCase& c = GetParam();
    SongOptions options;
    options.scoreType = c.scoreType;
    m_song.SetOptions(options);
    CMidiTrack track(&m_song);
    track.Accompaniment().SetKind(c.accompanimentKind);
    // The metrics are worked out again here, after the kind is set, because the kind takes part in
    // the result.
    track.ApplyNotationDefaults();
    EXPECT_EQ(track.Settings().GetStaffBaseline(), c.baseline);
    EXPECT_EQ(track.Settings().GetStaffAbove(), c.half);
    EXPECT_EQ(track.Settings().GetStaffBelow(), c.half);
    EXPECT_EQ(track.Settings().GetStaffLineSpacing(), 8);
}

// In each row the baseline is 82 plus the half: 82 + 60 = 142 and 82 + 30 = 112. The last two rows
// repeat score types 1 and 3 with an accompaniment kind: kind 2 halves the 60 of type 1 to 30, and
// kind 0 takes the 30 of type 3 down to 0.
INSTANTIATE_TEST_SUITE_P(ScoreTypes, StaffMetrics,
                         ::testing::Values(StaffGapCase{0, -1, 82, 0}, StaffGapCase{1, -1, 142, 60},
                                           StaffGapCase{2, -1, 112, 30}, StaffGapCase{3, -1, 112, 30},
                                           StaffGapCase{1, 2, 112, 30}, StaffGapCase{3, 0, 82, 0}));

// A track may be made without a song. It then gets the values that score types 2 and 3 give an
// ordinary track, and counts one bar since there is no measure grid to ask.
TEST(StaffMetricsWithoutSong, TakeTheStartingScoreType) {
    const CMidiTrack track(nullptr);
    EXPECT_EQ(track.Settings().GetStaffBaseline(), 112);
    EXPECT_EQ(track.Settings().GetStaffAbove(), 30);
    EXPECT_EQ(track.Events().GetBarCount(), 1);
}

// A program change needs a channel, so without one the header is only the name, volume 127 and pan
// 64, each placed before the End of Track.
TEST_F(MidiTrackTest, InitNewTrackWithoutChannelAddsHeaderButNoProgram) {
    CMidiTrack track(&m_song);
    track.InitNewTrack(QStringLiteral("Piano"), -1);
    EXPECT_EQ(Describe(track), "0:name 0:cc7=127 0:cc10=64 0:eot");
    EXPECT_EQ(track.GetName(), QStringLiteral("Piano"));
    // Until the track has a channel its controllers are made on channel 0.
    EXPECT_EQ(track.GetEvents()[1].GetMessage()->GetStatus(), 0xB0);
}

TEST_F(MidiTrackTest, InitNewTrackWithChannelBeginsWithNameVolumePanProgram) {
    CMidiTrack track(&m_song);
    // The channel has to be assigned before the header is written, or the program change would be
    // left out.
    ASSERT_EQ(track.AssignChannel(3), 1);
    // The second argument becomes the accompaniment kind, read back below as 2.
    track.InitNewTrack(QString::fromUtf8("音轨 1"), 2);
    EXPECT_EQ(Describe(track), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:eot");
    EXPECT_EQ(track.GetEvents()[3].GetChannel(), 3);
    EXPECT_EQ(track.Properties().GetProgram(), 0);
    EXPECT_EQ(track.Accompaniment().GetKind(), 2);
    EXPECT_EQ(track.GetName(), QString::fromUtf8("音轨 1"));
    ASSERT_EQ(track.Properties().GetProgramList().size(), 1u);
}

// The track already has a program change when the header is made. It must end up with a single
// one, behind the name, volume and pan, and with program 0 instead of 40.
TEST_F(MidiTrackTest, InitNewTrackResetsAnExistingProgramToZero) {
    CMidiTrack track(&m_song);
    track.InsertEvent(0, nvtest::ProgramEvent(0, 40), 1);
    track.Properties().UpdateChannel();
    track.InitNewTrack(QStringLiteral("Strings"), -1);
    EXPECT_EQ(Describe(track), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:eot");
}

// The source has a four-event header, an ordinary note at tick 0 and a second note at 96 whose
// note on carries a symbol. That second note is what the flag of CopyFrom keeps or leaves out.
// Other parts get values that differ from a new track's, so a part that is not copied is noticed.
class TrackCopy : public MidiTrackTest {
protected:
    void SetUp() override {
        m_source.AssignChannel(2);
        m_source.InitNewTrack(QStringLiteral("Lead"), -1);
        m_source.InsertNote(0, nvtest::NoteOnEvent(2, 60, 100, 96));
        midi::CMidiEvent symbolNote = nvtest::NoteOnEvent(2, 64, 100, 48);
        // The mark is set before the event is moved into the track, while the local variable still
        // owns the message.
        symbolNote.GetMessage()->SetSymbol(1);
        m_source.InsertNote(96, std::move(symbolNote));
        m_source.Events().Normalize();
        m_source.GetSymbols().push_back(std::make_unique<nvtest::CTestSymbol>(7));
        m_source.Lyrics().GetVerses()[3].offset = 12;
        m_source.Lyrics().GetVerses()[3].syllables.push_back({1, 0, 0, QStringLiteral("la")});
        m_source.Settings().GetBarRecords().resize(2);
        m_source.Settings().GetBarRecords()[1].rowOffset = 5;
        // The source's program list is filled on purpose: only then does an empty list in the copy
        // show that the list was not taken over.
        m_source.Properties().RebuildProgramList();
    }
    CMidiTrack m_source{&m_song};
};

TEST_F(TrackCopy, WithoutSymbolEventsLeavesThemOutAndPairsAnew) {
    CMidiTrack copy(&m_song);
    // The symbol was set on the note on only, yet its note off at 144 is gone from the copy too.
    // No unmatched note off remains.
    copy.CopyFrom(m_source, false);
    // The End of Track is copied like any other event, where it stood.
    EXPECT_EQ(Describe(copy), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:on60 96:off60 144:eot");
    EXPECT_TRUE(nvtest::DeltasAreConsistent(copy.GetEvents()));
    // Index 4 is the first event after the header. Its length, 96, is the distance to its own note
    // off at tick 96, paired within the copy.
    EXPECT_EQ(midi::NoteOnOf(copy.GetEvents()[4])->GetNoteLength(), 96);
}

TEST_F(TrackCopy, WithSymbolEventsCopiesEveryEvent) {
    CMidiTrack copy(&m_song);
    copy.CopyFrom(m_source, true);
    EXPECT_EQ(Describe(m_source), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:on60 96:off60 96:on64 144:off64 144:eot");
    EXPECT_EQ(Describe(copy), Describe(m_source));
    EXPECT_NE(copy.GetEvents()[4].GetMessage(), m_source.GetEvents()[4].GetMessage())
        << "messages are cloned, never shared";
}

TEST_F(TrackCopy, CopiesSettingsVersesSymbolsAndBarRecordsButNoDerivedLists) {
    CMidiTrack copy(&m_song);
    copy.CopyFrom(m_source, false);
    EXPECT_EQ(copy.GetChannel(), 2);
    ASSERT_EQ(copy.Lyrics().GetVerses().size(), 25u);
    EXPECT_EQ(copy.Lyrics().GetVerses()[3].offset, 12);
    ASSERT_EQ(copy.Lyrics().GetVerses()[3].syllables.size(), 1u);
    EXPECT_EQ(copy.Lyrics().GetVerses()[3].syllables[0].text, QStringLiteral("la"));
    ASSERT_EQ(copy.GetSymbols().size(), 1u);
    // Symbols are cloned: a different object with the same id 7. A change to the copy's symbol
    // therefore leaves the source's alone.
    EXPECT_NE(copy.GetSymbols()[0].get(), m_source.GetSymbols()[0].get());
    EXPECT_EQ(static_cast<nvtest::CTestSymbol&>(*copy.GetSymbols()[0]).Id(), 7);
    EXPECT_EQ(copy.Settings().GetBarRecords()[1].rowOffset, 5);
    // A copy starts with no program list, so RebuildProgramList has to run on it before programs
    // are looked up there.
    EXPECT_TRUE(copy.Properties().GetProgramList().empty());
}

// Each part copies its own values: one value of each, away from a new track's.
TEST_F(TrackCopy, TakesTheValuesOfEveryPart) {
    // A case writes a value into the source with set and reads it from the copy with read, so one
    // loop can serve parts of quite different types.
    struct PartCase {
        const char* what;
        std::function<void(CMidiTrack&)> set;
        std::function<int(const CMidiTrack&)> read;
        int expected;
    };
    // The header program needs no setter, as SetUp already left program 0 where a new track has
    // -1. The staff row case adds the baseline and the space above, so 312 fails if either is lost
    // in the copy.
    const PartCase cases[] = {
        {"bank mode", [](CMidiTrack& t) { t.Properties().SetBankMode(1); },
         [](const CMidiTrack& t) { return t.Properties().GetBankMode(); }, 1},
        {"transposition", [](CMidiTrack& t) { t.Properties().SetTransposition(3); },
         [](const CMidiTrack& t) { return t.Properties().GetTransposition(); }, 3},
        {"program of the header", [](CMidiTrack&) {}, [](const CMidiTrack& t) { return t.Properties().GetProgram(); },
         0},
        {"hidden", [](CMidiTrack& t) { t.Settings().SetVisible(0); },
         [](const CMidiTrack& t) { return t.Settings().GetVisible(); }, 0},
        {"bar lines", [](CMidiTrack& t) { t.Settings().SetShowBarLines(0); },
         [](const CMidiTrack& t) { return t.Settings().GetShowBarLines(); }, 0},
        {"track clef", [](CMidiTrack& t) { t.Settings().SetTrackClef(2); },
         [](const CMidiTrack& t) { return t.Settings().GetTrackClef(); }, 2},
        {"clef change", [](CMidiTrack& t) { t.Settings().GetClefs().SetClefAt(3, {3, ClefItem::kBass}); },
         [](const CMidiTrack& t) { return t.Settings().GetClefs().IsClefChangeAt(3); }, 1},
        {"staff row", [](CMidiTrack& t) { t.Settings().PlaceScrollRows({0, 0, 300, 40, 0, 12}); },
         [](const CMidiTrack& t) { return t.Settings().GetStaffBaseline() + t.Settings().GetStaffAbove(); }, 312},
        {"scroll rows", [](CMidiTrack& t) { t.Settings().SetScrollRowMetrics({70, 0, 0, 0, 0, 0}); },
         [](const CMidiTrack& t) { return t.Settings().GetScrollRowMetrics().numberedY; }, 70},
        {"accompaniment", [](CMidiTrack& t) { t.Accompaniment().SetKind(0); },
         [](const CMidiTrack& t) { return t.Accompaniment().GetKind(); }, 0},
        {"written interval", [](CMidiTrack& t) { t.GetTranspose().SetInterval(3); },
         [](const CMidiTrack& t) { return t.GetTranspose().GetIntervalPreset(); }, 3},
    };
    // The setters pile up on one source, in table order, while each case gets a new copy. A new
    // row must therefore not overwrite what it or a later row expects to read.
    for (const PartCase& c : cases) {
        c.set(m_source);
        CMidiTrack copy(&m_song);
        copy.CopyFrom(m_source, false);
        EXPECT_EQ(c.read(copy), c.expected) << c.what;
    }
}

// Clearing removes the End of Track as well, so the count is 0 and not the 1 of a new track. Verse
// settings survive.
TEST_F(TrackCopy, ClearFreesEventsAndSymbolsButKeepsTheRest) {
    m_source.Clear();
    EXPECT_EQ(m_source.GetEventCount(), 0);
    EXPECT_TRUE(m_source.GetSymbols().empty());
    EXPECT_EQ(m_source.Lyrics().GetVerses()[3].offset, 12);
}

TEST_F(MidiTrackTest, TempoTestPassesMetaOnlyTracksAndMovesTheirEnd) {
    CMidiTrack tempo(&m_song);
    tempo.InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    tempo.InsertEvent(960, nvtest::MetaEvent(0x51, "06 1A 80"), 1);
    EXPECT_EQ(tempo.GetEvents().back().GetTick(), 960);
    // This is more than a query. When the track holds meta events only, it also sets the tempo
    // track flag and moves the End of Track from 960 back to tick 0, which gives that event a
    // negative delta of -960.
    EXPECT_EQ(tempo.Properties().IsTempoTrack(), 1);
    EXPECT_EQ(tempo.GetEvents().back().GetTick(), 0);
    EXPECT_TRUE(nvtest::DeltasAreConsistent(tempo.GetEvents())) << "the End of Track's delta leads back to tick 0";
    EXPECT_EQ(tempo.Properties().GetTempoTrackFlag(), 1);
    // A tempo change added later moves the end; the rule puts it back.
    tempo.InsertEvent(1920, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    // The rule acts on the flag set above, so it has to be applied again after each insert that
    // pushes the end outwards.
    tempo.Properties().ApplyTempoTrackEnd();
    EXPECT_EQ(tempo.GetEvents().back().GetTick(), 0);
    EXPECT_TRUE(nvtest::DeltasAreConsistent(tempo.GetEvents()));

    CMidiTrack music(&m_song);
    music.InsertEvent(0, nvtest::MetaEvent(0x03, "41"), 1);
    music.InsertEvent(10, nvtest::ControllerEvent(0, 7, 100), 1);
    // One controller is enough to make this a music track, so the result is 0 and the end stays at
    // tick 10. Volume 100 and the name "A" can be read afterwards.
    EXPECT_EQ(music.Properties().PrepareLoadedTrack(), 0);
    music.Properties().ApplyTempoTrackEnd();
    EXPECT_EQ(music.GetEvents().back().GetTick(), 10) << "only a tempo track ends at tick 0";
    EXPECT_EQ(music.Properties().GetVolume(), 100);
    EXPECT_EQ(music.GetName(), QStringLiteral("A"));
}

// The first event of a kind wins: program 33 at tick 0 over 1 at tick 20, and pan 20 at tick 0
// over 90 at tick 5. The note on channel 6 does not count for the channel, since the program
// change on channel 4 comes earlier. With no volume controller the volume is -1, and the mixer
// settings pass that on.
TEST_F(MidiTrackTest, CachedValuesComeFromTheFirstEvents) {
    CMidiTrack track(&m_song);
    track.InsertEvent(0, nvtest::ProgramEvent(4, 33), 1);
    track.InsertEvent(0, nvtest::ControllerEvent(4, 10, 20), 1);
    track.InsertEvent(5, nvtest::ControllerEvent(4, 10, 90), 1);
    track.InsertNote(10, nvtest::NoteOnEvent(6, 60, 100, 10));
    track.InsertEvent(20, nvtest::ProgramEvent(4, 1), 1);
    EXPECT_EQ(track.Properties().UpdateChannel(), 4) << "a program change before any note gives the channel";
    EXPECT_EQ(track.Properties().GetFirstProgram(), 33);
    EXPECT_EQ(track.Properties().GetPan(), 20);
    EXPECT_EQ(track.Properties().GetVolume(), -1);
    midi::MixerSettings mixer;
    EXPECT_EQ(track.Properties().GetMixerSettings(mixer), 1);
    EXPECT_EQ(mixer.enabled, 1);
    EXPECT_EQ(mixer.program, 33);
    EXPECT_EQ(mixer.pan, 20);
    EXPECT_EQ(mixer.volume, -1);
}

// Holds three program changes, at ticks 0, 480 and 800. The first has both bank selects before it,
// the second has one bank select after it at the same tick, and the third has none.
class ProgramList : public MidiTrackTest {
protected:
    void SetUp() override {
        // The measure grid has to exist before the list is built, because each entry gets its bar
        // and beat from it.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
        m_track.AssignChannel(0);
        m_track.Properties().SetBankMode(1);
        m_track.InsertEvent(0, nvtest::ControllerEvent(0, 0, 1), 1);
        m_track.InsertEvent(0, nvtest::ControllerEvent(0, 32, 2), 1);
        m_track.InsertEvent(0, nvtest::ProgramEvent(0, 10), 1);
        m_track.InsertEvent(480, nvtest::ProgramEvent(0, 20), 1);
        m_track.InsertEvent(480, nvtest::ControllerEvent(0, 0, 5), 1);
        m_track.InsertEvent(800, nvtest::ProgramEvent(0, 30), 1);
        m_track.Properties().RebuildProgramList();
    }
    CMidiTrack m_track{&m_song};
};

// Bars and beats count from 0. At 96 ticks per quarter a 4/4 bar has 384 ticks, so 480 is 96 ticks
// into bar 1, beat 1, and 800 is 32 ticks into bar 2, beat 0.
TEST_F(ProgramList, CollectsBankSelectsOfTheSameTickAndTheGridPosition) {
    const auto& list = m_track.Properties().GetProgramList();
    ASSERT_EQ(list.size(), 3u);
    // The two bank selects at tick 0 stand before it, so the program change is event 2.
    EXPECT_EQ(list[0].eventIndex, 2);
    EXPECT_EQ(list[0].program, 10);
    EXPECT_EQ(list[0].bankMsb, 1);
    EXPECT_EQ(list[0].bankLsb, 2);
    EXPECT_EQ(list[1].program, 20);
    EXPECT_EQ(list[1].bankMsb, 5) << "a bank select after the program change at its tick counts";
    // The low bank number 2 from tick 0 is not carried over; -1 says that no such controller
    // stands at tick 480.
    EXPECT_EQ(list[1].bankLsb, -1);
    EXPECT_EQ(list[1].bar, 1);
    EXPECT_EQ(list[1].beat, 1);
    EXPECT_EQ(list[2].bar, 2);
    EXPECT_EQ(list[2].beat, 0);
    EXPECT_EQ(list[0].instrument, -1) << "no instrument table is loaded";
}

// In bank mode each program change asks the song's patch lookup with its program
// and the bank selects in force; otherwise no instrument is looked up.
TEST_F(ProgramList, InstrumentsComeFromThePatchLookupInBankMode) {
    std::vector<std::array<int, 3>> asked;
    // The lookup records its arguments in call order. The third call gets -1 for both banks
    // although bank 5 was selected at tick 480: only bank selects at the program change's own tick
    // are passed on.
    m_song.SetPatchLookup([&asked](int program, int bankMsb, int bankLsb) {
        asked.push_back({program, bankMsb, bankLsb});
        return program == 10 ? 2 : program == 20 ? 3 : -1;
    });
    // SetUp built the list before this lookup was installed, so it must be built again for the
    // instruments to be filled in.
    m_track.Properties().RebuildProgramList();
    EXPECT_EQ(asked, (std::vector<std::array<int, 3>>{{10, 1, 2}, {20, 5, -1}, {30, -1, -1}}));
    EXPECT_EQ(m_track.Properties().GetProgramList()[0].instrument, 2);
    EXPECT_EQ(m_track.Properties().GetProgramList()[1].instrument, 3);
    EXPECT_EQ(m_track.Properties().GetProgramList()[2].instrument, -1) << "the lookup found no patch";
    asked.clear();
    m_track.Properties().SetBankMode(0);
    // Without bank mode the rebuild makes no call to the lookup and puts the instruments back to
    // -1.
    m_track.Properties().RebuildProgramList();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(m_track.Properties().GetProgramList()[0].instrument, -1);
}

TEST_F(ProgramList, LookupByTickAndBar) {
    // The answer is the last entry at or before the tick: 479 still gives entry 0, 480 gives entry
    // 1, and any tick after 800 gives entry 2. Before the first entry there is none.
    const std::pair<int, int> byTick[] = {{-5, -1}, {0, 0}, {479, 0}, {480, 1}, {799, 1}, {5000, 2}};
    for (const auto& [tick, index] : byTick)
        EXPECT_EQ(m_track.Properties().FindProgramChangeAt(tick), index) << "tick " << tick;
    // The search by bar finds a program change inside that bar only; bar 3 does not fall back to
    // the one in bar 2.
    EXPECT_EQ(m_track.Properties().FindProgramChangeInBar(1), 1);
    EXPECT_EQ(m_track.Properties().FindProgramChangeInBar(3), -1);
    CMidiTrack empty(&m_song);
    EXPECT_EQ(empty.Properties().FindProgramChangeAt(100), -1);
}

// Each entry is named from its instrument, its program and the track's bank
// mode; an index outside the list has no name.
TEST_F(ProgramList, NamesComeFromTheNamerWithTheTrackBankMode) {
    // The namer writes its three arguments into the text, so each expected name shows exactly what
    // it was given. The instrument is -1 because this song has no patch lookup.
    const midi::PatchNamer namer = [](int instrument, int program, int bankMode) {
        return QStringLiteral("%1/%2/%3").arg(instrument).arg(program).arg(bankMode);
    };
    EXPECT_EQ(m_track.GetProgramName(0, namer), QStringLiteral("-1/10/1"));
    EXPECT_EQ(m_track.GetProgramName(2, namer), QStringLiteral("-1/30/1"));
    EXPECT_TRUE(m_track.GetProgramName(3, namer).isEmpty());
    EXPECT_TRUE(m_track.GetProgramName(-1, namer).isEmpty());
    // The bank mode is read when the name is asked for, so it changes the name without a rebuild
    // of the list.
    m_track.Properties().SetBankMode(0);
    EXPECT_EQ(m_track.GetProgramName(1, namer), QStringLiteral("-1/20/0"));
}

// Every channel message moves to the new channel, which the track takes; meta
// events stay; a number outside 0..15 changes nothing.
TEST_F(MidiTrackTest, SetChannelOfEventsMovesEveryChannelMessage) {
    CMidiTrack track(&m_song);
    track.InsertEvent(0, nvtest::ProgramEvent(2, 3), 1);
    track.InsertNote(0, nvtest::NoteOnEvent(2, 60, 100, 48));
    track.InsertEvent(20, nvtest::ControllerEvent(2, 7, 90), 1);
    track.Properties().SetName(QStringLiteral("lead"));
    track.Properties().UpdateChannel();
    ASSERT_EQ(track.GetChannel(), 2);
    // These are the numbers just outside 0 and 15. A refused call returns 0 and leaves the channel
    // at 2.
    for (const int refused : {-1, 16}) {
        EXPECT_EQ(track.SetChannelOfEvents(refused), 0);
        EXPECT_EQ(track.GetChannel(), 2);
    }
    EXPECT_EQ(track.SetChannelOfEvents(5), 1);
    EXPECT_EQ(track.GetChannel(), 5);
    // The count makes sure the loop met channel messages at all; with none found, the check inside
    // it would pass unseen.
    int channelMessages = 0;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CChannelMessage* message = event.AsChannelMessage()) {
            EXPECT_EQ(message->GetChannel(), 5);
            ++channelMessages;
        }
    }
    EXPECT_EQ(channelMessages, 4) << "program, note on and off, controller";
    EXPECT_EQ(track.GetName(), QStringLiteral("lead"));
    // The channel is worked out again from the events, so 5 here comes from the messages and not
    // from the value the track had stored.
    EXPECT_EQ(track.Properties().UpdateChannel(), 5);
}

// The same call is made twice, before and after the track gets an accompaniment kind. The first
// changes nothing: program, note on, note off, pitch bend, controller and End of Track make 6. The
// second drops the note pair and the pitch bend but keeps the program and the volume.
TEST_F(MidiTrackTest, RemoveGeneratedNotesOnlyOnAccompanimentTracks) {
    CMidiTrack track(&m_song);
    track.InsertEvent(0, nvtest::ProgramEvent(0, 3), 1);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 36, 100, 48));
    track.InsertEvent(10, midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xE0, 0, 0, 70), 0, 0), 1);
    track.InsertEvent(20, nvtest::ControllerEvent(0, 7, 90), 1);
    EXPECT_EQ(track.Accompaniment().RemoveGeneratedNotes(), 0);
    EXPECT_EQ(track.GetEventCount(), 6);
    track.Accompaniment().SetKind(0);
    EXPECT_EQ(track.Accompaniment().RemoveGeneratedNotes(), 1);
    // The end moves in from 48, where the removed note stopped, to the last event left at tick 20.
    EXPECT_EQ(Describe(track), "0:pc3 20:cc7=90 20:eot");
}

TEST_F(MidiTrackTest, NormalizeUsesTheOwningSongsTicksPerQuarter) {
    CMusicScore other;
    ASSERT_TRUE(CSongBuilder(other).SetPPQ(120));
    CMidiTrack track(&other);
    // Put in as a plain event, the note on has no note off. Normalize adds one two quarters later,
    // which at 120 ticks per quarter is tick 240, and moves the end there.
    track.InsertEvent(0, nvtest::NoteOnEvent(0, 60, 100, 0), 1);
    track.Events().Normalize();
    EXPECT_EQ(Describe(track), "0:on60 240:off60 240:eot");
}

TEST_F(MidiTrackTest, ANoteOnNearTheLastTickEndsAtIt) {
    CMusicScore song;
    CMidiTrack track(&song);
    // Two quarters at 96 would put the note off at 268435453 + 192, beyond the last tick. It is
    // held at 268435455, so the note lasts 2 ticks.
    track.InsertEvent(midi::kMaxTick - 2, nvtest::NoteOnEvent(0, 60, 100, 0, midi::kMaxTick - 2), 1);
    track.Events().Normalize();
    EXPECT_EQ(Describe(track), "268435453:on60 268435455:off60 268435455:eot");
}

TEST(MusicScore, RefusesTicksPerQuarterTheGridCannotDivide) {
    CMusicScore song;
    // A refused resolution returns false and leaves the 96 of a new song in place; zero is refused
    // as well.
    EXPECT_FALSE(CSongBuilder(song).SetPPQ(7));
    EXPECT_FALSE(CSongBuilder(song).SetPPQ(0));
    EXPECT_EQ(song.GetPPQ(), 96);
    EXPECT_TRUE(CSongBuilder(song).SetPPQ(8));
    EXPECT_EQ(song.GetPPQ(), 8);
}

} // namespace
