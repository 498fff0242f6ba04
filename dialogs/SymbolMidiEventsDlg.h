#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"

// The sound-effect settings of a symbol ("音效设置"): an effect type, where it
// starts (bar, beat and tick), how many beats it covers, its precision and
// the beats added after it. The dialog only shows its controls: it closes on
// OK or Cancel and changes nothing, and no command opens it yet.
class CSymbolMidiEventsDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 378;
    enum : int {
        kEffectType = 3401, kStartBarEdit, kStartBarSpin, kStartBeatEdit, kStartBeatSpin, kStartTickEdit,
        kStartTickSpin, kRangeBeatsEdit, kRangeBeatsSpin, kPrecision, kExtraBeatsEdit, kExtraBeatsSpin
    };

    explicit CSymbolMidiEventsDlg(QWidget* parent = nullptr);

private:
    // The template's caption: the dialog has no rows in the text table.
    static constexpr const char* kCaption = "音效设置";

    CSpinEdit m_startBar;
    CSpinEdit m_startBeat;
    CSpinEdit m_startTick;
    CSpinEdit m_rangeBeats;
    CSpinEdit m_extraBeats;
};
