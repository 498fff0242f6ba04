// The rows of hand-built notes and typed note records converted both ways,
// and the step a row's text names.

#include "symbols/NoteCodeRows.h"
#include "tests/support/NoteRowValues.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Both row types must read a text the same way. The digits 1 to 7 and the letters C to B name
// steps 1 to 7, and 0 or the letter O is a rest. Everything else gives -1, including an empty text
// and two digits. A rest and no step are thus different results.
TEST(NoteRowStep, DigitsAndLetterNamesInEitherCase) {
    struct Case {
        const char* text;
        int step;
    };
    const Case cases[] = {{"1", 1}, {"c", 1}, {"C", 1}, {"d", 2}, {"E", 3}, {"f", 4}, {"G", 5}, {"a", 6},
                          {"7", 7}, {"B", 7}, {"0", 0}, {"O", 0}, {"o", 0}, {"8", -1}, {" ", -1}, {"", -1},
                          {"12", -1}, {"H", -1}, {"分隔符", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FreeNoteRow free;
        free.text = QString::fromUtf8(c.text);
        StaffNoteRow staff;
        staff.text = free.text;
        EXPECT_EQ(free.GetStep(), c.step);
        EXPECT_EQ(staff.GetStep(), c.step);
    }
}

// The octave columns and duration lines of both ways a typed record becomes a
// free-note row: the preview of typed codes and the builder's rows.
TEST(NoteCodeRows, RecordsGiveTheirOctaveColumnAndDurationLines) {
    using Pairs = std::vector<std::pair<int, int>>;
    // For octave codes 2 to 8 the column is 8 minus the code, and the preview puts other codes in
    // the middle column 3. Duration codes 0 to 2 give 3 minus the code as lines, and 3 gives none.
    // The conversions part at 9 and 10: the builder draws 4 and 5 lines, the preview none for 9.
    const struct {
        const char* name;
        FreeNoteRow (*convert)(const NoteCodeItem&);
        // Octave code to column, duration code to lines.
        Pairs octaves;
        Pairs lines;
    } conversions[] = {
        {"preview", NoteCodeItemToFreeNoteRow,
         {{8, 0}, {7, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}, {0, 3}, {1, 3}, {9, 3}, {10, 3}},
         {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}, {9, 0}, {-1, 0}}},
        {"builder", NoteCodeItemToBuilderRow,
         {{8, 0}, {6, 2}, {5, 3}, {2, 6}},
         {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}, {9, 4}, {10, 5}, {-1, 0}}},
    };
    for (const auto& conversion : conversions) {
        SCOPED_TRACE(conversion.name);
        for (const auto& [octave, column] : conversion.octaves) {
            SCOPED_TRACE(octave);
            // A fresh record in every round leaves its other fields at their defaults, so only the
            // code under test can move the result.
            NoteCodeItem item;
            item.octave = octave;
            EXPECT_EQ(conversion.convert(item).octave, column);
        }
        for (const auto& [duration, lines] : conversion.lines) {
            SCOPED_TRACE(duration);
            NoteCodeItem item;
            item.duration = duration;
            EXPECT_EQ(conversion.convert(item).duration, lines);
        }
    }
}

TEST(NoteCodeRows, RecordsShownAsFreeNoteRows) {
    NoteCodeItem item;
    item.step = 6;
    item.accidental = 1;
    item.dots = 2;
    // The preview turns the triplet flag into the number 3 that is shown, while the builder keeps
    // the flag as 1.
    item.triplet = 1;
    const FreeNoteRow row = NoteCodeItemToFreeNoteRow(item);
    EXPECT_EQ(row.accidental, 1);
    EXPECT_EQ(row.dots, 2);
    EXPECT_EQ(row.tuplet, 3);
    EXPECT_EQ(row.text, QStringLiteral("6"));
    EXPECT_EQ((std::vector{row.accidentalWidth, row.dotsWidth, row.textWidth, row.textHeight, row.cellWidth}),
              (std::vector{8, 10, 10, 18, 12}));
    item.triplet = 0;
    // A typed text wins over the step in the preview. Above, with no text, step 6 was written out
    // as "6".
    item.text = QStringLiteral("x");
    EXPECT_EQ(NoteCodeItemToFreeNoteRow(item).tuplet, 0);
    EXPECT_EQ(NoteCodeItemToFreeNoteRow(item).text, QStringLiteral("x"));
}

TEST(NoteCodeRows, RecordsBuiltIntoFreeNoteRows) {
    NoteCodeItem item;
    item.step = 6;
    item.accidental = 4;
    item.dots = 1;
    item.triplet = 1;
    item.text = QStringLiteral("x");
    const FreeNoteRow row = NoteCodeItemToBuilderRow(item);
    EXPECT_EQ(row.text, QStringLiteral("6")) << "the step, whatever was typed";
    EXPECT_EQ(row.accidental, 4);
    EXPECT_EQ(row.dots, 1);
    EXPECT_EQ(row.tuplet, 1);
    // The widths are the builder's own: its accidental is 10 wide and its text 12, where the
    // preview had 8 and 10.
    EXPECT_EQ((std::vector{row.accidentalWidth, row.dotsWidth, row.textWidth, row.cellWidth}),
              (std::vector{10, 10, 12, 12}));
}

TEST(NoteCodeRows, FreeAndStaffRowsReadAsRecords) {
    struct Case {
        int column;
        int octave;
    };
    // Columns 0 to 7 give 8 minus the column, and other columns fall back to code 5, the middle
    // octave. Column 7 gives code 1, which the conversions from records put in column 3, so this
    // column does not come back unchanged.
    const Case cases[] = {{0, 8}, {1, 7}, {2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}, {7, 1}, {9, 5}, {-1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        FreeNoteRow free;
        free.octave = c.column;
        StaffNoteRow staff;
        staff.octave = c.column;
        EXPECT_EQ(FreeNoteRowToNoteCodeItem(free).octave, c.octave);
        EXPECT_EQ(StaffNoteRowToNoteCodeItem(staff).octave, c.octave);
    }

    FreeNoteRow free;
    free.accidental = 3;
    free.dots = 1;
    free.duration = 2;
    free.text = QStringLiteral("G");
    // The step is worked out from the text, G being 5, and the text is copied too. The duration is
    // not translated: 2 lines stay 2, although a record with code 2 becomes one line in the other
    // direction.
    const NoteCodeItem fromFree = FreeNoteRowToNoteCodeItem(free);
    EXPECT_EQ(fromFree.accidental, 3);
    EXPECT_EQ(fromFree.dots, 1);
    EXPECT_EQ(fromFree.duration, 2) << "the underline field as it is";
    EXPECT_EQ(fromFree.step, 5);
    EXPECT_EQ(fromFree.text, QStringLiteral("G"));
    EXPECT_EQ(fromFree.ticks, NoteCodeItem{}.ticks) << "not set";

    struct Durations {
        int index;
        int code;
    };
    // Only the half note, index 7, changes here and becomes code 1; 6, 0 and 3 pass through as
    // they are. Rows that are to be played use other codes, 4 for the half note among them.
    for (const Durations c : {Durations{7, 1}, Durations{6, 6}, Durations{0, 0}, Durations{3, 3}}) {
        SCOPED_TRACE(c.index);
        StaffNoteRow staff;
        staff.duration = c.index;
        staff.text = QStringLiteral("0");
        const NoteCodeItem fromStaff = StaffNoteRowToNoteCodeItem(staff);
        EXPECT_EQ(fromStaff.duration, c.code);
        EXPECT_EQ(fromStaff.step, 0);
        EXPECT_EQ(fromStaff.ticks, NoteCodeItem{}.ticks);
    }
}

TEST(NoteCodeRows, GraceNotesReadAsRecordsWithTheirLength) {
    struct Case {
        int kind;
        int duration;
    };
    // Codes 0 to 3 are kept, and 4, which is outside them, becomes 1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GraceNoteEntry note;
        note.step = 4;
        note.accidental = 1;
        note.octave = 2;
        note.durationCode = c.kind;
        // A length that tells the record it was given.
        const NoteCodeItem item =
            OrnamentNoteToNoteCodeItem(note, [](const NoteCodeItem& r) { return 1000 + r.duration * 10 + r.step; });
        // Grace notes count their steps from 0 and records count from 1, so 4 becomes 5.
        EXPECT_EQ(item.step, 5);
        EXPECT_EQ(item.accidental, 1);
        EXPECT_EQ(item.octave, 4);
        EXPECT_EQ(item.duration, c.duration);
        EXPECT_EQ(item.dots, 0);
        EXPECT_EQ(item.ticks, 1000 + c.duration * 10 + 5);
        EXPECT_TRUE(item.text.isEmpty());
    }
}

} // namespace

namespace {

using nvtest::NoteRowOf;

// The fields that differ from note to note. ExpectPlayedNotes checks text, triplet and skip
// itself, since they are blank in every played record.
struct PlayedNote {
    int step;
    int octave;
    int duration;
    int ticks;
};

// Runs the conversion that belongs to the row type and compares the records with the expected
// notes. The array starts with three old records, so a converter that appended to it would fail
// the size check. A failed assertion leaves only this helper, and the calling test goes on.
template <class Row>
void ExpectPlayedNotes(const std::vector<Row>& rows, int ticksPerQuarter, const std::vector<PlayedNote>& expected) {
    // What the array held before is replaced.
    std::vector<NoteCodeItem> items(3);
    int count = 0;
    if constexpr (std::is_same_v<Row, FreeNoteRow>)
        count = FreeNoteRowsToNoteCodeItems(rows, items, ticksPerQuarter);
    else
        count = StaffNoteRowsToNoteCodeItems(rows, items, ticksPerQuarter);
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].step, expected[i].step);
        EXPECT_EQ(items[i].octave, expected[i].octave);
        EXPECT_EQ(items[i].duration, expected[i].duration);
        EXPECT_EQ(items[i].ticks, expected[i].ticks);
        EXPECT_TRUE(items[i].text.isEmpty());
        EXPECT_EQ(items[i].triplet, 0);
        EXPECT_EQ(items[i].skip, 0);
    }
}

} // namespace

TEST(RowsPlayedAsRecords, LengthsAndCodesOfEveryValueAtBothResolutions) {
    struct Case {
        int ticksPerQuarter;
        int duration;
        int dots;
        int code;
        int ticks;
    };
    const Case cases[] = {
        {96, 0, 0, 3, 96},  {96, 1, 0, 2, 48},  {96, 2, 0, 1, 24},  {96, 3, 0, 0, 12},  {96, 4, 0, 1, 6},
        {96, 5, 0, 1, 3},   {96, 1, 1, 2, 72},  {96, 0, 2, 3, 168}, {96, 5, 1, 1, 4},   {96, 5, 2, 1, 5},
        {120, 5, 0, 1, 3},  {120, 5, 1, 1, 4},  {120, 0, 1, 3, 180}, {120, 3, 2, 0, 26}, {120, 4, 0, 1, 7},
        // Free rows have no whole or half notes: those sound as a quarter.
        {96, 6, 0, 1, 96},  {96, 7, 1, 1, 144}, {96, -1, 0, 1, 96},
    };
    // No dot keeps the length, one makes it 3/2 and two 7/4, cut to whole ticks. The quarter is
    // divided and cut before the dots count: 120 / 32 gives 3, and with a dot 4, where 3.75 would
    // have given 5. Durations 0 to 3 get codes 3 to 0, and every other value here gets code 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticksPerQuarter << " ticks, duration " << c.duration << ", dots "
                                        << c.dots);
        const std::vector rows{NoteRowOf<FreeNoteRow>("5", 2, 3, c.dots, c.duration)};
        ExpectPlayedNotes(rows, c.ticksPerQuarter, {{5, 5, c.code, c.ticks}});
        // The length of a single row must agree with the one stored in its record.
        EXPECT_EQ(FreeNoteRowTicks(rows.front(), c.ticksPerQuarter), c.ticks);
    }
}

TEST(RowsPlayedAsRecords, WholeAndHalfStaffNotesSoundAsFourAndTwoQuarters) {
    struct Case {
        int duration;
        int dots;
        int code;
        int ticks;
    };
    // At 96 ticks a whole note is 384 and a half note 192, or 288 with a dot. Their codes are 6
    // and 4. The unknown duration 8 sounds as a quarter but gets code 1.
    for (const Case c : {Case{6, 0, 6, 384}, Case{7, 0, 4, 192}, Case{7, 1, 4, 288}, Case{0, 0, 3, 96},
                         Case{5, 0, 1, 3}, Case{8, 0, 1, 96}}) {
        SCOPED_TRACE(c.duration);
        ExpectPlayedNotes(std::vector{NoteRowOf<StaffNoteRow>("C", 2, 3, c.dots, c.duration)}, 96,
                          {{1, 5, c.code, c.ticks}});
    }
}

TEST(RowsPlayedAsRecords, StepsOctavesAndAccidentals) {
    // Rests stay as step 0; texts that name no step give nothing.
    ExpectPlayedNotes(std::vector{NoteRowOf<FreeNoteRow>("o", 2, 3, 0, 1), NoteRowOf<FreeNoteRow>("8", 2, 3, 0, 0),
                                  NoteRowOf<FreeNoteRow>(" ", 2, 3, 0, 0), NoteRowOf<FreeNoteRow>("C", 2, 0, 0, 0),
                                  NoteRowOf<FreeNoteRow>("7", 2, 6, 0, 0), NoteRowOf<FreeNoteRow>("H", 2, 4, 0, 0),
                                  NoteRowOf<FreeNoteRow>("2", 2, 9, 0, 0)},
                      96, {{0, 5, 2, 48}, {1, 8, 3, 96}, {7, 2, 3, 96}, {2, 5, 3, 96}});
    // The separator row names no step and is dropped, so three rows give two records. Indices into
    // the records therefore do not match indices into the rows.
    ExpectPlayedNotes(std::vector{NoteRowOf<StaffNoteRow>("C", 2, 3, 0, 0), NoteRowOf<StaffNoteRow>("分隔符", 2, 3, 0, 0),
                                  NoteRowOf<StaffNoteRow>("E", 2, 5, 0, 1)},
                      96, {{1, 5, 3, 96}, {3, 3, 2, 48}});
    // An empty list must also empty the array, which held three records.
    ExpectPlayedNotes(std::vector<FreeNoteRow>{}, 96, {});

    std::vector<NoteCodeItem> items;
    // The accidental and dots are copied unchanged; of the two, only the dots affect the length.
    ASSERT_EQ(FreeNoteRowsToNoteCodeItems({NoteRowOf<FreeNoteRow>("4", 3, 3, 1, 0)}, items, 96), 1);
    EXPECT_EQ(items[0].accidental, 3);
    EXPECT_EQ(items[0].dots, 1);
    ASSERT_EQ(StaffNoteRowsToNoteCodeItems({NoteRowOf<StaffNoteRow>("4", 0, 3, 2, 0)}, items, 96), 1);
    EXPECT_EQ(items[0].accidental, 0);
    EXPECT_EQ(items[0].dots, 2);
}
