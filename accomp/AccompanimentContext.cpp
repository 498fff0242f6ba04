/*
 * Computes the initial part settings and category names that a new AccompanimentSettings takes
 * through its member initialisers.
 */
#include "accomp/AccompanimentContext.h"

#include "texts/LangTexts.h"

namespace midi {

std::array<StyleChannelSetting, kPartCount> AccompanimentSettings::DefaultPartSettings() {
    std::array<StyleChannelSetting, kPartCount> settings;
    for (int part = 0; part < kPartCount; ++part)
        settings[static_cast<std::size_t>(part)] = DefaultPartSetting(part);
    return settings;
}

std::vector<QString> AccompanimentSettings::StyleCategoryTexts() {
    std::vector<QString> categories;
    // Category i takes text row kStyleCategoryRow + i, so these rows must stay consecutive and in
    // category order.
    for (int i = 0; i < kStyleCategoryCount; ++i)
        categories.push_back(g_LangTexts().Row(kStyleCategoryRow + i));
    return categories;
}

} // namespace midi
