#pragma once

#include <QTranslator>

#include <cstdint>

// Puts the dialogs Qt draws itself (printing, page setup, file choosing, the
// standard buttons) in the interface language, from the translations Qt
// installs. The text table covers only the program's own texts.
class CQtDialogLanguage {
public:
    CQtDialogLanguage() = default;
    CQtDialogLanguage(const CQtDialogLanguage&) = delete;
    CQtDialogLanguage& operator=(const CQtDialogLanguage&) = delete;
    ~CQtDialogLanguage();

    // Follows an interface language id of the text table. False when Qt's
    // translation for it is not installed: its dialogs then stay in English.
    bool Apply(std::int32_t language);

private:
    QTranslator m_translator;
    bool m_installed = false;
};
