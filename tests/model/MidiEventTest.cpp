/*
 * Checks how an event classifies itself by the message it owns, and how it hands that message on.
 * A table of predicates runs over one list of sample events: each row names the sample indices
 * that must answer true, and the rest must answer false. The other tests take single events and
 * pin down the channel lookup, the readers that fill key and time signature through references,
 * the casts by message class, and moving. Events hold their message through a unique pointer, so
 * the samples are built anew for each test that needs them.
 */
#include "model/MidiEvent.h"

#include "model/MetaMessage.h"
#include "model/NoteOnMessage.h"
#include "model/SysExMessage.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using midi::CMidiEvent;
using nvtest::MetaEvent;

// A note on gets its own message class even at velocity 0, so sample 1 is a CNoteOnMessage that
// still has to read as a note off.
CMidiEvent Channel(int command, int channel, int data1, int data2) {
    if (command == 0x90)
        return CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, channel, data1, data2, -1), 0, 0);
    return CMidiEvent(std::make_unique<midi::CChannelMessage>(command, channel, data1, data2), 0, 0);
}

// The length 5 is the number of bytes in the hex text and has to change with it; the status 0xF0
// is passed apart from them.
CMidiEvent SysEx() {
    const nvtest::ByteVector data = nvtest::Hex("7E 7F 09 01 F7");
    return CMidiEvent(std::make_unique<midi::CSysExMessage>(0xF0, data.data(), 5), 0, 0);
}

using Predicate = std::function<bool(const CMidiEvent&)>;

// The predicate is a std::function so that plain member functions and lambdas with bound arguments
// fit in the same table.
struct PredicateCase {
    const char* name;
    Predicate predicate;
    std::vector<int> trueFor;  // indices into Samples()
};

// One event of every kind the predicates tell apart.
std::vector<CMidiEvent> Samples() {
    // The position in this list is the sample's identity: the table's index lists and the direct
    // uses of 2, 16, 19 and 20 depend on it. Add new samples at the end, or those numbers shift.
    std::vector<CMidiEvent> events;
    events.push_back(Channel(0x90, 0, 60, 100));       // 0 note on
    events.push_back(Channel(0x90, 0, 60, 0));         // 1 note off as velocity 0
    events.push_back(Channel(0x80, 3, 60, 64));        // 2 note off
    events.push_back(Channel(0xC0, 1, 5, 0));          // 3 program change
    events.push_back(Channel(0xE0, 1, 0, 64));         // 4 pitch bend
    events.push_back(Channel(0xB0, 1, 1, 20));         // 5 modulation
    events.push_back(Channel(0xB0, 2, 7, 100));        // 6 volume
    events.push_back(Channel(0xB0, 2, 10, 64));        // 7 pan
    events.push_back(Channel(0xB0, 2, 0, 0));          // 8 bank MSB
    events.push_back(Channel(0xB0, 2, 32, 0));         // 9 bank LSB
    events.push_back(MetaEvent(0x01, "41"));           // 10 text
    events.push_back(MetaEvent(0x02, "41"));           // 11 notice
    events.push_back(MetaEvent(0x03, "41"));           // 12 track name
    events.push_back(MetaEvent(0x05, "41"));           // 13 lyric
    events.push_back(MetaEvent(0x06, "41"));           // 14 marker
    events.push_back(MetaEvent(0x2F, ""));             // 15 end of track
    // The three bytes form 0x07A120, 500000 microseconds per quarter note, which is 120 beats per
    // minute.
    events.push_back(MetaEvent(0x51, "07 A1 20"));     // 16 tempo
    events.push_back(MetaEvent(0x58, "04 02 18 08"));  // 17 time signature
    events.push_back(MetaEvent(0x59, "FE 00"));        // 18 key signature
    events.push_back(SysEx());                         // 19 system exclusive
    events.push_back(Channel(0xD0, 4, 70, 0));         // 20 channel pressure
    return events;
}

class EventPredicates : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(EventPredicates, HoldExactlyForTheirKind) {
    const std::vector<CMidiEvent> events = Samples();
    const PredicateCase& c = GetParam();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        // Both answers are checked, so a predicate that also accepts a foreign kind fails just as
        // one that misses its own.
        const bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), i) != c.trueFor.end();
        EXPECT_EQ(c.predicate(events[static_cast<std::size_t>(i)]), expected) << "sample " << i;
    }
}

// The lane rows show when the second argument counts. Controllers are matched by number, so (0xB0,
// 7) finds volume but not pan. For 0xD0 and 0xE0 it is ignored: channel pressure with first data
// byte 70 matches 0, and pitch bend matches 99. The last lambda turns the row's name into the test
// name, which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, EventPredicates,
    ::testing::Values(
        PredicateCase{"IsNote", &CMidiEvent::IsNote, {0, 1, 2}},
        PredicateCase{"IsNoteOn", &CMidiEvent::IsNoteOn, {0}},
        PredicateCase{"IsNoteOff", &CMidiEvent::IsNoteOff, {1, 2}},
        PredicateCase{"IsProgramChange", &CMidiEvent::IsProgramChange, {3}},
        PredicateCase{"IsPitchBend", &CMidiEvent::IsPitchBend, {4}},
        PredicateCase{"IsModulation", &CMidiEvent::IsModulation, {5}},
        PredicateCase{"IsVolume", &CMidiEvent::IsVolume, {6}},
        PredicateCase{"IsPan", &CMidiEvent::IsPan, {7}},
        PredicateCase{"IsBankSelectMsb", &CMidiEvent::IsBankSelectMsb, {8}},
        PredicateCase{"IsBankSelectLsb", &CMidiEvent::IsBankSelectLsb, {9}},
        PredicateCase{"IsText", &CMidiEvent::IsText, {10}},
        PredicateCase{"IsNoticeText", &CMidiEvent::IsNoticeText, {11}},
        PredicateCase{"IsTrackName", &CMidiEvent::IsTrackName, {12}},
        PredicateCase{"IsLyric", &CMidiEvent::IsLyric, {13}},
        PredicateCase{"IsMarker", &CMidiEvent::IsMarker, {14}},
        PredicateCase{"IsEndOfTrack", &CMidiEvent::IsEndOfTrack, {15}},
        PredicateCase{"IsTempo", &CMidiEvent::IsTempo, {16}},
        PredicateCase{"IsTimeSignature", &CMidiEvent::IsTimeSignature, {17}},
        PredicateCase{"IsKeySignature", &CMidiEvent::IsKeySignature, {18}},
        PredicateCase{"VolumeLane", [](const CMidiEvent& e) { return e.IsLaneEvent(0xB0, 7); }, {6}},
        PredicateCase{"PressureLane", [](const CMidiEvent& e) { return e.IsLaneEvent(0xD0, 0); }, {20}},
        PredicateCase{"PitchBendLane", [](const CMidiEvent& e) { return e.IsLaneEvent(0xE0, 99); }, {4}},
        PredicateCase{"KeyPressureIsNoLane", [](const CMidiEvent& e) { return e.IsLaneEvent(0xA0, 7); }, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MidiEvent, ChannelOfNonChannelEventsIsMinusOne) {
    const std::vector<CMidiEvent> events = Samples();
    EXPECT_EQ(events[2].GetChannel(), 3);
    EXPECT_EQ(events[20].GetChannel(), 4);
    // Tempo and system exclusive stand for the two message classes without a channel.
    EXPECT_EQ(events[16].GetChannel(), -1);
    EXPECT_EQ(events[19].GetChannel(), -1);
}

TEST(MidiEvent, KeySignatureReaderStoresTheTickOfAnyMetaEvent) {
    int sharpsOrFlats = 9;
    int mode = 9;
    int tick = -1;
    // For a meta event of another type only the tick is written; the two 9s show that the values
    // stay as the caller left them.
    MetaEvent(0x51, "07 A1 20", 480).GetKeySignature(sharpsOrFlats, mode, tick);
    EXPECT_EQ(tick, 480);
    EXPECT_EQ(sharpsOrFlats, 9);
    EXPECT_EQ(mode, 9);

    // The first byte is signed: 0xFE is -2, two flats. The second is the mode.
    MetaEvent(0x59, "FE 01", 960).GetKeySignature(sharpsOrFlats, mode, tick);
    EXPECT_EQ(tick, 960);
    EXPECT_EQ(sharpsOrFlats, -2);
    EXPECT_EQ(mode, 1);

    // The tick still holds 960 from the call before, so it is reset to show that a channel message
    // writes nothing at all.
    tick = -1;
    Channel(0x90, 0, 60, 100).GetKeySignature(sharpsOrFlats, mode, tick);
    EXPECT_EQ(tick, -1);
}

TEST(MidiEvent, TimeSignatureReaderGivesMinusOneForOtherMetaTypes) {
    int numerator = 0;
    int denominator = 0;
    int tick = -1;
    // The denominator is stored as a power of two: 3 gives 2^3 = 8, hence 3/8.
    MetaEvent(0x58, "03 03 0C 08", 96).GetTimeSignature(numerator, denominator, tick);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 8);
    EXPECT_EQ(tick, 96);

    // Unlike the key signature reader, this one overwrites both values with -1 when the meta event
    // is of another type.
    MetaEvent(0x01, "41", 192).GetTimeSignature(numerator, denominator, tick);
    EXPECT_EQ(numerator, -1);
    EXPECT_EQ(denominator, -1);
    EXPECT_EQ(tick, 192);

    // The previous call left -1 here, so a fresh value is needed to see that a message that is no
    // meta event leaves it alone.
    numerator = 5;
    SysEx().GetTimeSignature(numerator, denominator, tick);
    EXPECT_EQ(numerator, 5);
}

// A channel message whose channel byte runs past 15 has a status that reads as
// a meta event's; the event still takes it for the channel message it is.
TEST(MidiEvent, AMessageIsTakenForItsClassWhateverItsStatus) {
    // 0xB0 combined with 0x4F gives 0xFF, the meta status, and the first data byte 0x2F is the End
    // of Track type. A check by status alone would take this event for an End of Track.
    const CMidiEvent event(std::make_unique<midi::CChannelMessage>(0xB0, 0x4F, 0x2F, 0), 0, 0);
    ASSERT_EQ(event.GetMessage()->GetStatus(), 0xFF);
    EXPECT_EQ(event.AsMetaMessage(), nullptr);
    EXPECT_FALSE(event.IsEndOfTrack());
    EXPECT_NE(event.AsChannelMessage(), nullptr);
    EXPECT_EQ(SysEx().AsChannelMessage(), nullptr);
    EXPECT_EQ(SysEx().AsMetaMessage(), nullptr);
}

TEST(MidiEvent, EventsMoveWithTheirMessage) {
    std::vector<CMidiEvent> list;
    list.push_back(Channel(0x90, 0, 60, 100));
    list.emplace_back(std::make_unique<midi::CChannelMessage>(0xB0, 0, 7, 100), 24, 24);
    const midi::CMidiMessage* second = list[1].GetMessage();
    // Erasing the first element moves the second one down. The unchanged pointer proves that the
    // message travelled with its event instead of being cloned.
    list.erase(list.begin());
    EXPECT_EQ(list[0].GetMessage(), second);
    EXPECT_EQ(list[0].GetDelta(), 24);

    // After the release the event has no message, and its predicates and channel lookup must still
    // answer: false and -1.
    std::unique_ptr<midi::CMidiMessage> taken = list[0].ReleaseMessage();
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(list[0].GetMessage(), nullptr);
    EXPECT_FALSE(list[0].IsVolume());
    EXPECT_EQ(list[0].GetChannel(), -1);
}

} // namespace
