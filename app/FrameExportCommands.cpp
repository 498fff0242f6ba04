// The export commands of the main frame: the note text of the checked tracks
// and the pages as pictures.

#include "app/MainFrame.h"

#include "dialogs/OutputPictureDlg.h"
#include "platform/PathUtils.h"
#include "print/PagePictures.h"
#include "shell/NoteText.h"
#include "views/PageViewCtrl.h"

#include <QFileInfo>

namespace {

const QString kNoteTextFilter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
const QString kBmpFilter = QStringLiteral("BMP File (*.bmp);;All Files (*.*)");
const QString kEmfFilter = QStringLiteral("EMF File (*.emf);;All Files (*.*)");
constexpr const char* kNoPagesText = "请先进入页面窗口,进行乐谱排版后,再输出图片!";
constexpr const char* kNoPagesCaption = "注意!";

} // namespace

void CMainFrame::ExportNoteText() {
    const std::vector<int>& tracks = m_selTracks.GetCheckedTracks();
    QString path = ChooseFileToSave(QString(), kNoteTextFilter);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "song" becomes "song.txt", while "song.v2" counts as
    // having a suffix and stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    platform::ShowBox(::ExportNoteText(Global::Instance().Song().GetMusicScore(), path, tracks, 1.0f));
}

void CMainFrame::OnOutputPicture() {
    // A page view can exist without a surface; both cases end here, before any dialog is shown.
    if (m_pageView == nullptr || !m_pageView->HasSurface()) {
        platform::CMessageBox::Show(QString::fromUtf8(kNoPagesText), QString::fromUtf8(kNoPagesCaption));
        return;
    }
    COutputPictureDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool metafile = dialog.GetFormat() == COutputPictureDlg::kEmf;
    // Any choice other than all pages means the current page.
    const int range = dialog.GetPageChoice() == COutputPictureDlg::kAllPages ? print::kAllPages : print::kCurrentPage;
    const QString path =
        ChooseFileToSave(GetPathTitle(Global::Instance().Song().CurrentFile()), metafile ? kEmfFilter : kBmpFilter);
    if (path.isEmpty())
        return;
    // The one metafile flag selects both the file filter above and the exporter here, so the
    // offered file type and the written format agree. An empty path, from a cancelled choice, has
    // already returned.
    platform::ShowBox(metafile ? print::ExportPagesAsMetafiles(m_print, path, range)
                               : print::ExportPagesAsBitmaps(m_print, path, range));
    // The pages were drawn as printed; the view shows its own state again.
    m_pageView->Redraw();
}
