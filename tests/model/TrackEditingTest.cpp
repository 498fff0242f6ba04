/*
 * Edits a track's event list and compares the outcome as text, one "tick:event" entry for each
 * event in order. The list stays sorted by tick and ends with an End of Track that moves as events
 * come and go. A note is two events, a note on that stores its length and a note off that carries
 * the same length as its link, and Normalize pairs the two. Each event also stores the delta from
 * the one before it, so every edit has to repair the deltas around it, which TearDown checks after
 * each test.
 */
#include "model/MidiTrack.h"

#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "platform/TextError.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using midi::CMidiEvent;
using midi::CMidiTrack;
using nvtest::ControllerEvent;
using nvtest::Describe;
using nvtest::NoteOnEvent;

class TrackEditing : public ::testing::Test {
protected:
    // Keeps the deltas in step with the ticks after every test's edits.
    void TearDown() override { EXPECT_TRUE(nvtest::DeltasAreConsistent(m_track.GetEvents())) << Describe(m_track); }

    // The index counts all events, not just notes, and has to be that of a note on: the check does
    // not stop the test before the pointer is used.
    midi::CNoteOnMessage& NoteAt(int index) {
        midi::CNoteOnMessage* note = midi::NoteOnOf(m_track.GetEvents()[static_cast<std::size_t>(index)]);
        EXPECT_NE(note, nullptr) << "no note on at " << index;
        return *note;
    }

    // The song is declared before the track that is given its address, so it is built first and
    // destroyed last.
    CMusicScore m_song;
    CMidiTrack m_track{&m_song};
};

TEST_F(TrackEditing, AfterEqualChoosesTheSideOfEventsOfTheSameTick) {
    for (int value : {1, 2, 3})
        m_track.InsertEvent(100, ControllerEvent(0, 7, value), 1);
    m_track.InsertEvent(200, ControllerEvent(0, 10, 1), 1);
    // The last argument puts the event behind those of its tick with 1 and in front of them with
    // 0. The result is the index it landed at: 3 behind the three controllers, then 0.
    EXPECT_EQ(m_track.InsertEvent(100, ControllerEvent(0, 7, 9), 1), 3);
    EXPECT_EQ(m_track.InsertEvent(100, ControllerEvent(0, 7, 8), 0), 0);
    EXPECT_EQ(Describe(m_track),
              "100:cc7=8 100:cc7=1 100:cc7=2 100:cc7=3 100:cc7=9 200:cc10=1 200:eot");
}

TEST_F(TrackEditing, FindEventIndexOnShortLists) {
    // The track holds only its End of Track at tick 0, and an event for tick 50 still goes in
    // front of it.
    EXPECT_EQ(m_track.Events().FindEventIndex(50, 1), 0);
    m_track.InsertEvent(100, ControllerEvent(0, 7, 1), 1);
    EXPECT_EQ(m_track.Events().FindEventIndex(-5, 1), 1) << "a negative tick lands at the End of Track";
    EXPECT_EQ(m_track.Events().FindEventIndex(50, 1), 0);
    EXPECT_EQ(m_track.Events().FindEventIndex(100, 0), 0);
    // Behind the controller but before the End of Track, which also stands at 100 by now.
    EXPECT_EQ(m_track.Events().FindEventIndex(100, 1), 1);
}

TEST_F(TrackEditing, InsertingBeyondTheEndMovesTheEndOfTrack) {
    m_track.InsertEvent(0, ControllerEvent(0, 7, 1), 1);
    m_track.InsertEvent(500, ControllerEvent(0, 7, 2), 1);
    EXPECT_EQ(Describe(m_track), "0:cc7=1 500:cc7=2 500:eot");
    // The End of Track moves with the last event, so nothing lies between them.
    EXPECT_EQ(m_track.GetEvents().back().GetDelta(), 0);
}

TEST_F(TrackEditing, AppendEventTakesItsTickFromTheDelta) {
    // The second argument is the delta and the third the tick, which is ignored here: 30 and then
    // 30 + 20 give ticks 30 and 50.
    m_track.Events().AppendEvent(CMidiEvent(std::make_unique<midi::CChannelMessage>(0xB0, 0, 7, 5), 30, 0));
    m_track.Events().AppendEvent(CMidiEvent(std::make_unique<midi::CChannelMessage>(0xB0, 0, 7, 6), 20, 0));
    EXPECT_EQ(Describe(m_track), "30:cc7=5 50:cc7=6 50:eot");
}

// A file's deltas may add up past the ticks a song holds: what would land there
// is refused and the track stays as it was.
TEST_F(TrackEditing, NothingIsAppendedPastASongsLastTick) {
    const auto controller = [](int value, int delta) {
        return CMidiEvent(std::make_unique<midi::CChannelMessage>(0xB0, 0, 7, value), delta, 0);
    };
    // The last tick itself is still allowed, and one more is not. The End of Track obeys the same
    // limit and takes no negative delta.
    EXPECT_TRUE(m_track.Events().AppendEvent(controller(5, midi::kMaxTick)));
    EXPECT_FALSE(m_track.Events().AppendEvent(controller(6, 1)));
    EXPECT_FALSE(m_track.Events().SetEndOfTrackDelta(1));
    EXPECT_FALSE(m_track.Events().SetEndOfTrackDelta(-1));
    EXPECT_TRUE(m_track.Events().SetEndOfTrackDelta(0));
    EXPECT_EQ(Describe(m_track), "268435455:cc7=5 268435455:eot");
}

TEST_F(TrackEditing, NoteOffsGoBehindZeroLengthNotesAndBeforeEventsAtTheirEnd) {
    m_track.InsertEvent(480, ControllerEvent(0, 7, 1), 1);
    // The note off at 480 goes in front of the controller already there, so the note ends before
    // anything new happens at that tick.
    EXPECT_EQ(m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 480)), 0);
    // A note of no length must not have its note off moved in front of its own note on, so both go
    // behind the controller. The result 3 is the index of the note on.
    EXPECT_EQ(m_track.InsertNote(480, NoteOnEvent(0, 62, 100, 0)), 3);
    EXPECT_EQ(Describe(m_track), "0:on60 480:off60 480:cc7=1 480:on62 480:off62 480:eot");
}

TEST_F(TrackEditing, InsertNoteRefusesWhatIsNotANoteOnAndLeavesItWithTheCaller) {
    CMidiEvent offEvent = nvtest::NoteOffEvent(0, 60);
    EXPECT_EQ(m_track.InsertNote(10, std::move(offEvent)), -1);
    // std::move is only a cast, so a refusal that does not take the message leaves the caller
    // owning it.
    EXPECT_NE(offEvent.GetMessage(), nullptr);
    // A note on with velocity 0 means a note off in MIDI and is refused as well. The one event
    // left is the End of Track.
    CMidiEvent silent = NoteOnEvent(0, 60, 0, 10);
    EXPECT_EQ(m_track.InsertNote(10, std::move(silent)), -1);
    EXPECT_EQ(m_track.GetEventCount(), 1);
}

TEST_F(TrackEditing, NormalizePairsOverlappingNotesInOrder) {
    // A length of -1 marks a note whose length is not known yet. Such notes take the note offs in
    // order: 0 to 20 gives 20, and 10 to 40 gives 30. Each note off then gets that length as its
    // link.
    m_track.InsertEvent(0, NoteOnEvent(0, 60, 100, -1), 1);
    m_track.InsertEvent(10, NoteOnEvent(0, 60, 100, -1), 1);
    m_track.InsertEvent(20, nvtest::NoteOffEvent(0, 60), 1);
    m_track.InsertEvent(40, nvtest::NoteOffEvent(0, 60), 1);
    EXPECT_EQ(m_track.Events().Normalize(), 1);
    EXPECT_EQ(NoteAt(0).GetNoteLength(), 20);
    EXPECT_EQ(NoteAt(1).GetNoteLength(), 30);
    EXPECT_EQ(m_track.GetEvents()[2].AsChannelMessage()->GetLink(), 20);
    EXPECT_EQ(m_track.GetEvents()[3].AsChannelMessage()->GetLink(), 30);
}

// Notes of one key that overlap (a unison of two voices) keep the note offs at
// their own lengths; a note without a length takes the first one left.
TEST_F(TrackEditing, NormalizeKeepsTheLengthsOfOverlappingNotesThatKnowThem) {
    // The known lengths claim the note offs at 40, 10 and 20, which leaves the one at 50 for the
    // note at 30, so its length is 20. Plain first come, first served would give the first note
    // the note off at 10.
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 40));
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 10));
    m_track.InsertNote(10, NoteOnEvent(0, 60, 100, 10));
    m_track.InsertEvent(30, NoteOnEvent(0, 60, 100, -1), 1);
    m_track.InsertEvent(50, nvtest::NoteOffEvent(0, 60), 1);
    m_track.Events().Normalize();
    EXPECT_EQ(Describe(m_track), "0:on60 0:on60 10:off60 10:on60 20:off60 30:on60 40:off60 50:off60 50:eot");
    std::vector<int> lengths;
    // These are the positions of the note ons in the list described above.
    for (int i : {0, 1, 3, 5})
        lengths.push_back(NoteAt(i).GetNoteLength());
    EXPECT_EQ(lengths, (std::vector<int>{40, 10, 10, 20}));
}

// The links a pairing left tell nothing to the next one: notes whose lengths
// changed take the note offs the other notes had.
TEST_F(TrackEditing, NormalizeAgainPairsAnewWhatTheLastPairingLinked) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 20));
    m_track.InsertNote(10, NoteOnEvent(0, 60, 100, 30));
    m_track.Events().Normalize();
    ASSERT_EQ(Describe(m_track), "0:on60 10:on60 20:off60 40:off60 40:eot");
    ASSERT_EQ(m_track.GetEvents()[2].AsChannelMessage()->GetLink(), 20);
    // The two notes now end at 40 and at 20, the reverse of before, so the note off at 20 belongs
    // to the second note and its link must change from 20 to 10.
    NoteAt(0).SetNoteLength(40);
    NoteAt(1).SetNoteLength(10);
    m_track.Events().Normalize();
    EXPECT_EQ(m_track.GetEvents()[2].AsChannelMessage()->GetLink(), 10);
    EXPECT_EQ(m_track.GetEvents()[3].AsChannelMessage()->GetLink(), 40);
    EXPECT_EQ(NoteAt(0).GetNoteLength(), 40);
    EXPECT_EQ(NoteAt(1).GetNoteLength(), 10);
}

// The events with every note on's length: what a pairing decides.
std::string Paired(const CMidiTrack& track) {
    std::string text = Describe(track);
    for (const CMidiEvent& event : track.GetEvents()) {
        // Adds entries such as "0+40" for a note at 0 of length 40, because the event list alone
        // looks the same whichever note off belongs to which note.
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            text += " " + std::to_string(event.GetTick()) + "+" + std::to_string(note->GetNoteLength());
    }
    return text;
}

// InsertNote has to place the note off so that a later Normalize has nothing to change. The two
// held notes of key 60 both end at 40, so a wrongly placed note off of the same key would trade
// lengths with theirs.
TEST_F(TrackEditing, ANoteInsertedIntoAPairedTrackLeavesItAsPairingItAgainWould) {
    struct Case {
        const char* what;
        int tick;
        int key;
        int length;
    };
    const Case cases[] = {
        {"a unison inside two held notes", 20, 60, 10},
        {"a unison ending where the held notes end", 30, 60, 10},
        {"a unison of no length at their end", 40, 60, 0},
        {"a unison starting where they end", 40, 60, 20},
        {"another key across them", 5, 64, 50},
        {"a note after the rest", 100, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a track of its own, which TearDown does not look at, so the deltas
        // are checked at the end of the loop.
        CMidiTrack track(&m_song);
        track.InsertNote(0, NoteOnEvent(0, 60, 100, 40));
        track.InsertNote(10, NoteOnEvent(0, 60, 100, 30));
        track.InsertNote(50, NoteOnEvent(0, 62, 100, 0));
        track.Events().Normalize();
        track.InsertNote(c.tick, NoteOnEvent(0, c.key, 100, c.length));
        const std::string inserted = Paired(track);
        track.Events().Normalize();
        EXPECT_EQ(inserted, Paired(track));
        EXPECT_TRUE(nvtest::DeltasAreConsistent(track.GetEvents()));
    }
}

TEST_F(TrackEditing, NormalizeGivesEveryUnpairedNoteItsOwnNoteOff) {
    m_track.InsertEvent(100, NoteOnEvent(0, 60, 100, -1), 1);
    m_track.InsertEvent(150, NoteOnEvent(0, 60, 100, -1), 1);
    m_track.Events().Normalize();
    // A note without a note off gets one 192 ticks after its start: 100 + 192 is 292, and 150 +
    // 192 is 342. The second note does not cut the first one short.
    EXPECT_EQ(Describe(m_track), "100:on60 150:on60 292:off60 342:off60 342:eot");
    EXPECT_EQ(NoteAt(0).GetNoteLength(), 192);
    EXPECT_EQ(NoteAt(1).GetNoteLength(), 192);
}

TEST_F(TrackEditing, NormalizeSkipsNoteOffsOfScoreSymbols) {
    m_track.InsertEvent(0, NoteOnEvent(0, 60, 100, -1), 1);
    CMidiEvent symbolOff = nvtest::NoteOffEvent(0, 60);
    // The symbol flag takes this note off out of the pairing, so the note runs to the one at 60
    // and not to this one at 30.
    symbolOff.GetMessage()->SetSymbol(1);
    m_track.InsertEvent(30, std::move(symbolOff), 1);
    m_track.InsertEvent(60, nvtest::NoteOffEvent(0, 60), 1);
    m_track.Events().Normalize();
    EXPECT_EQ(NoteAt(0).GetNoteLength(), 60);
}

TEST_F(TrackEditing, DeleteEventRefusesNotesWithoutForceAndTheEndOfTrack) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    m_track.InsertEvent(10, ControllerEvent(0, 7, 1), 1);
    // The events are the note on, the controller, the note off and the End of Track, at indexes 0
    // to 3. Without force neither half of a note may go, the End of Track stays even with force,
    // and index 9 does not exist.
    EXPECT_FALSE(m_track.Events().DeleteEvent(2, 0));
    EXPECT_FALSE(m_track.Events().DeleteEvent(0, 0));
    EXPECT_FALSE(m_track.Events().DeleteEvent(3, 1));
    EXPECT_FALSE(m_track.Events().DeleteEvent(9, 1));
    EXPECT_EQ(m_track.GetEventCount(), 4);
    EXPECT_TRUE(m_track.Events().DeleteEvent(1, 0));
    EXPECT_EQ(Describe(m_track), "0:on60 48:off60 48:eot");
}

TEST_F(TrackEditing, DeleteNoteRemovesItsNoteOffOnlyWhenTheLengthMatches) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    m_track.InsertNote(100, NoteOnEvent(0, 62, 100, 48));
    m_track.Events().DeleteNote(0);
    EXPECT_EQ(Describe(m_track), "100:on62 148:off62 148:eot");
    // With a length of 40 the note off is expected at 140. The one at 148 does not match, so it
    // stays behind when the note is deleted.
    NoteAt(0).SetNoteLength(40);
    m_track.Events().DeleteNote(0);
    EXPECT_EQ(Describe(m_track), "148:off62 148:eot");
}

TEST_F(TrackEditing, FindNoteOffComparesKeyAndLengthButNotChannel) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    // This note off is on channel 5, yet it is found once the note's length is 20.
    m_track.InsertEvent(20, nvtest::NoteOffEvent(5, 60), 1);
    EXPECT_EQ(m_track.Events().FindNoteOff(NoteAt(0), 0), 2);
    NoteAt(0).SetNoteLength(20);
    EXPECT_EQ(m_track.Events().FindNoteOff(NoteAt(0), 0), 1);
    NoteAt(0).SetNoteLength(10);
    // No note off of the key stands at 10, which gives -1.
    EXPECT_EQ(m_track.Events().FindNoteOff(NoteAt(0), 0), -1);
}

TEST_F(TrackEditing, UpdateNoteMovesTheNoteOffToTheNewLength) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    m_track.InsertEvent(96, ControllerEvent(0, 7, 1), 1);
    // Key, velocity, length and step all differ from the note's. The note off takes the new key as
    // well and moves from 48 to 96, in front of the controller there.
    midi::CNoteOnMessage values(0x90, 0, 64, 90, 96);
    values.SetStep(3);
    m_track.Events().UpdateNote(0, values);
    EXPECT_EQ(Describe(m_track), "0:on64 96:off64 96:cc7=1 96:eot");
    EXPECT_EQ(NoteAt(0).GetVelocity(), 90);
    EXPECT_EQ(NoteAt(0).GetStep(), 3);

    // The message is compared by address, because removing the note off and adding an equal one
    // would not show in the description.
    const midi::CMidiMessage* before = m_track.GetEvents()[1].GetMessage();
    m_track.Events().UpdateNote(0, NoteAt(0));
    EXPECT_EQ(m_track.GetEvents()[1].GetMessage(), before) << "nothing differs, nothing changes";
}

TEST_F(TrackEditing, SetNoteVelocityClampsAndRespellsInTheEntryKey) {
    m_track.InsertNote(0, NoteOnEvent(0, 62, 100, 48));
    // The entry key is set before the velocity, since changing the velocity also works out the
    // note's step again from that key.
    NoteAt(0).SetEntryKey(2);
    m_track.Events().SetNoteVelocity(0, 300);
    EXPECT_EQ(NoteAt(0).GetVelocity(), 127);
    EXPECT_EQ(NoteAt(0).GetStep(), 1) << "D is do in D major";
}

// Lets only keys from 60 up pass, as an editing selection with a pitch filter.
class CHighNotesOnly : public midi::CPitchRangeFilter {
public:
    bool IsInPitchRange(const midi::CChannelMessage& message) const override { return message.GetData1() >= 60; }
};

class RangeDeletion : public TrackEditing {
protected:
    void SetUp() override {
        // The channel comes first, and InitNewTrack then writes the name, volume, pan and program
        // at tick 0. The range the tests delete, 96 to 192, holds the notes 48 and 64, a program
        // change and a pedal event.
        m_track.AssignChannel(0);
        m_track.InitNewTrack(QStringLiteral("T"), -1);
        m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 96));
        m_track.InsertNote(96, NoteOnEvent(0, 48, 100, 96));
        m_track.InsertNote(96, NoteOnEvent(0, 64, 100, 96));
        m_track.InsertEvent(120, nvtest::ProgramEvent(0, 9), 1);
        m_track.InsertEvent(130, ControllerEvent(0, 64, 127), 1);
        m_track.InsertNote(192, NoteOnEvent(0, 67, 100, 96));
    }
};

TEST_F(RangeDeletion, KeepsHeaderEventsAndFilteredNotes) {
    CHighNotesOnly filter;
    // The bounds may come in either order. The end is exclusive, so the note at 192 stays, and so
    // does the note off at 96, whose note begins before the range. Key 48 fails the filter and
    // stays whole.
    EXPECT_EQ(m_track.Events().DeleteEventsInRange(192, 96, 0, &filter), std::nullopt);
    EXPECT_EQ(Describe(m_track), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:on60 96:off60 96:on48 120:pc9 "
                                 "192:off48 192:on67 288:off67 288:eot");
}

TEST_F(RangeDeletion, ClosingTheGapMovesWhatFollows) {
    // The program change at 120 is kept even without a filter, and the following note may not pass
    // it. It therefore moves from 192 only to 120, 72 ticks and not the full 96, and keeps its
    // length.
    EXPECT_EQ(m_track.Events().DeleteEventsInRange(96, 192, 1), std::nullopt);
    EXPECT_EQ(Describe(m_track), "0:name 0:cc7=127 0:cc10=64 0:pc0 0:on60 96:off60 120:pc9 "
                                 "120:on67 216:off67 216:eot");
}

TEST_F(TrackEditing, ShiftLaterMovesTheEventsFromThePointAndLeavesTheHeader) {
    m_track.InsertEvent(0, nvtest::ProgramEvent(0, 1), 1);
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    m_track.InsertNote(96, NoteOnEvent(0, 62, 100, 48));
    // The program change at tick 0 counts as header and stays, while the note at the same tick
    // moves.
    EXPECT_EQ(m_track.Events().ShiftEventsLater(0, 24).value, 1);
    EXPECT_EQ(Describe(m_track), "0:pc1 24:on60 72:off60 120:on62 168:off62 168:eot");
    // The first event at or after 100 is the note at 120, so the note off at 72 stays where it is.
    EXPECT_EQ(m_track.Events().ShiftEventsLater(100, 10).value, 1);
    EXPECT_EQ(Describe(m_track), "0:pc1 24:on60 72:off60 130:on62 178:off62 178:eot");
}

TEST_F(TrackEditing, ShiftLaterRefusals) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 48));
    // A negative tick, the tick of the last note off, a tick past the end and a shift of nothing
    // all leave the track as it was.
    const std::pair<int, int> refused[] = {{-1, 10}, {48, 10}, {100, 10}, {0, 0}};
    for (const auto& [from, ticks] : refused) {
        const platform::Reported<int> shift = m_track.Events().ShiftEventsLater(from, ticks);
        EXPECT_EQ(shift.value, 0) << from << " by " << ticks;
        EXPECT_EQ(shift.box, std::nullopt) << "a refusal is no failure: " << from << " by " << ticks;
    }
    EXPECT_EQ(Describe(m_track), "0:on60 48:off60 48:eot");
}

TEST_F(TrackEditing, ShiftEarlierNeverPassesThePreviousEvent) {
    m_track.InsertEvent(0, ControllerEvent(0, 64, 1), 1);
    m_track.InsertEvent(50, ControllerEvent(0, 64, 2), 1);
    m_track.InsertEvent(100, ControllerEvent(0, 64, 3), 1);
    m_track.InsertEvent(200, ControllerEvent(0, 64, 4), 1);
    // The previous event at 50 leaves room for only 50 of the 500 ticks. All that follows moves by
    // the same 50, so the distances among the shifted events are kept.
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(100, 500).value, 1);
    EXPECT_EQ(Describe(m_track), "0:cc64=1 50:cc64=2 50:cc64=3 150:cc64=4 150:eot");
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(150, 10).value, 0) << "the last event before the end is refused";
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(0, 10).value, 0) << "the first event is refused";
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(100, 0).value, 0);
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(500, 10).value, 0) << "nothing lies after the point";
}

TEST_F(TrackEditing, ShiftEarlierRefusesWithoutAGapInFrontOfTheShiftEvent) {
    m_track.InsertNote(0, NoteOnEvent(0, 60, 100, 50));
    m_track.InsertEvent(50, ControllerEvent(0, 64, 2), 1);
    m_track.InsertEvent(100, ControllerEvent(0, 64, 3), 1);
    // The note off has free ticks in front of it, but the controller shares its tick and has none,
    // and the whole shift is refused.
    EXPECT_EQ(m_track.Events().ShiftEventsEarlier(50, 10).value, 0);
    EXPECT_EQ(Describe(m_track), "0:on60 50:off60 50:cc64=2 100:cc64=3 100:eot");
}

TEST_F(TrackEditing, PasteTakesTheTrackChannelAndScales) {
    // The track's only channel event is on channel 5, and the pasted events, which come on channel
    // 1, must take that channel.
    m_track.InsertEvent(0, nvtest::ProgramEvent(5, 0), 1);
    midi::EventList clip;
    clip.push_back(NoteOnEvent(1, 60, 100, 20, 100));
    clip.push_back(nvtest::NoteOffEvent(1, 60, 120));
    clip.push_back(ControllerEvent(1, 7, 80, 130));
    // The clip's tick 100 becomes 1000 and distances from it double: 120 gives 1040 and 130 gives
    // 1060. The note's stored length has to be scaled too, from 20 to 40.
    EXPECT_EQ(m_track.PasteEvents(1000, 100, 2.0f, std::move(clip)), 1);
    EXPECT_EQ(Describe(m_track), "0:pc0 1000:on60 1040:off60 1060:cc7=80 1060:eot");
    for (const CMidiEvent& event : m_track.GetEvents()) {
        // The End of Track has no channel and reports -1.
        if (event.GetChannel() != -1) {
            EXPECT_EQ(event.GetChannel(), 5);
        }
    }
    EXPECT_EQ(NoteAt(1).GetNoteLength(), 40);
}

TEST_F(TrackEditing, PasteDropsEventsThatWouldLandBeforeTheStart) {
    midi::EventList clip;
    clip.push_back(ControllerEvent(0, 7, 1, 10));
    clip.push_back(ControllerEvent(0, 7, 2, 100));
    // Pasting at 0 from a start of 50 puts tick 10 at -40, which is dropped, and tick 100 at 50.
    m_track.PasteEvents(0, 50, 1.0f, std::move(clip));
    EXPECT_EQ(Describe(m_track), "50:cc7=2 50:eot");
}

struct ChannelCase {
    int requested;
    int assigned;
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// next to the one TrackEditing already has.
class AssignChannel : public TrackEditing, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(AssignChannel, SkipsThePercussionChannelAndCapsAt15) {
    // An event on another channel shows that assigning also changes the events already in the
    // track.
    m_track.InsertEvent(0, ControllerEvent(3, 7, 100), 1);
    EXPECT_EQ(m_track.AssignChannel(GetParam().requested), 1);
    EXPECT_EQ(m_track.GetChannel(), GetParam().assigned);
    EXPECT_EQ(m_track.GetEvents()[0].GetChannel(), GetParam().assigned);
    EXPECT_EQ(m_track.AssignChannel(1), 0) << "a track keeps the channel it has";
    EXPECT_EQ(m_track.GetChannel(), GetParam().assigned);
}

// Channel 9 is the percussion channel and becomes 10, which is also what a request for 10 gives.
// Requests above 15 are held to 15.
INSTANTIATE_TEST_SUITE_P(Channels, AssignChannel,
                         ::testing::Values(ChannelCase{0, 0}, ChannelCase{8, 8}, ChannelCase{9, 10},
                                           ChannelCase{10, 10}, ChannelCase{15, 15}, ChannelCase{20, 15}));

TEST_F(TrackEditing, AssignChannelRefusesNegativeChannels) {
    EXPECT_EQ(m_track.AssignChannel(-1), 0);
    EXPECT_EQ(m_track.GetChannel(), -1);
}

TEST_F(TrackEditing, SetNameReplacesTheFirstTrackNameOrAddsOneFirst) {
    m_track.InsertEvent(0, ControllerEvent(0, 7, 1), 1);
    m_track.Properties().SetName(QString::fromUtf8("音轨"));
    EXPECT_EQ(Describe(m_track), "0:name 0:cc7=1 0:eot");
    const auto* name = m_track.GetEvents()[0].AsMetaMessage();
    // Two characters of two bytes each and the NUL make 5.
    EXPECT_EQ(name->GetLength(), 5) << "the code-page bytes with their NUL";
    m_track.Properties().SetName(QStringLiteral("Bass"));
    // The name, the controller and the End of Track: the second name replaced the first.
    EXPECT_EQ(m_track.GetEventCount(), 3);
    EXPECT_EQ(m_track.GetName(), QStringLiteral("Bass"));
}

TEST_F(TrackEditing, SetProgramAtGoesBehindTheTrackNameAndReplacesThoseAtTheTick) {
    m_track.AssignChannel(2);
    m_track.Properties().SetName(QStringLiteral("T"));
    m_track.InsertEvent(0, nvtest::ProgramEvent(2, 5), 1);
    // The bank mode is set before the program, because it decides whether the two bank controllers
    // are written in front of it.
    m_track.Properties().SetBankMode(1);
    const midi::CChannelMessage* program = m_track.Properties().SetProgramAt(0, 40, 3, 4);
    EXPECT_EQ(Describe(m_track), "0:name 0:cc0=3 0:cc32=4 0:pc40 0:eot");
    // The pointer refers to the track's own message and is checked before the next call, which
    // replaces the events at this tick.
    EXPECT_EQ(program, m_track.GetEvents()[3].GetMessage());
    // A bank of -1 writes no bank controllers, and those from the call before are removed with the
    // old program.
    m_track.Properties().SetProgramAt(0, 41, -1, 4);
    EXPECT_EQ(Describe(m_track), "0:name 0:pc41 0:eot");
}

// Keeps what the track sends, as the output port would receive it.
class CRecordingPort : public midi::CMidiOutSink {
public:
    void SendShortMsg(std::uint32_t message, int track, int) override { sent.emplace_back(message, track); }
    std::vector<std::pair<std::uint32_t, int>> sent;
};

TEST_F(TrackEditing, PanAndVolumeReuseTheirControllerAndSendWhenAsked) {
    CRecordingPort port;
    m_track.AssignChannel(1);
    m_track.Properties().SetPan(64, 0, {});
    m_track.Properties().SetPan(30, 0, {&port, 4});
    // Without a port the controller is still written but nothing is sent, which leaves one message
    // for three calls.
    m_track.Properties().SetVolume(100, 9, {nullptr, 4});
    EXPECT_EQ(Describe(m_track), "0:cc10=30 0:cc7=100 0:eot");
    EXPECT_EQ(m_track.Properties().GetPan(), 30);
    ASSERT_EQ(port.sent.size(), 1u);
    // The lowest byte comes first on the wire: B1 is a controller change on channel 1, 0A is
    // controller 10 for pan, and 1E is the value 30.
    EXPECT_EQ(port.sent[0].first, 0x1E0AB1u);
    EXPECT_EQ(port.sent[0].second, 4);
}

TEST_F(TrackEditing, AddDeltaOutsideTheTrackRaisesItsText) {
    m_track.Events().AddDelta(0, 5);
    EXPECT_EQ(m_track.GetEvents()[0].GetDelta(), 5);
    // Taken back so that TearDown finds the deltas as they were.
    m_track.Events().AddDelta(0, -5);
    try {
        // The End of Track at index 0 is the only event, so 1 is already outside.
        m_track.Events().AddDelta(1, 5);
        ADD_FAILURE() << "accepted an index past the end";
    } catch (const platform::CTextError& error) {
        EXPECT_STREQ(error.what(), "Index into track out of range.");
    }
}

TEST_F(TrackEditing, NoteQueriesAndBarCount) {
    // The bar count and its limit are about measures, so the grid is laid out first.
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    m_track.InsertNote(100, NoteOnEvent(0, 60, 100, 50));
    m_track.InsertNote(400, NoteOnEvent(0, 62, 100, 50));
    // The end of the range is exclusive: a note starting at 100 is not in 0 to 100 but is in 100
    // to 101.
    EXPECT_EQ(m_track.Events().HasNoteOnInRange(0, 100), 0);
    EXPECT_EQ(m_track.Events().HasNoteOnInRange(100, 101), 1);
    // With 0 the search looks for a note that starts from the tick on, which is the one at 400.
    // With 1 a note still sounding counts as well.
    EXPECT_EQ(m_track.Events().FindNoteAtTick(120, 0), 2);
    EXPECT_EQ(m_track.Events().FindNoteAtTick(120, 1), 0) << "the first note still sounds at 120";
    EXPECT_EQ(m_track.Events().FindNoteAtTick(1000, 0), 2) << "no match gives the last note on";
    // The last note ends at 450, inside the second measure of 384 ticks. The measure limit then
    // caps the count at 1.
    EXPECT_EQ(m_track.Events().GetBarCount(), 2);
    SongOptions options;
    options.measureLimit = 1;
    m_song.SetOptions(options);
    EXPECT_EQ(m_track.Events().GetBarCount(), 1);
}

TEST_F(TrackEditing, DumpWritesOneLinePerEventWithItsGridPosition) {
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    m_track.InsertEvent(500, ControllerEvent(0, 7, 1), 1);
    std::ostringstream os;
    // With -1 for both bounds every event is written.
    m_track.Events().DumpEvents(os, -1, -1);
    // Tick 500 is one measure of 384, one beat of 96 and 20 ticks, and measure and beat are
    // printed from 1. The "ticks" value is the position and "tick" is the delta, which is 0 for
    // the End of Track.
    EXPECT_EQ(os.str(),
              "index=0  cmd=0x   B0ch=       0Data1=     7Data2=     1bSymbol=     0  ticks=500  tick=500  M:B:T  2:2:20\n"
              "index=1  cmd=0xFF   Id=0x2F    length=0    val=\t  Meta:EndOfTrack   ticks=500  tick=0  M:B:T  2:2:20\n");
}

} // namespace
