/*
 * Keeps at most one Qt translation installed, held in m_translator and swapped by Apply when the
 * interface language changes.
 */
#include "app/QtDialogLanguage.h"

#include "texts/LangTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// The locale of Qt's translation for a language; empty for English, which Qt
// speaks untranslated.
QString QtLocaleOf(std::int32_t language) {
    switch (language) {
    case CLangTexts::kSimplifiedChinese:
        return QStringLiteral("zh_CN");
    case CLangTexts::kTraditionalChinese:
        return QStringLiteral("zh_TW");
    case CLangTexts::kJapaneseCodePage:
        return QStringLiteral("ja");
    default:
        return {};
    }
}

} // namespace

CQtDialogLanguage::~CQtDialogLanguage() {
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool CQtDialogLanguage::Apply(std::int32_t language) {
    // The old translation goes first because the same translator object is loaded again below.
    // With m_installed cleared, a failed load leaves nothing for the destructor to remove.
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    const QString locale = QtLocaleOf(language);
    if (locale.isEmpty())
        return true;
    // For Japanese the name put together is "qtbase_ja", looked up in Qt's own translations
    // folder.
    if (!m_translator.load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
