/*
 * Checks how a locale name leads to a code page and a text language, and which environment
 * variable supplies that name. Each parameterised case gives its name directly to the code page
 * function and then sets it as the locale for the language detection. A separate test sets the
 * variables one after another to show their precedence.
 */
#include "texts/SystemLocale.h"

#include "texts/LangTexts.h"
#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LocaleCase {
    std::string name;
    // 0 means that the name gave no code page; the language is then English, as it is for 1252.
    int codePage;
    int language;
};

class LocaleToLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleToLanguage, CodePageAndLanguageFollowTheLocale) {
    const LocaleCase& locale = GetParam();
    EXPECT_EQ(texts::AnsiCodePageOfLocale(QString::fromStdString(locale.name)), locale.codePage);

    // DetectLanguage takes no argument and reads the locale itself, so the name has to be set
    // first.
    nvtest::CLocaleScope scope(locale.name);
    EXPECT_EQ(CLangTexts::DetectLanguage(), locale.language);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleToLanguage,
    ::testing::Values(LocaleCase{"zh_CN.UTF-8", 936, CLangTexts::kSimplifiedChinese},
                      LocaleCase{"zh_SG", 936, CLangTexts::kSimplifiedChinese},
                      LocaleCase{"zh_TW.UTF-8", 950, CLangTexts::kTraditionalChinese},
                      LocaleCase{"zh_HK.Big5HKSCS", 950, CLangTexts::kTraditionalChinese},
                      LocaleCase{"ja_JP.UTF-8", 932, CLangTexts::kJapaneseCodePage},
                      LocaleCase{"en_US.UTF-8", 1252, CLangTexts::kEnglish},
                      LocaleCase{"de_DE@euro", 1252, CLangTexts::kEnglish},
                      // Unreadable: no locale, the plain C locale, or no locale name.
                      LocaleCase{"", 0, CLangTexts::kEnglish},
                      LocaleCase{"C", 0, CLangTexts::kEnglish},
                      LocaleCase{"POSIX", 0, CLangTexts::kEnglish},
                      LocaleCase{"C.UTF-8", 0, CLangTexts::kEnglish},
                      LocaleCase{"no such locale", 0, CLangTexts::kEnglish}));

TEST(SystemLocale, LcAllThenLcMessagesThenLangDecide) {
    nvtest::CLocaleScope scope("");
    EXPECT_EQ(texts::SystemLocaleName(), QString());

    // The variables are set from weakest to strongest, each to a different locale, so every step
    // must change the answer.
    nvtest::CLocaleScope::Set("LANG", "zh_TW.UTF-8");
    EXPECT_EQ(texts::SystemLocaleName(), QStringLiteral("zh_TW.UTF-8"));
    nvtest::CLocaleScope::Set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(texts::SystemLocaleName(), QStringLiteral("ja_JP.UTF-8"));
    nvtest::CLocaleScope::Set("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(texts::SystemLocaleName(), QStringLiteral("zh_CN.UTF-8"));

    // A variable set to the empty string counts as not set.
    ::setenv("LC_ALL", "", 1);
    // The answer falls back to LC_MESSAGES, not straight to LANG, which still holds zh_TW.UTF-8.
    EXPECT_EQ(texts::SystemLocaleName(), QStringLiteral("ja_JP.UTF-8"));
}

} // namespace
