#include "fileio/XmlDataFile.h"

#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TempoMap.h"
#include "symbols/ImportSlurBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A note as it lies in the song: start tick, length and key.
struct Placed {
    int tick;
    int length;
    int key;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Placed& n) {
        return os << "{" << n.tick << ", " << n.length << ", " << n.key << "}";
    }
};

std::vector<Placed> NotesOf(const midi::CMidiTrack& track) {
    std::vector<Placed> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (event.IsNoteOn())
            notes.push_back({event.GetTick(), static_cast<const midi::CNoteOnMessage*>(event.GetMessage())->GetNoteLength(),
                             event.AsChannelMessage()->GetData1()});
    }
    return notes;
}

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

std::string Part(const std::string& measures) { return "<part id=\"P1\">" + measures + "</part>"; }

const std::string kOnePart = "<score-part id=\"P1\"><part-name>Melody</part-name></score-part>";
const std::string kFirstAttributes =
    "<attributes><divisions>2</divisions><key><fifths>0</fifths></key>"
    "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";

std::string Note(const char* step, int octave, const char* type, const std::string& inside = "",
                 const std::string& after = "") {
    return "<note>" + inside + "<pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>2</duration><type>" + type + "</type>" + after + "</note>";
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
    const std::string measures =
        "<measure number=\"1\">" + kFirstAttributes + Note("C", 4, "quarter") +
        Note("E", 4, "quarter", "<chord/>") + Note("G", 4, "quarter", "<chord/>") +
        "<note><pitch><step>D</step><octave>4</octave></pitch><duration>1</duration><type>eighth</type>"
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>"
        "<note><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration><type>eighth</type>"
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>"
        "<note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration><type>eighth</type>"
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>" +
        Note("G", 4, "half", "", "<notations><tied type=\"start\"/></notations>") + "</measure>" +
        "<measure number=\"2\">" + Note("G", 4, "quarter", "", "<notations><tied type=\"stop\"/></notations>") +
        Note("A", 4, "quarter") + "</measure>";
    const ImportedSong imported = Import(Score(kOnePart, Part(measures)));
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    EXPECT_EQ(imported.report.lastNote, (ImportedNoteInput{480, 0})) << "the A after the tied G";
    ASSERT_EQ(imported.song->GetTrackCount(), 2);
    midi::CMidiTrack& melody = *imported.song->GetTrack(1);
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
        "<measure number=\"0\" implicit=\"yes\">" + kFirstAttributes + Note("G", 4, "quarter") + "</measure>" +
        "<measure number=\"1\">" + Note("C", 5, "whole") + "</measure>";
    const ImportedSong imported = Import(Score(kOnePart, Part(measures)));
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
    const std::string measures = "<measure number=\"1\">" + attributes + Note("E", 5, "whole", "", "<staff>1</staff>") +
                                 "<backup><duration>8</duration></backup>" +
                                 Note("C", 3, "whole", "", "<staff>2</staff>") + "</measure>";
    const std::string partList = "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>";
    ImportedSong imported = Import(Score(partList, Part(measures)));
    ASSERT_NE(imported.song, nullptr);
    ASSERT_EQ(imported.song->GetTrackCount(), 3);
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(1)), (std::vector<Placed>{{0, 383, 76}}));
    EXPECT_EQ(NotesOf(*imported.song->GetTrack(2)), (std::vector<Placed>{{0, 383, 48}}));
    EXPECT_EQ(imported.song->GetTrack(2)->GetTrackClef(), ClefItem::kBass);
    ASSERT_NE(imported.groups, nullptr);
    EXPECT_EQ(imported.groups->GetGroups().size(), 1u);
}

TEST_F(MusicXmlImport, MetronomeAtTheSecondMeasureSetsTheTempo) {
    const std::string measures =
        "<measure number=\"1\">" + kFirstAttributes + Note("C", 4, "whole") +
        "<direction><direction-type><words>dolce</words></direction-type></direction></measure>" +
        "<measure number=\"2\"><direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
        "<per-minute>60</per-minute></metronome></direction-type></direction>" +
        Note("D", 4, "whole") + "</measure>";
    ImportedSong imported = Import(Score(kOnePart, Part(measures)));
    ASSERT_NE(imported.song, nullptr);
    CTempoMap& tempos = imported.song->GetTempoMap();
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
        return Note(step, 4, "quarter", "",
                    notations + "<lyric number=\"1\"><syllabic>single</syllabic><text>" + first +
                        "</text></lyric><lyric number=\"2\"><syllabic>single</syllabic><text>" + second +
                        "</text></lyric>");
    };
    const std::string measures = "<measure number=\"1\">" + kFirstAttributes +
                                 sung("C", "小", "山", "<notations><slur type=\"start\" number=\"1\"/></notations>") +
                                 sung("D", "河", "上", "<notations><slur type=\"stop\" number=\"1\"/></notations>") +
                                 sung("E", "淌", "月") + sung("F", "水", "亮") + "</measure>";
    ImportedSong imported = Import(Score(kOnePart, Part(measures)));
    ASSERT_NE(imported.song, nullptr);
    const midi::CMidiTrack& melody = *imported.song->GetTrack(1);
    EXPECT_EQ(melody.GetVerseText(0), QStringLiteral("小/河/淌/水/"));
    EXPECT_EQ(melody.GetVerseText(1), QStringLiteral("山/上/月/亮/"));
    ASSERT_EQ(melody.GetSymbols().size(), 1u);
    EXPECT_EQ(melody.GetSymbols()[0]->GetKind(), kSymbolGraph);
    EXPECT_EQ(melody.GetSymbols()[0]->GetTick(), 0);
    EXPECT_EQ(melody.GetSymbols()[0]->GetEndTick(), 96);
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
        EXPECT_EQ(imported.report.messages,
                  (std::vector<platform::MessageBoxRequest>{{QStringLiteral("当前文件不是标准的MusicXML文件!"),
                                                             QStringLiteral("注意"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Warning}}));
        EXPECT_EQ(imported.report.lastNote, std::nullopt);
    }
    CXmlDataFile xml;
    const ImportedSong cancelled = xml.ImportMusicXml({}, 96, SongOptions{}, m_input, m_slurs);
    EXPECT_EQ(cancelled.song, nullptr);
    EXPECT_TRUE(cancelled.report.messages.empty());
}

TEST_F(MusicXmlImport, GeneratedLargeDocument) {
    CXmlDataFile xml;
    const ImportedSong imported = xml.ImportMusicXml(NV_LARGE_SCORE, 96, SongOptions{}, m_input, m_slurs);
    ASSERT_NE(imported.song, nullptr);
    EXPECT_TRUE(imported.report.messages.empty());
    // Eight parts, the first of every four on two staves.
    ASSERT_EQ(imported.song->GetTrackCount(), 1 + 8 + 2);
    // A part of 200 measures: per measure a chord of three, three triplet eighths
    // and three more notes, one of them an eighth tied into the next measure,
    // whose continuation sounds as part of it.
    const midi::CMidiTrack& second = *imported.song->GetTrack(3);
    EXPECT_EQ(NotesOf(second).size(), 100u * 9 + 100u * 8);
    EXPECT_EQ(second.GetVerseText(0).count(QStringLiteral("la/")), 200);
    EXPECT_EQ(second.GetVerseText(1).count(QStringLiteral("lu/")), 200);
    EXPECT_GT(imported.song->GetMeasureInfo().GetMeasureCount(), 199);
}

} // namespace
