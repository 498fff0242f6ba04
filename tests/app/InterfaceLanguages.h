#pragma once

#include "commands/CommandIds.h"
#include "texts/LangTexts.h"

#include <cstdint>

namespace nvtest {

// An interface language: its name for the test's trace, the Setting menu's
// command that chooses it, and its id.
struct InterfaceLanguage {
    const char* name;
    int command;
    std::int32_t id;
};
inline constexpr InterfaceLanguage kInterfaceLanguages[] = {
    {"simplified Chinese", commands::kSettingLanguageSimplified, CLangTexts::kSimplifiedChinese},
    {"traditional Chinese", commands::kSettingLanguageTraditional, CLangTexts::kTraditionalChinese},
    {"English", commands::kSettingLanguageEnglish, CLangTexts::kEnglish},
};

} // namespace nvtest
