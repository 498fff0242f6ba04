// The printing commands of the main frame and their registration: printing
// every page, the print preview with its own tool bar, the page set-up and the
// pages as pictures.

#include "app/FramePrinting.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "dialogs/OutputPictureDlg.h"
#include "dialogs/PageSetupDlg.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "print/PagePictures.h"
#include "print/PrintPreviewEx.h"
#include "shell/MeasureLimitNotice.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QMdiArea>
#include <QPrintDialog>
#include <QToolBar>

namespace {

constexpr int kNoPrinterRow = 1290;
const QString kBmpFilter = QStringLiteral("BMP File (*.bmp);;All Files (*.*)");
const QString kEmfFilter = QStringLiteral("EMF File (*.emf);;All Files (*.*)");
constexpr int kNoPagesRow = 1291;

} // namespace

CFramePrinting::CFramePrinting(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_print(frame.Document().Paper(), services.Work(), services.Pages()) {}

void CFramePrinting::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kFilePrint, {.run = [this] { OnFilePrint(); }});
    registry.Add(kFilePrintPreview, {.run = [this] { OnPrintPreview(); },
                                     .enabled = [](const CommandStateInputs& in) { return in.previewAllowed; }});
    registry.Add(kFilePageSetup, {.run = [this] { OnPageSetup(); }});
    registry.Add(kFileExportPictures, {.run = [this] { OnOutputPicture(); }});
    // The preview's own bar.
    registry.Add(kPreviewPrevPage, {.run = [this] { m_print.PrevPreviewPage(); }});
    registry.Add(kPreviewNextPage, {.run = [this] { m_print.NextPreviewPage(); }});
    registry.Add(kPreviewZoomIn, {.run = [this] { m_print.PreviewZoomIn(); }});
    registry.Add(kPreviewZoomOut, {.run = [this] { m_print.PreviewZoomOut(); }});
    registry.Add(kPreviewClose, {.run = [this] { OnPreviewClose(); }});
}

void CFramePrinting::OnFilePrint() {
    if (m_services.Pages().GetPagesManager().GetPageCount() == 0)
        return;
    // A song longer than the measure limit prints only to the limit: the user
    // hears it first and may stop.
    const CMeasureLimitNotice notice(m_frame.Document().Song());
    if (notice.IsNeeded() &&
        platform::CMessageBox::Show(notice.PrintQuestion(), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow),
                                    platform::MsgButtons::YesNo, platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return;
    QPrinter& printer = m_print.Printer();
    m_print.MatchPdfPaper(printer);
    QPrintDialog dialog(&printer, &m_frame);
    // Every page goes, as one document: no range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_print.PrintAllPages(printer);
}

void CFramePrinting::OnPrintPreview() {
    if (IsPreviewing())
        return;
    CWorkState& work = m_services.Work();
    // Over the document windows, which the editing view switched off hides.
    if (!m_print.StartPreview(m_frame.MdiArea())) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNoPrinterRow), g_LangTexts().Row(CLangTexts::kErrorCaptionRow));
        return;
    }
    m_previewModeBefore = work.PreviewMode();
    work.SetPreviewMode(1);
    m_print.Preview()->show();
    m_print.Preview()->raise();
    work.SetEditingView(CWorkState::kNoView);

    commands::CFrameCommands& bars = m_frame.Commands();
    m_previewBar = bars.MakePreviewBar();
    m_frame.addToolBarBreak(Qt::TopToolBarArea);
    m_frame.addToolBar(Qt::TopToolBarArea, m_previewBar);
    for (std::size_t i = 0; i < m_barsBeforePreview.size(); ++i) {
        QToolBar* bar = bars.ToolBar(commands::kFrameToolBars[i]);
        m_barsBeforePreview[i] = !bar->isHidden();
        bar->hide();
    }
    m_windowsAside.Hide(m_frame);
}

void CFramePrinting::OnPreviewClose() {
    if (!IsPreviewing())
        return;
    CWorkState& work = m_services.Work();
    work.SetPreviewMode(m_previewModeBefore);
    m_print.EndPreview();
    // The preview hid the views without changing which one edits.
    work.SetEditingView(work.GetEditingView());

    m_frame.removeToolBarBreak(m_previewBar);
    m_frame.removeToolBar(m_previewBar);
    delete m_previewBar;
    m_previewBar = nullptr;
    for (std::size_t i = 0; i < m_barsBeforePreview.size(); ++i)
        m_frame.Commands().ToolBar(commands::kFrameToolBars[i])->setVisible(m_barsBeforePreview[i]);
    m_windowsAside.Restore();
    if (work.IsPageViewActive()) {
        m_frame.RefreshScore(1, 0);
        m_frame.Windows().PageContainer()->UpdateLayout();
        m_frame.RefreshScore(1, 0);
    }
}

void CFramePrinting::OnPageSetup() {
    CPageSetupDlg dialog(m_frame.Document().Paper(), m_print, &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page rectangle of the new paper, the container laid out for it, and
    // the title block at its places on the new page.
    m_frame.Files().ResetTitleLayout();
    m_frame.repaint();
    m_frame.RefreshScore(1, 0);
    m_frame.UpdateCommandUI();
}

void CFramePrinting::OnOutputPicture() {
    CPageViewCtrl* pageView = m_frame.Windows().PageView();
    if (pageView == nullptr || !pageView->HasSurface()) {
        platform::CMessageBox::Show(g_LangTexts().Row(kNoPagesRow), g_LangTexts().Row(CLangTexts::kNoticeCaptionRow));
        return;
    }
    COutputPictureDlg dialog(&m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool metafile = dialog.GetFormat() == COutputPictureDlg::kEmf;
    const int range = dialog.GetPageChoice() == COutputPictureDlg::kAllPages ? print::kAllPages : print::kCurrentPage;
    const QString path = m_frame.Files().ChooseFileToSave(GetPathTitle(m_services.Song().CurrentFile()),
                                                          metafile ? kEmfFilter : kBmpFilter);
    if (path.isEmpty())
        return;
    platform::ShowBox(metafile ? print::ExportPagesAsMetafiles(m_print, path, range)
                               : print::ExportPagesAsBitmaps(m_print, path, range));
    // The pages were drawn as printed; the view shows its own state again.
    pageView->Redraw();
}
