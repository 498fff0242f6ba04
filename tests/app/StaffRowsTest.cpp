// The scroll window's rows by score type, of songs opened through the program:
// a MIDI file and a MusicXML document with lyrics and triplets, both made here.
// Each track shows its numbered row, its staff row or both in the score type's
// order, the lyrics under the lower row, and the scroll range ends at the last
// track's lower row; golden images of the staff rows and of score type 2.
#include "tests/app/ScrollRowsFixture.h"
#include "model/SongBuilder.h"

#include "commands/CommandIds.h"
#include "render/ScrollTrackRows.h"

#include "tests/support/Bytes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nvtest::kBar;
using nvtest::Kind;
using nvtest::kQuarter;
using nvtest::PlacedNote;
using nvtest::RowDrawing;
using nvtest::TrackRow;

// Longer than any staff start: staff lines across the window.
constexpr int kAcrossTheWindow = 300;

// Track 1 on the treble staff: a half note, a dotted quarter and an eighth; an
// eighth pair, a chord, a dotted eighth with a sixteenth and a half note tied
// over the bar line; a quarter and a half note.
const std::vector<PlacedNote> kStaffMelody = {
    {0, 2 * kQuarter, 67},
    {2 * kQuarter, kQuarter + nvtest::kEighth, 69},
    {3 * kQuarter + nvtest::kEighth, nvtest::kEighth, 71},
    {kBar, nvtest::kEighth, 72},
    {kBar + nvtest::kEighth, nvtest::kEighth, 74},
    {kBar + kQuarter, kQuarter, 67},
    {kBar + kQuarter, kQuarter, 71},
    {kBar + kQuarter, kQuarter, 74},
    {kBar + 2 * kQuarter, nvtest::kEighth + nvtest::kSixteenth, 72},
    {kBar + 2 * kQuarter + nvtest::kEighth + nvtest::kSixteenth, nvtest::kSixteenth, 71},
    {kBar + 3 * kQuarter, 2 * kQuarter, 69},
    {2 * kBar + kQuarter, kQuarter, 67},
    {2 * kBar + 2 * kQuarter, 2 * kQuarter, 72},
};
// Track 2, low: a whole note, then four sixteenths and a dotted half.
const std::vector<PlacedNote> kStaffBass = {
    {0, kBar, 48},
    {kBar, nvtest::kSixteenth, 55},
    {kBar + nvtest::kSixteenth, nvtest::kSixteenth, 57},
    {kBar + 2 * nvtest::kSixteenth, nvtest::kSixteenth, 55},
    {kBar + 3 * nvtest::kSixteenth, nvtest::kSixteenth, 57},
    {kBar + kQuarter, 3 * kQuarter, 52},
};

// The rows of each score type, top to bottom.
struct ScoreTypeRows {
    int scoreType;
    std::vector<ScrollRowPart> parts;
};
const std::vector<ScoreTypeRows> kScoreTypes = {
    {0, {ScrollRowPart::kNumbered}},
    {1, {ScrollRowPart::kStaff}},
    {2, {ScrollRowPart::kNumbered, ScrollRowPart::kStaff}},
    {3, {ScrollRowPart::kStaff, ScrollRowPart::kNumbered}},
};

bool Shows(const ScoreTypeRows& type, ScrollRowPart part) {
    return std::find(type.parts.begin(), type.parts.end(), part) != type.parts.end();
}

// The bottom of a track's row.
int RowBottom(const midi::ScrollRowMetrics& metrics, ScrollRowPart part) {
    return part == ScrollRowPart::kNumbered ? metrics.numberedY + metrics.numberedHeight
                                            : metrics.staffY + metrics.staffHeight;
}

// The digits of notes other than 4 (no F and no rests in these songs): the
// 4s are those of the time signatures, the staff's among them, whose glyph
// cells start above the staff.
int Digits(const RowDrawing& row) {
    int count = 0;
    for (const QChar digit : QStringLiteral("123567"))
        count += row.Texts(QString(digit));
    return count;
}

using StaffRows = nvtest::CScrollRowsTest;

TEST_F(StaffRows, EachScoreTypeShowsItsRowsInItsOrder) {
    OpenMidiFile({kStaffMelody, kStaffBass});
    for (const ScoreTypeRows& type : kScoreTypes) {
        SCOPED_TRACE(type.scoreType);
        SetScoreType(type.scoreType);
        const std::map<TrackRow, RowDrawing> rows = PaintTrackRows();
        int staffLines = 0;
        int keyMarks = 0;
        for (const auto& [row, drawing] : rows) {
            staffLines += drawing.LongLines(kAcrossTheWindow);
            keyMarks += drawing.Texts(QStringLiteral("1="));
        }
        for (const int track : {1, 2}) {
            SCOPED_TRACE(track);
            if (Shows(type, ScrollRowPart::kNumbered)) {
                const RowDrawing& numbered = rows.at({track, ScrollRowPart::kNumbered});
                EXPECT_EQ(numbered.Texts(QStringLiteral("1=")), 1);
                EXPECT_GT(Digits(numbered), 0);
            }
            if (Shows(type, ScrollRowPart::kStaff)) {
                const RowDrawing& staff = rows.at({track, ScrollRowPart::kStaff});
                EXPECT_EQ(staff.LongLines(kAcrossTheWindow), 5) << "the staff lines in one stroke";
                EXPECT_GT(staff.VerticalLines(), 0) << "stems";
                EXPECT_GT(staff.Count(Kind::FillPath), 0) << "beams and ties";
            }
        }
        EXPECT_EQ(staffLines, Shows(type, ScrollRowPart::kStaff) ? 10 : 0);
        EXPECT_EQ(keyMarks, Shows(type, ScrollRowPart::kNumbered) ? 2 : 0);
        const midi::ScrollRowMetrics& last = Song().GetTrack(2)->Settings().GetScrollRowMetrics();
        if (type.parts.size() == 2) {
            EXPECT_EQ(last.numberedY < last.staffY, type.parts.front() == ScrollRowPart::kNumbered);
        }
        EXPECT_EQ(LayoutScrollTrackRows(Context().Painter(), Song(), Context().State().GetNotationLayout(),
                                        nvtest::SharedPainter().FirstTrackTopGap() + CScrollViewCtrl::kRulerBand),
                  RowBottom(last, type.parts.back()))
            << "the scroll range ends at the last track's lower row";
    }
}

// Hiding the melody's notes leaves its numbered row the key and time
// signature and its staff all its notes.
TEST_F(StaffRows, ShowNotesOffLeavesTheNumberedMarksAndTheStaffNotes) {
    OpenMidiFile({kStaffMelody, kStaffBass});
    SetScoreType(2);
    const std::map<TrackRow, RowDrawing> shown = PaintTrackRows();
    CSongBuilder(Song()).Track(1)->GetNotation().dialogSettings[0] = 0;
    const std::map<TrackRow, RowDrawing> hidden = PaintTrackRows();
    const RowDrawing& numbered = hidden.at({1, ScrollRowPart::kNumbered});
    EXPECT_GT(Digits(shown.at({1, ScrollRowPart::kNumbered})), 0);
    EXPECT_EQ(Digits(numbered), 0);
    EXPECT_EQ(numbered.Texts(QStringLiteral("1=")), 1);
    const RowDrawing& staff = hidden.at({1, ScrollRowPart::kStaff});
    EXPECT_EQ(staff.VerticalLines(), shown.at({1, ScrollRowPart::kStaff}).VerticalLines());
    EXPECT_EQ(staff.Count(Kind::FillPath), shown.at({1, ScrollRowPart::kStaff}).Count(Kind::FillPath));
    EXPECT_EQ(Digits(hidden.at({2, ScrollRowPart::kNumbered})), Digits(shown.at({2, ScrollRowPart::kNumbered})))
        << "the other track keeps its digits";
}

// A sung document: two verses, an eighth triplet, divisions of six per quarter.
std::string SungNote(const char* step, int duration, const char* type, const char* first, const char* second = "",
                     bool triplet = false) {
    std::string note = std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>" +
                       std::to_string(duration) + "</duration><type>" + type + "</type>";
    if (triplet)
        note += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    note += std::string("<lyric number=\"1\"><syllabic>single</syllabic><text>") + first + "</text></lyric>";
    if (*second != '\0')
        note += std::string("<lyric number=\"2\"><syllabic>single</syllabic><text>") + second + "</text></lyric>";
    return note + "</note>";
}

TEST_F(StaffRows, MusicXmlLyricsStandUnderTheLowerRowAndTripletsShow) {
    ImportMusicXml("<measure number=\"1\"><attributes><divisions>6</divisions><key><fifths>0</fifths></key>"
                   "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                   "</attributes>" +
                   SungNote("C", 6, "quarter", "la", "lu") + SungNote("D", 6, "quarter", "li") +
                   SungNote("G", 2, "eighth", "do", "", true) + SungNote("A", 2, "eighth", "re", "", true) +
                   SungNote("B", 2, "eighth", "mi", "", true) + SungNote("F", 6, "quarter", "so") +
                   "</measure><measure number=\"2\">" + SungNote("G", 24, "whole", "fa") + "</measure>");
    ShowOpenedSong();
    midi::CMidiTrack& voice = *CSongBuilder(Song()).Track(1);
    ASSERT_EQ(voice.Lyrics().GetVerseText(0), QStringLiteral("la/li/do/re/mi/so/fa/"));
    const midi::NotationSettings& notation = voice.GetNotation();
    ASSERT_NE(notation.showLyrics, 0);
    for (const ScoreTypeRows& type : kScoreTypes) {
        SCOPED_TRACE(type.scoreType);
        SetScoreType(type.scoreType);
        const std::map<TrackRow, RowDrawing> rows = PaintTrackRows();
        const midi::ScrollRowMetrics& metrics = voice.Settings().GetScrollRowMetrics();
        const RowDrawing& lower = rows.at({1, type.parts.back()});
        // 3.5 staff spaces under the staff's middle line.
        const int underStaff = static_cast<int>(3.5f * static_cast<float>(voice.Settings().GetStaffLineSpacing()));
        const int base =
            type.parts.back() == ScrollRowPart::kNumbered ? metrics.numberedY : metrics.staffY + underStaff;
        for (const QString& syllable : {QStringLiteral("la"), QStringLiteral("do"), QStringLiteral("fa")}) {
            SCOPED_TRACE(syllable.toStdString());
            const auto found = std::find_if(lower.commands.begin(), lower.commands.end(), [&](const auto& c) {
                return c.kind == Kind::Text && c.text == syllable;
            });
            ASSERT_NE(found, lower.commands.end()) << "under the lower row";
            EXPECT_EQ(found->pos.y(), base + notation.lyricDistance);
        }
        EXPECT_EQ(lower.Texts(QStringLiteral("lu")), 1) << "the second verse";
        int syllables = 0;
        for (const auto& [row, drawing] : rows)
            syllables += drawing.Texts(QStringLiteral("la"));
        EXPECT_EQ(syllables, 1) << "the lyrics under one row only";
        if (Shows(type, ScrollRowPart::kNumbered)) {
            const RowDrawing& numbered = rows.at({1, ScrollRowPart::kNumbered});
            EXPECT_EQ(numbered.Texts(QStringLiteral("3")), 1) << "the triplet's mark";
            EXPECT_EQ(numbered.Texts(QStringLiteral("5")) + numbered.Texts(QStringLiteral("6")) +
                          numbered.Texts(QStringLiteral("7")),
                      4)
                << "the triplet's digits and the whole note";
        }
        if (Shows(type, ScrollRowPart::kStaff)) {
            EXPECT_EQ(rows.at({1, ScrollRowPart::kStaff}).LongLines(kAcrossTheWindow), 5);
        }
    }
}

// The window against tests/data/rows/staff-rows.png (score type 1) and
// numbered-above-staff.png (score type 2), with the melody's lyrics; each told
// apart from the other score type's drawing.
struct StoredCase {
    std::string name;
    const char* file;
    int scoreType;
    int otherType;
};

class StoredStaffRows : public StaffRows, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredStaffRows, LooksAsStored) {
    const StoredCase& c = GetParam();
    OpenMidiFile({kStaffMelody, kStaffBass});
    midi::CMidiTrack& melody = *CSongBuilder(Song()).Track(1);
    melody.GetNotation().showLyrics = 1;
    for (const midi::LyricSyllable& syllable : {midi::LyricSyllable{0, 0, 0, QStringLiteral("sing")},
                                                midi::LyricSyllable{0, 2, 0, QStringLiteral("a")},
                                                midi::LyricSyllable{1, 0, 0, QStringLiteral("song")}})
        melody.Lyrics().GetVerses().at(0).syllables.push_back(syllable);
    m_rows->resize(900, 500);
    SetScoreType(c.scoreType);
    ExpectLooksAsStored(QString::fromLatin1(c.file), [&] { SetScoreType(c.otherType); });
}

INSTANTIATE_TEST_SUITE_P(
    Types, StoredStaffRows,
    ::testing::Values(StoredCase{"StaffOnly", "staff-rows.png", 1, 3},
                      StoredCase{"NumberedAboveStaff", "numbered-above-staff.png", 2, 1}),
    [](const ::testing::TestParamInfo<StoredCase>& test) { return test.param.name; });

} // namespace
