/*
 * Builds the dialog as a grid of label, field and arrows, with OK and Cancel below. The number
 * pairs are made in the initialiser list as children of the dialog, and the constructor body then
 * places them.
 */
#include "dialogs/SymbolMidiEventsDlg.h"

#include "dialogs/DialogButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CSymbolMidiEventsDlg::CSymbolMidiEventsDlg(QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_startBar(*this, kStartBarEdit, kStartBarSpin), m_startBeat(*this, kStartBeatEdit, kStartBeatSpin),
      m_startTick(*this, kStartTickEdit, kStartTickSpin), m_rangeBeats(*this, kRangeBeatsEdit, kRangeBeatsSpin),
      m_extraBeats(*this, kExtraBeatsEdit, kExtraBeatsSpin) {
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* grid = new QGridLayout;
    int row = 0;
    // The row counter is captured by reference, so each call fills the next row and the order of
    // the calls is the order on screen. A combo box passes no spin and leaves the third column
    // empty.
    const auto addRow = [this, grid, &row](const char* label, QWidget& field, QWidget* spin) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(&field, row, 1);
        if (spin != nullptr)
            grid->addWidget(spin, row, 2);
        ++row;
    };
    const auto addAmount = [&addRow](const char* label, CSpinEdit& amount) {
        addRow(label, amount.Edit(), &amount.Spin());
    };
    addRow("音效类型:", *Named(new QComboBox(this), kEffectType), nullptr);
    addAmount("开始小节:", m_startBar);
    addAmount("开始拍:", m_startBeat);
    addAmount("开始Tick:", m_startTick);
    addAmount("范围(拍):", m_rangeBeats);
    addRow("精度:", *Named(new QComboBox(this), kPrecision), nullptr);
    addAmount("额外拍数:", m_extraBeats);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
}
