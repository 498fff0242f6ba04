/*
 * Edits a user glyph's point size and colour on working copies. The handlers of the size list and
 * the colour button change the copies, and OK merely closes the dialog: accept is not overridden
 * here. The caller must therefore call Apply after DoModal has returned kIdOk, while the dialog
 * and the glyph still exist.
 */
#include "symbols/dialogs/SymbolsPropertyDlg.h"

#include "symbols/SelfSymbolCtrls.h"
#include "symbols/dialogs/DialogControls.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"
#include "ui/PointSizeCombo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using symbol_dialogs::Named;

} // namespace

CSymbolsPropertyDlg::CSymbolsPropertyDlg(CSelfSymbolCtrls& symbol, QWidget* parent)
    : QDialog(parent), m_symbol(symbol), m_colour(symbol.GetColor()),
      m_size(symbol.GetGlyphSpec().pointSize) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);

    m_sizes = Named(new QComboBox(this), kIdSize);
    m_sizes->setEditable(true);
    // Without this policy, Enter in the editable field would add the typed text to the list as a
    // new item.
    m_sizes->setInsertPolicy(QComboBox::NoInsert);
    point_size_combo::Fill(*m_sizes);
    // The size is preselected before the handler is connected, so a glyph size that the list lacks
    // stays in m_size until the user picks another.
    point_size_combo::SelectByPrefix(*m_sizes, m_size);
    // Only a choice from the list changes the size; typed text is not read.
    connect(m_sizes, &QComboBox::activated, this,
            [this](int index) { m_size = point_size_combo::ItemSize(*m_sizes, index); });

    m_swatch = Named(new CColorStatic(this), kIdSwatch);
    m_swatch->SetColor(m_colour);
    m_colourButton = Named(new QPushButton(texts.Row(kColourRow), this), kIdColour);
    connect(m_colourButton, &QPushButton::clicked, this,
            [this] { symbol_dialogs::ChooseColour(this, m_colour, *m_swatch); });

    auto* buttons = new QDialogButtonBox(this);
    // Named returns the widget it is given, so the default can be set in the same expression.
    // Enter then presses OK unless another auto-default button has the focus.
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk)->setDefault(true);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel(texts.Row(kSizeRow), this), kIdSizeLabel), 0, 0);
    grid->addWidget(m_sizes, 0, 1);
    grid->addWidget(m_swatch, 1, 0);
    grid->addWidget(m_colourButton, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
}

int CSymbolsPropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

// Writes both values whether or not they were changed, and the result is 1 each time; telling OK
// from Cancel is left to the caller.
int CSymbolsPropertyDlg::Apply() {
    m_symbol.SetFontSize(m_size);
    m_symbol.SetColor(m_colour);
    return 1;
}
