/*
 * Puts the layout page and the play-line page behind one OK and Cancel. The constructor creates
 * both pages, gives each its part of the targets and sets the tabs beside a vertical button box.
 * On OK, accept runs in two passes: both pages check and take in what was typed, then both write,
 * the layout page first.
 */
#include "dialogs/GlobalParaAllDlg.h"

#include "texts/LangTexts.h"
#include "ui/DialogTabCtrl.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "全局参数", and the tabs "全局变量" and "播放显示".
constexpr int kCaptionRow = 1593;
constexpr int kLayoutTabRow = 1594;
constexpr int kPlayLinesTabRow = 1595;

} // namespace

CGlobalParaAllDlg::CGlobalParaAllDlg(Targets targets, QWidget* parent)
    : CDialogImpl({.id = kDialogId}, parent), m_settings(targets.settings), m_resources(targets.resources),
      m_tabs(Named(new CDialogTabCtrl(this), kTabsId)),
      m_layoutPage(new CGlobalParaSheet1Dlg(std::move(targets.layout), this)),
      m_playLinesPage(new CGlobalParaSheet2Dlg(targets.settings, this)) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    m_tabs->AddDialogPage(kLayoutPage, texts.Row(kLayoutTabRow), m_layoutPage);
    m_tabs->AddDialogPage(kPlayLinesPage, texts.Row(kPlayLinesTabRow), m_playLinesPage);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Named(buttons->addButton(texts.Row(kOkButton), QDialogButtonBox::AcceptRole), 1);
    Named(buttons->addButton(texts.Row(kCancelButton), QDialogButtonBox::RejectRole), 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    buttons->setOrientation(Qt::Vertical);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void CGlobalParaAllDlg::OnInitDialog() { m_tabs->SetCurSel(kLayoutPage); }

void CGlobalParaAllDlg::accept() {
    // Both pages are read before either writes, so that a refusal leaves
    // everything as it was.
    if (!m_layoutPage->TakeEdits()) {
        m_tabs->SetCurSel(kLayoutPage);
        return;
    }
    // The layout values taken just above stay in that page's working copy when this page refuses,
    // so the next OK still writes them.
    if (!m_playLinesPage->ReadControls()) {
        m_tabs->SetCurSel(kPlayLinesPage);
        return;
    }
    m_layoutPage->ApplyParameters();
    m_playLinesPage->Apply(m_settings, m_resources);
    CDialogImpl::accept();
}
