/*
 * Checks the raw text tables behind the three language fills, without building a CLangTexts. Each
 * table is a span of row and text pairs, and the tests loop over these spans to check order,
 * coverage and the fixed forms of the instrument names. The coverage test compares the rows found
 * with a list of rows that are left out on purpose, so adding a text to such a row means changing
 * that list.
 */
#include "texts/UiTextData.h"

#include "texts/LangTexts.h"
#include "tests/texts/CjkText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using texts::RowText;

// Rows that no fill covers: every row the tables leave out.
std::set<int> RowsNoFillCovers() {
    std::set<int> rows{218, 309, 363, 367, 414, 415, 439, 440, 442, 1250, 1251};
    // Both ends of a range belong to it: {208, 210} adds rows 208, 209 and 210.
    for (const auto& [first, last] :
         {std::pair{208, 210}, {212, 215}, {332, 334}, {409, 412}, {714, 725}, {828, 830}, {898, 907}})
        for (int row = first; row <= last; ++row)
            rows.insert(row);
    return rows;
}

std::set<int> AllRowsBut(std::set<int> excluded) {
    std::set<int> rows;
    for (int row = 0; row < CLangTexts::kRowCount; ++row)
        if (!excluded.contains(row))
            rows.insert(row);
    return rows;
}

struct Fill {
    const char* language;
    std::span<const RowText> (*texts)();
};

// RowsLeftUntouchedByEachFill picks these by index, so simplified Chinese has to stay second.
constexpr Fill kFills[] = {{"English", texts::EnglishTexts},
                           {"simplified Chinese", texts::SimplifiedChineseTexts},
                           {"traditional Chinese", texts::TraditionalChineseTexts}};

TEST(UiTextData, EachFillCoversItsRowsOnceInRowOrderWithAText) {
    for (const Fill& fill : kFills) {
        SCOPED_TRACE(fill.language);
        // Starting at -1 lets row 0 come first. The strict comparison below then rejects a
        // repeated row as well as one out of order.
        int previous = -1;
        for (const RowText& entry : fill.texts()) {
            EXPECT_GT(entry.row, previous);
            EXPECT_LT(entry.row, CLangTexts::kRowCount);
            EXPECT_FALSE(entry.text.empty()) << "row " << entry.row;
            previous = entry.row;
        }
    }
}

TEST(UiTextData, RowsLeftUntouchedByEachFill) {
    const std::set<int> none = RowsNoFillCovers();
    // Row 228 is missing from the English and traditional tables only; the simplified table has
    // it.
    std::set<int> noneAndRow228 = none;
    noneAndRow228.insert(228);
    const std::pair<const Fill&, std::set<int>> expected[] = {{kFills[0], AllRowsBut(noneAndRow228)},
                                                              {kFills[1], AllRowsBut(none)},
                                                              {kFills[2], AllRowsBut(noneAndRow228)}};
    for (const auto& [fill, rows] : expected) {
        SCOPED_TRACE(fill.language);
        std::set<int> covered;
        for (const RowText& entry : fill.texts())
            covered.insert(entry.row);
        // Comparing whole sets reports both a missing row and one too many. Repeated rows vanish
        // in a set and are caught by the row order test.
        EXPECT_EQ(covered, rows);
    }
}

// Readers strip the "N-" of a program name and show a drum key's number before
// its name, so the name rows keep their fixed forms in every language.
TEST(UiTextData, ProgramNamesStartWithTheirNumberAndAHyphen) {
    for (const Fill& fill : kFills) {
        SCOPED_TRACE(fill.language);
        for (const RowText& entry : fill.texts()) {
            if (entry.row < 47 || entry.row > 174)
                continue;
            const QString text = QStringView(entry.text).toString();
            // Row 47 must start with "1-" and row 174 with "128-".
            const QString prefix = QString::number(entry.row - 47 + 1) + u'-';
            EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
            EXPECT_GT(text.size(), prefix.size()) << text.toStdString();
        }
    }
}

TEST(UiTextData, EnglishDrumNamesCarryTheKeyNumberOnlyInTheirTwoRanges) {
    for (const RowText& entry : texts::EnglishTexts()) {
        // Stopping here relies on the ascending row order; row 47 is the first program name.
        if (entry.row > 46)
            break;
        const QString text = QStringView(entry.text).toString();
        // Row 7 is "42 Closed High Hat" since 7 + 35 = 42, while row 10 is plain "Low Tom".
        const bool numbered = entry.row <= 9 || (entry.row >= 20 && entry.row <= 29);
        const QString keyPrefix = QString::number(entry.row + 35) + u' ';
        EXPECT_EQ(text.startsWith(keyPrefix), numbered) << text.toStdString();
        // Also rejects a wrong number before a name that should have none, which the prefix check
        // alone would miss.
        EXPECT_EQ(text.front().isDigit(), numbered) << text.toStdString();
    }
}

// The language menu names each language in that language.
TEST(UiTextData, EnglishTextsHoldNoChineseButTheLanguageNames) {
    std::set<int> chineseRows;
    for (const RowText& entry : texts::EnglishTexts())
        if (nvtest::HasCjkCharacter(QStringView(entry.text).toString()))
            chineseRows.insert(entry.row);
    // Row 228 isn't expected here, because the English table has no entry for it.
    const std::set<int> expected{1345, 1346};
    EXPECT_EQ(chineseRows, expected);
}

} // namespace
