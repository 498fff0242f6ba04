// The section rows of a style made from a song: their marker names, their
// numbering, the bars a kind starts with and rows made from a song's markers.
#include "accomp/StyleSections.h"
#include "model/SongBuilder.h"
#include "model/ChordBase.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using midi::FuncMouldInfo;
using nvtest::kBar;

// Sets just the three values the naming works from; start bar and texts keep their defaults.
FuncMouldInfo Row(int kind, int type, int bars) {
    FuncMouldInfo row;
    row.funcindex = kind;
    row.majtype = type;
    row.mcount = bars;
    return row;
}

// Turns the names into standard strings, which the test framework prints readably when a
// comparison fails.
std::vector<std::string> Marks(const std::vector<FuncMouldInfo>& rows) {
    std::vector<std::string> marks;
    for (const FuncMouldInfo& row : rows)
        marks.push_back(row.strmark.toStdString());
    return marks;
}

// "MainA" is only a starting text. It does not have the form the naming functions give, which for
// this row would be A_Main1_Maj3.
TEST(StyleSectionsTest, ANewRowIsOneBarOfAMainInMajor) {
    const FuncMouldInfo row;
    EXPECT_EQ(row, (FuncMouldInfo{0, 0, 0, 1, 4, QStringLiteral("MainA"), QStringLiteral("None")}));
}

TEST(StyleSectionsTest, MarkerNames) {
    // The number follows the kind, then comes Maj for type 0 and min for the other types used
    // here, 1 to 3. The bar count is added only above 1: a main of 4 bars numbered 2 is
    // A_Main2_Maj3_4, one of 1 bar just A_Main1_Maj3. The number is used as given, even 0.
    struct Case {
        int kind, bars, type;
        bool chinese;
        int number;
        const char* name;
    } const cases[] = {
        {midi::kSectionMainA, 1, 0, false, 1, "A_Main1_Maj3"},
        {midi::kSectionMainA, 4, 0, false, 2, "A_Main2_Maj3_4"},
        {midi::kSectionMainA, 4, 0, true, 2, "A段2_Maj3_4小节"},
        {midi::kSectionFill, 1, 3, false, 1, "Fill1_min3"},
        {midi::kSectionFill, 1, 3, true, 1, "加花1_min3"},
        {midi::kSectionMainB, 2, 0, true, 3, "B段3_Maj3_2小节"},
        // Intros and endings are in a key: the Chinese names say so.
        {midi::kSectionIntro, 4, 0, true, 1, "前间奏1_Maj_4小节"},
        {midi::kSectionIntro, 4, 0, false, 1, "PreInt1_Maj3_4"},
        {midi::kSectionEnding, 2, 1, true, 1, "尾奏1_min_2小节"},
        {midi::kSectionEnding, 2, 1, false, 1, "End1_min3_2"},
        {midi::kSectionEnding, 1, 0, false, 0, "End0_Maj3"},
        // Another kind has no short name.
        {7, 1, 0, false, 1, "1_Maj3"},
        {-1, 3, 2, true, 1, "1_min3_3小节"},
    };
    for (const Case& c : cases) {
        // Both ways to a name are held to the same text: from separate values and from a row
        // carrying them.
        EXPECT_EQ(midi::MakeSectionMarkerName(c.kind, c.bars, c.type, c.chinese, c.number).toStdString(), c.name)
            << c.name;
        EXPECT_EQ(midi::MarkerNameOfSection(Row(c.kind, c.type, c.bars), c.number, c.chinese).toStdString(), c.name);
    }
}

// A major row counts its kind up, a minor row shares the number before it.
TEST(StyleSectionsTest, RenumberingCountsEachKindsMajorRows) {
    // Traced in order: the first main gets 1 and the minor after it shares that 1; the fill starts
    // its own count at 1; the next major main continues with 2. The intro gets 1, and its minor
    // row shares it.
    std::vector<FuncMouldInfo> rows = {Row(midi::kSectionMainA, 0, 1), Row(midi::kSectionMainA, 3, 1),
                                       Row(midi::kSectionFill, 0, 1), Row(midi::kSectionMainA, 0, 1),
                                       Row(midi::kSectionIntro, 0, 4), Row(midi::kSectionIntro, 1, 4)};
    midi::RenumberMarkers(rows, false);
    EXPECT_EQ(Marks(rows), (std::vector<std::string>{"A_Main1_Maj3", "A_Main1_min3", "Fill1_Maj3", "A_Main2_Maj3",
                                                     "PreInt1_Maj3_4", "PreInt1_min3_4"}));
    // A second run over the same rows gives the same numbers, so counting starts afresh on each
    // call and does not carry on from the names already there.
    midi::RenumberMarkers(rows, true);
    EXPECT_EQ(Marks(rows), (std::vector<std::string>{"A段1_Maj3", "A段1_min3", "加花1_Maj3", "A段2_Maj3",
                                                     "前间奏1_Maj_4小节", "前间奏1_min_4小节"}));
    // Only the names change.
    EXPECT_EQ(rows[4].mcount, 4);
    EXPECT_EQ(rows[5].majtype, 1);
}

TEST(StyleSectionsTest, AKindSetsItsBarsAndTheMajorForm) {
    struct Case {
        int kind, bars, type;
    } const cases[] = {{midi::kSectionIntro, 4, 0}, {midi::kSectionEnding, 2, 0}, {midi::kSectionMainA, 1, 0},
                       {midi::kSectionFill, 1, 0},  {midi::kSectionMainB, 1, 0},
                       // Not one of the five: the row keeps its bars and type.
                       {9, 6, 5}};
    for (const Case& c : cases) {
        // Starts from type 5 and 6 bars, which none of the five kinds uses, so a value that was
        // not set stands out. Kind 9 keeps both, though its number is still stored, and the start
        // bar stays 11 throughout.
        FuncMouldInfo row = Row(midi::kSectionMainA, 5, 6);
        row.mstart = 11;
        midi::SetSectionKind(row, c.kind);
        EXPECT_EQ(row.funcindex, c.kind);
        EXPECT_EQ(row.mcount, c.bars) << c.kind;
        EXPECT_EQ(row.majtype, c.type) << c.kind;
        EXPECT_EQ(row.mstart, 11);
    }
}

TEST(StyleSectionsTest, RowsFromTheSongsMarkerSections) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    // The note at bar 15 makes the song reach past the last marker at bar 12; the bars are counted
    // again after it is in.
    CSongBuilder(song).Track(1)->InsertNote(15 * kBar, nvtest::NoteOnEvent(0, 60, 100, 96));
    CSongBuilder(song).Track(1)->Events().Normalize();
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 0);
    midi::CMidiTrack& markers = *CSongBuilder(song).Track(0);
    InsertMarkerEvent(markers, 2 * kBar, QStringLiteral("Main A"));
    InsertMarkerEvent(markers, 8 * kBar, QStringLiteral("Intro A"));
    InsertMarkerEvent(markers, 12 * kBar, QStringLiteral("Ending A"));
    // The order matters: the markers are in the track before they are collected, and the sections
    // are built from the collected list.
    CMarkerList list;
    list.Collect(song);
    ASSERT_EQ(list.BuildSections(song), 3);
    // The main starts at bar 2 and has 4 bars although the next marker is 6 bars on, so the row's
    // length is not simply the distance between markers. The first intro is named with 2 because
    // the caller's number is used, not a count. The ending's length is read from the list, so its
    // name is not spelled out.
    struct Case {
        int section, number;
        bool chinese;
        int kind, start, bars;
        const char* mark;
    } const cases[] = {{0, 1, false, midi::kSectionMainA, 2, 4, "A_Main1_Maj3_4"},
                       {1, 2, true, midi::kSectionIntro, 8, 4, "前间奏2_Maj_4小节"},
                       {2, 1, false, midi::kSectionEnding, 12, list.GetSections()[2].barCount, nullptr}};
    for (const Case& c : cases) {
        const std::optional<FuncMouldInfo> row = midi::SectionRowFromMarkerSection(list, c.section, c.number, c.chinese);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->funcindex, c.kind);
        EXPECT_EQ(row->mstart, c.start);
        EXPECT_EQ(row->mcount, c.bars);
        EXPECT_EQ(row->majtype, 0);
        EXPECT_TRUE(row->strinfo.isEmpty());
        EXPECT_EQ(row->strmark, midi::MakeSectionMarkerName(c.kind, c.bars, 0, c.chinese, c.number));
        if (c.mark != nullptr) {
            EXPECT_EQ(row->strmark.toStdString(), c.mark);
        }
    }
    // The three sections have the indexes 0 to 2, so 3 is the first one past the end; it and -1
    // give no row instead of a default one.
    EXPECT_FALSE(midi::SectionRowFromMarkerSection(list, 3, 1, false).has_value());
    EXPECT_FALSE(midi::SectionRowFromMarkerSection(list, -1, 1, false).has_value());
}

} // namespace
