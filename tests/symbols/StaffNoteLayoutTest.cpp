// Free staff-note groups laid out without a track (beam groups and x
// positions), the value codes of their rows, and the beam symbol each beam
// group carries: its records, placement and drawing.
#include "symbols/BeamCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"

#include "model/MusicScore.h"
#include "platform/gdi/DcState.h"
#include "tests/support/Records.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Duration 0 is a quarter and 1 an eighth; chord 1 makes the row a further note of the chord begun
// before it. fromUtf8 is needed because the separator's text is not ASCII.
StaffNoteRow Row(const char* text, int duration, int chord = 0, int cellWidth = 12) {
    StaffNoteRow row;
    row.text = QString::fromUtf8(text);
    row.duration = duration;
    row.chord = chord;
    row.cellWidth = cellWidth;
    return row;
}

// A group holding the rows instead of its first quarter C.
CFreeStaffNoteCtrl GroupOf(const std::vector<StaffNoteRow>& rows) {
    // Index 1000 lies past the end, so rows are appended and keep their order. The group's own
    // quarter C therefore stays at index 0 until DeleteRow removes it.
    CFreeStaffNoteCtrl group(kOnTick, kStaffRows);
    for (const StaffNoteRow& row : rows)
        group.InsertRow(1000, row);
    group.DeleteRow(0);
    return group;
}

std::vector<std::vector<QString>> GroupTexts(const CFreeStaffNoteCtrl& symbol) {
    std::vector<std::vector<QString>> texts;
    for (const StaffNoteGroup& group : symbol.GetGroups()) {
        std::vector<QString>& one = texts.emplace_back();
        for (const StaffNoteRow& row : group.rows)
            one.push_back(row.text);
    }
    return texts;
}

std::vector<float> Xs(const CFreeStaffNoteCtrl& symbol) {
    std::vector<float> xs;
    for (const StaffNoteGroup& group : symbol.GetGroups()) {
        for (const StaffNoteRow& row : group.rows)
            xs.push_back(row.x);
    }
    return xs;
}

// A row counts as a separator by this text; it ends a beam group and joins none, whatever its
// duration.
const char* const kSeparator = "分隔符";

TEST(StaffNoteLayout, RowsFallIntoBeamGroups) {
    struct Case {
        const char* name;
        std::vector<StaffNoteRow> rows;
        std::vector<std::vector<QString>> groups;
    };
    // In the first case the quarter E closes the group of C and D and stands alone. In the chord
    // case G is an eighth, yet it stays with the quarter C as a chord member, and D starts a new
    // group.
    const Case cases[] = {
        {"a quarter and a separator end groups",
         {Row("C", 1), Row("D", 1), Row("E", 0), Row("F", 1), Row(kSeparator, 1), Row("G", 1)},
         {{"C", "D"}, {"E"}, {"F"}, {"G"}}},
        {"a rest inside a group belongs to it", {Row("C", 1), Row("0", 1), Row("E", 1)}, {{"C", "0", "E"}}},
        {"a leading rest stands alone", {Row("0", 1), Row("C", 1), Row("D", 1)}, {{"0"}, {"C", "D"}}},
        {"a quarter keeps its chord members", {Row("C", 0), Row("E", 0, 1), Row("G", 1, 1), Row("D", 1)},
         {{"C", "E", "G"}, {"D"}}},
        {"separators alone make no group", {Row(kSeparator, 1), Row(kSeparator, 0)}, {}},
        {"half and whole notes beam like eighths", {Row("C", 7), Row("D", 6)}, {{"C", "D"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFreeStaffNoteCtrl symbol = GroupOf(c.rows);
        EXPECT_EQ(symbol.BuildGroups(), static_cast<int>(c.groups.size()));
        EXPECT_EQ(GroupTexts(symbol), c.groups);
    }
}

TEST(StaffNoteLayout, NotesTakeTheirXAndChordMembersTheirChordsX) {
    CFreeStaffNoteCtrl chord = GroupOf({Row("C", 1), Row("E", 1, 1), Row("D", 1)});
    chord.BuildGroups();
    // A copy: LayoutGroup writes the x values into the group it is given, so they are read from
    // here. C and E share x 0, D follows at 12, and the returned 24 is the x after D's cell of 12.
    StaffNoteGroup group = chord.GetGroups().front();
    EXPECT_EQ(chord.LayoutGroup(nullptr, 0.0f, group), 24.0f);
    std::vector<float> xs;
    for (const StaffNoteRow& row : group.rows)
        xs.push_back(row.x);
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.0f, 12.0f}));

    // Without a track each group still follows the one before it.
    CFreeStaffNoteCtrl separated = GroupOf({Row("C", 1, 0, 10), Row(kSeparator, 1), Row("D", 1, 0, 14), Row("E", 0)});
    // C is 10 wide, so D starts at 10; D is 14 wide, so the quarter E starts at 24. The
    // separator's own width of 12 adds nothing.
    separated.Layout(nullptr);
    EXPECT_EQ(Xs(separated), (std::vector<float>{0.0f, 10.0f, 24.0f}));
}

TEST(StaffNoteLayout, WithoutGroupsTheTopStaysOnTheRow) {
    CFreeStaffNoteCtrl symbol = GroupOf({Row(kSeparator, 1)});
    symbol.SetYOffset(30.0);
    // A separator alone gives no group to lay out, and the 30.0 set above must still be replaced
    // by 0.
    symbol.Layout(nullptr);
    EXPECT_TRUE(symbol.GetGroups().empty());
    EXPECT_EQ(symbol.GetYOffset(), 0.0);
}

TEST(StaffNoteLayout, RowsGiveValueRestAndStemCodes) {
    struct Case {
        int duration;
        int dots;
        int value;
        int rest;
        int normalStem;
        int graceStem;
        int beams;
    };
    // The rest code ignores the dots: duration 7 gives 7 with 0, 2 or 3 of them. The beam count
    // equals the duration from 1 to 5 and is 0 for 6 and 7, although BuildGroups puts those notes
    // in groups too.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 1, 1},  {2, 2, 2, 2, 2, 3, 2},  {3, 0, 0, 3, 8, 7, 3},
        {4, 0, 0, 4, 16, 12, 4}, {5, 0, 0, 5, 20, 15, 5}, {6, 0, 8, 8, 0, 0, 0}, {7, 0, 3, 7, 0, 0, 0},
        {7, 2, 5, 7, 0, 0, 0},  {1, 3, 8, 1, 0, 1, 1},  {7, 3, 0, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", dots " << c.dots);
        StaffNoteRow row = Row("C", c.duration);
        row.dots = c.dots;
        EXPECT_EQ(row.GetValueCode(), c.value);
        EXPECT_EQ(row.GetRestCode(), c.rest);
        EXPECT_EQ(row.GetBeamCount(), c.beams);
        EXPECT_EQ(row.GetStemExtension(false), 0) << "beamed notes need no longer stem";
        // This flag sets a lone note apart from a beamed one; the table's stem codes apply once it
        // is set.
        row.single = 1;
        EXPECT_EQ(row.GetStemExtension(false), c.normalStem);
        EXPECT_EQ(row.GetStemExtension(true), c.graceStem);
    }
}

// ---- The beam symbol ----

TEST(BeamSymbol, RecordsHoldCodeThicknessAndEnd) {
    CBeamCtrl beam(kOnTick, kStaffRows, {17, 0x00112233, 3.0f});
    EXPECT_EQ(beam.GetKind(), kSymbolBeam);
    EXPECT_EQ(beam.GetThickness(), 3);
    EXPECT_EQ(beam.GetColor(), 0x00112233u);
    EXPECT_EQ(beam.IsResizable(), 1);
    beam.SetEndTick(480);
    beam.SetEndXOffset(-2.5);
    beam.SetTick(96);

    const std::string bytes = nvtest::FileRecord(beam, nvtest::InVersion(1200));
    std::ostringstream base(std::ios::binary);
    beam.CSymbolBase::WriteToFile(base, nvtest::InVersion(1200));
    // The 20 bytes are code, thickness and end tick at 4 each and the end x offset as an 8-byte
    // double. The tick of 96 is in the base part.
    ASSERT_EQ(bytes.size(), base.str().size() + 20);
    std::istringstream is(bytes, std::ios::binary);
    const auto read = CBeamCtrl::ReadFromFile(is, nvtest::InVersion(1200));
    // good() also rejects the end-of-file bit, so the reader may not even try to read past the
    // record.
    ASSERT_TRUE(is.good());
    EXPECT_EQ(read->GetCatalogueCode(), 17);
    EXPECT_EQ(read->GetThickness(), 3);
    EXPECT_EQ(read->GetEndTick(), 480);
    EXPECT_EQ(read->GetEndXOffset(), -2.5);
    EXPECT_EQ(read->GetTick(), 96);

    const midi::FileContext clipboard;
    EXPECT_EQ(beam.GetMemorySize(clipboard), beam.CSymbolBase::GetMemorySize(clipboard) + 20);
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(beam.GetMemorySize(clipboard)));
    ASSERT_EQ(beam.WriteToMemory(memory, clipboard), static_cast<int>(memory.size()));
    CBeamCtrl into;
    int used = 0;
    const auto pasted = into.ReadFromMemory(memory, used, clipboard);
    EXPECT_EQ(used, static_cast<int>(memory.size()));
    const auto& copy = dynamic_cast<const CBeamCtrl&>(*pasted);
    EXPECT_EQ(copy.GetThickness(), 3);
    EXPECT_EQ(copy.GetEndTick(), 480);
    EXPECT_EQ(copy.GetEndXOffset(), -2.5);
}

TEST(BeamSymbol, EndsAreSignedAndTheThicknessSurvivesPreviews) {
    CMusicScore song;
    nvtest::CTestScene scene(&song);
    CBeamCtrl beam(kOnTick, kStaffRows, {0, 0, 2.0f});
    // Width and height are end minus start: 160 - 100 = 60 and 28 - 40 = -12. The sign has to be
    // kept, as it tells a rising beam from a falling one.
    beam.SetBounds(scene, 100, 40, 160, 28, nullptr);
    EXPECT_EQ(beam.GetWidth(), 60.0);
    EXPECT_EQ(beam.GetHeight(), -12.0) << "a rising beam";

    gdi::CDcState dc;
    beam.DrawInRect(scene, dc, {0, 0, 40, 10});
    EXPECT_EQ(beam.GetThickness(), 2) << "a preview changes nothing";
    // A fresh state, so the one Line command counted comes from Draw and not from the preview.
    gdi::CDcState line;
    beam.Draw(scene, line, nullptr);
    ASSERT_EQ(line.Commands().size(), 1u);
    EXPECT_EQ(line.Commands()[0].kind, gdi::DrawCommand::Kind::Line);
}

TEST(BeamSymbol, EveryBeamGroupCarriesACopyOfItsBeam) {
    StaffNoteGroup group;
    // The group holds its beam by value, so copying the group copies the beam and its thickness of
    // 7.
    group.beam.SetThickness(7);
    group.rows.push_back(Row("C", 1));
    const StaffNoteGroup copy = group;
    EXPECT_EQ(copy.beam.GetThickness(), 7);
    EXPECT_EQ(copy.beam.GetKind(), kSymbolBeam);
    EXPECT_EQ(copy.rows.size(), 1u);
}

} // namespace
