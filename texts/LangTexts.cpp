/*
 * Fills the table of interface texts from the built-in lists and hands out its one shared
 * instance. SetLanguage stores an id and calls LoadTexts, which resolves the automatic id and
 * picks the list that Fill copies into the rows. The constructor fills simplified Chinese
 * directly, without asking the system.
 */
#include "texts/LangTexts.h"

#include "texts/SystemLocale.h"
#include "texts/VersionText.h"

namespace {

// The main-window titles of the two product variants: patterns with one "%s"
// for the version text.
constexpr int kSecondVariantTitleRow = 207;
constexpr int kFirstVariantTitleRow = 211;

bool IsTitleRow(int row) { return row == kSecondVariantTitleRow || row == kFirstVariantTitleRow; }

} // namespace

CLangTexts::CLangTexts() { FillSimplifiedChinese(); }

void CLangTexts::SetLanguage(std::int32_t language) {
    m_language = language;
    LoadTexts();
}

std::int32_t CLangTexts::DetectLanguage() {
    switch (texts::AnsiCodePageOfLocale(texts::SystemLocaleName())) {
    case texts::kCodePageSimplifiedChinese:
        return kSimplifiedChinese;
    case texts::kCodePageTraditionalChinese:
        return kTraditionalChinese;
    case texts::kCodePageJapanese:
        return kJapaneseCodePage;
    default:
        return kEnglish;
    }
}

void CLangTexts::LoadTexts() {
    // The detected id replaces kAutomatic, so a later LoadTexts keeps it and does not ask the
    // system again until kAutomatic is set anew.
    if (m_language == kAutomatic)
        m_language = DetectLanguage();
    switch (m_language) {
    case kSimplifiedChinese:
        FillSimplifiedChinese();
        break;
    case kTraditionalChinese:
        FillTraditionalChinese();
        break;
    case kJapaneseCodePage:
        break;
    default:
        FillEnglish();
        break;
    }
}

QString CLangTexts::RowOr(int row, const char* text) const {
    return row == kNoRow ? QString::fromUtf8(text) : Row(row);
}

void CLangTexts::FillSimplifiedChinese() { Fill(texts::SimplifiedChineseTexts()); }
void CLangTexts::FillTraditionalChinese() { Fill(texts::TraditionalChineseTexts()); }
void CLangTexts::FillEnglish() { Fill(texts::EnglishTexts()); }

void CLangTexts::Fill(std::span<const texts::RowText> texts) {
    for (const auto& [row, text] : texts) {
        QString value = QStringView(text).toString();
        // Only the title rows take the version text; a "%s" in another row stays as it is.
        if (IsTitleRow(row))
            value.replace(QStringLiteral("%s"), g_VersionText.toString());
        // A negative row turns into a huge index, so at() throws for it as for one past the end;
        // rows copied earlier stay filled.
        m_rows.at(static_cast<std::size_t>(row)) = std::move(value);
    }
}

CLangTexts& g_LangTexts() {
    static CLangTexts table;
    return table;
}
