/*
 * Draws pages onto an in-memory image or metafile the size of the paper, writes the result to a
 * file and reports failure with a message box naming the path. Both formats share DrawPage for the
 * drawing and ExportPages for choosing pages, which takes the single-page save function as a
 * pointer.
 */
#include "print/PagePictures.h"

#include "fileio/SafeFileWrite.h"
#include "layout/PageSize.h"
#include "platform/PathUtils.h"
#include "platform/SafeSave.h"
#include "platform/emf/EmfDevice.h"
#include "print/PrintCtrl.h"
#include "shell/PageLayout.h"

#include <QImage>
#include <QPainter>

namespace print {

namespace {

using PageSaver = platform::Reported<bool> (*)(CPrintCtrl&, const QString&, int);

// The whole paper at zoom 1.
QSize PaperPixels(const CPrintCtrl& print) {
    const platform::Rect page = print.Paper().ApplyToPage(1.0f).page;
    return {page.right - page.left, page.bottom - page.top};
}

// The page on white over the whole device.
void DrawPage(CPrintCtrl& print, QPaintDevice& device, int page) {
    QPainter painter(&device);
    // Has to come before the page: a new QImage holds uninitialized pixels, and this fill sets
    // every one of them.
    painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::white);
    print.PrintPage(page, painter, DeviceMetrics::Of(device));
}

platform::Reported<bool> Written(bool written, const QString& path) {
    if (!written)
        return {false, fileio::FileWriteFailedBox(path)};
    return {true, std::nullopt};
}

platform::Reported<bool> ExportPages(CPrintCtrl& print, const QString& path, int range, PageSaver save) {
    CPagesManager& pages = print.Pages().GetPagesManager();
    // The current page goes under the path as given, without a number.
    if (range == kCurrentPage)
        return save(print, path, pages.GetCurrentPage());
    if (range != kAllPages)
        return {true, std::nullopt};
    // Page indexes start at 0 and file names at 1, so page 0 goes to "Song_1.bmp". A failure stops
    // the loop, but files already written stay; with no pages the export succeeds without writing.
    for (int page = 0; page < pages.GetPageCount(); ++page) {
        platform::Reported<bool> saved = save(print, MakeNumberedFileName(path, page + 1), page);
        if (!saved.value)
            return saved;
    }
    return {true, std::nullopt};
}

} // namespace

platform::Reported<bool> SavePageBitmap(CPrintCtrl& print, const QString& path, int page) {
    QImage image(PaperPixels(print), QImage::Format_RGB32);
    DrawPage(print, image, page);
    return Written(image.save(path), path);
}

platform::Reported<bool> SavePageMetafile(CPrintCtrl& print, const QString& path, int page) {
    emf::CEmfDevice device(PaperPixels(print));
    DrawPage(print, device, page);
    // The painter is local to DrawPage, so painting has ended by the time the bytes are read. The
    // view passed on below points into the device's data, so the device must outlive the save.
    const QByteArray& bytes = device.Bytes();
    return Written(platform::SaveFileSafely(path.toStdString(), std::string_view(bytes.constData(), bytes.size())),
                   path);
}

platform::Reported<bool> ExportPagesAsBitmaps(CPrintCtrl& print, const QString& path, int range) {
    return ExportPages(print, path, range, &SavePageBitmap);
}

platform::Reported<bool> ExportPagesAsMetafiles(CPrintCtrl& print, const QString& path, int range) {
    return ExportPages(print, path, range, &SavePageMetafile);
}

} // namespace print
