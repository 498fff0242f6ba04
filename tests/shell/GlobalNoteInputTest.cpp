// Note input at the cursor: durations, pitches, the notes typed, clicked and
// built for the track, and the note heard while entering.

#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiOutSink.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/SongBuilder.h"
#include "model/TrackPlayList.h"
#include "render/EmptyScoreHost.h"
#include "shell/Global.h"
#include "shell/NotePitch.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/SharedPainter.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/RecordedWindowLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using nvtest::kQuarter;

// What a MIDI output port was sent, as packed short messages.
class CSentMessages final : public midi::CMidiOutSink {
public:
    // Each call pushes to both vectors, so entry i of tracks belongs to entry i of messages for as
    // long as a test clears neither or both. The third argument is dropped.
    void SendShortMsg(std::uint32_t message, int track, int) override {
        messages.push_back(message);
        tracks.push_back(track);
    }
    std::vector<std::uint32_t> messages;
    std::vector<int> tracks;
};

// The status goes in the low byte, data1 in bits 8 to 15 and data2 in bits 16 to 23: Packed(0x92,
// 64, 77) is 0x4D4092. Nothing is masked, so an argument outside 0 to 255 would spill into its
// neighbours.
std::uint32_t Packed(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8 |
           static_cast<std::uint32_t>(data2) << 16;
}

// The ticks are worked out here from the duration without dots: code 3 gives 96 and code 2 gives
// 48. A test that changes the duration, dots or triplet of the returned item has to set ticks
// itself, as the triplet test does.
NoteCodeItem Typed(int step, int octave = 5, int duration = 3) {
    NoteCodeItem item;
    item.step = step;
    item.octave = octave;
    item.duration = duration;
    item.ticks = InputDurationTicks(duration, 0, kQuarter, duration);
    return item;
}

// A new song (PPQ 96, 4/4, key 0) with its melody track current, a bar grid
// of four measures, typed notes going in through the keyboard-input window.
class GlobalNoteInput : public ::testing::Test {
protected:
    // The application state is a singleton, so each input setting a test depends on is set here
    // rather than assumed. The document goes in first because the calls after it work on its song.
    // Note-input mode together with input mode 1 is one of the combinations in which
    // InsertNoteCodeItem takes a note.
    void SetUp() override {
        global.Song().SetDocument(&document);
        global.Devices().SetMidiOutPort(&sent);
        track = CSongBuilder(song).NewSong();
        song.SetCurrentTrack(1);
        // Four measures of 4/4 at 96 ticks a quarter cover ticks 0 to 1535, so the positions used
        // in the tests lie inside the grid.
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 4);
        global.Work().StoreWorkMode(Global::kWorkNoteInput);
        global.Settings().SetNoteInputMode(1);
        global.Work().SetCursorTick(0);
        global.NoteInput().SetInputDuration(3);
        global.NoteInput().SetInputDurationModifier(0);
        global.NoteInput().SetTripletInput(0);
        global.NoteInput().SetChordEntry(0);
    }

    // The key signature from the tick on, in the bar grid.
    void SetKeyFrom(int tick, int key) {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.InsertKeySignatureAt(tick, key, 0);
        // The order matters: the signature is inserted first, then the grid takes its meter and
        // keys from the song again, and then the four measures are rebuilt with the new key.
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(0, 4);
    }

    // An ASSERT returns from this helper alone, so a failed analysis is reported but the calling
    // test goes on. The macro also requires the function to return void.
    void Analyze() {
        CMeasureAnalyzer analyzer(song);
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
    }

    // The index of the melody track's first note on at the tick; -1 when none.
    int NoteAt(int tick) const {
        // The scan runs in list order and stops at the first match, so of several notes at one
        // tick it finds the one stored first. Check the result for -1 before casting it to an
        // unsigned index.
        const midi::EventList& events = song.GetTrack(1)->GetEvents();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].GetTick() == tick && events[i].IsNoteOn())
                return static_cast<int>(i);
        }
        return -1;
    }

    // "tick:key" of every note on of the melody track.
    std::string Notes() const {
        // Note ons with velocity 0 are left out, since MIDI treats them as note offs. Each entry
        // ends with a space, the last one too, which is why the expected strings end in a blank.
        std::string text;
        for (const midi::CMidiEvent& event : song.GetTrack(1)->GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
                text += std::to_string(event.GetTick()) + ":" + std::to_string(note->GetKey()) + " ";
        }
        return text;
    }

    // Members are destroyed in reverse order, so the guard, declared first, goes last, after the
    // document, the sink and the window layer that the global state points to during a test.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    // A reference into document, which therefore has to be declared before it.
    CMusicScore& song = document.Song();
    // Not owned: it points at the track returned by NewSong, and a test that builds another song
    // has to take the pointer again.
    midi::CMidiTrack* track = nullptr;
    CSentMessages sent;
    // The note-input windows, the keyboard and the MIDI output.
    nvtest::CRecordedWindowLayer windows{global.Windows()};
};

TEST_F(GlobalNoteInput, InputDurationsWithDotsAndTriplets) {
    // The dots of the input duration apply to one note: the first length that
    // uses them clears them, and the palette shows it.
    global.NoteInput().SetInputDurationModifier(1);
    // With -1 the duration is the input's own, here code 3: a quarter of 96 plus one dot's 48 is
    // 144. The same call three lines on gives the plain 96, because the dot is used up.
    EXPECT_EQ(global.NoteInput().UseInputDuration(-1), 144);
    EXPECT_EQ(global.NoteInput().InputDurationModifier(), 0);
    EXPECT_GT(windows.Count("UpdateInputButtons()"), 0);
    EXPECT_EQ(global.NoteInput().UseInputDuration(-1), 96);

    global.NoteInput().SetInputDurationModifier(2);
    // The argument replaces the input's own duration but still takes its dots: an eighth with two
    // dots is 48 + 24 + 12 = 84.
    EXPECT_EQ(global.NoteInput().UseInputDuration(2), 84);
    windows.calls.clear();
    EXPECT_EQ(global.NoteInput().UseInputDuration(6), 384);
    EXPECT_TRUE(windows.calls.empty()) << "no dots, nothing to clear";

    struct Case {
        int duration;
        int expectedTriplet;
    };
    global.NoteInput().SetTripletInput(1);
    // A triplet note has two thirds of its plain length: for code 3, 96 x 2 / 3 = 64. Codes 0 and
    // 5 have no triplet and give -1, so a caller has to check for that before adding the result to
    // a tick.
    for (const Case c : {Case{0, -1}, Case{1, 16}, Case{2, 32}, Case{3, 64}, Case{4, 128}, Case{5, -1}}) {
        SCOPED_TRACE(c.duration);
        global.NoteInput().SetInputDuration(c.duration);
        EXPECT_EQ(global.NoteInput().GetInputDurationTicks(), c.expectedTriplet);
        EXPECT_EQ(global.NoteInput().GetTripletDuration(), c.expectedTriplet);
    }
}

TEST_F(GlobalNoteInput, LengthsOfTypedNotes) {
    struct Case {
        int code;
        int dots;
        int triplet;
        int expected;
    };
    // Codes 7 to 12 are a quarter with dashes, code minus 2 quarters long: 9 gives 7 x 96 = 672
    // and 12 gives 10 x 96 = 960. Where a triplet does not exist the plain length is returned,
    // unlike GetInputDurationTicks, which answers -1 for codes 0 and 5 under triplet input.
    const Case cases[] = {
        {9, 0, 0, 672},  // seven quarters: a quarter and dashes
        {13, 0, 0, 96},  // outside the table: a quarter
        {-1, 0, 0, 96},  // unset: a quarter
        {3, 1, 0, 144},  // dotted quarter
        {2, 2, 0, 84},   // double-dotted eighth
        {2, 0, 1, 32},   // eighth triplet
        {6, 0, 1, 384},  // no triplet of a whole: its plain length
        {7, 0, 0, 480},  // the first dashed code
        {12, 0, 0, 960}, // the last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        NoteCodeItem item;
        item.duration = c.code;
        item.dots = c.dots;
        item.triplet = c.triplet;
        // The length comes from the item's own three fields; the input settings stay at an
        // undotted quarter for the whole table.
        EXPECT_EQ(global.NoteInput().GetDurationTicks(item), c.expected);
    }
}

TEST(TupletNoteTicks, FactorOfTheTupletThenTheValue) {
    struct Case {
        int value;
        int n;
        int base;
        int expected;
    };
    // The base is multiplied by a factor that depends on n and divided by n, then scaled by the
    // value: 0 doubles, 1 keeps, 2 halves, 3 takes a quarter and 5 a sixteenth. The rows do not
    // fix whether the quotient is truncated before the scaling, since 38.4 / 2 and 38 / 2 both end
    // at 19. The row with n = 0 has to return before the division.
    const Case cases[] = {
        {2, 5, 96, 19},  // 96 x 2 / 5 = 38.4, halved and truncated
        {1, 3, 96, 32},  // factor 1
        {0, 4, 96, 144}, // 96 x 3 / 4, doubled
        {3, 8, 96, 18},  // 96 x 6 / 8 = 72, a quarter of it
        {5, 9, 96, 2},   // 96 x 4 / 9 = 42.67, a sixteenth of it
        {9, 6, 96, 32},  // another value keeps the quotient
        {1, 0, 96, 0},   // no notes, no length
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcTupletNoteTicks(c.value, c.n, c.base), c.expected) << c.value << " " << c.n;
}

TEST(NoteInputPitches, KeySignatureAltersNaturalLetters) {
    struct Case {
        int key;
        int clef;
        int pitch;
        int expected;
    };
    // A positive key counts sharps and a negative one flats. Only pitches on natural letters are
    // altered, so the function must not be run twice on one pitch: with key -7, 65 becomes 64,
    // which is a natural letter again and would be lowered once more. Clefs 0 to 3 are altered,
    // while 4 and the unknown 9 return the pitch as it came.
    const Case cases[] = {
        {2, 0, 65, 66},  // F sharp in D major
        {2, 0, 60, 61},  // C sharp
        {2, 0, 64, 64},  // E is not in the signature
        {2, 0, 66, 66},  // a black key stays
        {-1, 1, 71, 70}, // B flat in F major, bass clef
        {-7, 3, 65, 64}, // every letter flat, tenor clef
        {7, 2, 71, 72},  // every letter sharp, alto clef
        {0, 0, 65, 65},  // no signature
        {2, 4, 65, 65},  // percussion staff
        {2, 9, 65, 65},  // no such clef
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyKeySignature(c.key, c.clef, c.pitch), c.expected) << c.key << " " << c.pitch;
}

TEST(NoteInputPitches, TypedCodeOfAPitch) {
    struct Case {
        int pitch;
        const char* code;
    };
    // The octave from 60 to 71 has no mark; each comma is one octave lower and each apostrophe one
    // higher. Pitch 0 is 60 below, hence five commas, and 127 is 7 semitones above 120, hence step
    // 5 with five apostrophes. Black keys are written as the raised lower step: 70 is #6.
    const Case cases[] = {{61, "#1"}, {48, "1,"}, {74, "2'"}, {60, "1"}, {70, "#6"},
                          {0, "1,,,,,"}, {127, "5'''''"}, {59, "7,"}};
    for (const Case& c : cases)
        EXPECT_EQ(PitchToNoteCode(c.pitch), QString::fromUtf8(c.code)) << c.pitch;
}

TEST_F(GlobalNoteInput, TypedCodeLeavesTheSharedSpellingAlone) {
    // Another thread (the MIDI keyboard's) may read the accidental meanwhile.
    global.NoteInput().SetInputAccidental(Global::kInputFlat);
    // Pitch 63 could also be written as a lowered 3. It comes out as #2 although the input
    // accidental is flat, so the function neither reads that setting nor writes it.
    EXPECT_EQ(PitchToNoteCode(63), QStringLiteral("#2"));
    EXPECT_EQ(global.NoteInput().InputAccidental(), Global::kInputFlat);
}

TEST_F(GlobalNoteInput, StepsAndOctavesAndTheKeyAtTheCursor) {
    struct Case {
        int step;
        int octave;
        int expected;
    };
    // An octave starts at 12 times its number and the step adds its place in the major scale: step
    // 4 of octave 6 is 72 + 5 = 77. Steps outside 1 to 7 fall back on the start of the octave, so
    // 8 in octave 3 gives 36.
    for (const Case c : {Case{1, 5, 60}, Case{7, 4, 59}, Case{4, 6, 77}, Case{0, 5, 60}, Case{8, 3, 36}}) {
        NoteCodeItem item;
        item.step = c.step;
        item.octave = c.octave;
        EXPECT_EQ(StepOctaveToPitch(item), c.expected) << c.step;
    }
    SetKeyFrom(4 * kQuarter, 2);
    // The signature starts with the second measure, at tick 384, so a cursor at 0 still reads key
    // 0 and the pitch is unchanged.
    EXPECT_EQ(global.NoteInput().ApplyKeyAtCursor(60), 60);
    global.Work().SetCursorTick(4 * kQuarter + 10);
    // The pitch is moved as a scale step, from the tonic of C to that of D. This differs from
    // ApplyKeySignature, which raises the same 60 to 61 for key 2 because C is sharp there.
    EXPECT_EQ(global.NoteInput().ApplyKeyAtCursor(60), 62) << "step 1 of D major";
}

TEST_F(GlobalNoteInput, VelocityOfTheBeat) {
    // Entry i holds 10 + i, so an expected velocity tells which entry was used: 13 is entry 3.
    // Entry 0 is the constant velocity and entries 1 to 16 belong to the beats.
    CAppSettings::VelocityTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<CAppSettings::VelocityTable::value_type>(10 + i);
    global.Settings().SetVelocityTable(table);
    global.Settings().SetVelocityMode(0);
    EXPECT_EQ(global.NoteInput().GetInputVelocity(2 * kQuarter), 10);
    global.Settings().SetVelocityMode(1);
    EXPECT_EQ(global.NoteInput().GetInputVelocity(0), 11);
    // Tick 232 lies 2 whole quarters into the measure, so the third beat applies, and its entry 3
    // holds 13.
    EXPECT_EQ(global.NoteInput().GetInputVelocity(2 * kQuarter + 40), 13) << "inside the third beat";
    EXPECT_EQ(global.NoteInput().GetInputVelocity(4 * kQuarter), 11) << "the next measure's first beat";

    // The table ends with beat 16: a later beat takes the constant velocity.
    CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 18, 4);
    // The new meter makes a measure 18 x 96 = 1728 ticks long, so beats 16 to 18 fall into one
    // measure instead of starting again at 1 after four.
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 4);
    EXPECT_EQ(global.NoteInput().GetInputVelocity(15 * kQuarter), 26) << "beat 16";
    EXPECT_EQ(global.NoteInput().GetInputVelocity(16 * kQuarter), 10) << "beat 17";
    EXPECT_EQ(global.NoteInput().GetInputVelocity(17 * kQuarter + 5), 10) << "beat 18";
}

TEST_F(GlobalNoteInput, DotsAndAccidentalToggles) {
    struct DotCase {
        int before;
        int kind;
        int after;
    };
    // The kind replaces the current dots rather than adding to them: 2 with kind 1 becomes 1, and
    // the kind already set goes back to 0. Kind 3 is neither one dot nor two and clears.
    for (const DotCase c : {DotCase{0, 1, 1}, DotCase{1, 1, 0}, DotCase{2, 1, 1}, DotCase{0, 2, 2}, DotCase{2, 2, 0},
                            DotCase{1, 3, 0}}) {
        global.NoteInput().SetInputDurationModifier(c.before);
        global.NoteInput().ToggleInputDots(c.kind);
        EXPECT_EQ(global.NoteInput().InputDurationModifier(), c.after) << c.before << " " << c.kind;
    }
    struct AccidentalCase {
        int mode;
        int before;
        int button;
        int after;
        int pending;
    };
    // Button 1 sets accidental 1 and button 2 sets 3; pressing the button of the value already set
    // returns to 2, as button 0 does here. In note-input mode pending becomes 1 when an accidental
    // is set and 0 when it is taken back.
    const AccidentalCase cases[] = {
        {Global::kWorkNoteInput, 2, 1, 1, 1}, {Global::kWorkNoteInput, 1, 1, 2, 0},
        {Global::kWorkNoteInput, 1, 2, 3, 1}, {Global::kWorkNoteInput, 3, 2, 2, 0},
        {Global::kWorkNoteInput, 3, 0, 2, 0}, {Global::kWorkNormal, 2, 2, 3, 7},
    };
    for (const AccidentalCase& c : cases) {
        global.Work().StoreWorkMode(c.mode);
        global.NoteInput().SetInputAccidental(c.before);
        // In note-input mode the toggle writes 0 or 1, so a 7 that is still there afterwards shows
        // that the field was not touched.
        global.NoteInput().SetAccidentalPending(7);
        global.NoteInput().ToggleInputAccidental(c.button);
        EXPECT_EQ(global.NoteInput().InputAccidental(), c.after) << c.before << " " << c.button;
        EXPECT_EQ(global.NoteInput().AccidentalPending(), c.pending) << "left alone outside note input";
    }
}

TEST_F(GlobalNoteInput, TypedNotesGoInAtTheCursorWhichMovesOn) {
    NoteCodeItem sharp = Typed(1);
    sharp.accidental = 3;
    const NoteCodeItem eighth = Typed(3, 5, 2);
    // Each item starts where the one before ended: quarters at 0 and 96, the eighth at 192 and the
    // last quarter at 240, which leaves the cursor at 336. Typed(5, 4) is 4 x 12 + 7 = 55.
    for (const NoteCodeItem& item : {Typed(1), sharp, eighth, Typed(5, 4)}) {
        const platform::Reported<int> result = global.NoteInput().InsertNoteCodeItem(item, track);
        EXPECT_EQ(result.value, 1);
        EXPECT_FALSE(result.box);
    }
    EXPECT_EQ(Notes(), "0:60 96:61 192:64 240:55 ");
    EXPECT_EQ(global.Work().CursorTick(), 336);
    EXPECT_EQ(global.NoteInput().InputDuration(), 3) << "the item's duration is the input's only meanwhile";
    // The palette shows the step of the last item, and the late-duration input points at the track
    // that took it, so a length chosen afterwards can still find the note.
    EXPECT_EQ(global.NoteInput().PaletteDigit(), 5);
    EXPECT_EQ(global.NoteInput().LateDurationInput().track, track);

    // A rest moves the cursor alone.
    EXPECT_EQ(global.NoteInput().InsertNoteCodeItem(Typed(0, 5, 4), track).value, 1);
    // The rest is a half note, so the cursor goes from 336 to 528. The return value is 1 although
    // no note was added, so it cannot be used to count inserted notes.
    EXPECT_EQ(global.Work().CursorTick(), 528);
    EXPECT_EQ(Notes(), "0:60 96:61 192:64 240:55 ");

    // Typed notes are in the key of their measure.
    SetKeyFrom(4 * kQuarter, 2);
    // Tick 528 lies in the second measure, 384 to 767, where key 2 makes step 1 pitch 62. The
    // notes entered before the key change keep their pitches.
    EXPECT_EQ(global.NoteInput().InsertNoteCodeItem(Typed(1), track).value, 1);
    EXPECT_EQ(Notes(), "0:60 96:61 192:64 240:55 528:62 ");
}

TEST_F(GlobalNoteInput, ChordBracketsKeepTheCursorUntilTheyClose) {
    NoteCodeItem bracket;
    bracket.chordMark = 1;
    // An item with skip set is not entered as a note. The same bracket item opens the chord and
    // closes it, depending on whether chord entry is already on.
    bracket.skip = 1;
    global.Work().SetCursorTick(kQuarter);
    EXPECT_EQ(global.NoteInput().InsertNoteCodeItem(bracket, track).value, 0);
    EXPECT_EQ(global.NoteInput().ChordEntry(), 1);
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(Typed(1, 5, 2), track).box) << __LINE__;
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(Typed(3, 5, 2), track).box) << __LINE__;
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(Typed(5, 5, 2), track).box) << __LINE__;
    // While the chord is open, notes pile up on one tick and their length is kept in
    // LastChordLength. The closing bracket adds it to the cursor, 96 + 48 = 144, and resets it to
    // 0 so that it is not added again.
    EXPECT_EQ(global.Work().CursorTick(), kQuarter);
    EXPECT_EQ(global.NoteInput().LastChordLength(), 48);
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(bracket, track).box) << __LINE__;
    EXPECT_EQ(global.NoteInput().ChordEntry(), 0);
    EXPECT_EQ(global.Work().CursorTick(), kQuarter + 48) << "the closing bracket moves on by the chord";
    EXPECT_EQ(global.NoteInput().LastChordLength(), 0);
    EXPECT_EQ(Notes(), "96:60 96:64 96:67 ");
}

TEST_F(GlobalNoteInput, RefusedTypedNotesSayWhyAndKeepTheCursor) {
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(Typed(1), track).box) << __LINE__;
    // The first note moved the cursor to 96, so it is put back to 0 for the second entry to meet
    // the same key at the same tick.
    Analyze();
    global.Work().SetCursorTick(0);
    const platform::Reported<int> duplicate = global.NoteInput().InsertNoteCodeItem(Typed(1), track);
    EXPECT_EQ(duplicate.value, 0);
    // An ASSERT rather than an EXPECT, because the box is dereferenced next and must exist.
    ASSERT_TRUE(duplicate.box);
    EXPECT_EQ(duplicate.box->text, g_LangTexts().Row(1264));
    EXPECT_EQ(duplicate.box->caption, QStringLiteral("提示!"));
    EXPECT_EQ(global.Work().CursorTick(), 0);

    // Another key of the beat goes in beside it.
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(Typed(3), track).box);

    // A length of -1 stands for no length. It is refused with the message that a triplet off its
    // slots gets, and nothing is inserted or moved.
    NoteCodeItem noLength = Typed(2);
    noLength.ticks = -1;
    global.Work().SetCursorTick(2 * kQuarter);
    const platform::Reported<int> refused = global.NoteInput().InsertNoteCodeItem(noLength, track);
    ASSERT_TRUE(refused.box);
    EXPECT_EQ(refused.box->text, QStringLiteral("当前位置不能插入三连音!"));
    EXPECT_EQ(refused.box->caption, QStringLiteral("提示!"));
    EXPECT_EQ(global.Work().CursorTick(), 2 * kQuarter);
    EXPECT_EQ(Notes(), "0:60 0:64 ");
}

TEST_F(GlobalNoteInput, TypedTripletNotesGoOnlyOnTheTripletSlots) {
    NoteCodeItem triplet = Typed(1, 5, 2);
    triplet.triplet = 1;
    // Typed worked out 48 for a plain eighth, and setting the triplet flag does not change that,
    // so the triplet's 48 x 2 / 3 = 32 is written by hand.
    triplet.ticks = 32;
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(triplet, track).box);
    EXPECT_EQ(global.NoteInput().GetTripletInput(), 1) << "triplet input follows the item";
    EXPECT_EQ(global.Work().CursorTick(), 32);
    EXPECT_FALSE(global.NoteInput().InsertNoteCodeItem(triplet, track).box) << "the group's second slot";
    EXPECT_EQ(Notes(), "0:60 32:60 ");

    // The triplet slots of this beat are 96, 128 and 160. Tick 106 is none of them, so the note is
    // refused and not moved to the nearest slot.
    global.Work().SetCursorTick(kQuarter + 10);
    const platform::Reported<int> offSlot = global.NoteInput().InsertNoteCodeItem(triplet, track);
    ASSERT_TRUE(offSlot.box);
    EXPECT_EQ(offSlot.box->text, QStringLiteral("当前位置不能插入三连音!"));
    EXPECT_EQ(global.Work().CursorTick(), kQuarter + 10);
    EXPECT_EQ(Notes(), "0:60 32:60 ");
}

TEST_F(GlobalNoteInput, TypedNotesGoInOnlyWhereTheInputWindowTakesThem) {
    struct Case {
        int mode;
        int window;
        bool keyboardShown;
        bool inserted;
    };
    // In normal mode a note is taken only while the keyboard window is hidden. In note-input mode
    // the rows with window 1 or 2 take it and the row with 0 does not. The symbols mode refuses
    // it.
    const Case cases[] = {
        {Global::kWorkNormal, 0, false, true},     {Global::kWorkNormal, 0, true, false},
        {Global::kWorkNoteInput, 1, true, true},   {Global::kWorkNoteInput, 2, false, true},
        {Global::kWorkNoteInput, 0, false, false}, {Global::kWorkSymbols, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.window << " " << c.keyboardShown);
        global.Work().StoreWorkMode(c.mode);
        global.Settings().SetNoteInputMode(c.window);
        windows.keyboardShown = c.keyboardShown;
        global.Work().SetCursorTick(0);
        // A new song for each row keeps the notes of earlier rows out of Notes(), and track has to
        // follow it because it pointed into the song before.
        track = CSongBuilder(song).NewSong();
        EXPECT_EQ(global.NoteInput().InsertNoteCodeItem(Typed(1), track).value, c.inserted ? 1 : 0);
        EXPECT_EQ(Notes(), c.inserted ? "0:60 " : "");
        EXPECT_EQ(global.Work().CursorTick(), c.inserted ? kQuarter : 0);
    }
    EXPECT_EQ(global.NoteInput().InsertNoteCodeItem(Typed(1), nullptr).value, 0);
}

TEST_F(GlobalNoteInput, ClickedNotesNeedATrackWithAChannel) {
    CDetachedDrawContext views{nvtest::SharedPainter()};
    CSongDocument empty;
    // The empty document has no track to take the note, so the click returns 0. It is a local
    // object, so the fixture's document must be set again before the test ends.
    global.Song().SetDocument(&empty);
    EXPECT_EQ(global.NoteInput().InsertNoteAtClick(views.Context(), 300, 200, 0).value, 0);
    global.Song().SetDocument(&document);

    // Channel -1 means that none is assigned. The click is then refused with a box instead of
    // entering a note that belongs to no channel.
    track->Properties().SetChannel(-1);
    const platform::Reported<int> result = global.NoteInput().InsertNoteAtClick(views.Context(), 300, 200, 0);
    EXPECT_EQ(result.value, 0);
    ASSERT_TRUE(result.box);
    EXPECT_EQ(result.box->text, QStringLiteral("请设置当前音轨的通道号,然后再操作!"));
    EXPECT_EQ(result.box->caption, QStringLiteral("注意"));
    EXPECT_EQ(Notes(), "");
}

TEST_F(GlobalNoteInput, NotesByValuesAndPlayNotes) {
    // Each of these four calls breaks one precondition: a key above 127, a negative tick, a
    // negative length, a null track. The method returns nothing, so the unchanged note list is the
    // check.
    global.NoteInput().InsertNoteEvent(0, 48, 128, 90, track);
    global.NoteInput().InsertNoteEvent(-1, 48, 60, 90, track);
    global.NoteInput().InsertNoteEvent(0, -1, 60, 90, track);
    global.NoteInput().InsertNoteEvent(0, 48, 60, 90, nullptr);
    EXPECT_EQ(Notes(), "");
    SetKeyFrom(0, -1);
    global.NoteInput().InsertNoteEvent(kQuarter, 48, 70, 90, track);
    EXPECT_EQ(Notes(), "96:70 ");
    ASSERT_GE(NoteAt(kQuarter), 0);
    const midi::CNoteOnMessage* inserted =
        midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(NoteAt(kQuarter))]);
    EXPECT_EQ(inserted->GetEntryKey(), -1);
    // F major starts at 65 and 70 lies 5 semitones above it, the distance of a fourth.
    EXPECT_EQ(inserted->GetStep(), 4) << "B flat is step 4 of F major";
    EXPECT_EQ(inserted->GetNoteLength(), 48);
    EXPECT_EQ(global.Audition().PreviewNote().GetKey(), 70);

    // A play note goes into the play list only; the input duration comes back,
    // and the note a late duration lengthens is still the entered one.
    global.NoteInput().SetInputDuration(4);
    // A copy by value, so that the comparison further down would notice if the play note replaced
    // the stored track or event.
    const CLateDurationInput entered = global.NoteInput().LateDurationInput();
    midi::CTrackPlayList list;
    NoteCodeItem item = Typed(2, 5, 2);
    EXPECT_EQ(global.NoteInput().InsertInputNote(2 * kQuarter, item, *track, list, 0), 4);
    EXPECT_EQ(global.NoteInput().InputDuration(), 4);
    EXPECT_EQ(global.Work().CursorTick(), 2 * kQuarter);
    // Step 2 is 62 in C and 5 semitones higher in F major, 67. The eighth runs from 192 to 240.
    EXPECT_EQ(nvtest::Describe(list.List()), "192:on67 240:off67") << "re of F major, an eighth";
    EXPECT_EQ(Notes(), "96:70 ");
    EXPECT_EQ(global.NoteInput().LateDurationInput().track, entered.track);
    EXPECT_EQ(global.NoteInput().LateDurationInput().event, entered.event);
    // A skipped item is left out and the result is 0, where the note before returned 4.
    item.skip = 1;
    EXPECT_EQ(global.NoteInput().InsertInputNote(2 * kQuarter, item, *track, list, 0), 0);
}

TEST_F(GlobalNoteInput, PreviewNoteOfAPlayNote) {
    SetKeyFrom(0, 2);
    midi::CNoteOnMessage out(0x90, 0, 1, 1, 1);
    NoteCodeItem item = Typed(3, 5, 4);
    item.accidental = 1;
    // The key is applied before the accidental: step 3 is 64, D major makes it 66, and the item's
    // flat brings it to 65. With a last argument of 1 the key is ignored, so 64 goes straight to
    // 63.
    EXPECT_EQ(global.NoteInput().MakeInputNoteMessage(track, 0, item, out, 0), 1);
    EXPECT_EQ(out.GetKey(), 65) << "F sharp of D major, flattened as the item says";
    EXPECT_EQ(out.GetDisplayKey(), 2);
    EXPECT_EQ(out.GetNoteLength(), 2 * kQuarter);
    EXPECT_EQ(global.NoteInput().MakeInputNoteMessage(track, 0, item, out, 1), 1);
    EXPECT_EQ(out.GetKey(), 63) << "without the key: E, flattened";
    EXPECT_EQ(out.GetEntryKey(), 0);
    // The item was a half note, code 4, yet the input still has the quarter set before: building a
    // message does not change the input duration.
    EXPECT_EQ(global.NoteInput().InputDuration(), 3);

    // The message starts with key 1, so anything written for the rest would show. The call still
    // returns 1, so success does not mean that the message was filled.
    midi::CNoteOnMessage untouched(0x90, 0, 1, 1, 1);
    EXPECT_EQ(global.NoteInput().MakeInputNoteMessage(track, 0, Typed(0), untouched, 0), 1);
    EXPECT_EQ(untouched.GetKey(), 1) << "a rest builds nothing";
}

TEST_F(GlobalNoteInput, ImportedNotesAtTheirTick) {
    global.NoteInput().SetInputDuration(5);
    NoteCodeItem item = Typed(2, 5, 2);
    item.ticks = 48;
    // The cursor is set to the given tick and is not moved on by the note's length, unlike for
    // typed notes. The input duration 5 differs from the item's 2, so the check below would show
    // if the item's value stayed behind.
    global.NoteInput().InsertNoteRecord(3 * kQuarter, item, track, 0);
    EXPECT_EQ(Notes(), "288:62 ");
    EXPECT_EQ(global.Work().CursorTick(), 3 * kQuarter);
    EXPECT_EQ(global.NoteInput().InputDuration(), 5);
    global.NoteInput().InsertNoteRecord(0, item, nullptr, 0);
    // With a null track the call ends before the cursor is set; otherwise it would be at 0 now.
    EXPECT_EQ(global.Work().CursorTick(), 3 * kQuarter);
}

TEST_F(GlobalNoteInput, PreviewNotePlaysThroughTheOutput) {
    global.Audition().PlayInputNote();
    EXPECT_TRUE(sent.messages.empty()) << "no preview note yet";

    midi::CNoteOnMessage silent(0x90, 2, 64, 0, 10);
    global.Audition().SetPreviewNote(silent);
    global.Audition().PlayInputNote();
    EXPECT_TRUE(sent.messages.empty()) << "a silent preview note is not played";

    midi::CNoteOnMessage note(0x90, 2, 64, 77, 10);
    global.Audition().SetPreviewNote(note);
    global.Audition().PlayInputNote();
    // One opening in all, so the two calls that had nothing to play did not open the output.
    EXPECT_EQ(windows.Count("OpenMidiOutput()"), 1);
    EXPECT_EQ(sent.messages, std::vector<std::uint32_t>{Packed(0x92, 64, 77)});
    EXPECT_EQ(sent.tracks, std::vector<int>{1});

    // The next preview stops the one sounding; without an output nothing is
    // sent, and one sounding on an output taken away is forgotten.
    midi::CNoteOnMessage next(0x90, 2, 67, 77, 10);
    global.Audition().SetPreviewNote(next);
    global.Audition().PlayInputNote();
    EXPECT_EQ(sent.messages,
              (std::vector<std::uint32_t>{Packed(0x92, 64, 77), Packed(0x82, 64, 0), Packed(0x92, 67, 77)}));
    global.Devices().SetMidiOutPort(nullptr);
    global.Audition().PlayInputNote();
    global.Devices().SetMidiOutPort(&sent);
    // The call without a port dropped the record of the sounding note, so this one sends a plain
    // note on for 67 with no 0x82 before it.
    global.Audition().PlayInputNote();
    EXPECT_EQ(sent.messages,
              (std::vector<std::uint32_t>{Packed(0x92, 64, 77), Packed(0x82, 64, 0), Packed(0x92, 67, 77),
                                          Packed(0x92, 67, 77)}));
}

TEST_F(GlobalNoteInput, AuditionUsesTheTrackInstrumentAtTheTick) {
    // A new song's track starts with program 0; program 40 from beat 2.
    track->InsertEvent(2 * kQuarter, nvtest::ProgramEvent(0, 40, 2 * kQuarter), 0);
    // Programs are looked up in a list kept by the track's properties, which has to be rebuilt
    // after an event is inserted directly.
    track->Properties().RebuildProgramList();
    midi::CMidiTrack& bare = nvtest::AddTrack(song);
    bare.AssignChannel(5);
    midi::CNoteOnMessage note(0x90, 0, 67, 90, 10);
    global.Audition().SetPreviewNote(note);

    global.Audition().AuditionTrackNote(kQuarter, 1);
    // Tick 96 comes before the change at 192, so program 0 is sent ahead of the note; at tick 288
    // it is program 40. The instrument goes out first so that the note sounds with it.
    EXPECT_EQ(sent.messages, (std::vector<std::uint32_t>{Packed(0xC0, 0, 0), Packed(0x90, 67, 90)}));
    sent.messages.clear();
    global.Audition().AuditionTrackNote(3 * kQuarter, 1);
    EXPECT_EQ(sent.messages,
              (std::vector<std::uint32_t>{Packed(0xC0, 40, 0), Packed(0x80, 67, 0), Packed(0x90, 67, 90)}))
        << "the note before stops first";
    sent.messages.clear();
    global.Audition().AuditionTrackNote(0, 2);
    // The bare track has no program, so no 0xC0 message is sent. The note keeps its own channel 0
    // although that track is on 5.
    EXPECT_EQ(sent.messages, (std::vector<std::uint32_t>{Packed(0x80, 67, 0), Packed(0x90, 67, 90)}))
        << "a track without an instrument";
    // Only messages was cleared between the steps, so tracks holds all 2 + 3 + 2 entries.
    EXPECT_EQ(sent.tracks, std::vector<int>(7, 1)) << "all for the current track";
    EXPECT_EQ(windows.Count("OpenMidiOutput()"), 3);
}

TEST_F(GlobalNoteInput, NoSelectedNoteLeavesThePreviewNote) {
    global.NoteInput().InsertNoteEvent(2 * kQuarter, 48, 65, 90, track);
    // The preview note is handed over to be filled. With nothing selected the result is 0 and it
    // keeps the key 65 that InsertNoteEvent left in it.
    EXPECT_EQ(global.SelectedNotes().GetFirstSelectedNote(global.Audition().PreviewNote()), 0);
    EXPECT_EQ(global.Audition().PreviewNote().GetKey(), 65);
}

} // namespace
