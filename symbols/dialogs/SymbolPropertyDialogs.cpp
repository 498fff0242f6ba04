#include "symbols/dialogs/SymbolPropertyDialogs.h"

#include "symbols/MeterCtrl.h"
#include "symbols/dialogs/MeterCtrlPropertyDlg.h"

#include <QWidget>

int OpenSymbolPropertyDialog(CSymbolBase& symbol, QObject* parent) {
    auto* window = qobject_cast<QWidget*>(parent);
    if (auto* meter = dynamic_cast<CMeterCtrl*>(&symbol)) {
        CMeterCtrlPropertyDlg dialog(*meter, window);
        return dialog.DoModal(window);
    }
    return 1;
}
