/*
 * Edits a time signature's two numbers and its font on working copies and writes them back on OK.
 * The constructor takes the copies and fills the controls first, then connects the signals. From
 * then on the list handlers keep the numbers up to date, while the chosen font lives in the sample
 * control alone. The time signature is held by pointer and written in accept, so it must outlive
 * the dialog.
 */
#include "symbols/dialogs/MeterCtrlPropertyDlg.h"

#include "symbols/MeterCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

constexpr int kMaxNumerator = 16;
// The denominators the list offers; any other is shown as 4.
constexpr std::array<int, 4> kDenominators{2, 4, 8, 16};
constexpr int kDefaultDenominatorItem = 1;

// Searches by value and returns the position: 8 gives item 2. A denominator of 32 is not found and
// gives item 1, which reads 4; this affects the display and not the working number.
int DenominatorItem(int denominator) {
    for (std::size_t item = 0; item < kDenominators.size(); ++item)
        if (kDenominators[item] == denominator)
            return static_cast<int>(item);
    return kDefaultDenominatorItem;
}

// The reverse of DenominatorItem: item 3 gives 16. The range check also covers -1, the index
// QComboBox reports when nothing is selected, which gives 4.
int DenominatorOfItem(int item) {
    return item >= 0 && item < static_cast<int>(kDenominators.size()) ? kDenominators[static_cast<std::size_t>(item)]
                                                                      : kDenominators[kDefaultDenominatorItem];
}

using symbol_dialogs::Named;

} // namespace

CMeterCtrlPropertyDlg::CMeterCtrlPropertyDlg(CMeterCtrl& meter, QWidget* parent)
    : QDialog(parent), m_meter(&meter), m_numerator(meter.GetNumerator()), m_denominator(meter.GetDenominator()) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);

    m_numeratorList = Named(new QComboBox(this), kIdNumerator);
    for (int number = 1; number <= kMaxNumerator; ++number)
        m_numeratorList->addItem(QString::number(number));
    // QComboBox selects the first item by itself when an empty list gets one, so a numerator
    // outside 1 to 16 needs -1 here or it would read as 1. A numerator of 6 selects item 5.
    m_numeratorList->setCurrentIndex(m_numerator >= 1 && m_numerator <= kMaxNumerator ? m_numerator - 1 : -1);
    m_denominatorList = Named(new QComboBox(this), kIdDenominator);
    for (const int denominator : kDenominators)
        m_denominatorList->addItem(QString::number(denominator));
    // Filling and selecting must come before the handlers are connected. Otherwise the first
    // addItem would already overwrite the working number, and an unlisted 32 could not survive an
    // OK without changes.
    m_denominatorList->setCurrentIndex(DenominatorItem(m_denominator));

    m_sample = Named(new CFontNameCtrl(this), kIdSample);
    m_sample->SetScoreFont(meter.GetFont(), 0);
    m_sample->setMinimumSize(160, 28);
    m_fontButton = Named(new QPushButton(texts.Row(kFontRow), this), kIdFont);

    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_numeratorList, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("/"), this), 0, 1);
    layout->addWidget(m_denominatorList, 0, 2);
    layout->addWidget(m_sample, 1, 0, 1, 3);
    layout->addWidget(m_fontButton, 1, 3);
    layout->addWidget(buttons, 2, 0, 1, 4);

    // Only a change of a list changes the working numbers.
    connect(m_numeratorList, &QComboBox::currentIndexChanged, this, [this](int item) { m_numerator = item + 1; });
    connect(m_denominatorList, &QComboBox::currentIndexChanged, this,
            [this](int item) { m_denominator = DenominatorOfItem(item); });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { ChooseSampleFont(*m_sample, 0); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CMeterCtrlPropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

// The accepted signal is connected to the virtual QDialog::accept, so OK arrives here.
void CMeterCtrlPropertyDlg::accept() {
    m_meter->SetMeter(m_numerator, m_denominator);
    m_meter->SetFont(m_sample->GetScoreFont());
    QDialog::accept();
}
