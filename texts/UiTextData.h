#pragma once

#include <span>
#include <string_view>

namespace texts {

// One text of a fill: the table row it goes to and the text.
struct RowText {
    int row;
    std::u16string_view text;
};

// The texts each fill assigns, in row order; rows a fill leaves untouched are
// absent. Generated at build time from resources/ui_texts.tsv.
std::span<const RowText> EnglishTexts();
std::span<const RowText> SimplifiedChineseTexts();
std::span<const RowText> TraditionalChineseTexts();

} // namespace texts
