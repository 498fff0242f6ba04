// The key labels of the candidate rows, their layout in the note edit control,
// the mouse hit test on it and the selection it leaves.
#include "fileio/UserDict.h"
#include "shell/RhythmCandidateEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::Rect;

// Figures measure 50 wide unless the table names their code.
CRhythmCandidateEngine::CodeWidthMeasurer FixedWidths(std::map<QString, int> widths = {}) {
    // The table moves into the returned closure, so the measurer stays usable after this
    // function's parameter is gone.
    return [widths = std::move(widths)](const QString& code) {
        const auto found = widths.find(code);
        return found == widths.end() ? 50 : found->second;
    };
}

std::vector<Rect> Rects(const std::vector<RhythmCandidate>& row) {
    std::vector<Rect> rects;
    for (const RhythmCandidate& record : row)
        rects.push_back(record.rect);
    return rects;
}

// Gives each test a new engine with empty rows. Candidates must be generated before they can be
// laid out or selected, which TypeOne does for the tests that need them.
class CandidateLayout : public ::testing::Test {
protected:
    // The candidates of a typed "1": eleven figures.
    void TypeOne() {
        QStringList hints = {"", "", "", ""};
        m_engine.Generate("1", hints);
        // Eleven figures reach past index 9, where the wider labels begin, so the width test sees
        // both kinds. A failure here ends only this helper, not the test.
        ASSERT_EQ(m_engine.Candidates().size(), 11U);
    }

    // Declared before the engine, which is constructed with it and must be destroyed first.
    fileio::CUserDict m_dictionary;
    CRhythmCandidateEngine m_engine{m_dictionary};
};

TEST_F(CandidateLayout, KeyLabelsFollowTheChoosingAfterSpaceSetting) {
    EXPECT_TRUE(m_engine.SelectAfterSpace());
    // The 34 labels are ten digits, twelve function keys and twelve letters, so F1 stands at 10
    // and H at 22. Without the digits 24 remain, and each of the others moves down by ten.
    ASSERT_EQ(m_engine.KeyLabelCount(), 34);
    EXPECT_EQ(m_engine.KeyLabelAt(0), "0");
    EXPECT_EQ(m_engine.KeyLabelAt(9), "9");
    EXPECT_EQ(m_engine.KeyLabelAt(10), "F1");
    EXPECT_EQ(m_engine.KeyLabelAt(21), "F12");
    EXPECT_EQ(m_engine.KeyLabelAt(22), "H");
    EXPECT_EQ(m_engine.KeyLabelAt(33), "Y");

    // The setter only stores the choice. Until BuildKeyLabels runs, the old labels remain in
    // force, so a caller that changes the setting has to rebuild them.
    m_engine.SetSelectAfterSpace(false);
    EXPECT_EQ(m_engine.KeyLabelCount(), 34) << "labels change only when rebuilt";
    m_engine.BuildKeyLabels();
    const QStringList expected = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                                  "H",  "J",  "K",  "M",  "N",  "P",  "Q",  "R",  "U",   "V",   "W",   "Y"};
    ASSERT_EQ(m_engine.KeyLabelCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(m_engine.KeyLabelAt(i), expected[i]) << i;
}

TEST_F(CandidateLayout, KeyNamesAreFoundExactlyAndPastTheLabelsThereIsNone) {
    const struct {
        bool afterSpace;
        const char* key;
        int index;
    } cases[] = {
        {true, "0", 0},   {true, "1", 1},    {true, "F1", 10},  {true, "Y", 33},  {true, "f1", -1},
        {true, "A", -1},  {true, "/", -1},   {true, "", -1},    {false, "F1", 0}, {false, "F10", 9},
        {false, "H", 12}, {false, "h", -1},  {false, "1", -1},  {false, "Y", 23}, {false, "F13", -1},
    };
    for (const auto& c : cases) {
        m_engine.SetSelectAfterSpace(c.afterSpace);
        m_engine.BuildKeyLabels();
        EXPECT_EQ(m_engine.FindKeyLabel(c.key), c.index) << c.key << " after Space " << c.afterSpace;
    }
    // The last case left the setting off, so the labels run from 0 to 23 and 24 is the first index
    // past them.
    EXPECT_EQ(m_engine.KeyLabelAt(24), QString());
    EXPECT_EQ(m_engine.KeyLabelAt(-1), QString());
}

TEST_F(CandidateLayout, TheSelectedCodeIsEmptyForASelectionOutOfTheRow) {
    TypeOne();
    m_engine.SetSelectedCandidate(3);
    EXPECT_EQ(m_engine.SelectedCandidateCode(), "1F");
    EXPECT_EQ(m_engine.SelectedCandidate(), 3);
    for (int outside : {-1, 11, 40}) {
        m_engine.SetSelectedCandidate(outside);
        // The setter takes an index without checking it; asking for the code is what puts a
        // selection outside the row back to 0. The order of these three checks therefore matters:
        // 11, one past the last figure, reads as 11 before the code is asked for and as 0 after.
        EXPECT_EQ(m_engine.SelectedCandidate(), outside) << "stored unchanged";
        EXPECT_EQ(m_engine.SelectedCandidateCode(), QString()) << outside;
        EXPECT_EQ(m_engine.SelectedCandidate(), 0) << outside;
    }
}

TEST_F(CandidateLayout, ClearingEmptiesTheMainRowOnly) {
    TypeOne();
    // The variants are a row of their own, filled here to show that clearing the candidates leaves
    // all five in place.
    m_engine.BuildOneNoteVariants("3");
    m_engine.SetSelectedCandidate(5);
    m_engine.ClearCandidates();
    EXPECT_TRUE(m_engine.Candidates().empty());
    EXPECT_EQ(m_engine.SelectedCandidate(), 0);
    EXPECT_EQ(m_engine.Variants().size(), 5U);
    EXPECT_EQ(m_engine.SelectedCandidateCode(), QString());
}

TEST_F(CandidateLayout, EachCandidateIsAsWideAsItsFigureAndLabel) {
    TypeOne();
    // A figure counts as at least 60 wide, and its label adds 15 below index 9 and 22 from there
    // on. So 50 gives 60 + 15 = 75, and 61 gives 76 or, further along the row, 83.
    const struct {
        int measured;
        int narrow;  // below index 9
        int wide;    // from index 9
    } cases[] = {{50, 75, 82}, {60, 75, 82}, {61, 76, 83}, {100, 115, 122}, {0, 75, 82}};
    for (const auto& c : cases) {
        m_engine.LayoutCandidates([&](const QString&) { return c.measured; }, 100000);
        const std::vector<RhythmCandidate>& row = m_engine.Candidates();
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].rect.right - row[i].rect.left, i < 9 ? c.narrow : c.wide) << c.measured << " at " << i;
            EXPECT_EQ(row[i].rect.top, 2);
            EXPECT_EQ(row[i].rect.bottom, 40);
        }
    }
}

TEST_F(CandidateLayout, TheFirstLineHoldsWhatStaysBelowTheAreaAndTheRestShareTheSecond) {
    TypeOne();
    // "1" is candidate 0, "1T" 1, "1T." 2, "1F" 3.
    const struct {
        const char* name;
        std::map<QString, int> widths;
        int area;
        int firstLine;
        std::vector<Rect> firstFour;
    } cases[] = {
        {"two of 75 fit in 200", {}, 200, 2, {{0, 2, 75, 40}, {75, 2, 150, 40}, {0, 44, 75, 82}, {75, 44, 150, 82}}},
        {"reaching the width ends the line", {}, 150, 1, {{0, 2, 75, 40}, {0, 44, 75, 82}, {75, 44, 150, 82},
                                                          {150, 44, 225, 82}}},
        {"a later narrow one does not return",
         {{"1T", 200}},
         280,
         1,
         {{0, 2, 75, 40}, {0, 44, 215, 82}, {215, 44, 290, 82}, {290, 44, 365, 82}}},
        {"candidate 0 wider than the area", {{"1", 400}}, 200, 0, {{0, 44, 415, 82}, {415, 44, 490, 82},
                                                                    {490, 44, 565, 82}, {565, 44, 640, 82}}},
        {"all on line 1", {}, 100000, 11, {{0, 2, 75, 40}, {75, 2, 150, 40}, {150, 2, 225, 40}, {225, 2, 300, 40}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_engine.LayoutCandidates(FixedWidths(c.widths), c.area), c.firstLine) << c.name;
        const std::vector<Rect> rects = Rects(m_engine.Candidates());
        EXPECT_EQ(std::vector<Rect>(rects.begin(), rects.begin() + 4), c.firstFour) << c.name;
        // The table gives only the first four rectangles; this covers the whole row, where
        // neighbours on one line must touch without a gap.
        for (std::size_t i = 1; i < rects.size(); ++i) {
            if (rects[i].top == rects[i - 1].top) {
                EXPECT_EQ(rects[i].left, rects[i - 1].right) << c.name << " packed at " << i;
            }
        }
    }
}

TEST_F(CandidateLayout, AnEmptyRowLaysOutNothing) {
    EXPECT_EQ(m_engine.LayoutCandidates(FixedWidths(), 200), 0);
    EXPECT_EQ(m_engine.LayoutVariants(FixedWidths()), 0);
}

TEST_F(CandidateLayout, TheVariantRowIsOneLineUnderTheSeparator) {
    ASSERT_EQ(m_engine.BuildOneNoteVariants("3"), 5);
    // "3" is entry 0, "3,," 1.
    EXPECT_EQ(m_engine.LayoutVariants(FixedWidths({{"3,,", 90}})), 5);
    const std::vector<Rect> expected = {
        {0, 92, 72, 132}, {72, 92, 178, 132}, {178, 92, 250, 132}, {250, 92, 322, 132}, {322, 92, 394, 132}};
    EXPECT_EQ(Rects(m_engine.Variants()), expected);
}

TEST_F(CandidateLayout, TheVariantRowIsBuiltForOneToThreeMovableNotesOnly) {
    const struct {
        const char* code;
        int count;
    } cases[] = {{"3", 5}, {"12", 9}, {"02", 3}, {"123", 9}, {"1234", 0}, {"3'", 0}, {"", 0}};
    for (const auto& c : cases) {
        // Fills the row first, so that a count of 0 proves the old variants were removed and not
        // merely that none were added.
        m_engine.BuildOneNoteVariants("5");
        EXPECT_EQ(m_engine.BuildVariantsFor(c.code), c.count) << c.code;
        EXPECT_EQ(m_engine.Variants().size(), static_cast<std::size_t>(c.count)) << c.code;
        if (c.count > 0) {
            EXPECT_EQ(m_engine.Variants()[0].code, c.code) << "the first is the code itself";
        }
    }
}

class CandidateHitTest : public CandidateLayout {
protected:
    // Two candidates of 75 on line 1, the rest on line 2, and five variants of 72.
    void SetUp() override {
        // Each row must be filled before its layout, which writes the rectangles into the entries
        // already there. The hit test then reads those rectangles.
        TypeOne();
        m_engine.LayoutCandidates(FixedWidths(), 200);
        m_engine.BuildOneNoteVariants("3");
        m_engine.LayoutVariants(FixedWidths());
    }
    // Both starting selections are valid but differ from 0 and from every index hit in the table,
    // so a selection left alone can be told from one that was set or reset.
    static constexpr int kBefore = 7;
    static constexpr int kVariantBefore = 3;
};

TEST_F(CandidateHitTest, LeftAndTopEdgesAreInsideRightAndBottomOutside) {
    const struct {
        int x, y;
        int candidate;  // -1: none hit
        int variant;
    } cases[] = {
        {0, 2, 0, -1},     {74, 39, 0, -1},  {75, 2, 1, -1},   {149, 39, 1, -1}, {150, 2, -1, -1},
        {10, 40, -1, -1},  {10, 1, -1, -1},  {10, 43, -1, -1}, {0, 44, 2, -1},   {75, 81, 3, -1},
        {10, 82, -1, -1},  {-1, 10, -1, -1}, {0, 92, -1, 0},   {71, 131, -1, 0}, {72, 92, -1, 1},
        {359, 100, -1, 4}, {360, 100, -1, -1}, {10, 132, -1, -1}, {10, 91, -1, -1},
    };
    for (const auto& c : cases) {
        m_engine.SetSelectedCandidate(kBefore);
        m_engine.SetSelectedVariant(kVariantBefore);
        m_engine.HitTestCandidates(c.x, c.y);
        const int expectedCandidate = c.candidate >= 0 ? c.candidate : kBefore;
        // A hit on a candidate also puts the variant selection back to 0, while a hit on a variant
        // leaves the candidate selection alone. A miss changes neither: at 150, 2 the selections
        // stay 7 and 3.
        const int expectedVariant = c.variant >= 0 ? c.variant : c.candidate >= 0 ? 0 : kVariantBefore;
        EXPECT_EQ(m_engine.SelectedCandidate(), expectedCandidate) << c.x << ", " << c.y;
        EXPECT_EQ(m_engine.SelectedVariant(), expectedVariant) << c.x << ", " << c.y;
        // The marks are not reset between cases, so a miss must clear them too: 150, 2 follows a
        // hit on candidate 1 and leaves no mark. The selection, unlike the mark, outlives a miss.
        for (std::size_t i = 0; i < m_engine.Candidates().size(); ++i)
            EXPECT_EQ(m_engine.Candidates()[i].hit, static_cast<int>(i) == c.candidate ? 1 : 0) << c.x << ", " << c.y;
        for (std::size_t i = 0; i < m_engine.Variants().size(); ++i)
            EXPECT_EQ(m_engine.Variants()[i].hit, static_cast<int>(i) == c.variant ? 1 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(CandidateHitTest, AHitClearsTheMarkOfThePreviousHit) {
    m_engine.HitTestCandidates(80, 10);
    ASSERT_EQ(m_engine.Candidates()[1].hit, 1);
    m_engine.HitTestCandidates(5, 50);
    EXPECT_EQ(m_engine.Candidates()[1].hit, 0);
    EXPECT_EQ(m_engine.Candidates()[2].hit, 1);
    EXPECT_EQ(m_engine.SelectedCandidateCode(), "1T.");
}

} // namespace
