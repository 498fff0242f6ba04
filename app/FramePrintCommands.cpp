// The printing commands of the main frame and their registration: printing
// every page, the print preview with its own tool bar, and the page set-up. The
// drawing of pages for a printer is the print controller's.

#include "app/MainFrame.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "dialogs/PageSetupDlg.h"
#include "platform/MessageBox.h"
#include "print/PrintPreviewEx.h"
#include "shell/Global.h"
#include "views/PageContainerCtrl.h"

#include <QMdiArea>
#include <QPrintDialog>
#include <QToolBar>

namespace {

constexpr const char* kNoPrinterText = "操作失败,检查是否已正确安装了打印机!";
constexpr const char* kNoPrinterCaption = "错误";

} // namespace

void CMainFrame::RegisterPrintCommands() {
    using namespace commands;
    m_registry.Add(kFilePrint, {.run = [this] { OnFilePrint(); }});
    m_registry.Add(kFilePrintPreview, {.run = [this] { OnPrintPreview(); },
                                       .enabled = [](const CommandStateInputs& in) { return in.previewAllowed; }});
    m_registry.Add(kFilePageSetup, {.run = [this] { OnPageSetup(); }});
    // The preview's own bar.
    m_registry.Add(kPreviewPrevPage, {.run = [this] { m_print.PrevPreviewPage(); }});
    m_registry.Add(kPreviewNextPage, {.run = [this] { m_print.NextPreviewPage(); }});
    m_registry.Add(kPreviewZoomIn, {.run = [this] { m_print.PreviewZoomIn(); }});
    m_registry.Add(kPreviewZoomOut, {.run = [this] { m_print.PreviewZoomOut(); }});
    m_registry.Add(kPreviewClose, {.run = [this] { OnPreviewClose(); }});
}

void CMainFrame::OnFilePrint() {
    if (Global::Instance().Pages().GetPagesManager().GetPageCount() == 0)
        return;
    QPrinter& printer = m_print.Printer();
    m_print.MatchPdfPaper(printer);
    QPrintDialog dialog(&printer, this);
    // Every page goes, as one document: no range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_print.PrintAllPages(printer);
}

void CMainFrame::OnPrintPreview() {
    // The command stands only while the pages use the printer's paper.
    if (IsPreviewing() || m_document.Paper().GetUsePrinterPage() == 0)
        return;
    Global& global = Global::Instance();
    // Over the document windows, which the editing view switched off hides.
    if (!m_print.StartPreview(m_mdiArea)) {
        platform::CMessageBox::Show(QString::fromUtf8(kNoPrinterText), QString::fromUtf8(kNoPrinterCaption));
        return;
    }
    m_previewModeBefore = global.Work().PreviewMode();
    global.Work().SetPreviewMode(1);
    m_print.Preview()->show();
    m_print.Preview()->raise();
    global.Work().SetEditingView(Global::kNoView);

    m_previewBar = m_commands->MakePreviewBar();
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_previewBar);
    for (std::size_t i = 0; i < m_barsBeforePreview.size(); ++i) {
        QToolBar* bar = m_commands->ToolBar(commands::kFrameToolBars[i]);
        m_barsBeforePreview[i] = !bar->isHidden();
        bar->hide();
    }
}

void CMainFrame::OnPreviewClose() {
    if (!IsPreviewing())
        return;
    Global& global = Global::Instance();
    global.Work().SetPreviewMode(m_previewModeBefore);
    m_print.EndPreview();
    // The preview hid the views without changing which one edits.
    global.Work().SetEditingView(global.Work().GetEditingView());

    removeToolBarBreak(m_previewBar);
    removeToolBar(m_previewBar);
    delete m_previewBar;
    m_previewBar = nullptr;
    for (std::size_t i = 0; i < m_barsBeforePreview.size(); ++i)
        m_commands->ToolBar(commands::kFrameToolBars[i])->setVisible(m_barsBeforePreview[i]);
    if (global.Work().IsPageViewActive()) {
        RefreshScore(1, 0);
        m_pageContainer->UpdateLayout();
        RefreshScore(1, 0);
    }
}

void CMainFrame::OnPageSetup() {
    CPageSetupDlg dialog(m_document.Paper(), m_print, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page rectangle of the new paper, the container laid out for it, and
    // the title block at its places on the new page.
    ResetTitleLayout();
    repaint();
    RefreshScore(1, 0);
    UpdateCommandUI();
}
