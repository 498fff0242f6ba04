/*
 * Checks accompaniment patterns, from their binary record up to the track that holds them. A
 * record is read into a pattern and written back, older layouts are raised to the current level,
 * and a damaged record must leave the pattern untouched. The chord and display names are then
 * derived from the header, the chord kind and the channel table. The fixture at the end builds a
 * ten-bar song with one track, whose part kind and channel decide which pattern list is looked up,
 * copied or emptied.
 */
#include "model/ChordBase.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CChord;
using midi::CChordBase;
using midi::CDrum;
using midi::PatternEvent;
using nvtest::ByteVector;
using nvtest::Concat;
using nvtest::Hex;

// 52 distinct channel-table bytes: source channel 1, source chord type 25.
ByteVector TableBytes() {
    // Byte i holds i + 1, so byte 24 gives the 25 expected as source chord type, and a shifted or
    // swapped byte shows up in the comparison.
    ByteVector bytes(midi::CasmChannelEntry::kSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

// A level-300 record with every field set apart from its neighbours.
ByteVector CurrentRecord() {
    // Numbers are stored with the low byte first: 80 01 00 00 is 0x180 = 384 and 2C 01 00 00 is
    // 300. A name's length counts its closing zero, so "A" has length 2, and FB read as a signed
    // byte is -5.
    return Concat({Hex("02 00 00 00 41 00"            // name "A"
                       "01 00 00 00 00"               // empty second name
                       "01 00 00 00 80 01 00 00"      // fixed, start tick 384
                       "64 00 00 00 2C 01 00 00"      // tempo 100, level 300
                       "02 00 00 00 FF FF FF FF"      // B main, one bar
                       "03 02 03 08 FB 06 01 7E"      // mode, bars, 3/8, root -5, degree, bar index, reserved
                       "02 00 00 00"                  // two events
                       "00 3C 64 AA 10 00 00 00 20 00 00 00"
                       "01 3C 00 00 05 00 00 00 80 01 00 00"
                       "04 00 00 00"),                // chord kind
                   TableBytes()});
}

// Gives the stored form of a pattern, which the tests below use to compare two patterns in
// everything a record carries.
ByteVector Written(const CChordBase& pattern) {
    std::ostringstream os;
    pattern.Write(os, midi::FileContext());
    return nvtest::BytesOf(os);
}

TEST(PatternRecord, ReadsAndWritesTheCurrentLayoutByteForByte) {
    std::istringstream is = nvtest::InputOf(CurrentRecord());
    CDrum pattern;
    ASSERT_TRUE(pattern.Read(is, midi::FileContext()));

    EXPECT_EQ(pattern.strName, QStringLiteral("A"));
    EXPECT_TRUE(pattern.strName2.isEmpty());
    const midi::PatternHeader& header = pattern.header;
    EXPECT_EQ(header.bFixed, 1);
    EXPECT_EQ(header.nStartTick, 384);
    EXPECT_EQ(header.nTempo, 100);
    EXPECT_EQ(header.nLevel, 300);
    EXPECT_EQ(header.nSectionKind, midi::kSectionMainB);
    EXPECT_EQ(header.nLength, -1);
    EXPECT_EQ(header.nMode, 3);
    EXPECT_EQ(header.nBars, 2);
    EXPECT_EQ(header.nBeatsPerBar, 3);
    EXPECT_EQ(header.nBeatUnit, 8);
    EXPECT_EQ(header.nRoot, -5);
    EXPECT_EQ(header.nDegree, 6);
    EXPECT_EQ(header.nBarIndex, 1);
    ASSERT_EQ(pattern.ArrDatas.size(), 2u);
    // An event takes twelve bytes: four single ones and two four-byte numbers. The fourth byte,
    // 0xAA, is kept as read.
    EXPECT_EQ(pattern.ArrDatas[0], (PatternEvent{PatternEvent::kNoteOn, 60, 100, 0xAA, 16, 32}));
    EXPECT_EQ(pattern.ArrDatas[1], (PatternEvent{PatternEvent::kNoteOff, 60, 0, 0, 5, 384}));
    EXPECT_EQ(pattern.nChordKind, 4);
    EXPECT_TRUE(pattern.ChannelTable.HasTable());
    EXPECT_EQ(pattern.ChannelTable.SourceChordType(), 25);

    // Also proves that the reserved byte 0x7E survives, though no field is checked for it.
    // Comparing hex text makes a failure readable.
    EXPECT_EQ(nvtest::ToHex(Written(pattern)), nvtest::ToHex(CurrentRecord()));
}

TEST(PatternRecord, UpgradesAnOlderRecordAndLeavesTheNextRecordInPlace) {
    // Placed right behind the older record, which ends after its events. A reader that expected
    // the later chord kind and channel table there would eat into this one.
    CChord next;
    next.strName = QStringLiteral("N");
    const ByteVector older = Hex("04 00 00 00 6F 6C 64 00 01 00 00 00 00"
                                 "00 00 00 00 FF FF FF FF 78 00 00 00 03 00 00 00" // level 3: the chord kind
                                 "00 00 00 00 00 00 00 00 00 01 04 04 00 00 00 00"
                                 "02 00 00 00"
                                 "00 40 50 00 00 00 00 00 00 00 00 00"
                                 "01 40 00 00 30 00 00 00 30 00 00 00");
    std::istringstream is = nvtest::InputOf(Concat({older, Written(next)}));

    CChord pattern;
    // A leftover from earlier use: the older record brings no channel table, so reading it must
    // clear this byte as well.
    pattern.ChannelTable.bytes[0] = 3;
    ASSERT_TRUE(pattern.Read(is, midi::FileContext()));
    EXPECT_EQ(pattern.strName, QStringLiteral("old"));
    EXPECT_EQ(pattern.nChordKind, 3);
    // The 3 found in the level field has moved to the chord kind, and the pattern now carries the
    // current level.
    EXPECT_EQ(pattern.header.nLevel, 300);
    EXPECT_EQ(pattern.ArrDatas.size(), 2u);
    EXPECT_FALSE(pattern.ChannelTable.HasTable());
    EXPECT_EQ(pattern.ChannelTable, midi::CasmChannelEntry());

    CChord second;
    ASSERT_TRUE(second.Read(is, midi::FileContext()));
    EXPECT_EQ(second.strName, QStringLiteral("N"));
    // Both reads together must use up exactly the bytes given.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
}

TEST(PatternRecord, ADamagedRecordLeavesThePatternAsItWas) {
    const ByteVector whole = CurrentRecord();
    ByteVector hugeCount = whole;
    // The names take 6 and 5 bytes and the fixed block 32, so the count starts at byte 43. Filled
    // with 0xFF, it asks for far more events than the record holds.
    for (std::size_t i = 43; i < 47; ++i) // the event count
        hugeCount[i] = 0xFF;
    // The whole record has 127 bytes. The cuts leave out its last byte, stop one byte into the
    // second event (47 + 12 = 59), and stop one byte into the tempo, which starts at 19.
    const std::vector<ByteVector> damaged = {
        ByteVector(whole.begin(), whole.end() - 1),  // inside the channel table
        ByteVector(whole.begin(), whole.begin() + 60), // inside the events
        ByteVector(whole.begin(), whole.begin() + 20), // inside the block
        hugeCount,
    };
    for (const ByteVector& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        CChord pattern;
        pattern.strName = QStringLiteral("kept");
        // The pattern starts out with a name and an event of its own, so a partly applied read
        // would change its written form.
        pattern.ArrDatas.push_back({PatternEvent::kNoteOn, 1, 2, 0, 3, 4});
        const CChord before = pattern;
        std::istringstream is = nvtest::InputOf(bytes);
        EXPECT_FALSE(pattern.Read(is, midi::FileContext()));
        // The caller can tell the damage from the stream too, not just from the return value.
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(Written(pattern), Written(before));
    }
}

TEST(Pattern, CopiesKeepEverythingAndClearEmptiesOnlyNamesAndEvents) {
    std::istringstream is = nvtest::InputOf(CurrentRecord());
    CChordBase source;
    ASSERT_TRUE(source.Read(is, midi::FileContext()));
    source.strName2 = QStringLiteral("sus4");

    // Names, events, header and table must cross between pattern types, both through the
    // constructor and through Assign.
    const CDrum drum(source);
    EXPECT_EQ(Written(drum), Written(source));
    CChord assigned;
    assigned.Assign(source);
    EXPECT_EQ(Written(assigned), Written(source));

    assigned.Clear();
    EXPECT_TRUE(assigned.strName.isEmpty());
    EXPECT_TRUE(assigned.strName2.isEmpty());
    EXPECT_TRUE(assigned.ArrDatas.empty());
    EXPECT_EQ(assigned.header, source.header);
    EXPECT_EQ(assigned.nChordKind, source.nChordKind);
    EXPECT_EQ(assigned.ChannelTable, source.ChannelTable);
}

struct ChordNameCase {
    int chordKind;
    int mode;
    int sourceChordType;
    int root;
    const char* expected;
};

TEST(Pattern, ChordNamesFollowTheKindTheModeAndTheSourceChord) {
    // With chord kind 0 the source chord type and the mode choose the ending: types 10 and 19 give
    // "7", type 2 gives "Maj7", mode 3 gives "m". Kind 7 appends the second name, and kind 9 adds
    // nothing. Roots outside 0 to 11, here 12 and -1, are named as C.
    const ChordNameCase cases[] = {
        {0, 0, 0, 0, "C"},        {0, 0, 10, 7, "G7"},      {0, 0, 19, 2, "D7"},
        {0, 0, 2, 5, "FMaj7"},    {0, 3, 0, 9, "Am"},       {3, 0, 2, 2, "Dm7"},
        {3, 0, 8, 4, "Em"},       {1, 0, 0, 1, "bDMaj7"},   {2, 0, 0, 3, "bEMaj9"},
        {4, 0, 0, 6, "#Fm7"},     {5, 0, 0, 8, "bAm9"},     {6, 0, 0, 10, "bB终止"},
        {7, 0, 0, 11, "Bsus4"},   {9, 0, 0, 0, "C"},        {0, 0, 0, 12, "C"},
        {0, 0, 0, -1, "C"},
    };
    for (const ChordNameCase& c : cases) {
        CChord pattern;
        pattern.nChordKind = c.chordKind;
        pattern.header.nMode = static_cast<std::int8_t>(c.mode);
        // Byte 24 of the table is where the source chord type is read from.
        pattern.ChannelTable.bytes[24] = static_cast<std::uint8_t>(c.sourceChordType);
        pattern.strName2 = QStringLiteral("sus4");
        EXPECT_EQ(pattern.FormatChordName(c.root), QString::fromUtf8(c.expected))
            << c.chordKind << " " << c.mode << " " << c.sourceChordType << " " << c.root;
    }
}

TEST(Pattern, RootsAreTakenIntoTheKey) {
    struct Case {
        int root;
        int keySignature;
        int expected;
    };
    // Each step of the key signature moves the root by seven semitones, taken modulo 12: root -5
    // with key -2 gives -19, which becomes 5, and 4 with key 3 gives 25, which becomes 1. The
    // signature 9 is out of range and leaves root 2 as it is.
    const Case cases[] = {{0, -4, 8}, {0, 0, 0}, {-5, -2, 5}, {-1, 0, 11}, {4, 3, 1}, {2, 9, 2}, {0, -7, 11}};
    for (const Case& c : cases) {
        CChord pattern;
        pattern.header.nRoot = static_cast<std::int8_t>(c.root);
        EXPECT_EQ(pattern.GetRootInKey(c.keySignature), c.expected) << c.root << " in " << c.keySignature;
    }
    CChord pattern;
    pattern.header.nMode = 3;
    // Root 0 in key -4 becomes 8, named bA, and mode 3 adds the "m".
    EXPECT_EQ(pattern.GetDegreeChordName(-4), QStringLiteral("bAm"));
}

TEST(Pattern, AFixedPatternKeepsItsNameAndItsRoot) {
    CChord pattern;
    pattern.strName = QStringLiteral("Fixed");
    pattern.header.bFixed = 1;
    pattern.header.nRoot = 2;
    // Has no effect while the pattern is fixed; the same call further down, with the flag cleared,
    // sets the root.
    pattern.SetRoot(7);
    EXPECT_EQ(pattern.header.nRoot, 2);
    for (int key : {-4, 0, 5})
        EXPECT_EQ(pattern.GetDegreeChordName(key), QStringLiteral("Fixed"));

    pattern.header.bFixed = 0;
    pattern.SetRoot(7);
    EXPECT_EQ(pattern.header.nRoot, 7);
}

TEST(Pattern, DisplayNamesShowTheSectionNumberAndBars) {
    struct Case {
        int kind;
        int index;
        int bars;
        int barIndex;
        const char* expected;
    };
    // An index from 0 up is shown plus one, and -1 gives the adjustment wording instead. Bars
    // appear only when there is more than one, followed by the bar index plus one, so index 2 with
    // bar index 1 shows 3 and [2]. An unknown section kind gives an empty name, whatever its bars.
    const Case cases[] = {
        {midi::kSectionMainA, 0, 1, 0, "A段1"},
        {midi::kSectionFill, -1, 1, 0, "加花调整"},
        {midi::kSectionIntro, 2, 2, 1, "前间奏3 2小节[2]"},
        {midi::kSectionEnding, -1, 4, 0, "尾奏调整 4小节[1]"},
        {5, 0, 1, 0, ""},
        {-1, 0, 2, 0, ""},
    };
    for (const Case& c : cases) {
        CDrum pattern;
        pattern.header.nSectionKind = c.kind;
        pattern.header.nBars = static_cast<std::int8_t>(c.bars);
        pattern.header.nBarIndex = static_cast<std::int8_t>(c.barIndex);
        EXPECT_EQ(pattern.GetDisplayName(c.index), QString::fromUtf8(c.expected));
    }
}

// A part track on a ten-bar 4/4 grid.
class PartTrackPatterns : public ::testing::Test {
protected:
    void SetUp() override {
        // The bars must exist before BarTick is asked for them.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 10);
        m_track = &nvtest::AddTrack(m_song);
    }
    int BarTick(int bar) const { return m_song.GetMeasureInfo().GetMeasure(bar).nTicks; }
    // The first name is the same for all patterns and only the second differs, so a lookup that
    // returned the wrong one would be noticed.
    template <class Pattern>
    static Pattern Named(const char* name, int tick) {
        Pattern pattern;
        pattern.strName = QStringLiteral("pattern");
        pattern.strName2 = QString::fromUtf8(name);
        pattern.header.nStartTick = tick;
        return pattern;
    }

    CMusicScore m_song;
    // Set in SetUp to the track added to m_song, and so valid only while the song lives.
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(PartTrackPatterns, PatternNamesAreFoundAtTheBarStart) {
    // Fixes the grid the rest relies on: 768 over two bars is 384 ticks a bar. The third chord
    // pattern thus starts at 1152 + 96 = 1248, inside bar 3 but not at its start, and bar 3 has no
    // name.
    ASSERT_EQ(BarTick(2), 768);
    m_track->Accompaniment().SetKind(2);
    m_track->Accompaniment().GetChordPatterns() = {Named<CChord>("one", BarTick(1)), Named<CChord>("two", BarTick(2)),
                                                   Named<CChord>("off the bar", BarTick(3) + 96)};
    m_track->Accompaniment().GetDrumPatterns() = {Named<CDrum>("drums", BarTick(2))};

    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(1), QStringLiteral("one"));
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(2), QStringLiteral("two"));
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(0), QString());
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(3), QString());
    // A bar before the first or past the last gives an empty name instead of failing.
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(-1), QString());
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(m_song.GetMeasureInfo().GetMeasureCount()), QString());

    // On channel 9 the lookup turns to the drum patterns, so bar 2 changes its name and bar 1,
    // which has only a chord pattern, loses its own.
    m_track->Properties().SetChannel(9);
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(2), QStringLiteral("drums"));
    EXPECT_EQ(m_track->Accompaniment().GetPatternNameAt(1), QString());
}

TEST_F(PartTrackPatterns, ACopyTakesThePatternsOfItsPartKind) {
    struct Case {
        int kind;
        std::size_t drums;
        std::size_t chords;
    };
    // Kind 0 takes over the drum patterns only, kind 3 the chord patterns only, and kind -1
    // neither.
    for (const Case& c : {Case{0, 1, 0}, Case{3, 0, 2}, Case{-1, 0, 0}}) {
        m_track->Accompaniment().SetKind(c.kind);
        m_track->Accompaniment().GetDrumPatterns() = {Named<CDrum>("drums", 0)};
        m_track->Accompaniment().GetChordPatterns() = {Named<CChord>("a", 0), Named<CChord>("b", BarTick(1))};
        midi::CMidiTrack copy(&m_song);
        // The copy starts with patterns of its own, so the sizes below also show that a list its
        // kind does not use is emptied, not left behind.
        copy.Accompaniment().GetChordPatterns() = {Named<CChord>("stale", 0)};
        copy.Accompaniment().GetDrumPatterns() = {Named<CDrum>("stale", 0)};

        copy.CopyFrom(*m_track, true);
        EXPECT_EQ(copy.Accompaniment().GetKind(), c.kind);
        EXPECT_EQ(copy.Accompaniment().GetDrumPatterns().size(), c.drums) << c.kind;
        EXPECT_EQ(copy.Accompaniment().GetChordPatterns().size(), c.chords) << c.kind;
        if (c.chords == 2) {
            EXPECT_EQ(copy.Accompaniment().GetPatternNameAt(1), QStringLiteral("b"));
        }
    }
}

TEST_F(PartTrackPatterns, ResettingAPartEmptiesItsPatternsAndNotes) {
    m_track->InsertEvent(0, nvtest::ProgramEvent(10, 33), 1);
    m_track->InsertNote(0, nvtest::NoteOnEvent(10, 36, 100, 48));
    m_track->Accompaniment().GetChordPatterns() = {Named<CChord>("a", 0)};

    // The track has no part kind set yet, so ResetPart returns 0 and touches nothing.
    EXPECT_EQ(m_track->Accompaniment().ResetPart(), 0) << "an ordinary track keeps everything";
    EXPECT_EQ(m_track->Accompaniment().GetChordPatterns().size(), 1u);
    EXPECT_EQ(nvtest::Describe(*m_track), "0:pc33 0:on36 48:off36 48:eot");

    m_track->Accompaniment().SetKind(1);
    // Together with the chord pattern from above, both lists are now filled, and both must be
    // emptied whatever the kind uses.
    m_track->Accompaniment().GetDrumPatterns() = {Named<CDrum>("drums", 0)};
    EXPECT_EQ(m_track->Accompaniment().ResetPart(), 1);
    EXPECT_TRUE(m_track->Accompaniment().GetChordPatterns().empty());
    EXPECT_TRUE(m_track->Accompaniment().GetDrumPatterns().empty());
    // The note goes with its note-off, and the end of the track moves back from 48 to 0, while the
    // program change stays.
    EXPECT_EQ(nvtest::Describe(*m_track), "0:pc33 0:eot");
}

} // namespace
