/*
 * Moves the bank of a loaded plug-in to or from a file the user picks. Loading and saving take the
 * same path: refuse a plug-in that is null or not loaded, ask the chooser for a path starting from
 * the plug-in's current bank file, stop on an empty path, then hand the path on and return the
 * outcome. Neither dialog reports a failure itself; a caller can turn the outcome into an error
 * box with BankOutcomeMessage().
 */
#include "app/plugins/BankFileDialogs.h"

#include "audio/SmpEffect.h"
#include "platform/PathUtils.h"
#include "platform/gui/FileChooser.h"
#include "texts/LangTexts.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Rows of the text table.
enum BankRow : int {
    kMemoryErrorRow = 1854,
    kSaveErrorRow = 1855,
    kOtherIdRow = 1856,
    kLoadErrorCaptionRow = 1857,
    kNotABankRow = 1858,
    kBankFilesRow = 1859,
    kAllFilesRow = 1860,
};

} // namespace

QString BankFileFilter() {
    const CLangTexts& texts = g_LangTexts();
    // Qt separates filters with ";;". The "(*)" is added here, so the second filter also matches
    // names without a dot.
    return texts.Row(kBankFilesRow) + QStringLiteral(";;") + texts.Row(kAllFilesRow) + QStringLiteral(" (*)");
}

BankOutcome LoadBankFileDialog(CSmpEffect* plugin, CFileChooser& chooser, QWidget* parent) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return BankOutcome::kNothing;
    // A file path as the start preselects that file.
    const QString path = chooser.ChooseOpenFile(parent, QFile::decodeName(plugin->GetBankPath().c_str()), BankFileFilter());
    if (path.isEmpty())
        return BankOutcome::kNothing;
    return LoadBankFile(*plugin, NativePath(path));
}

BankOutcome SaveBankFileDialog(CSmpEffect* plugin, CFileChooser& chooser, QWidget* parent) {
    if (plugin == nullptr || !plugin->IsLoaded())
        return BankOutcome::kNothing;
    // Splits the current bank path into start folder and proposed name: "/b/lead.fxb" gives "/b"
    // and "lead.fxb".
    const QFileInfo proposed(QFile::decodeName(plugin->GetBankPath().c_str()));
    const QString path = chooser.ChooseSaveFile(parent, plugin->GetBankPath().empty() ? QString() : proposed.path(),
                                                proposed.fileName(), BankFileFilter());
    if (path.isEmpty())
        return BankOutcome::kNothing;
    return SaveBankFile(*plugin, NativePath(path));
}

platform::MessageBoxRequest BankOutcomeMessage(BankOutcome outcome) {
    const CLangTexts& texts = g_LangTexts();
    platform::MessageBoxRequest box;
    box.icon = platform::MsgIcon::Error;
    switch (outcome) {
    case BankOutcome::kMemoryError:
        box.text = texts.Row(kMemoryErrorRow);
        break;
    case BankOutcome::kSaveError:
        box.text = texts.Row(kSaveErrorRow);
        break;
    case BankOutcome::kOtherId:
        box.text = texts.Row(kOtherIdRow);
        box.caption = texts.Row(kLoadErrorCaptionRow);
        break;
    case BankOutcome::kNotABank:
        box.text = texts.Row(kNotABankRow);
        break;
    // The text stays empty here while the icon is already Error, so the text alone tells whether
    // there is anything to show.
    case BankOutcome::kDone:
    case BankOutcome::kNothing:
        break;
    }
    return box;
}
