/*
 * Builds small MusicXML scores in memory, has the importer turn them into songs, and compares
 * notes, meters, tempos, names, groups and messages with values worked out by hand. The helper
 * functions make or alter one note, measure or part and return it, so a test can nest them into a
 * whole document. The MusicXmlBuild fixture gathers parts in the file object's score, which
 * BuildSong then reads, so parts and note input must be set before the build. Two parameterized
 * fixtures derive from it and run tables of note and tempo cases. The BuildImportedSong tests
 * receive a new song as the result instead of filling the fixture's own. The last fixture writes
 * XML text to a file and checks which documents are opened.
 */
#include "fileio/XmlDataFile.h"
#include "model/SongBuilder.h"

#include "fileio/XmlDocument.h"
#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "symbols/GraphCtrls.h"
#include "symbols/ImportSlurBuilder.h"
#include "tests/fileio/MusicXmlNotes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using musicxml::ImportedDirection;
using musicxml::ImportedMeasure;
using musicxml::ImportedNote;
using musicxml::ImportedPart;

using musicxmltest::NotesOf;
using musicxmltest::TemposOf;
using PlacedKey = musicxmltest::Placed;


// Takes the velocities in the track's event order. Events for which NoteOnOf gives null add
// nothing, so the result lines up with the notes, not with the events.
std::vector<int> VelocitiesOf(const midi::CMidiTrack& track) {
    std::vector<int> velocities;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            velocities.push_back(note->GetVelocity());
    }
    return velocities;
}

// The defaults make C in octave 4, which the tests expect as pitch 60. An empty type gives a note
// without a written length, and the fields not set here keep ImportedNote's defaults.
ImportedNote ImportedNoteOf(const char* type, const char* step = "C", int octave = 4) {
    ImportedNote note;
    note.type = QString::fromLatin1(type);
    note.pitch.step = QString::fromLatin1(step);
    note.pitch.octave = octave;
    return note;
}

// The pitch of C stays filled in, so the rest flag is what sets a rest apart from a note.
ImportedNote Rest(const char* type) {
    ImportedNote rest = ImportedNoteOf(type);
    rest.rest = 1;
    return rest;
}

// The chord flag sits in the pitch. A chord note starts with the note before it in the list, so
// the order of the list matters.
ImportedNote Chord(const char* type, const char* step) {
    ImportedNote note = ImportedNoteOf(type, step);
    note.pitch.chord = 1;
    return note;
}

// Takes its own copy, as the wrappers below do, so calls can be nested and the caller's note stays
// unchanged.
ImportedNote Dotted(ImportedNote note, int dots) {
    note.dots = dots;
    return note;
}

// Reads as so many actual notes in the time of so many normal ones: with 3 and 2 an eighth of 48
// ticks shrinks to 48 * 2 / 3 = 32.
ImportedNote Tuplet(ImportedNote note, int actual, int normal) {
    note.actualNotes = actual;
    note.normalNotes = normal;
    return note;
}

// Adds one mark for each type, in the order given. A note in the middle of a chain carries both
// "stop" and "start".
ImportedNote Tied(ImportedNote note, std::initializer_list<const char*> types) {
    for (const char* type : types)
        note.tiedMarks.push_back({QString::fromLatin1(type)});
    return note;
}

// An empty stem leaves the direction open.
ImportedNote OnStaff(ImportedNote note, int staff, const char* stem = "") {
    note.staff = staff;
    note.stem = QString::fromLatin1(stem);
    return note;
}

// A backup is a record among the notes that moves the cursor back. Its duration is counted in the
// part's divisions, not in ticks: 3 at two divisions per quarter is 144 ticks.
ImportedNote Backup(int duration) {
    ImportedNote backup;
    backup.backup = 1;
    backup.backupDuration = duration;
    return backup;
}

// The measure carries no meter of its own. In a later measure the meter of an earlier one then
// holds on.
ImportedMeasure Measure(int number, std::vector<ImportedNote> notes) {
    ImportedMeasure measure;
    measure.number = number;
    measure.notes = std::move(notes);
    return measure;
}

// Sets the flag together with the numbers, as the flag marks the measure as one that brings a time
// signature.
ImportedMeasure WithTime(ImportedMeasure measure, int beats, int beatType) {
    measure.attributes.timePresent = 1;
    measure.attributes.beats = beats;
    measure.attributes.beatType = beatType;
    return measure;
}

// The measure keeps its written meter. Its real length follows from its notes, as the pickup tests
// below check.
ImportedMeasure Pickup(ImportedMeasure measure) {
    measure.implicit = QStringLiteral("yes");
    return measure;
}

// The divisions per quarter scale backups and direction offsets. Notes with a type get their
// length from the type, so a quarter is 96 ticks at one division and at two.
ImportedPart Part(std::vector<ImportedMeasure> measures, int divisions = 1) {
    ImportedPart part;
    part.measures = std::move(measures);
    part.divisions = divisions;
    return part;
}

// A metronome mark in the first part, after the measure's first records.
ImportedDirection Metronome(int measureIndex, int perMinute, int records = 0, int offset = 0) {
    ImportedDirection direction;
    direction.measureIndex = measureIndex;
    direction.perMinute = perMinute;
    direction.recordIndex = records;
    // The offset counts in the part's divisions and comes on top of the position after the
    // records: 1 at two divisions per quarter adds 48 ticks.
    direction.offset = offset;
    direction.hasMetronome = 1;
    return direction;
}

// The pitches are 60, 62, 64 and 65, and together the notes fill one 4/4 measure of 384 ticks.
std::vector<ImportedNote> FourQuarters() {
    return {ImportedNoteOf("quarter", "C"), ImportedNoteOf("quarter", "D"), ImportedNoteOf("quarter", "E"), ImportedNoteOf("quarter", "F")};
}

// Holds one import from score to song. GoogleTest makes a new fixture object for each test, so
// parts and reports do not carry over from one test to the next.
class MusicXmlBuild : public ::testing::Test {
protected:
    // Adds the part-list entry and the part together, which keeps both lists at the same index. A
    // test that needs a part without an entry pushes it to the score directly.
    void AddPart(ImportedPart part, const char* name = "") {
        musicxml::ImportedScorePart listed;
        listed.partName = QString::fromUtf8(name);
        m_file.Score().scoreParts.push_back(listed);
        m_file.Score().parts.push_back(std::move(part));
    }
    // BuildSong returns 1 on success. A failed ASSERT leaves this helper but not the calling test,
    // which goes on with its own checks.
    void Build() { ASSERT_EQ(m_file.BuildSong(m_song, m_groups, m_input), 1); }
    // Track 0 is the tempo track, so the first part's notes are on track 1. The index must be that
    // of an existing track, since the pointer is dereferenced here.
    midi::CMidiTrack& Track(int index) { return *CSongBuilder(m_song).Track(index); }
    // The notes of a one-measure part in 4/4 at the song's 96 ticks per quarter.
    std::vector<PlacedKey> PlaceMeasure(std::vector<ImportedNote> notes, int divisions = 1) {
        AddPart(Part({WithTime(Measure(1, std::move(notes)), 4, 4)}, divisions));
        m_file.BuildSong(m_song, m_groups, m_input);
        return NotesOf(Track(1));
    }
    // The build reports to its caller and never shows a box.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    // Each beat's velocity tells the beat.
    MusicXmlNoteInput m_input{0, [](int beat) { return 100 + beat; }};
    // Collects the boxes shown during the test, so that TearDown can check there were none.
    nvtest::CScriptedMessageBoxes m_boxes;
    // Holds the score to import and, after a build, the report on it.
    CXmlDataFile m_file;
    CMusicScore m_song;
    // Filled by BuildSong beside the song. A part with two staves adds a group here.
    CInstrumentGroups m_groups;
};

// Onsets lie 96 ticks apart while the stored length is 95. The fixture's velocity function gives
// 100 + beat, so beats 0 to 3 show as 100 to 103.
TEST_F(MusicXmlBuild, QuartersStartABeatApartOneTickShortWithTheBeatVelocities) {
    EXPECT_EQ(PlaceMeasure(FourQuarters()),
              (std::vector<PlacedKey>{{0, 95, 60}, {96, 95, 62}, {192, 95, 64}, {288, 95, 65}}));
    EXPECT_EQ(VelocitiesOf(Track(1)), (std::vector<int>{100, 101, 102, 103}));
}

// Index 2 gives the untyped note an eighth: it sounds 47 ticks and the next note starts at 48. The
// typed quarter keeps its own length whatever the index.
TEST_F(MusicXmlBuild, NoteWithoutTypeTakesTheNoteInputDuration) {
    m_input.durationIndex = 2;
    EXPECT_EQ(PlaceMeasure({ImportedNoteOf("", "C"), ImportedNoteOf("quarter", "D")}),
              (std::vector<PlacedKey>{{0, 47, 60}, {48, 95, 62}}));
}

// The note-input cursor and triplet input follow the notes placed: the report
// gives the last one for the app to take over.
TEST_F(MusicXmlBuild, TheLastPlacedNoteIsReportedForTheNoteInput) {
    // Before a build there is no last note, which is told apart from a note at tick 0.
    EXPECT_EQ(m_file.Report().lastNote, std::nullopt);
    PlaceMeasure({ImportedNoteOf("quarter", "C"), Tuplet(ImportedNoteOf("eighth", "D"), 3, 2)});
    // The tick is where the last note starts, 96, not where it ends, 128.
    EXPECT_EQ(m_file.Report().lastNote, (ImportedNoteInput{96, 1}));
    EXPECT_TRUE(m_file.Report().messages.empty());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The expected notes are start tick, length and pitch, ordered by start; notes that
// start together stand in document order.
struct PlacementCase {
    const char* name;
    std::vector<ImportedNote> notes;
    int divisions;
    std::vector<PlacedKey> expected;
};

// Joins the fixture with the parameter interface, so each case runs as a test of its own on an
// empty song.
class MusicXmlPlacement : public MusicXmlBuild, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(MusicXmlPlacement, PlacesTheMeasuresNotes) {
    // Comparing whole lists also catches a note too many, for instance one placed for a rest or a
    // grace note.
    EXPECT_EQ(PlaceMeasure(GetParam().notes, GetParam().divisions), GetParam().expected);
}

// A quarter steps 96 ticks, a 64th 6 and a 128th 3, with stored lengths one less. Triplet eighths
// differ: they step 32 and also keep the length 32. A half with two dots is 192 + 96 + 48 = 336,
// stored as 335. Backup(3) at two divisions is 144 ticks, so after two quarters the cursor goes
// from 192 to 48. With divisions 0 counted as 1, Backup(2) is 192 ticks and returns to 0. A backup
// longer than the way to the start stops at tick 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicXmlPlacement,
    ::testing::Values(
        PlacementCase{"TripletEighthsLastAThirdOfAQuarterUnsnapped",
                      {Tuplet(ImportedNoteOf("eighth", "C"), 3, 2), Tuplet(ImportedNoteOf("eighth", "D"), 3, 2),
                       Tuplet(ImportedNoteOf("eighth", "E"), 3, 2), ImportedNoteOf("quarter", "G")},
                      1,
                      {{0, 32, 60}, {32, 32, 62}, {64, 32, 64}, {96, 95, 67}}},
        PlacementCase{"DottedQuarterLastsOneAndAHalf",
                      {Dotted(ImportedNoteOf("quarter", "C"), 1), ImportedNoteOf("eighth", "D"), Dotted(ImportedNoteOf("half", "E"), 2)},
                      1,
                      {{0, 143, 60}, {144, 47, 62}, {192, 335, 64}}},
        PlacementCase{"RestMovesTheCursorAndPlacesNothing",
                      {ImportedNoteOf("quarter", "C"), Rest("half"), ImportedNoteOf("quarter", "D")},
                      1,
                      {{0, 95, 60}, {288, 95, 62}}},
        PlacementCase{"ShortNotesArePlacedWithTheirLengthAndMoveTheCursor",
                      {ImportedNoteOf("64th", "C"), ImportedNoteOf("64th", "D"), ImportedNoteOf("128th", "E"), ImportedNoteOf("128th", "F"),
                       ImportedNoteOf("128th", "G"), ImportedNoteOf("128th", "A"), ImportedNoteOf("quarter", "B")},
                      1,
                      {{0, 5, 60}, {6, 5, 62}, {12, 2, 64}, {15, 2, 65}, {18, 2, 67}, {21, 2, 69}, {24, 95, 71}}},
        PlacementCase{"ChordNotesStartWithTheNoteTheyJoin",
                      {ImportedNoteOf("quarter", "C"), Chord("quarter", "E"), Chord("quarter", "G"), ImportedNoteOf("quarter", "D")},
                      1,
                      {{0, 95, 60}, {0, 95, 64}, {0, 95, 67}, {96, 95, 62}}},
        PlacementCase{"ChordOfTupletNotesStartsTogether",
                      {Tuplet(ImportedNoteOf("eighth", "C"), 3, 2), Tuplet(Chord("eighth", "E"), 3, 2),
                       Tuplet(ImportedNoteOf("eighth", "D"), 3, 2)},
                      1,
                      {{0, 32, 60}, {0, 32, 64}, {32, 32, 62}}},
        PlacementCase{"BackupOfAWholeMeasureReturnsToItsStart",
                      {ImportedNoteOf("quarter", "C"), ImportedNoteOf("quarter", "D"), ImportedNoteOf("quarter", "E"), ImportedNoteOf("quarter", "F"),
                       Backup(8), ImportedNoteOf("whole", "A", 3)},
                      2,
                      {{0, 95, 60}, {0, 383, 57}, {96, 95, 62}, {192, 95, 64}, {288, 95, 65}}},
        PlacementCase{"BackupMovesBackByItsExactDuration",
                      {ImportedNoteOf("quarter", "C"), ImportedNoteOf("quarter", "D"), Backup(3), ImportedNoteOf("quarter", "A", 3)},
                      2,
                      {{0, 95, 60}, {48, 95, 57}, {96, 95, 62}}},
        PlacementCase{"DivisionsZeroCountAsOne",
                      {ImportedNoteOf("quarter", "C"), ImportedNoteOf("quarter", "D"), Backup(2), ImportedNoteOf("quarter", "A", 3)},
                      0,
                      {{0, 95, 60}, {0, 95, 57}, {96, 95, 62}}},
        PlacementCase{"BackupNeverGoesBeforeTheSongStart",
                      {Backup(40), ImportedNoteOf("quarter", "C")},
                      1,
                      {{0, 95, 60}}},
        PlacementCase{"GraceNotesAreNotPlaced",
                      {[] {
                           // The grace note has a type like a normal note, yet it takes no time:
                           // the quarter after it still starts at tick 0.
                           ImportedNote grace = ImportedNoteOf("eighth", "D");
                           grace.grace = 1;
                           return grace;
                       }(),
                       ImportedNoteOf("quarter", "C")},
                      1,
                      {{0, 95, 60}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& testInfo) { return std::string(testInfo.param.name); });

// The rests fill 288 ticks, so the first G starts there and the second at the bar, 384. The result
// is one note of 96 + 96 ticks, stored as 191. The stopped note places nothing but still moves the
// cursor, which puts A at 480.
TEST_F(MusicXmlBuild, QuarterTiedAcrossTheBarBecomesOneNote) {
    AddPart(Part({WithTime(Measure(1, {Rest("half"), Rest("quarter"), Tied(ImportedNoteOf("quarter", "G"), {"start"})}), 4, 4),
                  Measure(2, {Tied(ImportedNoteOf("quarter", "G"), {"stop"}), ImportedNoteOf("quarter", "A")})}));
    Build();
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{288, 191, 67}, {480, 95, 69}}));
}

// The three tied notes last 192 + 96 + 96 = 384 ticks and become one note stored as 383. E starts
// a tie that no later note stops, so it keeps its own 191 ticks, and D follows at 576 as usual.
TEST_F(MusicXmlBuild, TieChainFoldsItsMiddleNotesAndAChainWithoutEndKeepsItsStart) {
    AddPart(Part({WithTime(Measure(1, {Tied(ImportedNoteOf("half", "C"), {"start"}), Tied(ImportedNoteOf("quarter", "C"), {"stop", "start"}),
                                       Tied(ImportedNoteOf("quarter", "C"), {"stop"})}),
                           4, 4),
                  Measure(2, {Tied(ImportedNoteOf("half", "E"), {"start"}), ImportedNoteOf("half", "D")})}));
    Build();
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{0, 191 + 192, 60}, {384, 191, 64}, {576, 191, 62}}));
}

// The pitch is the step's natural pitch plus the document's alteration, whatever
// the key; the note's accidental is written against the key, as note entry writes
// it (in G major F sharp is the plain seventh step and F natural its flat).
TEST_F(MusicXmlBuild, PitchFollowsTheAlterationInAnyKey) {
    // The alteration counts semitones and sets the pitch, while the accidental is the printed
    // sign. An empty one stands for a note without a sign, like the first F sharp, which the key
    // already covers.
    const auto altered = [](ImportedNote note, int alter, const char* accidental = "") {
        note.pitch.alter = alter;
        note.accidental = QString::fromLatin1(accidental);
        return note;
    };
    ImportedMeasure measure = WithTime(Measure(1, {altered(ImportedNoteOf("quarter", "F"), 1), altered(ImportedNoteOf("quarter", "F"), 0, "natural"),
                                                   ImportedNoteOf("quarter", "B"), altered(ImportedNoteOf("quarter", "C", 5), 1, "sharp")}),
                                       4, 4);
    // One fifth up is G major. The flag marks the measure as one that brings a key, as timePresent
    // does for the meter.
    measure.attributes.keyPresent = 1;
    measure.attributes.fifths = 1;
    AddPart(Part({measure}));
    Build();
    // F in octave 4 is 65, so the alteration gives 66 and its absence 65. C in octave 5 is 72 and
    // becomes 73.
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{0, 95, 66}, {96, 95, 65}, {192, 95, 71}, {288, 95, 73}}));
    std::vector<int> accidentals;
    for (const midi::CMidiEvent& event : Track(1).GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            accidentals.push_back(note->GetAccidental());
    }
    // Read against G major, 2 is the plain step, 1 a step lowered and 3 a step raised: F sharp and
    // B are plain, F natural is lowered and C sharp is raised.
    EXPECT_EQ(accidentals, (std::vector<int>{2, 1, 2, 3}));
}

// Backup(4) at one division per quarter takes the cursor from 384 back to 0, so the lower staff's
// whole note starts with the upper staff's first half.
TEST_F(MusicXmlBuild, TwoStavesMakeTwoGroupedTracksOnOneChannel) {
    ImportedMeasure piano = WithTime(Measure(1, {ImportedNoteOf("half", "C"), ImportedNoteOf("half", "D"), Backup(4),
                                                 OnStaff(ImportedNoteOf("whole", "C", 3), 2)}),
                                     4, 4);
    piano.attributes.clef1Sign = QStringLiteral("G");
    piano.attributes.clef1Line = 2;
    piano.attributes.clef2Number = 2;
    piano.attributes.clef2Sign = QStringLiteral("F");
    piano.attributes.clef2Line = 4;
    AddPart(Part({piano}), "Piano");
    AddPart(Part({Measure(1, {ImportedNoteOf("quarter", "E")})}), "Flute");
    Build();

    // The tempo track, two tracks for the piano's staves and one for the flute. The count is
    // asserted first because the checks below reach up to track 3.
    ASSERT_EQ(m_song.GetTrackCount(), 4);
    EXPECT_EQ(Track(1).GetName(), QStringLiteral("Piano"));
    // The second staff's track stays unnamed, so the part's name appears once.
    EXPECT_EQ(Track(2).GetName(), QString());
    EXPECT_EQ(Track(3).GetName(), QStringLiteral("Flute"));
    EXPECT_EQ(Track(2).GetChannel(), Track(1).GetChannel());
    EXPECT_EQ(Track(2).Properties().GetFirstProgram(), Track(1).Properties().GetFirstProgram());
    // Channels count from 0. Both piano staves share channel 0, so the flute takes 1 although it
    // is on the third track.
    EXPECT_EQ(Track(3).GetChannel(), 1);
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{0, 191, 60}, {192, 191, 62}}));
    EXPECT_EQ(NotesOf(Track(2)), (std::vector<PlacedKey>{{0, 383, 48}}));
    EXPECT_EQ(NotesOf(Track(3)), (std::vector<PlacedKey>{{0, 95, 64}}));
    EXPECT_EQ(Track(1).Settings().GetTrackClef(), ClefItem::kTreble);
    EXPECT_EQ(Track(2).Settings().GetTrackClef(), ClefItem::kBass);
    ASSERT_EQ(m_groups.GetGroups().size(), 1u);
    const InstrumentGroup& group = m_groups.GetGroups().front();
    // Rows leave out the tempo track: tracks 1 and 2 are rows 0 and 1. The flute has one staff and
    // gets no group.
    EXPECT_EQ(group.topRow, 0);
    EXPECT_EQ(group.bottomRow, 1);
    EXPECT_EQ(group.bracket, InstrumentGroup::kBrace);
    EXPECT_TRUE(m_file.Report().messages.empty());
}

// With no backup between them, the notes of both staves run along one cursor: the lower half note
// fills 0 to 192, E starts at 192 and D at 288. The stem direction does not give the second staff
// a time line of its own.
TEST_F(MusicXmlBuild, UpStemNotesOfTheSecondStaffKeepTheFirstStaffsTime) {
    AddPart(Part({WithTime(Measure(1, {OnStaff(ImportedNoteOf("half", "C", 3), 2, "up"), ImportedNoteOf("quarter", "E"),
                                       OnStaff(ImportedNoteOf("quarter", "D", 3), 2, "down")}),
                           4, 4)}));
    Build();
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{192, 95, 64}}));
    EXPECT_EQ(NotesOf(Track(2)), (std::vector<PlacedKey>{{0, 191, 48}, {288, 95, 50}}));
}

// The second part has a list entry with an empty name and takes the prefix with 2. The third is
// pushed without a list entry and takes the prefix with 1.
TEST_F(MusicXmlBuild, TracksAreNamedFromThePartListOrTheTrackPrefix) {
    AddPart(Part({}), "Flute");
    AddPart(Part({}), "");
    m_file.Score().parts.push_back(Part({}));
    Build();
    ASSERT_EQ(m_song.GetTrackCount(), 4);
    EXPECT_EQ(Track(1).GetName(), QStringLiteral("Flute"));
    EXPECT_EQ(Track(2).GetName(), QStringLiteral("音轨 2"));
    EXPECT_EQ(Track(3).GetName(), QStringLiteral("音轨 1"));
}

// Channel 9, counted from 0, is the drum channel of General MIDI. That leaves 15 channels for
// pitched parts, so the 16th and 17th parts start over at 0 and 1.
TEST_F(MusicXmlBuild, PitchedPartsSkipTheDrumChannelAndWrapAround) {
    for (int i = 0; i < 17; ++i)
        AddPart(Part({}));
    Build();
    std::vector<int> channels;
    for (int t = 1; t < m_song.GetTrackCount(); ++t)
        channels.push_back(Track(t).GetChannel());
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 0, 1}));
}

// The first measure gets the meter 1/4 and is 96 ticks long, so the next one starts at 96 instead
// of 384. The written 4/4 becomes a second change at measure 1.
TEST_F(MusicXmlBuild, QuarterPickupMakesAOneQuarterFirstMeasure) {
    AddPart(Part({Pickup(WithTime(Measure(0, {ImportedNoteOf("quarter", "G", 3)}), 4, 4)),
                  Measure(1, {ImportedNoteOf("quarter", "C")})}));
    Build();
    std::vector<std::tuple<int, int, int>> meters;
    for (const MeterKeyEntry& change : m_song.GetMeasureInfo().GetChanges())
        meters.emplace_back(change.nMeasureStart, change.numerator, change.denominator);
    EXPECT_EQ(meters, (std::vector<std::tuple<int, int, int>>{{0, 1, 4}, {1, 4, 4}}));
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{0, 95, 55}, {96, 95, 60}}));
}

// A pickup is as long as its notes reach, counted in the meter's beat type, and
// the meter holds from the next measure on.
TEST_F(MusicXmlBuild, EighthPickupIn68IsOneEighthLong) {
    // One eighth is 48 ticks and the meter's beat type is 8, so the pickup is written as 1/8. The
    // next measure starts at 48 with the full 6/8.
    AddPart(Part({Pickup(WithTime(Measure(0, {ImportedNoteOf("eighth", "G", 3)}), 6, 8)), Measure(1, {ImportedNoteOf("quarter", "C")})}));
    Build();
    std::vector<std::tuple<int, int, int>> meters;
    for (const MeterKeyEntry& change : m_song.GetMeasureInfo().GetChanges())
        meters.emplace_back(change.nMeasureStart, change.numerator, change.denominator);
    EXPECT_EQ(meters, (std::vector<std::tuple<int, int, int>>{{0, 1, 8}, {1, 6, 8}}));
    EXPECT_EQ(NotesOf(Track(1)), (std::vector<PlacedKey>{{0, 47, 55}, {48, 95, 60}}));
}

// The first measure alone carries a time signature, and the others continue its 4/4. With 119
// measures of 384 ticks before it, the last whole note must start at tick 45696.
TEST_F(MusicXmlBuild, GridHoldsEveryMeasureOfTheDocumentBeforePlacement) {
    std::vector<ImportedMeasure> measures;
    for (int number = 1; number <= 120; ++number)
        measures.push_back(Measure(number, {ImportedNoteOf("whole", "C")}));
    measures.front() = WithTime(measures.front(), 4, 4);
    AddPart(Part(measures));
    Build();
    const std::vector<PlacedKey> notes = NotesOf(Track(1));
    // Asserted, not just expected, because back() below needs a list that is not empty.
    ASSERT_EQ(notes.size(), 120u);
    EXPECT_EQ(notes.back().tick, 119 * 384);
}

// The expected pairs are a tick and the microseconds per quarter, which is 60000000 divided by the
// beats per minute. An empty list means that the song gets no tempo change.
struct TempoCase {
    const char* name;
    std::vector<ImportedDirection> directions;
    int divisions;
    std::vector<std::pair<int, int>> expected;
};

class MusicXmlTempo : public MusicXmlBuild, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(MusicXmlTempo, TurnsMetronomeMarksIntoTempoChanges) {
    // The directions belong to the score, not to a part, and must be there before the build. The
    // part has two measures so that a mark with measure index 1 finds its place.
    m_file.Score().directions = GetParam().directions;
    AddPart(Part({WithTime(Measure(1, FourQuarters()), 4, 4), Measure(2, FourQuarters())}, GetParam().divisions));
    Build();
    EXPECT_EQ(TemposOf(m_song), GetParam().expected);
}

// Measure index 1 in 4/4 is tick 384, and 60 per minute gives 1000000. A mark after two quarters
// with offset 1 at two divisions lies at 192 + 48 = 240. With divisions 0 the offset counts as a
// whole quarter, so one record and one offset make 96 + 96 = 192. A mark of 0 per minute has no
// quarter length to compute and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicXmlTempo,
    ::testing::Values(TempoCase{"NoDirectionLeavesNoTempo", {}, 1, {}},
                      TempoCase{"Metronome60AtTheSecondMeasure", {Metronome(1, 60)}, 1, {{384, 1000000}}},
                      TempoCase{"DirectionWithoutMetronomeKeepsTheTempo",
                                {[] {
                                    // hasMetronome keeps its default, in contrast to the Metronome
                                    // helper, so the direction has a place but no tempo.
                                    ImportedDirection words;
                                    words.measureIndex = 1;
                                    return words;
                                }()},
                                1,
                                {}},
                      TempoCase{"PerMinuteZeroGivesNoChange", {Metronome(0, 0)}, 1, {}},
                      TempoCase{"PositionAndOffsetMoveIntoTheMeasure", {Metronome(0, 100, 2, 1)}, 2,
                                {{192 + 48, 600000}}},
                      TempoCase{"OffsetWithDivisionsZeroCountsQuarters", {Metronome(0, 120, 1, 1)}, 0,
                                {{192, 500000}}}),
    [](const ::testing::TestParamInfo<TempoCase>& testInfo) { return std::string(testInfo.param.name); });

// No work title is set, so the title falls back to the credit page. The build also succeeds
// without a single part.
TEST_F(MusicXmlBuild, TitleComesFromTheWorkOrTheFirstCreditPage) {
    m_file.Score().composer = QStringLiteral("Composer");
    m_file.Score().lyricist = QStringLiteral("Poet");
    // A fresh score already holds one credit page, which front() relies on.
    m_file.Score().creditPages.front().title.text = QStringLiteral("Credit title");
    m_file.Score().creditPages.front().subtitle.text = QStringLiteral("Subtitle");
    Build();
    const CTitleTexts& title = m_song.GetTitle();
    EXPECT_EQ(title.GetText(CTitleTexts::kTitle), QStringLiteral("Credit title"));
    EXPECT_EQ(title.GetText(CTitleTexts::kSecondTitle), QStringLiteral("Subtitle"));
    EXPECT_EQ(title.GetText(CTitleTexts::kComposer), QStringLiteral("Composer"));
    EXPECT_EQ(title.GetText(CTitleTexts::kLyricist), QStringLiteral("Poet"));
}

// The song takes as many parts as it holds tracks beside its tempo track; a
// document of more, counting a part's second staff as a track, is refused with
// both counts, since the song could be saved but not read again.
TEST_F(MusicXmlBuild, PartsUpToTheSongsTrackLimitAreImported) {
    // One part fewer than the limit, because the tempo track takes a place as well.
    for (int i = 0; i < CMusicScore::kTrackLimit - 1; ++i)
        AddPart(Part({Measure(1, {ImportedNoteOf("quarter", "C")})}));
    Build();
    ASSERT_EQ(m_song.GetTrackCount(), CMusicScore::kTrackLimit);
    // The last track must hold its note too, so the limit cuts off nothing at the end.
    EXPECT_EQ(NotesOf(Track(CMusicScore::kTrackLimit - 1)), (std::vector<PlacedKey>{{0, 95, 60}}));
    EXPECT_TRUE(m_file.Report().messages.empty());
}

// The tempo track counts in the total: 70 parts make 71 tracks. One part below the limit fits
// exactly, but a second staff in its last part brings the total to the limit plus one. The
// expected text spells out 65, so a change of the limit must reach that string too.
TEST_F(MusicXmlBuild, MorePartsThanTheSongHoldsAreRefused) {
    struct Case {
        const char* what;
        int parts;
        bool secondStaff;
        int tracks;
    };
    const Case cases[] = {{"one part more", CMusicScore::kTrackLimit, false, CMusicScore::kTrackLimit + 1},
                          {"a second staff more", CMusicScore::kTrackLimit - 1, true, CMusicScore::kTrackLimit + 1},
                          {"seventy parts", 70, false, 71}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file object. Without a fresh score the parts of the earlier cases
        // would be counted again.
        m_file.Score() = {};
        for (int i = 0; i < c.parts; ++i)
            AddPart(Part({Measure(1, {ImportedNoteOf("quarter", "C")})}));
        if (c.secondStaff) {
            ImportedNote lower = ImportedNoteOf("quarter", "C");
            lower.staff = 2;
            // A single note on staff 2 is enough to give the last part a second track.
            m_file.Score().parts.back().measures.front().notes.push_back(lower);
        }
        CImportSlurBuilder slurs;
        const ImportedSong imported = m_file.BuildImportedSong(96, SongOptions{}, m_input, slurs);
        EXPECT_EQ(imported.song, nullptr);
        ASSERT_EQ(imported.report.messages.size(), 1u);
        EXPECT_EQ(imported.report.messages[0].text,
                  QStringLiteral("不能打开所选文件!\n该文件有 %1 个音轨,一首歌曲最多只能有 65 个音轨。").arg(c.tracks));
    }
}

// A failed build gives neither song nor groups, so the caller gets nothing half built to take
// over. The single warning comes back in the report and is not shown here.
TEST_F(MusicXmlBuild, FailedImportGivesNoSongAndSaysSo) {
    AddPart(Part({Measure(1, {ImportedNoteOf("quarter", "C")})}));
    CImportSlurBuilder slurs;
    // No song can be built at 0 ticks per quarter.
    const ImportedSong imported = m_file.BuildImportedSong(0, SongOptions{}, m_input, slurs);
    EXPECT_EQ(imported.song, nullptr);
    EXPECT_EQ(imported.groups, nullptr);
    EXPECT_EQ(imported.report.messages,
              (std::vector<platform::MessageBoxRequest>{{QStringLiteral("解析出错!"), QStringLiteral("警告"),
                                                         platform::MsgButtons::Ok, platform::MsgIcon::Warning}}));
}

// Two notes carry slur marks and one carries a lyric, so the middle note shows what becomes of a
// note with neither.
TEST_F(MusicXmlBuild, ImportedSongCarriesVersesAndSlurs) {
    ImportedNote first = ImportedNoteOf("quarter", "C");
    first.lyrics.push_back({});
    first.lyrics.back().number = QStringLiteral("1");
    first.lyrics.back().text = QStringLiteral("la");
    first.slurs.push_back({});
    first.slurs.back().type = QStringLiteral("start");
    ImportedNote third = ImportedNoteOf("quarter", "E");
    third.slurs.push_back({});
    third.slurs.back().type = QStringLiteral("stop");
    AddPart(Part({WithTime(Measure(1, {first, ImportedNoteOf("quarter", "D"), third}), 4, 4)}));
    CImportSlurBuilder slurs;
    // These options differ from the default ones of the other tests, so the comparison below shows
    // that they reach the new song.
    SongOptions staffOnly;
    staffOnly.scoreType = 1;
    const ImportedSong imported = m_file.BuildImportedSong(192, staffOnly, m_input, slurs);

    ASSERT_NE(imported.song, nullptr);
    EXPECT_EQ(imported.song->GetPPQ(), 192);
    EXPECT_EQ(imported.song->GetOptions(), staffOnly);
    const midi::CMidiTrack& track = *imported.song->GetTrack(1);
    EXPECT_EQ(track.Settings().GetStaffAbove(), 60) << "the tracks were made with the song's score type";
    const std::vector<midi::LyricSyllable>& verse = track.Lyrics().GetVerses()[0].syllables;
    // The verse has one entry per note. Notes without a lyric get an empty text, which keeps
    // syllable and note at the same index.
    ASSERT_EQ(verse.size(), 3u);
    EXPECT_EQ(verse[0].text, QStringLiteral("la"));
    EXPECT_EQ(verse[1].text, QString());
    ASSERT_EQ(track.GetSymbols().size(), 1u);
    // Symbols are held through a base type. The cast gives null for another kind of symbol, and
    // the assert below then ends the test before the pointer is used.
    const auto* slur = dynamic_cast<const CGraphCtrls*>(track.GetSymbols().front().get());
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->GetCatalogueCode(), CImportSlurBuilder::kSlurCode);
    EXPECT_EQ(slur->GetTick(), 0);
    // The slur ends where the third quarter starts: 2 * 192 = 384 at this song's resolution.
    EXPECT_EQ(slur->GetEndTick(), 384);
    EXPECT_EQ(slur->GetTrackIndex(), 1);
}

// Tests the opening step alone: the XML document is loaded and its root element judged, but no
// song is built.
class MusicXmlOpen : public ::testing::Test {
protected:
    // Binary mode writes the text byte for byte. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before its path is returned.
    std::filesystem::path Save(const std::string& text) {
        const std::filesystem::path path = nvtest::TestFilePath(".xml");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Opening gives its message to the caller and never shows a box.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    nvtest::CScriptedMessageBoxes m_boxes;
    CXmlDocument m_xml;
};

// An empty path stands for the cancelled dialog. The result is false without a box, which the
// caller can tell from a refused file, where false comes with one.
TEST_F(MusicXmlOpen, CancelledDialogOpensNothingSilently) {
    const platform::Reported<bool> opened = CXmlDataFile::OpenMusicXml(m_xml, {});
    EXPECT_FALSE(opened.value);
    EXPECT_EQ(opened.box, std::nullopt);
}

// The text is well-formed XML, so the refusal rests on the root element: a timewise score puts its
// parts inside measures, the reverse of a partwise one.
TEST_F(MusicXmlOpen, TimewiseDocumentIsRefused) {
    const platform::Reported<bool> opened =
        CXmlDataFile::OpenMusicXml(m_xml, Save("<score-timewise><measure/></score-timewise>"));
    EXPECT_FALSE(opened.value);
    EXPECT_EQ(opened.box, (platform::MessageBoxRequest{QStringLiteral("当前文件不是标准的MusicXML文件!"),
                                                       QStringLiteral("注意"), platform::MsgButtons::Ok,
                                                       platform::MsgIcon::Warning}));
}

TEST_F(MusicXmlOpen, PartwiseDocumentIsEntered) {
    const platform::Reported<bool> opened =
        CXmlDataFile::OpenMusicXml(m_xml, Save("<score-partwise><part-list/></score-partwise>"));
    ASSERT_TRUE(opened.value);
    EXPECT_EQ(opened.box, std::nullopt);
    // After a successful opening the document stands inside the root element, so a search finds
    // its child without a further step down.
    EXPECT_TRUE(m_xml.XmlFindNext(QStringLiteral("part-list")));
}

} // namespace
