/*
 * Finds the shipped row whose simplified-Chinese text equals the stored one and returns that row
 * in the interface's language; without a match the stored text comes back unchanged.
 */
#include "symbols/catalogue/ShippedSymbolTexts.h"

#include "texts/LangTexts.h"
#include "texts/UiTextData.h"

#include <algorithm>
#include <array>

namespace {

// The rows of the shipped texts: the group names ("常用符号" to "自定义") and the
// symbols' descriptions.
struct RowRange {
    int first;
    int last;
};
// Both bounds are inclusive: row 788 counts, 789 does not.
constexpr std::array<RowRange, 2> kShippedRows = {{{769, 788}, {1626, 1752}}};

bool IsShipped(int row) {
    return std::any_of(kShippedRows.begin(), kShippedRows.end(),
                       [row](const RowRange& range) { return row >= range.first && row <= range.last; });
}

} // namespace

QString CShippedSymbolTexts::Shown(const QString& stored) {
    if (stored.isEmpty())
        return stored;
    const std::u16string_view text(reinterpret_cast<const char16_t*>(stored.utf16()),
                                   static_cast<std::size_t>(stored.size()));
    for (const texts::RowText& row : texts::SimplifiedChineseTexts()) {
        // The row test keeps a user's text that equals some unrelated interface text from being
        // translated.
        if (IsShipped(row.row) && row.text == text)
            return g_LangTexts().Row(row.row);
    }
    return stored;
}
