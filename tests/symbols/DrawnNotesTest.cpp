/*
 * Tests the record of where notes were drawn, which is looked up by kind, track and event and
 * gives a rectangle only while the event passed in still matches the recorded note. The fixture
 * records four drawings on two tracks before each test. The first test varies the lookup against
 * that fixed record; the second changes the record by drawing again, forgetting a track and
 * clearing it.
 */
#include "symbols/DrawnNotes.h"

#include "model/MidiEvent.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

using DrawnKind = CDrawnNotes::Kind;

// Notes of track 1 at events 4 (key 60, tick 96, drawn as a digit and as a
// staff head) and 6, and one of track 2 at event 4.
class DrawnNotes : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.Record(DrawnKind::kNumbered, 1, 4, first, kDigit);
        // The same note at the same event as above, so only the kind tells the two rectangles
        // apart.
        drawn.Record(DrawnKind::kStaff, 1, 4, first, kHead);
        drawn.Record(DrawnKind::kNumbered, 1, 6, second, {60, 50, 70, 62});
        // Shares event 4 and tick 96 with the first note but has key 64, so that a mix-up of
        // tracks shows.
        drawn.Record(DrawnKind::kNumbered, 2, 4, other, {10, 150, 20, 162});
    }

    // The point 15, 55 tested below lies inside this rectangle: 15 is between 10 and 20, and 55
    // between 50 and 62.
    static constexpr platform::Rect kDigit{10, 50, 20, 62};
    static constexpr platform::Rect kHead{10, 200, 22, 210};
    // The arguments are channel, key, velocity, length and tick, so the first 96 is the length and
    // the second the tick.
    const midi::CMidiEvent first = nvtest::NoteOnEvent(0, 60, 100, 96, 96);
    const midi::CMidiEvent second = nvtest::NoteOnEvent(0, 62, 100, 96, 192);
    const midi::CMidiEvent other = nvtest::NoteOnEvent(0, 64, 100, 96, 96);
    CDrawnNotes drawn;
};

TEST_F(DrawnNotes, ANoteIsFoundWhileItsTrackHoldsItAtTheEventAsTheKindDrewIt) {
    // What a track may hold at an event after an edit: a copy of the note
    // with another velocity, the note moved, another key, no note.
    const midi::CMidiEvent louder = nvtest::NoteOnEvent(0, 60, 30, 192, 96);
    // Same key, but at tick 120 instead of 96, which is enough for the lookup to fail.
    const midi::CMidiEvent moved = nvtest::NoteOnEvent(0, 60, 100, 96, 120);
    const midi::CMidiEvent higher = nvtest::NoteOnEvent(0, 61, 100, 96, 96);
    // Key 60 and tick 96 still match the first note; only the velocity of 0, which makes it a
    // note-off, rules it out.
    const midi::CMidiEvent noteOff = nvtest::NoteOnEvent(0, 60, 0, 0, 96);
    struct Case {
        const char* name;
        DrawnKind kind;
        int track;
        int event;
        // Null where the track holds nothing at the event.
        const midi::CMidiEvent* now;
        platform::Rect rect;
    };
    // An empty rectangle is the answer for a note not found. The last case asks for track 2 with
    // the note of track 1: event 4 is recorded there, but with key 64 rather than 60.
    for (const Case& c : {Case{"the digit", DrawnKind::kNumbered, 1, 4, &first, kDigit},
                          Case{"the staff head", DrawnKind::kStaff, 1, 4, &first, kHead},
                          Case{"the note copied, velocity and length changed", DrawnKind::kNumbered, 1, 4, &louder,
                               kDigit},
                          Case{"the note moved", DrawnKind::kNumbered, 1, 4, &moved, {}},
                          Case{"another key at the event", DrawnKind::kNumbered, 1, 4, &higher, {}},
                          Case{"a note-off at the event", DrawnKind::kNumbered, 1, 4, &noteOff, {}},
                          Case{"nothing at the event", DrawnKind::kNumbered, 1, 4, nullptr, {}},
                          Case{"an event not drawn", DrawnKind::kNumbered, 1, 5, &first, {}},
                          Case{"a kind not drawn", DrawnKind::kStaff, 1, 6, &second, {}},
                          Case{"the event of another track", DrawnKind::kNumbered, 2, 4, &first, {}}}) {
        EXPECT_EQ(drawn.Find(c.kind, c.track, c.event, c.now), c.rect) << c.name;
    }
    EXPECT_TRUE(drawn.Contains(DrawnKind::kNumbered, 1, 4, &first, 15, 55));
    // The same point as above, so the refusal comes from the changed key and not from the
    // position.
    EXPECT_FALSE(drawn.Contains(DrawnKind::kNumbered, 1, 4, &higher, 15, 55));
}

TEST_F(DrawnNotes, DrawingANoteAgainReplacesWhereItWasAndATrackDrawnAfreshForgetsItsOwn) {
    // Same kind, track and event as in SetUp, so the digit moves from 10 to 300 and the old place
    // is no longer given.
    drawn.Record(DrawnKind::kNumbered, 1, 4, first, {300, 50, 310, 62});
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 1, 4, &first), (platform::Rect{300, 50, 310, 62}));

    // With track 2 from SetUp, this puts a neighbour on each side of track 1, so that forgetting
    // too much in either direction shows.
    drawn.Record(DrawnKind::kNumbered, 0, 4, other, kDigit);
    drawn.ForgetTrack(1);
    // These three lookups cover everything recorded for track 1: both kinds at event 4 and the
    // digit at event 6.
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 1, 4, &first), platform::Rect{});
    EXPECT_EQ(drawn.Find(DrawnKind::kStaff, 1, 4, &first), platform::Rect{});
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 1, 6, &second), platform::Rect{});
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 0, 4, &other), kDigit) << "the track before";
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 2, 4, &other), (platform::Rect{10, 150, 20, 162})) << "the track after";

    // The note of track 2 was still found just above, so the empty answer below is due to Clear.
    drawn.Clear();
    EXPECT_EQ(drawn.Find(DrawnKind::kNumbered, 2, 4, &other), platform::Rect{});
}

} // namespace
