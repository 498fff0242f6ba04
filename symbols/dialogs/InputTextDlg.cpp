/*
 * Text, font and colour are gathered in working members, and OK by itself changes nothing in the
 * label: the caller has to call Apply() after kIdOk. done() fetches the text as the dialog closes,
 * and ChooseFont() replaces font and colour together. Apply() compares these with the label, hands
 * over what changed and fits the label's bounds to the text.
 */
#include "symbols/dialogs/InputTextDlg.h"

#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "symbols/LabelCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The label keeps a pixel of room on each side of its text.
constexpr int kTextMargin = 2;

using symbol_dialogs::Named;

} // namespace

// Label and scene are held by address and used again in Apply(), so both must outlive the dialog
// object.
CInputTextDlg::CInputTextDlg(CLabelCtrl& label, const CSymbolScene& scene, QWidget* parent)
    : QDialog(parent), m_label(&label), m_scene(scene), m_text(label.GetLabelText()), m_font(label.GetFont()),
      m_colour(label.GetFont().GetTextColor()) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);
    m_edit = Named(new QLineEdit(m_text, this), kIdText);
    m_fontButton = Named(new QPushButton(texts.Row(kFontRow), this), kIdFont);
    m_defaultButton = Named(new QPushButton(texts.Row(kDefaultFontRow), this), kIdDefaultFont);
    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_edit, 0, 0, 1, 2);
    layout->addWidget(m_fontButton, 1, 0);
    layout->addWidget(m_defaultButton, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);

    connect(m_fontButton, &QPushButton::clicked, this, &CInputTextDlg::ChooseFont);
    // Takes effect at the click and not on OK, so Cancel does not undo it.
    connect(m_defaultButton, &QPushButton::clicked, this, [this] { m_scene.SetNewLabelStyle(m_font, m_colour); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CInputTextDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

// QDialog's accept and reject both end here, as does closing the window, so the text is read on
// each of these ways out.
void CInputTextDlg::done(int result) {
    m_text = m_edit->text();
    QDialog::done(result);
}

void CInputTextDlg::ChooseFont() {
    // The font dialog edits the working copy: the label keeps its font until Apply.
    CScoreFont chosen = m_font;
    // The font dialog takes its opening colour from the font it is given.
    chosen.SetTextColor(m_colour);
    CFontDialogEx dialog(chosen, this);
    if (dialog.DoModal(this) != CFontDialogEx::kIdOk)
        return;
    m_colour = dialog.ChosenColor();
    chosen.SetTextColor(m_colour);
    m_font = chosen;
    // Set by OK alone, without comparing fonts, so choosing the same font again still makes
    // Apply() return 1.
    m_fontChanged = true;
}

int CInputTextDlg::Apply() {
    const bool textChanged = m_text != m_label->GetLabelText();
    if (!textChanged && !m_fontChanged)
        return 0;
    if (textChanged)
        m_label->SetLabelText(m_text);
    if (m_fontChanged) {
        m_label->SetFont(m_font);
        m_label->SetColor(m_colour);
    }
    // Without a newly chosen font m_font is still the copy of the label's own, so it is the right
    // one to measure with in both cases.
    const QSize text = MeasureTextExtent(nullptr, m_font.Font(), m_label->GetLabelText());
    // The realised font is released only after the measurement that needed it.
    m_font.DeleteFont();
    const double left = m_label->GetLeft(m_scene, nullptr);
    const double top = m_label->GetTop(m_scene, nullptr);
    // The top left corner stays put: a label at left 100 with a text 40 wide ends at 100 + 40 + 2
    // = 142.
    m_label->SetBounds(m_scene, left, top, left + text.width() + kTextMargin, top + text.height() + kTextMargin,
                       nullptr);
    return 1;
}
