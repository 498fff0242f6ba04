/*
 * Finds the characters that do not belong in a text of the interface's language, for English by a
 * fixed pattern and otherwise by a set the constructor works out once from the two Chinese text
 * columns.
 */
#include "tests/app/ForeignCharacters.h"

#include "texts/LangTexts.h"
#include "texts/UiTextData.h"

#include <QRegularExpression>
#include <QStringList>

#include <span>
#include <utility>

namespace nvtest {

namespace {

// Ideographic punctuation and full-width forms count too, so a full-width comma (U+FF0C) in an
// English text is found; kana (U+3040 to U+30FF) is not.
const QRegularExpression kHan(QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

std::set<char16_t> Characters(std::span<const texts::RowText> rows) {
    std::set<char16_t> characters;
    for (const texts::RowText& row : rows)
        characters.insert(row.text.begin(), row.text.end());
    return characters;
}

} // namespace

QStringList CForeignCharacters::LanguageNames() { return {QStringLiteral("简体中文"), QStringLiteral("繁體中文")}; }

CForeignCharacters::CForeignCharacters(std::int32_t language, QStringList allowed)
    : m_language(language), m_allowed(std::move(allowed)) {
    if (language == CLangTexts::kEnglish)
        return;
    const std::set<char16_t> simplified = Characters(texts::SimplifiedChineseTexts());
    const std::set<char16_t> traditional = Characters(texts::TraditionalChineseTexts());
    // Any language other than English and Simplified Chinese is taken as Traditional here.
    const std::set<char16_t>& other = language == CLangTexts::kSimplifiedChinese ? traditional : simplified;
    const std::set<char16_t>& own = language == CLangTexts::kSimplifiedChinese ? simplified : traditional;
    // A character both columns use, be it Han, Latin or a digit, stays out of the set.
    for (const char16_t c : other) {
        if (own.count(c) == 0)
            m_foreign.insert(c);
    }
}

QString CForeignCharacters::In(QString text) const {
    // Removed before the scan: in English the two default names alone would yield eight
    // characters.
    for (const QString& allowed : m_allowed)
        text.remove(allowed);
    QString found;
    if (m_language == CLangTexts::kEnglish) {
        for (const QRegularExpressionMatch& match : kHan.globalMatch(text))
            found += match.captured();
        return found;
    }
    // Repeats are kept, in the order of the text.
    for (const QChar c : text) {
        if (m_foreign.count(c.unicode()) != 0)
            found += c;
    }
    return found;
}

} // namespace nvtest
