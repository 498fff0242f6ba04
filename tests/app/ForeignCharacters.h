#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>

namespace nvtest {

// The characters of a text that belong to another language than the
// interface's: in English every Han character; in one Chinese the characters
// that only the other Chinese column of the text table uses. The language
// menu's names of the two Chinese interfaces stay in their own script
// whatever the interface's language; the allowed texts are left out of every
// text first.
class CForeignCharacters {
public:
    explicit CForeignCharacters(std::int32_t language, QStringList allowed = LanguageNames());

    static QStringList LanguageNames();

    QString In(QString text) const;

private:
    std::int32_t m_language;
    QStringList m_allowed;
    std::set<char16_t> m_foreign;
};

} // namespace nvtest
