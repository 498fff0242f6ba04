/*
 * Checks how CMeasureAnalyzer places notes and rests on the staff: rest and long-note codes,
 * positions, stems, beams, displaced chord notes and the automatic clef. Most tests set a meter,
 * add notes to track 1, run Analyze and read entries by measure, beat and index within the beat.
 * Notes must be spelled first, because a staff position follows from the spelling and not from the
 * pitch alone. GroupRests, BeamLine and NoteStaffLine are called directly on hand-made input.
 * Positions count staff steps from the middle line, 0, upwards; a quarter is 96 ticks or 8 splits,
 * so a split is 12 ticks.
 */
#include "model/MeasureAnalyzer.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SplitTicks.h"
#include "model/StaffPosition.h"
#include "tests/support/AnalysisSong.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using midi::AnalysisMeasure;
using midi::AnalysisNote;

// The analysis song with notes spelled before the analysis places them on the staff.
class StaffLayout : public nvtest::AnalysisSong {
protected:
    // Spells the notes and then runs the base analysis. The base name is written out because a
    // plain Analyze() would call this method again.
    void Analyze() {
        m_track->Events().UpdateNotation();
        AnalysisSong::Analyze();
    }

    // A measure outside the analysis throws from at(), negative numbers included, since the cast
    // turns them into huge indices.
    const AnalysisMeasure& Measure(int m) const { return Structure().at(static_cast<std::size_t>(m)); }
};

// Rest codes of the first measure: notes (a beat's length each) on the listed
// beats, the others left to rests; the expected code of every beat's first
// entry, 'n' for a note.
struct RestCase {
    const char* name;
    int numerator;
    int denominator;
    std::vector<int> noteBeats;
    // In these cases 0 is a quarter rest, 1 an eighth, 7 a half, 8 a whole and 9 a bar rest. A -1
    // marks a beat already covered by a rest that began earlier.
    std::vector<int> codes;
};

// Differs from the rest codes listed in the cases, so it can mark a note beat among them.
constexpr int kNote = 100;

class RestCodes : public StaffLayout, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestCodes, WholeBeatRestsGetTheirGroupCode) {
    const RestCase& c = GetParam();
    SetMeter(c.numerator, c.denominator);
    // A whole note is 384 ticks, so a beat is 96 in 4/4, 48 in 6/8, 192 in 2/2 and 384 in 2/1.
    const int beatTicks = 96 * 4 / c.denominator;
    for (const int beat : c.noteBeats)
        Note(beat * beatTicks, beatTicks);
    Analyze();
    // Stops here on a wrong number of beats, because the loop reads an entry for each expected
    // code.
    ASSERT_EQ(Measure(0).beats.size(), c.codes.size());
    for (std::size_t b = 0; b < c.codes.size(); ++b) {
        const AnalysisNote& first = Entry(0, static_cast<int>(b), 0);
        if (c.codes[b] == kNote)
            EXPECT_FALSE(first.IsRest()) << "beat " << b;
        else
            EXPECT_EQ(first.DrawLines, c.codes[b]) << "beat " << b;
    }
}

// Where the empty beats lie matters as much as their number. In 4/4, notes on beats 2 and 3 leave
// the first half free, giving 7 and -1. Notes on beats 0 and 3 also leave two beats, but these
// straddle the middle of the bar and stay two quarter rests, 0 and 0. The last argument names each
// case, and GoogleTest needs those names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Meters, RestCodes,
    ::testing::Values(
        RestCase{"FourFourFirstTwoBeatsMakeAHalfRest", 4, 4, {2, 3}, {7, -1, kNote, kNote}},
        RestCase{"FourFourMiddleBeatsStayQuarterRests", 4, 4, {0, 3}, {kNote, 0, 0, kNote}},
        RestCase{"EightFourPairWithFourthBeat", 8, 4, {2, 4, 5, 6, 7}, {7, -1, kNote, 0, kNote, kNote, kNote, kNote}},
        RestCase{"EightFourFirstFourBeatsMakeAWholeRest", 8, 4, {4, 5, 6, 7},
                 {8, -1, -1, -1, kNote, kNote, kNote, kNote}},
        RestCase{"EmptyMeasureIsOneBarRest", 4, 4, {}, {9, -1, -1, -1}},
        RestCase{"SixEightFirstTwoEighths", 6, 8, {2, 3, 4, 5}, {0, -1, kNote, kNote, kNote, kNote}},
        RestCase{"SixEightFirstEighthAlone", 6, 8, {1, 2, 3, 4, 5}, {1, kNote, kNote, kNote, kNote, kNote}},
        // Eighth meters of up to four beats show a whole-beat rest as an eighth rest.
        RestCase{"ThreeEightEighthRest", 3, 8, {1, 2}, {1, kNote, kNote}},
        // Half and whole beats: a rest that fills its beat is a half or a whole rest.
        RestCase{"TwoTwoHalfRest", 2, 2, {1}, {7, kNote}},
        RestCase{"TwoOneWholeRest", 2, 1, {1}, {8, kNote}}),
    [](const ::testing::TestParamInfo<RestCase>& param) { return param.param.name; });

TEST_F(StaffLayout, QuarterRestsOfHalfBeatsAreNoBarRest) {
    // Each half beat starts with a quarter rest, which does not fill the beat.
    SetMeter(2, 2);
    // Beats last 192 ticks here. The notes fill the second half of each, 96 to 192 and 288 to 384,
    // so each beat opens with a rest of 8 of its 16 splits.
    Note(96, 96);
    Note(288, 96);
    Analyze();
    for (int beat = 0; beat < 2; ++beat) {
        const AnalysisNote& rest = Entry(0, beat, 0);
        ASSERT_TRUE(rest.IsRest());
        EXPECT_EQ(rest.DurSplit, 8);
        // The rest keeps the code of its own length, with no group or bar code put over it.
        EXPECT_EQ(rest.DrawLines, rest.Lines) << "beat " << beat;
    }
}

// Codes of the eighth-beat groups of 16/8: 3, 3, 2, 3, 3, 2.
TEST(GroupRests, SixteenEightGroupsTakeTheirOwnBeats) {
    std::vector<bool> flags(16, false);
    for (const int b : {0, 1, 5, 6, 7, 8, 15})
        flags[static_cast<std::size_t>(b)] = true;
    const std::vector<int> codes = CMeasureAnalyzer::GroupRests(flags, 8);
    // The groups cover beats 0-2, 3-5, 6-7, 8-10, 11-13 and 14-15. Beats 5 to 8 are all rests, yet
    // they are not joined across group borders: 5 ends its group as an eighth, 6 and 7 form a
    // quarter, and 8 starts the next group as an eighth. Beats holding notes get -1 as well.
    const std::vector<int> expected = {0, -1, -1, -1, -1, 1, 0, -1, 1, -1, -1, -1, -1, -1, -1, 1};
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 16), expected);
}

// Covers the seven ways to have at least one rest among three eighths; the second group of three
// is all notes. Two rests become a quarter only at the start of the group: rest, rest, note gives
// 0, -1, -1, while note, rest, rest stays two eighths, -1, 1, 1.
TEST(GroupRests, EveryRestPatternOfThreeEighths) {
    struct Case {
        std::vector<bool> flags;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {{true, true, true, false, false, false}, {0, -1, 1}},   {{true, true, false, false, false, false}, {0, -1, -1}},
        {{true, false, true, false, false, false}, {1, -1, 1}},  {{false, true, true, false, false, false}, {-1, 1, 1}},
        {{true, false, false, false, false, false}, {1, -1, -1}}, {{false, true, false, false, false, false}, {-1, 1, -1}},
        {{false, false, true, false, false, false}, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<int> codes = CMeasureAnalyzer::GroupRests(c.flags, 8);
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3), c.codes);
    }
}

// The long-note code of a note held over whole beats, from hand-built pieces of
// one note (length in splits per beat, 0 for a beat that holds a rest).
struct LongNoteCase {
    const char* name;
    // 8 fills a quarter beat; 4 fills its first half, and the test adds a rest for the other half.
    std::vector<int> pieces;
    int code;
};

class LongNoteCodes : public StaffLayout, public ::testing::WithParamInterface<LongNoteCase> {};

TEST_P(LongNoteCodes, FirstPieceGetsTheCodeOfTheBeatsHeld) {
    SetMeter(4, 4);
    Note(0, 96 * 4, 71);
    Analyze();
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    // Read before the structure is cleared, since Entry looks into that structure. The pieces
    // built below need the index of a real note event.
    const int note = Entry(0, 0, 0).EvIndex;
    ASSERT_GE(note, 0);
    // The first measure alone, its beats holding the listed pieces.
    structure.clear();
    structure.AddMeasure();
    // Each beat gets one entry starting at split 0: a piece of the note, or a rest of 8 splits
    // with event index -1. A piece of 4 splits is followed by a rest from split 4, so each beat
    // still adds up to 8.
    for (std::size_t b = 0; b < 4; ++b) {
        const int length = GetParam().pieces[b];
        structure.AddBeat();
        AnalysisNote piece;
        piece.EvIndex = length != 0 ? note : -1;
        piece.DurSplit = length != 0 ? length : 8;
        structure.AddEntry(piece);
        if (length == 4) {
            AnalysisNote rest;
            rest.StartSplit = 4;
            rest.DurSplit = 4;
            structure.AddEntry(rest);
        }
    }
    CMeasureAnalyzer analyzer(m_song);
    analyzer.SelectTrack(1);
    // Only the staff layout runs here, on the pieces built above. A full Analyze would work from
    // the note event again, which lasts the whole measure.
    analyzer.LayoutStaff();
    EXPECT_EQ(Entry(0, 0, 0).DrawCode, GetParam().code);
}

// The code depends on the total length held. 8 + 8 + 8 splits are three beats, a dotted half, and
// 4 more make three and a half, a double-dotted half. Two and a half beats fit no single note with
// dots, so the code is 0.
INSTANTIATE_TEST_SUITE_P(Pieces, LongNoteCodes,
                         ::testing::Values(LongNoteCase{"ThreeBeatsDottedHalf", {8, 8, 8, 0}, 4},
                                           LongNoteCase{"TwoBeatsHalf", {8, 8, 0, 0}, 3},
                                           LongNoteCase{"ThreeAndAHalfDoubleDottedHalf", {8, 8, 8, 4}, 5},
                                           LongNoteCase{"TwoAndAHalfHasNoCode", {8, 8, 4, 0}, 0},
                                           LongNoteCase{"FourBeatsWhole", {8, 8, 8, 8}, 8}),
                         [](const ::testing::TestParamInfo<LongNoteCase>& param) { return param.param.name; });

TEST_F(StaffLayout, FourSixteenthsShareOneBeamLine) {
    SetMeter(4, 4);
    // A fixed clef keeps the automatic choice from moving the expected positions.
    m_track->Settings().SetTrackClef(0);
    const int keys[] = {72, 74, 76, 77};
    for (int i = 0; i < 4; ++i)
        Note(i * 24, 24, keys[i]);
    // A quarter in the next beat stands for the unbeamed case, checked at the end.
    Note(96, 96, 72);
    Analyze();
    const AnalysisNote& first = Entry(0, 0, 0);
    const AnalysisNote& last = Entry(0, 0, 3);
    // Positions 1 to 4 lie above the middle line: stems down, the beam 5 below
    // the lowest note, rising by one step over the group.
    EXPECT_EQ(first.nY1hStf, 1);
    EXPECT_EQ(last.nY1hStf, 4);
    EXPECT_FLOAT_EQ(first.StemEnd, -5.0f);
    EXPECT_FLOAT_EQ(last.StemEnd, -4.0f);
    for (int i = 0; i < 4; ++i) {
        const AnalysisNote& entry = Entry(0, 0, i);
        EXPECT_EQ(entry.BeamAlone, 0);
        EXPECT_EQ(entry.StemUp, 0);
        // The fraction of the way from the first note to the last, measured by their X. Stem ends
        // must lie on the straight line from -5 to -4 even if the notes are unevenly spaced.
        const float along = static_cast<float>(entry.X - first.X) / static_cast<float>(last.X - first.X);
        EXPECT_FLOAT_EQ(entry.StemEnd, -5.0f + along) << "note " << i;
    }
    EXPECT_EQ(Entry(0, 1, 0).BeamAlone, 1);
}

// A single quarter note's stem: up from below the middle line, reaching it at least.
struct StemCase {
    int key;
    int position;
    int stemUp;
    float stemEnd;
};

class SingleStems : public StaffLayout, public ::testing::WithParamInterface<StemCase> {};

TEST_P(SingleStems, LoneStemsAreSevenStepsAndReachTheMiddleLine) {
    SetMeter(4, 4);
    m_track->Settings().SetTrackClef(0);
    Note(0, 96, GetParam().key);
    Analyze();
    const AnalysisNote& entry = Entry(0, 0, 0);
    EXPECT_EQ(entry.nY1hStf, GetParam().position);
    EXPECT_EQ(entry.StemUp, GetParam().stemUp);
    EXPECT_FLOAT_EQ(entry.StemEnd, GetParam().stemEnd);
}

// Key 65 at -3 has its stem up to -3 + 7 = 4. Key 55 at -9 would stop at -2, so its stem is
// lengthened to the middle line, 0. A note on the middle line points down, to -7, and key 84 at 8
// would stop at 1 and is likewise drawn on to 0.
INSTANTIATE_TEST_SUITE_P(Notes, SingleStems,
                         ::testing::Values(StemCase{65, -3, 1, 4.0f}, StemCase{55, -9, 1, 0.0f},
                                           StemCase{71, 0, 0, -7.0f}, StemCase{84, 8, 0, 0.0f}));

TEST_F(StaffLayout, TwoEighthsBelowTheMiddleRiseUnderOneBeam) {
    SetMeter(4, 4);
    m_track->Settings().SetTrackClef(0);
    Note(0, 48, 64);
    Note(48, 48, 67);
    Analyze();
    const AnalysisNote& first = Entry(0, 0, 0);
    const AnalysisNote& second = Entry(0, 0, 1);
    EXPECT_EQ(first.nY1hStf, -4);
    EXPECT_EQ(second.nY1hStf, -2);
    EXPECT_EQ(first.StemUp, 1);
    EXPECT_EQ(second.StemUp, 1);
    // The near end of the beam is 5 steps above the higher note, -2 + 5 = 3, and the other end
    // lies one step further out, so the beam rises with the notes.
    EXPECT_FLOAT_EQ(first.StemEnd, 3.0f);
    EXPECT_FLOAT_EQ(second.StemEnd, 4.0f);
    // The highest point of this measure is the second stem's end, not a note.
    EXPECT_FLOAT_EQ(Measure(0).TopExtent, 4.0f);
}

TEST_F(StaffLayout, BarStemSettingOverridesTheDirection) {
    SetMeter(4, 4);
    m_track->Settings().SetTrackClef(0);
    Note(0, 96, 64);
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 2);
    // Key 64 lies at -4 and would get an upward stem by itself. With this setting on bar 0 it
    // points down and ends at -4 - 7 = -11.
    m_track->Settings().SetBarWord(0, 3, 1);
    Analyze();
    EXPECT_EQ(Entry(0, 0, 0).StemUp, 0);
    EXPECT_FLOAT_EQ(Entry(0, 0, 0).StemEnd, -11.0f);
}

// Chords of notes on neighbouring steps with the stem up: a note a step above a
// note kept in place moves beside the stem.
struct SecondsCase {
    const char* name;
    std::vector<int> keys;
    // One flag per key, lowest note first; 1 means moved beside the stem.
    std::vector<int> shifted;
};

class Seconds : public StaffLayout, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(Seconds, StemUpChordsDisplaceTheUpperNoteOfASecond) {
    SetMeter(4, 4);
    m_track->Settings().SetTrackClef(0);
    for (const int key : GetParam().keys)
        Note(0, 96, key);
    Analyze();
    const AnalysisNote& chord = Entry(0, 0, 0);
    // The entry itself stands for one note of the chord and members holds the others, hence the
    // added one.
    ASSERT_EQ(chord.members.size() + 1, GetParam().keys.size());
    // The expected flags apply to upward stems, so another direction ends the test here.
    ASSERT_EQ(chord.StemUp, 1);
    std::vector<int> shifted = {chord.bTwoStf};
    for (const midi::AnalysisChordNote& member : chord.members)
        shifted.push_back(member.bTwoStf);
    EXPECT_EQ(shifted, GetParam().shifted);
}

// In the three-note chord the keys lie at -3, -2 and -1. The middle note is a step above a kept
// note and moves; the top one is a step above a moved note, so it can stay. A third leaves room
// for both.
INSTANTIATE_TEST_SUITE_P(Chords, Seconds,
                         ::testing::Values(SecondsCase{"Second", {65, 67}, {0, 1}},
                                           SecondsCase{"ThreeSteps", {65, 67, 69}, {0, 1, 0}},
                                           SecondsCase{"Third", {65, 69}, {0, 0}}),
                         [](const ::testing::TestParamInfo<SecondsCase>& param) { return param.param.name; });

// The automatic clef follows where most notes lie, and stays with the track.
struct ClefCase {
    const char* name;
    std::vector<int> keys;
    int clef;
};

class AutomaticClef : public StaffLayout, public ::testing::WithParamInterface<ClefCase> {};

TEST_P(AutomaticClef, MostNotesBelowTheTrebleStaffChooseBass) {
    SetMeter(4, 4);
    int tick = 0;
    for (const int key : GetParam().keys) {
        Note(tick, 96, key);
        tick += 96;
    }
    // A clef of -1 means none has been chosen, which is what lets the analysis pick one.
    ASSERT_EQ(m_track->Settings().GetTrackClef(), -1);
    Analyze();
    EXPECT_EQ(m_track->Settings().GetTrackClef(), GetParam().clef);
    // The choice is also entered as the clef at measure 0, so both places must agree.
    EXPECT_EQ(m_track->Settings().GetClefChange(0), GetParam().clef);
}

// Bass needs more low notes than high ones: three against one gives clef 1, two against two stays
// with clef 0.
INSTANTIATE_TEST_SUITE_P(Melodies, AutomaticClef,
                         ::testing::Values(ClefCase{"LowMelodyBass", {48, 50, 52, 72}, 1},
                                           ClefCase{"HighMelodyTreble", {60, 62, 64, 48}, 0},
                                           ClefCase{"TieStaysTreble", {48, 50, 60, 62}, 0}),
                         [](const ::testing::TestParamInfo<ClefCase>& param) { return param.param.name; });

// Key 40 is lower than the notes that lead to the bass clef above, but a clef that is already set
// is left alone.
TEST_F(StaffLayout, ChosenClefIsKept) {
    m_track->Settings().SetTrackClef(0);
    Note(0, 96, 40);
    Analyze();
    EXPECT_EQ(m_track->Settings().GetTrackClef(), 0);
}

TEST(BeamLine, GraceGroupsHaveShorterStemsAndFlatterBeams) {
    using Record = CMeasureAnalyzer::StemRecord;
    std::vector<Record> none;
    // An empty group is accepted and gives 0.
    EXPECT_EQ(CMeasureAnalyzer::BeamLine(none, 0), 0);
    // Two grace notes at -4 and -2, rising: base = -2 + 3.5.
    std::vector<Record> grace = {{-4, 0, 0, 0, 1, 0.0f, 1}, {-2, 10, 0, 1, 1, 0.0f, 1}};
    // The near end lies at -2 + 3.5 = 1.5 and the other half a step further, at 2. Full-size notes
    // at the same positions get 3 and 4.
    EXPECT_EQ(CMeasureAnalyzer::BeamLine(grace, 1), 1);
    EXPECT_FLOAT_EQ(grace[0].result, 1.5f);
    EXPECT_FLOAT_EQ(grace[1].result, 2.0f);
    // A lone grace note below the middle line may end below it.
    std::vector<Record> lone = {{-9, 0, 0, 0, 1, 0.0f, 1}};
    CMeasureAnalyzer::BeamLine(lone, 1);
    EXPECT_FLOAT_EQ(lone[0].result, -5.0f);
    // Thirty-seconds lengthen the stems of a beamed group; equal ends lie flat.
    std::vector<Record> flat = {{0, 0, 0, 0, 3, 0.0f, 0}, {2, 5, 0, 1, 3, 0.0f, 0}, {0, 10, 0, 2, 3, 0.0f, 0}};
    CMeasureAnalyzer::BeamLine(flat, 0);
    // The outer notes are both at 0, so the beam is level. All three stems end at -6.3 - 1.5 =
    // -7.8, including that of the middle note, which sits at 2.
    for (const Record& record : flat)
        EXPECT_FLOAT_EQ(record.result, 0.0f - 6.3f - 1.5f);
}

TEST(NoteStaffLine, PositionsByClefKeyAndRest) {
    struct Case {
        int clef;
        int key;
        int displayKey;
        int position;
    };
    // The spelling decides the position, not the key number. Key 65 is an F at -3 in the treble
    // clef, but six sharps spell it E sharp, at -4. Key 71 is a B at 0, but six flats spell it C
    // flat, one step higher at 1.
    const Case cases[] = {{0, 71, 0, 0}, {0, 72, 0, 1}, {1, 50, 0, 0}, {1, 57, 0, 4}, {2, 60, 0, 0},
                          {3, 57, 0, 0}, {4, 71, 0, 0}, {0, 65, 6, 0 - 4}, {0, 71, -6, 1}};
    for (const Case& c : cases) {
        midi::CNoteOnMessage note(0x90, 0, c.key, 100, 96);
        // Spelled for the same key that is then set as the display key, so that the accidental and
        // the staff step agree.
        note.UpdateNotationFromPitch(c.displayKey, PitchSpelling::kDefault);
        note.SetDisplayKey(c.displayKey);
        EXPECT_EQ(NoteStaffLine(c.clef, nullptr, &note), c.position) << c.clef << " " << c.key;
    }
    midi::CNoteOnMessage rest(0x90, 0, 60, 100, 96);
    // With step 0 the octave sets the position and the pitch 60 has no say. Octave 5 is the middle
    // line; two octaves down or up give 6 steps, where a note would move 14.
    rest.SetStep(0);
    rest.SetOctave(5);
    EXPECT_EQ(NoteStaffLine(0, nullptr, &rest), 0);
    rest.SetOctave(3);
    EXPECT_EQ(NoteStaffLine(0, nullptr, &rest), -6);
    rest.SetOctave(7);
    EXPECT_EQ(NoteStaffLine(0, nullptr, &rest), 6);
    EXPECT_EQ(NoteStaffLine(0, nullptr, nullptr), 0);
    EXPECT_EQ(StemLength(0), 7);
    EXPECT_EQ(StemLength(1), 4);
}

TEST_F(StaffLayout, SplitTicksComeFromTheCurrentTracksAnalysis) {
    SetMeter(4, 4);
    Note(0, 48);
    Note(48, 48);
    Analyze();
    // The split functions get only the song and a tick, so the track to look in has to be the
    // current one.
    m_song.SetCurrentTrack(1);
    // Beat 0 holds splits at 0 and 4 (tick 48); ticks in it snap between them.
    EXPECT_EQ(PrevSplitTick(m_song, 24), 0);
    EXPECT_EQ(NextSplitTick(m_song, 24), 48);
    // Tick 60 lies past the last split of beat 0, so the next one is the start of beat 1, at 96.
    EXPECT_EQ(PrevSplitTick(m_song, 60), 48);
    EXPECT_EQ(NextSplitTick(m_song, 60), 96);
    // Beyond the analysis the tick stays.
    EXPECT_EQ(PrevSplitTick(m_song, 96 * 4 * 50), 96 * 4 * 50);
    // A song without tracks gives 0 and not the tick passed in, unlike a tick beyond the analysis.
    CMusicScore empty;
    EXPECT_EQ(NextSplitTick(empty, 100), 0);
}

} // namespace
