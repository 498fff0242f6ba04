#include "dialogs/PatchList.h"

#include "shell/InstrumentScript.h"

#include <QListWidget>

void FillPatchList(QListWidget& list, const CInstrumentScript& script, int selection) {
    list.clear();
    const QStringList texts = script.PatchListTexts();
    list.addItems(texts);
    const int selected = CInstrumentScript::PatchListSelection(static_cast<int>(texts.size()), selection);
    if (selected >= 0)
        list.setCurrentRow(selected);
}
