/*
 * The mark's text, font and ticked boxes are copied when the dialog is built, and accept() writes
 * the text, font and border style back. Boxes and edit are tied in one direction: a click on a box
 * composes the text anew, while typing leaves the boxes as they stand. The mark is given what the
 * edit holds at OK, not what the boxes say.
 */
#include "symbols/dialogs/BarEndSkipDlg.h"

#include "symbols/BarLineCtrls.h"
#include "symbols/dialogs/DialogControls.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The eight boxes fill grid rows 1 and 2, so the text label can start at row 3; the column after
// the boxes holds the font button and OK/Cancel.
constexpr int kBoxesPerLine = 4;

using symbol_dialogs::Named;

} // namespace

CBarEndSkipDlg::CBarEndSkipDlg(CBarLineCtrls& mark, QWidget* parent)
    : QDialog(parent), m_mark(&mark), m_checks(ChecksOfText(mark.GetText())), m_text(mark.GetText()),
      m_font(mark.GetFont()) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Named(new QLabel(texts.Row(kTypeRow), this), kIdTypeLabel), 0, 0, 1, kBoxesPerLine);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = Named(new QCheckBox(QString::number(i + 1), this), kIdBoxes[i]);
        const int at = static_cast<int>(i);
        // Box "6" has index 5 and so lands in row 1 + 5 / 4 = 2, column 5 % 4 = 1.
        layout->addWidget(m_boxes[i], 1 + at / kBoxesPerLine, at % kBoxesPerLine);
        // clicked fires for a click but not for setChecked, so ticking a box from code does not
        // replace the text the mark came with.
        connect(m_boxes[i], &QCheckBox::clicked, this, &CBarEndSkipDlg::ComposeFromBoxes);
    }
    layout->addWidget(Named(new QLabel(texts.Row(kTextRow), this), kIdTextLabel), 3, 0, 1, kBoxesPerLine);
    m_textEdit = Named(new QLineEdit(this), kIdText);
    layout->addWidget(m_textEdit, 4, 0, 1, kBoxesPerLine);
    m_fontButton = Named(new QPushButton(texts.Row(kFontRow), this), kIdFont);
    layout->addWidget(m_fontButton, 4, kBoxesPerLine);
    layout->addWidget(Named(new QLabel(texts.Row(kStyleRow), this), kIdStyleLabel), 5, 0, 1, kBoxesPerLine);
    // A plain list: a typed text would select no style.
    m_styleList = Named(new QComboBox(this), kIdStyle);
    // An item's index is the style value handed to the mark, so the rows must stay in the order of
    // the styles.
    for (const int row : kBorderStyleRows)
        m_styleList->addItem(texts.Row(row));
    const int style = mark.GetBorderStyle();
    // A style outside the list, such as 3 with its three entries, shows as both hooks, and OK then
    // stores that choice.
    m_styleList->setCurrentIndex(style >= 0 && style < m_styleList->count() ? style : CBarLineCtrls::kBothHooks);
    layout->addWidget(m_styleList, 6, 0, 1, kBoxesPerLine);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    layout->addWidget(buttons, 0, kBoxesPerLine, 3, 1);

    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_checks[i], false);
    DDX_Text(*m_textEdit, m_text, false);

    connect(m_fontButton, &QPushButton::clicked, this, &CBarEndSkipDlg::ChooseFont);
    // accept is virtual, so this connection reaches the override that fills the mark.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CBarEndSkipDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

QString CBarEndSkipDlg::ComposeText(const std::array<int, 8>& checks) {
    QString text;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // Boxes 1 and 3 give "1.3."; no checked box gives an empty text.
        if (checks[i] != 0)
            text += QStringLiteral("%1.").arg(i + 1);
    }
    return text;
}

std::array<int, 8> CBarEndSkipDlg::ChecksOfText(const QString& text) {
    std::array<int, 8> checks{};
    for (const QString& piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool number = false;
        const int box = piece.trimmed().toInt(&number);
        // "1.3.9.x" checks boxes 1 and 3: 9 is out of range and "x" is no number. "1-3." checks
        // none, since the whole piece must parse.
        if (number && box >= 1 && box <= static_cast<int>(checks.size()))
            checks[static_cast<std::size_t>(box - 1)] = 1;
    }
    return checks;
}

void CBarEndSkipDlg::ComposeFromBoxes() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_checks[i], true);
    // Typed additions are lost here: with boxes 1 and 2 checked and "1.2.last" in the edit,
    // checking box 3 gives "1.2.3.".
    m_text = ComposeText(m_checks);
    DDX_Text(*m_textEdit, m_text, false);
}

void CBarEndSkipDlg::ChooseFont() {
    // The font dialog takes the choice into the working font only on OK.
    CFontDialogEx dialog(m_font);
    // CFontDialogEx leaves the colour to its caller, so it is put into the working font
    // separately.
    if (dialog.DoModal(QApplication::activeWindow()) == CFontDialogEx::kIdOk)
        m_font.SetTextColor(dialog.ChosenColor());
}

void CBarEndSkipDlg::accept() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_checks[i], true);
    DDX_Text(*m_textEdit, m_text, true);
    m_mark->SetText(m_text);
    m_mark->SetFont(m_font);
    m_mark->SetBorderStyle(m_styleList->currentIndex());
    QDialog::accept();
}
