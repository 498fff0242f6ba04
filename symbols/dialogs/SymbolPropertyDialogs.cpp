#include "symbols/dialogs/SymbolPropertyDialogs.h"

#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/dialogs/ArcNPropertyDlg.h"
#include "symbols/dialogs/BarEndSkipDlg.h"
#include "symbols/dialogs/InputTextDlg.h"
#include "symbols/dialogs/MeterCtrlPropertyDlg.h"
#include "symbols/dialogs/ShapePropertyDlgs.h"
#include "symbols/dialogs/SymbolsPropertyDlg.h"

#include <QWidget>

int OpenSymbolPropertyDialog(const CSymbolScene& scene, CSymbolBase& symbol, QObject* parent) {
    auto* window = qobject_cast<QWidget*>(parent);
    if (auto* meter = dynamic_cast<CMeterCtrl*>(&symbol)) {
        CMeterCtrlPropertyDlg dialog(*meter, window);
        return dialog.DoModal(window);
    }
    if (auto* label = dynamic_cast<CLabelCtrl*>(&symbol)) {
        // Cancel changes nothing, so it leaves no edit step either.
        CInputTextDlg dialog(*label, scene, window);
        return dialog.DoModal(window) == CInputTextDlg::kIdOk ? dialog.Apply() : 0;
    }
    // The tuplet mark and the ending mark take the values on OK only.
    if (auto* tuplet = dynamic_cast<CArcNCtrl*>(&symbol)) {
        CArcNPropertyDlg dialog(*tuplet, scene, window);
        return dialog.DoModal(window) == CArcNPropertyDlg::kIdOk ? 1 : 0;
    }
    if (auto* ending = dynamic_cast<CBarLineCtrls*>(&symbol)) {
        CBarEndSkipDlg dialog(*ending, window);
        return dialog.DoModal(window) == CBarEndSkipDlg::kIdOk ? 1 : 0;
    }
    // Lines and shapes take the values on OK only; Cancel leaves no edit step.
    if (auto* line = dynamic_cast<CLineCtrl*>(&symbol)) {
        CLinePropertyDlg dialog(*line, scene, window);
        return dialog.DoModal(window) == CLinePropertyDlg::kIdOk ? 1 : 0;
    }
    if (auto* shape = dynamic_cast<CGraphCtrls*>(&symbol)) {
        CGraphPropertyDlg dialog(*shape, window);
        return dialog.DoModal(window) == CGraphPropertyDlg::kIdOk ? 1 : 0;
    }
    // A user glyph takes its size and colour on OK only.
    if (auto* glyph = dynamic_cast<CSelfSymbolCtrls*>(&symbol)) {
        CSymbolsPropertyDlg dialog(*glyph, window);
        return dialog.DoModal(window) == CSymbolsPropertyDlg::kIdOk ? dialog.Apply() : 0;
    }
    return 1;
}
