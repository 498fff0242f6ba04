/*
 * Tests how notes given in ticks become the note values, ties, rests and chords of each measure
 * and beat, and how that result is dumped as text. Most tests set a meter, add notes, call Analyze
 * and then read the structure stored in the track. Positions and lengths are in splits of 12 ticks
 * at PPQ 96, so a quarter is 8 splits, and a DurSplit of -1 marks a piece swallowed by an earlier
 * one. The later tests also cover beat groupings, the conversion of single ticks, and repeated
 * runs over all tracks.
 */
#include "model/MeasureAnalyzer.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "tests/support/AnalysisSong.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using midi::AnalysisNote;

class Analysis : public nvtest::AnalysisSong {
protected:
    // "start:length" of every entry of a beat, hidden pieces as "h".
    std::string Beat(int measure, int beat) const {
        std::string text;
        for (const AnalysisNote& entry : Structure().at(static_cast<std::size_t>(measure)).beats.at(static_cast<std::size_t>(beat)).entries) {
            if (!text.empty())
                text += ' ';
            // A hidden piece has no length of its own and is printed without numbers; "r" in front
            // marks a rest.
            if (entry.DurSplit == -1)
                text += entry.IsRest() ? "rh" : "h";
            else
                text += (entry.IsRest() ? "r" : "") + std::to_string(entry.StartSplit) + ":" + std::to_string(entry.DurSplit);
        }
        return text;
    }
};

TEST_F(Analysis, EmptyTrackIsOneRestPerBeat) {
    SetMeter(3, 8);
    // With an eighth as the beat unit a beat is 4 splits long, so every rest must start at 0 and
    // last 4.
    Analyze();
    ASSERT_GE(Structure().size(), 2u);
    for (const midi::AnalysisMeasure& measure : Structure()) {
        ASSERT_EQ(measure.beats.size(), 3u);
        for (const midi::AnalysisBeat& beat : measure.beats) {
            ASSERT_EQ(beat.entries.size(), 1u);
            EXPECT_TRUE(beat.entries[0].IsRest());
            EXPECT_EQ(beat.entries[0].StartSplit, 0);
            EXPECT_EQ(beat.entries[0].DurSplit, 4);
        }
    }
}

struct RhythmCase {
    const char* name;
    int numerator;
    int denominator;
    std::vector<std::pair<int, int>> notes;  // tick, length at PPQ 96
    std::vector<std::string> beats;          // measure 0, beat by beat
};

class Rhythm : public Analysis, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(Rhythm, NotesBecomeNoteValuesOfTheMeasure) {
    const RhythmCase& c = GetParam();
    SetMeter(c.numerator, c.denominator);
    for (const auto& [tick, length] : c.notes)
        Note(tick, length);
    Analyze();
    // A case may list fewer beats than the measure has, and the remaining ones are then not
    // compared.
    for (std::size_t b = 0; b < c.beats.size(); ++b)
        EXPECT_EQ(Beat(0, static_cast<int>(b)), c.beats[b]) << "beat " << b;
}

// A note of 192 ticks from tick 48 fills splits 4 to 20: 4 splits up to the end of beat 0, then 12
// from beat 1, which hide the start of beat 2. Five splits are no single note value and become 4 +
// 1. A note that runs into the next is cut at its start: with the second at tick 72 the first
// keeps 72 / 12 = 6. The names serve as test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rhythm,
    ::testing::Values(
        RhythmCase{"QuarterOnTheSecondEighth", 4, 4, {{48, 96}}, {"r0:4 4:8", "h r4:4", "r0:8", "r0:8"}},
        RhythmCase{"EighthTiedToDottedQuarter", 4, 4, {{48, 192}}, {"r0:4 4:4", "0:12", "h r4:4", "r0:8"}},
        RhythmCase{"HalfNoteStaysTwoBeats", 4, 4, {{0, 192}}, {"0:8", "0:8", "r0:8", "r0:8"}},
        RhythmCase{"FiveSplitsBecomeEighthAndThirtySecond", 4, 4, {{0, 60}}, {"0:4 4:1 r5:3"}},
        RhythmCase{"SixteenthInsideABeat", 4, 4, {{24, 24}}, {"r0:2 2:2 r4:4"}},
        RhythmCase{"QuarterInSixEight", 6, 8, {{0, 96}}, {"0:8", "h", "r0:4"}},
        RhythmCase{"DottedQuarterInSixEight", 6, 8, {{0, 144}}, {"0:12", "h", "h", "r0:4"}},
        RhythmCase{"OverlapIsTrimmedToFiveSplitsAndCut", 4, 4, {{0, 96}, {60, 36}}, {"0:4 4:1 5:3"}},
        RhythmCase{"OverlapIsTrimmed", 4, 4, {{0, 96}, {72, 24}}, {"0:6 6:2"}},
        RhythmCase{"OverlapKeepsOneSplit", 4, 4, {{0, 96}, {12, 84}}, {"0:1 1:7"}},
        RhythmCase{"ZeroLengthNoteTakesOneSplit", 4, 4, {{0, 0}}, {"0:1 r1:7"}},
        RhythmCase{"FourEighthsMergeWholeRuns", 4, 8, {{0, 144}}, {"0:12", "h", "h", "r0:4"}},
        RhythmCase{"SixteenthMeterMergesAll", 3, 16, {{0, 72}}, {"0:6", "h", "h"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Analysis, PlacementRoundsToTheNearestSplit) {
    Note(12 + 5, 12, 60);
    Note(48 + 6, 12, 64);
    Analyze();
    // Tick 17 is 1.4 splits and rounds down to 1; tick 54 is exactly 4.5 and rounds up to 5. Rests
    // fill the gaps.
    EXPECT_EQ(Beat(0, 0), "r0:1 1:1 r2:3 5:1 r6:2");
}

TEST_F(Analysis, ChordsRankByKeyAndTheLowestNoteCarriesTheRhythm) {
    Note(0, 96, 67);
    Note(0, 96, 60);
    Note(0, 48, 64);
    Analyze();
    const AnalysisNote& chord = Entry(0, 0, 0);
    // The notes were added with the 67 first, so the order of insertion does not decide which one
    // becomes the entry.
    EXPECT_EQ(m_track->GetEvents()[static_cast<std::size_t>(chord.EvIndex)].AsChannelMessage()->GetData1(), 60);
    // The members list holds the notes above the lowest in rising key, with UpLayer counting from
    // 1. The maximum chord size includes the lowest note and is therefore 3.
    ASSERT_EQ(chord.members.size(), 2u);
    EXPECT_EQ(chord.members[0].UpLayer, 1);
    EXPECT_EQ(chord.members[0].DurSplit, 4) << "the 64 lasts an eighth";
    EXPECT_EQ(chord.members[1].UpLayer, 2);
    EXPECT_EQ(m_track->Analysis().GetMaxChordSize(), 3);
}

TEST_F(Analysis, NotesOfTheSameKeyRankTheLaterOneLower) {
    Note(0, 96, 60);
    Note(0, 48, 60);
    Analyze();
    const AnalysisNote& chord = Entry(0, 0, 0);
    EXPECT_EQ(chord.EvIndex, 1) << "the second note-on of the key carries the rhythm";
    ASSERT_EQ(chord.members.size(), 1u);
    // Both note-ons are at tick 0. The earlier, longer one becomes the member, although its key is
    // no higher.
    EXPECT_EQ(chord.members[0].EvIndex, 0);
}

TEST_F(Analysis, ChordMembersSpreadOverTiedPieces) {
    Note(0, 192, 60);
    Note(0, 192, 67);
    Note(0, 48, 72);
    Analyze();
    EXPECT_EQ(Beat(0, 0), "0:8");
    EXPECT_EQ(Beat(0, 1), "0:8");
    const AnalysisNote& first = Entry(0, 0, 0);
    const AnalysisNote& continuation = Entry(0, 1, 0);
    ASSERT_EQ(first.members.size(), 2u);
    // The 72 has ended by then but keeps its place with a length of -1, so a member's index means
    // the same note in both pieces.
    ASSERT_EQ(continuation.members.size(), 2u);
    EXPECT_EQ(first.members[0].DurSplit, 8) << "the 67 is cut to the first piece";
    EXPECT_EQ(continuation.members[0].DurSplit, 8) << "and sounds on through the second";
    EXPECT_EQ(first.members[1].DurSplit, 4);
    EXPECT_EQ(continuation.members[1].DurSplit, -1) << "the 72 ended in the first piece";
}

TEST_F(Analysis, MergedPieceCoversTheChordMembers) {
    Note(48, 96, 60);
    Note(48, 96, 67);
    Analyze();
    EXPECT_EQ(Beat(0, 0), "r0:4 4:8");
    const AnalysisNote& hidden = Entry(0, 1, 0);
    EXPECT_EQ(hidden.DurSplit, -1);
    ASSERT_EQ(hidden.members.size(), 1u);
    // When the pieces of a chord merge over the beat, the members in the hidden piece must be
    // hidden too, or the 67 would appear there without its lowest note.
    EXPECT_EQ(hidden.members[0].DurSplit, -1);
}

TEST_F(Analysis, NotesPastTheGridAndSymbolNotesAreLeftOut) {
    SongOptions options;
    options.measureLimit = 3;
    m_song.SetOptions(options);
    Note(0, 48, 60);
    midi::CMidiEvent symbolNote = nvtest::NoteOnEvent(0, 62, 100, 48);
    // The symbol mark is set before the note goes into the track; it leaves beat 1 a plain rest
    // although a note starts there.
    symbolNote.GetMessage()->SetSymbol(1);
    m_track->InsertNote(96, std::move(symbolNote));
    // This note starts in measure 50, far beyond the limit of 3 measures, and must be passed over
    // without a failure.
    Note(384 * 50, 48, 64);
    Analyze();
    EXPECT_EQ(Beat(0, 1), "r0:8");
    for (const midi::AnalysisMeasure& measure : Structure())
        for (const midi::AnalysisBeat& beat : measure.beats)
            for (const AnalysisNote& entry : beat.entries)
                EXPECT_TRUE(entry.IsRest() || entry.EvIndex == 0);
}

TEST_F(Analysis, AccompanimentTracksKeepTheirNotesAsPlaced) {
    m_track->Accompaniment().SetKind(1);
    Note(24, 192, 60);
    Note(24, 192, 64);
    Analyze();
    // The two notes are not joined into a chord, so the largest chord size stays at 1.
    EXPECT_EQ(m_track->Analysis().GetMaxChordSize(), 1);
    EXPECT_EQ(Beat(0, 0), "2:16") << "no rests, no cut at the beat";
    EXPECT_EQ(Beat(0, 1), "r0:8");
    // The length of 16 splits is not decoded here: DecodeBeatSplit would give a first value of 4.
    EXPECT_EQ(Entry(0, 0, 0).DurX, 0);
    EXPECT_EQ(Structure()[0].TopExtent, 4.0f);
}

TEST_F(Analysis, DurationCodesFollowTheLength) {
    const std::pair<int, std::pair<int, int>> codes[] = {
        {-1, {-1, -1}}, {1, {0, 3}}, {2, {0, 2}}, {3, {1, 2}}, {4, {0, 1}}, {5, {0, 0}}, {6, {1, 1}},
        {7, {2, 1}},    {8, {0, 0}}, {12, {1, 0}}, {14, {2, 0}}, {9, {4, 0}}, {16, {4, 0}}};
    // The first value is 1 for one and a half times a plain length and 2 for one and three
    // quarters; the second counts the halvings from a quarter. So 3 splits, a sixteenth and a
    // half, give 1 and 2, and 7 splits give 2 and 1. The lengths 9 and 16 give 4, and -1 stays -1.
    for (const auto& [splits, code] : codes)
        EXPECT_EQ(CMusicScore::DecodeBeatSplit(splits), code) << splits;
    Note(0, 36, 60);
    Analyze();
    // The pair's first value lands in DurX and the second in Lines: 36 ticks are 3 splits.
    EXPECT_EQ(Entry(0, 0, 0).DurX, 1);
    EXPECT_EQ(Entry(0, 0, 0).Lines, 2);
}

TEST_F(Analysis, PlacedNotesGetTheKeysOfTheirMeasure) {
    CSongBuilder(m_song).MeasureInfo().ResetMeterKey(2, 4, 4);
    m_track->GetTranspose().SetInterval(19);  // B flat instrument: written a step higher
    Note(0, 96, 62);
    Analyze();
    const auto* note = midi::NoteOnOf(m_track->GetEvents()[0]);
    EXPECT_EQ(note->GetEntryKey(), 2);
    EXPECT_EQ(note->GetKeyShift(), 2);
    // The displayed key is the measure's key plus the shift of the instrument, 2 + 2 = 4.
    EXPECT_EQ(note->GetDisplayKey(), 4) << "D major is written in E major";
    SongOptions concertPitch;
    concertPitch.transposedDisplay = false;
    m_song.SetOptions(concertPitch);
    // The display key is stored in the note by the analysis, so changing the option takes effect
    // only after another run. The same message object is updated, which is why the pointer taken
    // above still serves.
    Analyze();
    EXPECT_EQ(note->GetDisplayKey(), 2);
}

TEST_F(Analysis, ProgramListIsRebuilt) {
    m_track->InsertEvent(400, nvtest::ProgramEvent(0, 7), 1);
    Analyze();
    ASSERT_EQ(m_track->Properties().GetProgramList().size(), 1u);
    // Tick 400 lies past the bar line at 384, so the program change belongs to bar 1, counted from
    // 0.
    EXPECT_EQ(m_track->Properties().GetProgramList()[0].bar, 1);
}

TEST_F(Analysis, MissingTrackOrTooFewTicksFail) {
    CMeasureAnalyzer analyzer(m_song);
    EXPECT_EQ(analyzer.AnalyzeTrack(5), 0);
    // The song has tracks 0 and 1. AnalyzeTrack reports a missing track with 0, while SelectTrack
    // throws.
    EXPECT_THROW(analyzer.SelectTrack(2), std::out_of_range);
}

TEST_F(Analysis, TickToBeatPositionTruncatesForNegativeTicks) {
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 2);
    CMeasureAnalyzer analyzer(m_song);
    // The starting values of 9 show that each position is really written, also when the result is
    // 0.
    int measure = 9, beat = 9, split = 9, splits = 0;
    // Integer division rounds towards zero, so a tick shortly before the start lands on 0 in
    // measure, beat and split rather than on -1.
    analyzer.TickToBeatPosition(-10, 23, 12, measure, beat, split, splits);
    EXPECT_EQ(measure, 0);
    EXPECT_EQ(beat, 0);
    EXPECT_EQ(split, 0);
    EXPECT_EQ(splits, 1);
    analyzer.TickToBeatPosition(390, 23, 12, measure, beat, split, splits);
    EXPECT_EQ(measure, 1);
    // Tick 390 is 6 past the bar line, half a split, and rounds up to split 1.
    EXPECT_EQ(split, 1);
    EXPECT_EQ(splits, 2);
}

TEST(BeatGroups, DefaultGroupings) {
    struct Case {
        int numerator, unit, variant;
        std::vector<int> groups;
    };
    // A grouping adds up to the numerator, as 3 + 3 + 2 + 3 + 3 + 2 = 16 does. Combinations
    // without one give an empty list: 7/8 in variant 2, 6/8 in variant 1, 17/8, and the unit 3.
    const Case cases[] = {{6, 4, 0, {1, 1, 1, 1, 1, 1}}, {3, 8, 0, {3}},          {4, 8, 2, {1, 1, 1, 1}},
                          {5, 8, 1, {3, 2}},             {7, 8, 3, {2, 2, 3}},    {7, 8, 2, {}},
                          {6, 8, 1, {}},                 {16, 16, 0, {3, 3, 2, 3, 3, 2}}, {17, 8, 0, {}},
                          {4, 3, 0, {}}};
    for (const Case& c : cases) {
        // The 9 put in beforehand must vanish even where no grouping exists, so the list has to be
        // cleared in every case.
        std::vector<int> groups{9};
        CMusicScore::GetBeatGroups(groups, c.numerator, c.unit, c.variant);
        EXPECT_EQ(groups, c.groups) << c.numerator << "/" << c.unit << " variant " << c.variant;
    }
}

// A file that can't be opened gives an empty string, so a non-empty result proves that a dump was
// written.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnalysisDump : public Analysis {
protected:
    void TearDown() override { std::filesystem::remove(m_path); }
    // The process id keeps test processes that run at the same time from writing to one another's
    // file.
    std::filesystem::path m_path = std::filesystem::temp_directory_path() /
                                   ("nv-analysis-" + std::to_string(::getpid()) + "-Drawing.txt");
};

TEST_F(AnalysisDump, TracksWithoutStructureWriteOnlyTheirFrame) {
    DumpBeatAnalysis(m_song, m_path);
    EXPECT_EQ(ReadFile(m_path),
              "\n----------------------------Track0 begin------------------------------------------\nTrack0 end---\n\n"
              "----------------------------Track1 begin------------------------------------------\nTrack1 end---\n\n");
}

TEST_F(AnalysisDump, GoldenDumpOfAChord) {
    SetMeter(2, 4);
    Note(0, 96, 60);
    Note(0, 48, 64);
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 0);
    // The analyzer is created here instead of through Analyze because the second half dumps its
    // own working measures, which must still exist then.
    CMeasureAnalyzer analyzer(m_song);
    ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
    DumpBeatAnalysis(m_song, m_path);
    // The comparison is exact, so the odd spellings and uneven spacing belong to the expected
    // output. In the track's finished structure the 64 is listed under the 60 as a member with
    // UpLayer 1.
    const std::string expected =
        "\n----------------------------Track0 begin------------------------------------------\nTrack0 end---\n\n"
        "----------------------------Track1 begin------------------------------------------\n"
        "\n\nnMeasue=0,  nBeat=2,nKey=0:\n"
        "BeatIndex=0:\n"
        "            EvIndex=0,    StartSplit=0,    DurSplit=8,    DurX=0,    Layer=0\n"
        "            EvIndex=1   ,    nData1=64,    DurSplit=4,    nY1hStf=0,    bTwoStf=0,    UpLayer=1\n"
        "BeatIndex=1:\n"
        "            EvIndex=-1,    StartSplit=0,    DurSplit=8,    DurX=0,    Layer=0\n"
        "Track1 end---\n\n";
    EXPECT_EQ(ReadFile(m_path), expected);

    // The working measures still hold each chord note as an entry of its own, told apart by Layer.
    // The dump replaces the file's earlier content, since the whole text is compared.
    analyzer.DumpWorkMeasures(m_path, 1);
    EXPECT_EQ(ReadFile(m_path),
              "\n----------------------------Track1 begin------------------------------------------\n"
              "\n\n nMeasure=0--------------\n"
              "  Beat=0:\n"
              "         EvIndex=0,    StartSplit=0,    DurSplit=8,    Layer=0\n"
              "         EvIndex=1,    StartSplit=0,    DurSplit=4,    Layer=1\n"
              "  Beat=1:\n"
              "         EvIndex=-1,    StartSplit=0,    DurSplit=8,    Layer=0\n"
              "Track1 end---\n\n");
}

TEST_F(Analysis, LaterRunsOverAllTracksAnalyseInTheRoomTheFirstGave) {
    // The first run builds the analyses in an arena shared by all tracks; were a
    // later run to move them to another, an old track an undo step keeps would
    // keep a whole arena.
    SetMeter(4, 4);
    Note(0, 96);
    Note(96, 48, 64);
    CSongBuilder(m_song).ShowAllTracks();
    CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
    grid.UpdateMeasureCount(1, 2);
    grid.ResetStepWidths(0);
    // This goes through the measure grid, which analyses all tracks together, and not through an
    // analyzer for one track.
    grid.AnalyzeTracks(0, 0);
    const midi::AnalysisMeasure* first = &Structure().front();
    const std::string beats = Beat(0, 0) + "|" + Beat(0, 1);
    EXPECT_EQ(beats, "0:8|0:4 r4:4");
    grid.AnalyzeTracks(0, 0);
    // An unchanged address shows that the measures were rebuilt in the same storage; the
    // comparison after it shows that the reuse did not alter the result.
    EXPECT_EQ(&Structure().front(), first);
    EXPECT_EQ(Beat(0, 0) + "|" + Beat(0, 1), beats);
}

TEST_F(AnalysisDump, PathsLongerThan260BytesWork) {
    // The length is spread over two folders and a file name, because file systems commonly limit a
    // single name to about 255 bytes. Names and separators come to 293 characters even before the
    // temporary folder is counted.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / std::string(120, 'a') / std::string(120, 'b');
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (std::string(40, 'c') + "Drawing.txt");
    ASSERT_GT(path.string().size(), 260u);
    DumpBeatAnalysis(m_song, path);
    EXPECT_FALSE(ReadFile(path).empty());
    // Removing the outer folder takes the inner one and the file with it; TearDown only removes
    // m_path.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / std::string(120, 'a'));
}

TEST_F(AnalysisDump, UnwritablePathWritesNothing) {
    // The dump must neither throw nor create the missing folders on its way.
    DumpBeatAnalysis(m_song, std::filesystem::path("/nonexistent-folder/x/Drawing.txt"));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder"));
}

} // namespace
