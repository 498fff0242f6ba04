/*
 * Fills list widgets with instrument names, taken from a script or from the language table,
 * through one shared helper that clears, refills and then selects.
 */
#include "dialogs/PatchList.h"

#include "shell/InstrumentScript.h"
#include "texts/LangTexts.h"

#include <QListWidget>

namespace {

void FillPatchTexts(QListWidget& list, const QStringList& texts, int selection) {
    list.clear();
    list.addItems(texts);
    // The row is worked out from the new entry count; a negative result means there is nothing to
    // select.
    const int selected = CInstrumentScript::PatchListSelection(static_cast<int>(texts.size()), selection);
    if (selected >= 0)
        list.setCurrentRow(selected);
}

} // namespace

void FillPatchList(QListWidget& list, const CInstrumentScript& script, int selection) {
    FillPatchTexts(list, script.PatchListTexts(), selection);
}

void FillProgramList(QListWidget& list, int selection) {
    QStringList names;
    for (int program = 0; program < CLangTexts::kProgramCount; ++program)
        names.append(g_LangTexts().Row(CLangTexts::kProgramNameRow + program));
    FillPatchTexts(list, names, selection);
}
