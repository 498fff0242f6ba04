#include "fileio/XmlDataFile.h"
#include "model/SongBuilder.h"

#include "fileio/ReadResult.h"
#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "symbols/ImportSlurBuilder.h"
#include "tests/fileio/MusicXmlNotes.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using musicxmltest::NotesOf;
using musicxmltest::Placed;
using musicxmltest::TemposOf;

// The one message of a document that is not MusicXML.
const std::vector<platform::MessageBoxRequest> kNotMusicXml = {{QStringLiteral("当前文件不是标准的MusicXML文件!"),
                                                                QStringLiteral("注意"), platform::MsgButtons::Ok,
                                                                platform::MsgIcon::Warning}};

// A partwise document of one 4/4 part in C major with divisions 2, around the
// measures given.
std::string Score(const std::string& partList, const std::string& parts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.0 Partwise//EN\" "
           "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
           "<score-partwise version=\"3.0\"><work><work-title>小河</work-title></work>"
           "<identification><creator type=\"composer\">民歌</creator></identification>"
           "<part-list>" +
           partList + "</part-list>" + parts + "</score-partwise>";
}

std::string PartXml(const std::string& measures, int number = 1) {
    return "<part id=\"P" + std::to_string(number) + "\">" + measures + "</part>";
}

// The part list of parts P1 to Pn.
std::string PartList(int parts) {
    std::string list;
    for (int p = 1; p <= parts; ++p)
        list += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>Part " + std::to_string(p) + "</part-name></score-part>";
    return list;
}

const std::string kOnePart = "<score-part id=\"P1\"><part-name>Melody</part-name></score-part>";
// The attributes of a 4/4 part in C major in the treble clef.
std::string FirstAttributes(int divisions) {
    return "<attributes><divisions>" + std::to_string(divisions) +
           "</divisions><key><fifths>0</fifths></key>"
           "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
}
const std::string kFirstAttributes = FirstAttributes(2);

// A note lasting the duration in the measure's divisions, drawn as the type.
std::string NoteLasting(const char* step, int octave, int duration, const char* type, const std::string& inside = "",
                        const std::string& after = "") {
    return "<note>" + inside + "<pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration><type>" + type + "</type>" + after +
           "</note>";
}

// The duration of a plain note of the type at two divisions per quarter.
int TypeDuration(const std::string& type) {
    const std::pair<const char*, int> durations[] = {{"eighth", 1}, {"quarter", 2}, {"half", 4}, {"whole", 8}};
    for (const auto& [name, duration] : durations) {
        if (type == name)
            return duration;
    }
    ADD_FAILURE() << type << " has no duration at two divisions per quarter";
    return 0;
}

// A plain note of the type at two divisions per quarter.
std::string NoteXml(const char* step, int octave, const char* type, const std::string& inside = "",
                    const std::string& after = "") {
    return NoteLasting(step, octave, TypeDuration(type), type, inside, after);
}

// A plain note of the step altered by semitones, at two divisions per quarter.
std::string Altered(const char* step, int alter, int octave, const char* type = "whole", const std::string& after = "") {
    return std::string("<note><pitch><step>") + step + "</step><alter>" + std::to_string(alter) + "</alter><octave>" +
           std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(TypeDuration(type)) +
           "</duration><type>" + type + "</type>" + after + "</note>";
}
std::string Voice(int voice) { return "<voice>" + std::to_string(voice) + "</voice>"; }
std::string Staff(int staff) { return "<staff>" + std::to_string(staff) + "</staff>"; }
std::string TiedXml(const char* type) { return std::string("<notations><tied type=\"") + type + "\"/></notations>"; }
std::string BackupXml(int duration) { return "<backup><duration>" + std::to_string(duration) + "</duration></backup>"; }
std::string Forward(int duration) { return "<forward><duration>" + std::to_string(duration) + "</duration></forward>"; }
std::string TupletXml(int actual, int normal) {
    return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
           std::to_string(normal) + "</normal-notes></time-modification>";
}
std::string MeasureXml(const char* number, const std::string& content, const char* attributes = "") {
    return std::string("<measure number=\"") + number + "\"" + attributes + ">" + content + "</measure>";
}
// The first measure of a 4/4 part in C major with divisions 2 (a quarter is 2).
std::string First(const std::string& content) { return MeasureXml("1", kFirstAttributes + content); }
std::string MetronomeXml(const char* unit, const char* perMinute, const std::string& more = "") {
    return std::string("<direction><direction-type><metronome><beat-unit>") + unit + "</beat-unit>" + more +
           "<per-minute>" + perMinute + "</per-minute></metronome></direction-type></direction>";
}

// The notes of the track by tick, key and length, whatever order one tick's notes were inserted in.
std::vector<Placed> SortedNotesOf(const midi::CMidiTrack& track) {
    std::vector<Placed> notes = NotesOf(track);
    std::sort(notes.begin(), notes.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.tick, a.key, a.length) < std::tie(b.tick, b.key, b.length);
    });
    return notes;
}


class MusicXmlImport : public ::testing::Test {
protected:
    ImportedSong Import(const std::string& document) {
        const std::filesystem::path path =
            nvtest::SaveTestFile(nvtest::ByteVector(document.begin(), document.end()), ".xml");
        CXmlDataFile xml;
        return xml.ImportMusicXml(path, 96, SongOptions{}, m_input, m_slurs);
    }
    // The import reports to its caller and never shows a box.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    const MusicXmlNoteInput m_input{0, [](int) { return 100; }};
    nvtest::CScriptedMessageBoxes m_boxes;
    CImportSlurBuilder m_slurs;
};

TEST_F(MusicXmlImport, TiesAcrossTheBarChordsAndTriplets) {
    // Six divisions per quarter: a triplet eighth lasts two.
    const std::string triplet =
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const std::string measures =
        "<measure number=\"1\">" + FirstAttributes(6) + NoteLasting("C", 4, 6, "quarter") +
        NoteLasting("E", 4, 6, "quarter", "<chord/>") + NoteLasting("G", 4, 6, "quarter", "<chord/>") +
        NoteLasting("D", 4, 2, "eighth", "", triplet) + NoteLasting("E", 4, 2, "eighth", "", triplet) +
        NoteLasting("F", 4, 2, "eighth", "", triplet) +
        NoteLasting("G", 4, 12, "half", "", "<notations><tied type=\"start\"/></notations>") + "</measure>" +
        "<measure number=\"2\">" +
        NoteLasting("G", 4, 6, "quarter", "", "<notations><tied type=\"stop\"/></notations>") +
        NoteLasting("A", 4, 6, "quarter") + "</measure>";
    const ImportedSong imported = Import(Score(kOnePart, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    EXPECT_EQ(imported.report.lastNote, (ImportedNoteInput{480, 0})) << "the A after the tied G";
    ASSERT_EQ(imported.song->GetTrackCount(), 2);
    midi::CMidiTrack& melody = *CSongBuilder(*imported.song).Track(1);
    EXPECT_EQ(melody.GetName(), QStringLiteral("Melody"));
    // The chord starts with its first note; the triplet eighths are 32 ticks
    // apart; the tied half runs on through the next measure's quarter.
    EXPECT_EQ(NotesOf(melody), (std::vector<Placed>{{0, 95, 60},
                                                     {0, 95, 64},
                                                     {0, 95, 67},
                                                     {96, 32, 62},
                                                     {128, 32, 64},
                                                     {160, 32, 65},
                                                     {192, 191 + 96, 67},
                                                     {480, 95, 69}}));
    EXPECT_EQ(imported.song->GetTitle().GetText(CTitleTexts::kTitle), QStringLiteral("小河"));
    EXPECT_EQ(imported.song->GetTitle().GetText(CTitleTexts::kComposer), QStringLiteral("民歌"));
}

TEST_F(MusicXmlImport, QuarterPickupStartsTheGrid) {
    const std::string measures =
        "<measure number=\"0\" implicit=\"yes\">" + kFirstAttributes + NoteXml("G", 4, "quarter") + "</measure>" +
        "<measure number=\"1\">" + NoteXml("C", 5, "whole") + "</measure>";
    const ImportedSong imported = Import(Score(kOnePart, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    const CMeasureInfo& grid = imported.song->GetMeasureInfo();
    EXPECT_EQ(grid.GetMeasure(0).numerator, 1);
    EXPECT_EQ(grid.GetMeasure(1).numerator, 4);
    // The pickup holds one quarter, so the first full measure starts at 96.
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(1)), (std::vector<Placed>{{0, 95, 67}, {96, 383, 72}}));
}

TEST_F(MusicXmlImport, TwoStavesBecomeTwoTracks) {
    const std::string attributes =
        "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
        "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    const std::string measures =
        "<measure number=\"1\">" + attributes + NoteXml("E", 5, "whole", "", "<staff>1</staff>") +
        "<backup><duration>8</duration></backup>" + NoteXml("C", 3, "whole", "", "<staff>2</staff>") + "</measure>";
    const std::string partList = "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>";
    ImportedSong imported = Import(Score(partList, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    ASSERT_EQ(imported.song->GetTrackCount(), 3);
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(1)), (std::vector<Placed>{{0, 383, 76}}));
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(2)), (std::vector<Placed>{{0, 383, 48}}));
    EXPECT_EQ(imported.song->GetTrack(2)->Settings().GetTrackClef(), ClefItem::kBass);
    ASSERT_NE(imported.groups, nullptr);
    EXPECT_EQ(imported.groups->GetGroups().size(), 1u);
}

TEST_F(MusicXmlImport, MetronomeAtTheSecondMeasureSetsTheTempo) {
    const std::string measures =
        "<measure number=\"1\">" + kFirstAttributes + NoteXml("C", 4, "whole") +
        "<direction><direction-type><words>dolce</words></direction-type></direction></measure>" +
        "<measure number=\"2\"><direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
        "<per-minute>60</per-minute></metronome></direction-type></direction>" +
        NoteXml("D", 4, "whole") + "</measure>";
    ImportedSong imported = Import(Score(kOnePart, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    CTempoMap& tempos = CSongBuilder(*imported.song).TempoMap();
    // Words change no tempo; the metronome mark sets 60 per minute at measure 2.
    tempos.Collect();
    EXPECT_EQ(imported.song->GetTempoEvents().size(), 1u);
    int index = -1;
    int tempo = 0;
    tempos.GetTempoAt(384, index, tempo);
    EXPECT_EQ(tempo, 1000000);
    EXPECT_EQ(tempos.GetBpmAt(0, false), 120) << "no tempo before the mark: the default";
}

TEST_F(MusicXmlImport, LyricsInTwoVersesAndSlursReachTheTrack) {
    const auto sung = [](const char* step, const char* first, const char* second, const std::string& notations = "") {
        return NoteXml(step, 4, "quarter", "",
                       notations + "<lyric number=\"1\"><syllabic>single</syllabic><text>" + first +
                           "</text></lyric><lyric number=\"2\"><syllabic>single</syllabic><text>" + second +
                           "</text></lyric>");
    };
    const std::string measures = "<measure number=\"1\">" + kFirstAttributes +
                                 sung("C", "小", "山", "<notations><slur type=\"start\" number=\"1\"/></notations>") +
                                 sung("D", "河", "上", "<notations><slur type=\"stop\" number=\"1\"/></notations>") +
                                 sung("E", "淌", "月") + sung("F", "水", "亮") + "</measure>";
    ImportedSong imported = Import(Score(kOnePart, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    const midi::CMidiTrack& melody = *imported.song->GetTrack(1);
    EXPECT_EQ(melody.Lyrics().GetVerseText(0), QStringLiteral("小/河/淌/水/"));
    EXPECT_EQ(melody.Lyrics().GetVerseText(1), QStringLiteral("山/上/月/亮/"));
    ASSERT_EQ(melody.GetSymbols().size(), 1u);
    EXPECT_EQ(melody.GetSymbols()[0]->GetKind(), kSymbolGraph);
    EXPECT_EQ(melody.GetSymbols()[0]->GetTick(), 0);
    EXPECT_EQ(melody.GetSymbols()[0]->GetEndTick(), 96);
}

// A 7:8 sixteenth with three dots lasting half a quarter, as some programs write
// it: the slur over it ends where the note after it starts by the durations, and
// every note keeps its syllable.
TEST_F(MusicXmlImport, SlursAndLyricsFollowTheDurationsNotTheTypes) {
    const auto sung = [](const char* text) { return "<lyric number=\"1\"><text>" + std::string(text) + "</text></lyric>"; };
    const std::string measures =
        First(NoteXml("C", 4, "quarter", "", "<notations><slur type=\"start\" number=\"1\"/></notations>" + sung("la")) +
              NoteLasting("D", 4, 1, "16th", "",
                          "<dot/><dot/><dot/><time-modification><actual-notes>7</actual-notes>"
                          "<normal-notes>8</normal-notes></time-modification>" +
                              sung("li")) +
              NoteLasting("E", 4, 1, "eighth", "", "<notations><slur type=\"stop\" number=\"1\"/></notations>" + sung("lo")) +
              NoteXml("F", 4, "half", "", sung("lu")));
    const ImportedSong imported = Import(Score(kOnePart, PartXml(measures)));
    ASSERT_NE(imported.song, nullptr);
    const midi::CMidiTrack& melody = *imported.song->GetTrack(1);
    EXPECT_EQ(NotesOf(melody), (std::vector<Placed>{{0, 95, 60}, {96, 48, 62}, {144, 47, 64}, {192, 191, 65}}));
    EXPECT_EQ(melody.Lyrics().GetVerseText(0), QStringLiteral("la/li/lo/lu/"));
    ASSERT_EQ(melody.GetSymbols().size(), 1u);
    EXPECT_EQ(melody.GetSymbols()[0]->GetTick(), 0);
    EXPECT_EQ(melody.GetSymbols()[0]->GetEndTick(), 144);
}

TEST_F(MusicXmlImport, DocumentsThatAreNotPartwiseAreRefusedAndCancellingIsQuiet) {
    struct Case {
        const char* name;
        std::string document;
    };
    for (const Case& c : {Case{"timewise", "<score-timewise><part-list/></score-timewise>"}, Case{"not XML", "MThd"},
                          Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        const ImportedSong imported = Import(c.document);
        EXPECT_EQ(imported.song, nullptr);
        EXPECT_EQ(imported.report.messages, kNotMusicXml);
        EXPECT_EQ(imported.report.lastNote, std::nullopt);
    }
    CXmlDataFile xml;
    const ImportedSong cancelled = xml.ImportMusicXml({}, 96, SongOptions{}, m_input, m_slurs);
    EXPECT_EQ(cancelled.song, nullptr);
    EXPECT_TRUE(cancelled.report.messages.empty());
}

// A document far larger than any song is refused unread, with the reason and
// the bound (the file is sparse: it takes no room on the disk).
TEST_F(MusicXmlImport, ADocumentLargerThanAnySongIsRefusedUnread) {
    const std::string document = Score(kOnePart, PartXml(MeasureXml("1", kFirstAttributes + NoteXml("C", 4, "whole"))));
    const std::filesystem::path path =
        nvtest::SaveTestFile(nvtest::ByteVector(document.begin(), document.end()), ".xml");
    std::filesystem::resize_file(path, fileio::kMaxSongFileBytes + 1);
    CXmlDataFile xml;
    const ImportedSong imported = xml.ImportMusicXml(path, 96, SongOptions{}, m_input, m_slurs);
    EXPECT_EQ(imported.song, nullptr);
    ASSERT_EQ(imported.report.messages.size(), 1u);
    EXPECT_EQ(imported.report.messages[0].text,
              QStringLiteral("不能打开所选文件!\n文件 %1 大于 256 MB,远大于任何乐曲,未读取。")
                  .arg(QString::fromStdString(path.string())));
}

TEST_F(MusicXmlImport, GeneratedLargeDocument) {
    CXmlDataFile xml;
    const ImportedSong imported = xml.ImportMusicXml(nvtest::BuildPath(NV_LARGE_SCORE), 96, SongOptions{}, m_input, m_slurs);
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    // Eight parts, the first of every four on two staves.
    ASSERT_EQ(imported.song->GetTrackCount(), 1 + 8 + 2);
    // A part of 200 measures: per measure a chord of three, three triplet eighths
    // and three more notes, one of them an eighth tied into the next measure,
    // whose continuation sounds as part of it.
    const midi::CMidiTrack& second = *imported.song->GetTrack(3);
    EXPECT_EQ(NotesOf(second).size(), 100u * 9 + 100u * 8);
    EXPECT_EQ(second.Lyrics().GetVerseText(0).count(QStringLiteral("la/")), 200);
    EXPECT_EQ(second.Lyrics().GetVerseText(1).count(QStringLiteral("lu/")), 200);
    EXPECT_EQ(second.GetSymbols().size(), 200u) << "a slur over each measure's triplet";
    EXPECT_GT(imported.song->GetMeasureInfo().GetMeasureCount(), 199);
}

} // namespace

namespace {

// One small document per fault the import once had, checked note for note at 96
// ticks per quarter: the notes of each track from track 1 on.
struct DocumentCase {
    const char* name;
    // The part elements, P1 to Pn.
    std::vector<std::string> parts;
    std::vector<std::vector<Placed>> tracks;
};

class MusicXmlDocuments : public MusicXmlImport, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(MusicXmlDocuments, PlaceEveryNote) {
    const DocumentCase& c = GetParam();
    std::string parts;
    for (std::size_t p = 0; p < c.parts.size(); ++p)
        parts += PartXml(c.parts[p], static_cast<int>(p) + 1);
    const ImportedSong imported = Import(Score(PartList(static_cast<int>(c.parts.size())), parts));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    ASSERT_EQ(imported.song->GetTrackCount(), static_cast<int>(c.tracks.size()) + 1);
    for (std::size_t t = 0; t < c.tracks.size(); ++t) {
        SCOPED_TRACE(t + 1);
        EXPECT_EQ(SortedNotesOf(*imported.song->GetTrack(static_cast<int>(t) + 1)), c.tracks[t]);
    }
}


const std::string kDivisions4 = "<attributes><divisions>4</divisions></attributes>";

INSTANTIATE_TEST_SUITE_P(
    Faults, MusicXmlDocuments,
    ::testing::Values(
        // Two voices tie the same pitch: a stop ends the tie of its own voice.
        DocumentCase{"TiesMatchByVoice",
                     {First(NoteXml("G", 4, "whole", Voice(1), TiedXml("start")) + BackupXml(8) +
                            NoteXml("G", 4, "half", Voice(2), TiedXml("start")) +
                            NoteXml("G", 4, "half", Voice(2), TiedXml("stop"))) +
                      MeasureXml("2", NoteXml("G", 4, "whole", Voice(1), TiedXml("stop")))},
                     {{{0, 383, 67}, {0, 767, 67}}}},
        // Each stop ends one tie, and no stop sounds again.
        DocumentCase{"EachStopEndsOneTie",
                     {First(NoteXml("G", 4, "whole", Voice(1), TiedXml("start")) + BackupXml(8) +
                            NoteXml("G", 4, "whole", Voice(2), TiedXml("start"))) +
                      MeasureXml("2", NoteXml("G", 4, "whole", Voice(1), TiedXml("stop")) + BackupXml(8) +
                                          NoteXml("G", 4, "whole", Voice(2), TiedXml("stop")))},
                     {{{0, 767, 67}, {0, 767, 67}}}},
        // A stop on the second staff does not end a tie of the first.
        DocumentCase{"TiesMatchByStaff",
                     {First(NoteXml("C", 4, "whole", Staff(1), TiedXml("start")) + BackupXml(8) +
                            NoteXml("C", 4, "whole", Staff(2), TiedXml("stop"))) +
                      MeasureXml("2", NoteXml("C", 4, "whole", Staff(1), TiedXml("stop")) + BackupXml(8) +
                                          NoteXml("E", 3, "whole", Staff(2)))},
                     {{{0, 767, 60}}, {{0, 383, 60}, {384, 383, 52}}}},
        DocumentCase{"ForwardMovesTheCursor",
                     {First(NoteXml("C", 4, "quarter") + Forward(4) + NoteXml("D", 4, "quarter"))},
                     {{{0, 95, 60}, {288, 95, 62}}}},
        // Back by one and a half quarters, then forward by half a quarter.
        DocumentCase{"BackupAndForwardMoveByTheirExactDuration",
                     {First(NoteXml("C", 4, "half") + BackupXml(3) + NoteXml("E", 4, "quarter") + Forward(1) +
                            NoteXml("G", 4, "quarter"))},
                     {{{0, 191, 60}, {48, 95, 64}, {192, 95, 67}}}},
        // Divisions 2 in the first measure and 8 in the second: each backup goes back two quarters.
        DocumentCase{"DivisionsTakeEffectFromTheirMeasureOn",
                     {First(NoteXml("C", 4, "whole") + BackupXml(4) + NoteXml("E", 4, "half")) +
                      MeasureXml("2", "<attributes><divisions>8</divisions></attributes>" +
                                          NoteLasting("D", 4, 32, "whole") + BackupXml(16) +
                                          NoteLasting("F", 4, 16, "half"))},
                     {{{0, 383, 60}, {192, 191, 64}, {384, 383, 62}, {576, 191, 65}}}},
        // Ten quintuplet sixteenths fill two quarters: each starts at its exact place, rounded once.
        DocumentCase{"TupletRunsKeepTheirExactPlaces",
                     {First([] {
                          std::string run = "<attributes><divisions>10</divisions></attributes>";
                          for (int i = 0; i < 10; ++i)
                              run += NoteLasting("C", 5, 2, "16th", "", TupletXml(5, 4));
                          return run + NoteLasting("D", 5, 20, "half");
                      }())},
                     {{{0, 19, 72},
                       {19, 19, 72},
                       {38, 20, 72},
                       {58, 19, 72},
                       {77, 19, 72},
                       {96, 19, 72},
                       {115, 19, 72},
                       {134, 20, 72},
                       {154, 19, 72},
                       {173, 19, 72},
                       {192, 191, 74}}}},
        DocumentCase{"DottedTupletNotesKeepTheirDots",
                     {First("<attributes><divisions>6</divisions></attributes>" +
                            NoteLasting("C", 4, 3, "eighth", "", "<dot/>" + TupletXml(3, 2)) +
                            NoteLasting("D", 4, 1, "16th", "", TupletXml(3, 2)) +
                            NoteLasting("E", 4, 2, "eighth", "", TupletXml(3, 2)) + NoteLasting("F", 4, 6, "quarter"))},
                     {{{0, 48, 60}, {48, 16, 62}, {64, 32, 64}, {96, 95, 65}}}},
        DocumentCase{"NoteWithoutTypeLastsItsDuration",
                     {First("<note><pitch><step>C</step><octave>4</octave></pitch><duration>3</duration></note>" +
                            NoteXml("D", 4, "quarter"))},
                     {{{0, 143, 60}, {144, 95, 62}}}},
        // In 3/4 a measure rest fills three quarters, and the backup after it goes back to the start.
        DocumentCase{
            "MeasureRestLastsItsDuration",
            {MeasureXml("1", "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                             "</time></attributes><note><rest measure=\"yes\"/><duration>6</duration>" +
                                 Voice(1) + "</note>" + BackupXml(6) + NoteXml("E", 4, "quarter", "", Voice(2)) +
                                 NoteXml("G", 4, "half", "", Voice(2)))},
            {{{0, 95, 64}, {96, 191, 67}}}},
        // A B-flat instrument sounds a tone lower; from the second measure on one octave lower instead.
        DocumentCase{"TranspositionGivesTheSoundingPitch",
                     {First("<attributes><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>"
                            "</attributes>" +
                            NoteXml("D", 5, "whole")) +
                      MeasureXml("2", "<attributes><transpose><chromatic>0</chromatic><octave-change>-1</octave-change>"
                                      "</transpose></attributes>" +
                                          NoteXml("E", 4, "whole"))},
                     {{{0, 383, 72}, {384, 383, 52}}}},
        // A pickup numbered 1 and a measure numbered 2 stand one after the other.
        DocumentCase{"PickupNumberedOneStandsBeforeTheFirstMeasure",
                     {MeasureXml("1", kFirstAttributes + NoteXml("G", 4, "quarter"), " implicit=\"yes\"") +
                      MeasureXml("2", NoteXml("C", 5, "whole"))},
                     {{{0, 95, 67}, {96, 383, 72}}}},
        DocumentCase{"RepeatedAndNonNumericMeasureNumbersStandInDocumentOrder",
                     {First(NoteXml("C", 4, "whole")) + MeasureXml("1", NoteXml("D", 4, "whole")) +
                      MeasureXml("A", NoteXml("E", 4, "whole")) + MeasureXml("B", NoteXml("F", 4, "whole"))},
                     {{{0, 383, 60}, {384, 383, 62}, {768, 383, 64}, {1152, 383, 65}}}},
        // A piano pickup of one quarter on each staff is one quarter long.
        DocumentCase{"PickupOnTwoStavesIsAsLongAsTheCursorReaches",
                     {MeasureXml("0",
                                 kFirstAttributes + NoteXml("G", 4, "quarter", "", Staff(1)) + BackupXml(2) +
                                     NoteXml("G", 3, "quarter", "", Staff(2)),
                                 " implicit=\"yes\"") +
                      MeasureXml("1", NoteXml("C", 5, "whole", "", Staff(1)) + BackupXml(8) +
                                          NoteXml("C", 3, "whole", "", Staff(2)))},
                     {{{0, 95, 67}, {96, 383, 72}}, {{0, 95, 55}, {96, 383, 48}}}},
        // Octaves and alterations of any size are held at the ends of their ranges,
        // and so is the tuplet ratio of a note that has no duration.
        DocumentCase{
            "PitchesOfAnySizeSaturate",
            {First("<note><pitch><step>C</step><alter>2147483647</alter><octave>2147483647</octave></pitch>"
                   "<duration>2</duration><type>quarter</type></note>"
                   "<note><pitch><step>D</step><alter>-2147483648</alter><octave>-2147483648</octave></pitch>"
                   "<duration>2</duration><type>quarter</type></note>"
                   "<note><pitch><step>E</step><octave>4</octave></pitch><type>half</type>" +
                   TupletXml(2147483647, 1) + "</note>")},
            {{{0, 95, 122}, {96, 95, 0}, {192, 1, 64}}}},
        // A bar that holds five quarters under 4/4 (written without "implicit") is
        // five quarters long, and the next bar starts after it.
        DocumentCase{"IrregularBarIsAsLongAsItsVoicesFill",
                     {First(NoteXml("C", 4, "quarter") + NoteXml("D", 4, "quarter") + NoteXml("E", 4, "quarter") +
                            NoteXml("F", 4, "quarter") + BackupXml(8) + NoteXml("C", 3, "half", "", Voice(2)) +
                            NoteXml("E", 3, "half", "", Voice(2)) + NoteXml("G", 3, "quarter", "", Voice(2))) +
                      MeasureXml("2", NoteXml("A", 4, "whole"))},
                     {{{0, 191, 48},
                       {0, 95, 60},
                       {96, 95, 62},
                       {192, 191, 52},
                       {192, 95, 64},
                       {288, 95, 65},
                       {384, 95, 55},
                       {480, 383, 69}}}},
        // B double sharp in F major, F double flat in G major: two semitones from the natural step.
        DocumentCase{
            "DoubleAccidentalsAgainstTheKeySoundTwoSemitonesAway",
            {MeasureXml("1", "<attributes><divisions>2</divisions><key><fifths>-1</fifths></key></attributes>" +
                                 Altered("B", 2, 4) + Altered("B", -2, 4)) +
             MeasureXml("2", "<attributes><key><fifths>1</fifths></key></attributes>" + Altered("F", -2, 4) +
                                 Altered("F", 2, 4))},
            {{{0, 383, 73}, {384, 383, 69}, {768, 383, 63}, {1152, 383, 67}}}},
        // MuseScore ties the note of one voice to the note of the next: the note sounds once.
        DocumentCase{"TieFromOneVoiceToAnotherJoinsTheNotes",
                     {First(NoteXml("G", 4, "half", Voice(1), TiedXml("start")) + NoteXml("E", 4, "half", Voice(1))) +
                      MeasureXml("2", NoteXml("C", 4, "half", Voice(1)) + NoteXml("C", 4, "half", Voice(1)) +
                                          BackupXml(8) + NoteXml("G", 4, "whole", Voice(2), TiedXml("stop")))},
                     {{{0, 575, 67}, {192, 191, 64}, {384, 191, 60}, {576, 191, 60}}}},
        DocumentCase{"LyricNumbersOfAnySizeStandForTheFirstVerse",
                     {First(NoteXml("C", 4, "whole", "",
                                    "<lyric number=\"-2147483648\"><text>la</text></lyric>"
                                    "<lyric number=\"2147483647\"><text>lo</text></lyric>"))},
                     {{{0, 383, 60}}}},
        DocumentCase{"TranspositionsOfAnySizeSaturate",
                     {First("<attributes><transpose><chromatic>-2147483648</chromatic>"
                            "<octave-change>2147483647</octave-change></transpose></attributes>" +
                            NoteXml("C", 4, "whole"))},
                     {{{0, 383, 60 - 127 + 120}}}}),
    [](const ::testing::TestParamInfo<DocumentCase>& test) { return std::string(test.param.name); });

// The meter and key of a measure of the bar grid.
struct GridMeasure {
    int numerator = 4;
    int denominator = 4;
    int key = 0;
    friend bool operator==(const GridMeasure&, const GridMeasure&) = default;
    friend std::ostream& operator<<(std::ostream& os, const GridMeasure& m) {
        return os << m.numerator << "/" << m.denominator << " key " << m.key;
    }
};

// The numbered digits (scale steps) of the track's notes, in the order of SortedNotesOf.
std::vector<int> DigitsOf(const midi::CMidiTrack& track) {
    std::vector<std::tuple<int, int, int, int>> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            notes.emplace_back(event.GetTick(), note->GetKey(), note->GetNoteLength(), note->GetStep());
    }
    std::sort(notes.begin(), notes.end());
    std::vector<int> digits;
    for (const auto& note : notes)
        digits.push_back(std::get<3>(note));
    return digits;
}

// One part whose notes must start and last as their durations say, whatever
// their types, ties and keys say, checked note for note at 96 ticks per quarter
// with the bar grid's first measures.
struct TimingCase {
    const char* name;
    // The measures of the part.
    std::string part;
    std::vector<Placed> notes;
    std::vector<GridMeasure> grid;
    // The numbered digits of the notes, when the case looks at them.
    std::vector<int> digits = {};
};

class MusicXmlTiming : public MusicXmlImport, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(MusicXmlTiming, NotesFollowTheirDurations) {
    const TimingCase& c = GetParam();
    const ImportedSong imported = Import(Score(kOnePart, PartXml(c.part)));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    ASSERT_EQ(imported.song->GetTrackCount(), 2);
    const midi::CMidiTrack& track = *imported.song->GetTrack(1);
    EXPECT_EQ(SortedNotesOf(track), c.notes);
    std::vector<GridMeasure> grid;
    for (std::size_t m = 0; m < c.grid.size(); ++m) {
        const MeasureStepInfo& measure = imported.song->GetMeasureInfo().GetMeasure(static_cast<int>(m));
        grid.push_back({measure.numerator, measure.denominator, measure.key});
    }
    EXPECT_EQ(grid, c.grid);
    if (!c.digits.empty())
        EXPECT_EQ(DigitsOf(track), c.digits);
}

const std::string kTieStart = "<tie type=\"start\"/>";
const std::string kTieStop = "<tie type=\"stop\"/>";

INSTANTIATE_TEST_SUITE_P(
    Documents, MusicXmlTiming,
    ::testing::Values(
        // Two quarters in 4/4, not marked implicit: a bar of 2/4.
        TimingCase{"AShortBarStaysShort",
                   First(NoteXml("C", 4, "quarter") + NoteXml("D", 4, "quarter")) +
                       MeasureXml("2", NoteXml("E", 4, "whole")) + MeasureXml("3", NoteXml("F", 4, "whole")),
                   {{0, 95, 60}, {96, 95, 62}, {192, 383, 64}, {576, 383, 65}},
                   {{2, 4, 0}, {4, 4, 0}, {4, 4, 0}}},
        // Triplet eighths of half a quarter each, and a 7:8 sixteenth with three
        // dots lasting half a quarter, as some programs write them.
        TimingCase{"DurationsGiveTheTimeWhateverTheTypeSays",
                   First(NoteLasting("C", 4, 1, "eighth", "", TupletXml(3, 2)) +
                         NoteLasting("D", 4, 1, "eighth", "", TupletXml(3, 2)) +
                         NoteLasting("E", 4, 1, "eighth", "", TupletXml(3, 2)) +
                         NoteLasting("F", 4, 1, "16th", "", "<dot/><dot/><dot/>" + TupletXml(7, 8)) +
                         NoteXml("G", 4, "half")),
                   {{0, 48, 60}, {48, 48, 62}, {96, 48, 64}, {144, 48, 65}, {192, 191, 67}},
                   {{4, 4, 0}}},
        TimingCase{"UnisonVoicesKeepTheirOwnLengths",
                   First(NoteXml("G", 4, "whole", Voice(1)) + BackupXml(8) + NoteXml("G", 4, "quarter", Voice(2)) +
                         NoteXml("G", 4, "quarter", Voice(2)) + NoteXml("G", 4, "quarter", Voice(2)) +
                         NoteXml("G", 4, "quarter", Voice(2))),
                   {{0, 95, 67}, {0, 383, 67}, {96, 95, 67}, {192, 95, 67}, {288, 95, 67}},
                   {{4, 4, 0}}},
        // G double sharp tied to B double flat after the key changes: one note.
        TimingCase{"ATieJoinsARespelledNoteAcrossAKeyChange",
                   First(Altered("G", 2, 4, "whole", kTieStart + TiedXml("start"))) +
                       MeasureXml("2", "<attributes><key><fifths>-2</fifths></key></attributes>" +
                                           Altered("B", -2, 4, "whole", kTieStop + TiedXml("stop"))) +
                       MeasureXml("3", NoteXml("C", 5, "whole")),
                   {{0, 767, 69}, {768, 383, 72}},
                   {{4, 4, 0}, {4, 4, -2}, {4, 4, -2}}},
        // The bar grid holds one key per bar: the bar keeps its first key, and
        // its F stays the fourth step; G major starts with the next bar.
        TimingCase{"AKeyChangeInsideABarStartsWithTheNextBar",
                   First(NoteXml("F", 4, "quarter") + NoteXml("F", 4, "quarter") +
                         "<attributes><key><fifths>1</fifths></key></attributes>" + Altered("F", 1, 4, "quarter") +
                         NoteXml("G", 4, "quarter")) +
                       MeasureXml("2", Altered("F", 1, 4)),
                   {{0, 95, 65}, {96, 95, 65}, {192, 95, 66}, {288, 95, 67}, {384, 383, 66}},
                   {{4, 4, 0}, {4, 4, 1}},
                   {4, 4, 4, 5, 7}},
        // The tie that sounds, without the tied marks that draw it.
        TimingCase{"ATieWithoutTiedMarksJoinsTheNotes",
                   First(NoteXml("C", 4, "half") + NoteXml("G", 4, "half", "", kTieStart)) +
                       MeasureXml("2", NoteXml("G", 4, "half", "", kTieStop) + NoteXml("A", 4, "half")),
                   {{0, 191, 60}, {192, 383, 67}, {576, 191, 69}},
                   {{4, 4, 0}, {4, 4, 0}}}),
    [](const ::testing::TestParamInfo<TimingCase>& test) { return std::string(test.param.name); });

// Tempos at 96 ticks per quarter, in (tick, microseconds per quarter).
struct XmlTempoCase {
    const char* name;
    std::string content;
    std::vector<std::pair<int, int>> tempos;
};

class MusicXmlTempos : public MusicXmlImport, public ::testing::WithParamInterface<XmlTempoCase> {};

TEST_P(MusicXmlTempos, ConvertToQuarterNotesPerMinuteAtTheCursor) {
    const ImportedSong imported = Import(Score(kOnePart, PartXml(First(GetParam().content))));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_EQ(TemposOf(*imported.song), GetParam().tempos);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, MusicXmlTempos,
    ::testing::Values(
        XmlTempoCase{"HalfAt60IsAQuarterAt120", MetronomeXml("half", "60") + NoteXml("C", 4, "whole"), {{0, 500000}}},
        XmlTempoCase{
            "DottedQuarterAt80IsAQuarterAt120", MetronomeXml("quarter", "80", "<beat-unit-dot/>"), {{0, 500000}}},
        XmlTempoCase{"TheSoundsTempoCounts",
                     "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute>"
                     "</metronome></direction-type><sound tempo=\"90\"/></direction>",
                     {{0, 666667}}},
        XmlTempoCase{
            "ASoundOfTheMeasureStandsAtTheCursor", NoteXml("C", 4, "half") + "<sound tempo=\"150\"/>", {{192, 400000}}},
        XmlTempoCase{"SlowRatesAreHeldAtTheSlowestTempo", MetronomeXml("quarter", "2"), {{0, 7500000}}},
        XmlTempoCase{"FastRatesAreHeldAtTheFastestTempo", MetronomeXml("quarter", "2147483647"), {{0, 60000}}},
        XmlTempoCase{"AMarkAfterAChordStandsAfterTheChord",
                     NoteXml("C", 4, "quarter") + NoteXml("E", 4, "quarter", "<chord/>") +
                         NoteXml("G", 4, "quarter", "<chord/>") + MetronomeXml("quarter", "60"),
                     {{96, 1000000}}},
        XmlTempoCase{"AMarkAfterABackupStandsWhereTheBackupLeftTheCursor",
                     NoteXml("C", 4, "whole") + BackupXml(8) + NoteXml("E", 4, "quarter", "", Voice(2)) +
                         MetronomeXml("quarter", "60"),
                     {{96, 1000000}}}),
    [](const ::testing::TestParamInfo<XmlTempoCase>& test) { return std::string(test.param.name); });

// A part of unpitched notes sounds on the drum channel at its display pitches.
TEST_F(MusicXmlImport, UnpitchedPartSoundsOnTheDrumChannel) {
    const auto drum = [](const char* step, int octave) {
        return std::string("<note><unpitched><display-step>") + step + "</display-step><display-octave>" +
               std::to_string(octave) + "</display-octave></unpitched><duration>2</duration><type>quarter</type></note>";
    };
    const std::string percussion = First(drum("C", 5) + drum("E", 4) + "<note><rest/><duration>4</duration></note>");
    const std::string flute = First(NoteXml("A", 4, "whole"));
    const ImportedSong imported = Import(Score(PartList(2), PartXml(percussion, 1) + PartXml(flute, 2)));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    EXPECT_EQ(imported.song->GetTrack(1)->GetChannel(), 9);
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(1)), (std::vector<Placed>{{0, 95, 72}, {96, 95, 64}}));
    EXPECT_EQ(imported.song->GetTrack(2)->GetChannel(), 1);
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(2)), (std::vector<Placed>{{0, 383, 69}}));

    // In a part of pitched notes the unpitched ones are left out, and the report says so.
    const ImportedSong mixed = Import(Score(kOnePart, PartXml(First(NoteXml("A", 4, "half") + drum("C", 5)))));
    ASSERT_NE(mixed.song, nullptr);
    EXPECT_NE(mixed.song->GetTrack(1)->GetChannel(), 9);
    EXPECT_EQ(NotesOf(*mixed.song->GetTrack(1)), (std::vector<Placed>{{0, 191, 69}}));
    EXPECT_EQ(mixed.report.messages,
              (std::vector<platform::MessageBoxRequest>{{QStringLiteral("有音高声部中的打击乐音符没有导入!"),
                                                         QStringLiteral("注意"), platform::MsgButtons::Ok,
                                                         platform::MsgIcon::Warning}}));
}

// The syllables sung on one note across an elision stay on that note, joined.
TEST_F(MusicXmlImport, ElidedSyllablesShareTheirNote) {
    const std::string elided =
        NoteXml("C", 4, "half", "",
                "<lyric number=\"1\"><syllabic>single</syllabic><text>che</text><elision>‿</elision>"
                "<syllabic>single</syllabic><text>a</text></lyric>");
    const std::string plain = NoteXml("D", 4, "half", "", "<lyric number=\"1\"><text>mo</text></lyric>");
    const ImportedSong imported = Import(Score(kOnePart, PartXml(First(elided + plain))));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_EQ(imported.song->GetTrack(1)->Lyrics().GetVerseText(0), QStringLiteral("che a/mo/"));
}

// A document that is not well-formed is refused as a whole, whatever of it could
// be read. Where the parser found the fault is named when it is a byte of the
// file: the document was read as UTF-8, with or without a byte-order mark.
TEST_F(MusicXmlImport, MalformedDocumentIsRefused) {
    struct Case {
        const char* what;
        std::string document;
        std::optional<std::size_t> byte;
    };
    const std::string whole =
        Score(kOnePart, PartXml(First(NoteXml("C", 4, "whole")) + MeasureXml("2", NoteXml("D", 4, "whole"))));
    const std::string cut = whole.substr(0, whole.find("<measure number=\"2\"") + 30);
    const std::string unclosed = whole.substr(0, whole.find("</part>")) + "</measure></score-partwise>";
    const std::string unquoted = "\xEF\xBB\xBF<score-partwise version=3.0/>";
    const Case cases[] = {
        {"cut off inside a measure", cut, cut.size() - 1},
        {"a part closed as a measure", unclosed, whole.find("</part>") + 2},
        {"an attribute without quotes after a byte-order mark", unquoted, unquoted.find("3.0")},
        {"converted from another encoding", "<?xml version=\"1.0\" encoding=\"GBK\"?><score-partwise></part>",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedSong imported = Import(c.document);
        EXPECT_EQ(imported.song, nullptr);
        std::vector<platform::MessageBoxRequest> expected = kNotMusicXml;
        if (c.byte)
            expected[0].text += QStringLiteral("\n文件在第 %1 字节处已损坏。").arg(*c.byte);
        EXPECT_EQ(imported.report.messages, expected);
        EXPECT_EQ(imported.report.lastNote, std::nullopt);
    }
    EXPECT_NE(Import(whole).song, nullptr);
}

} // namespace
