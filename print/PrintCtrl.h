#pragma once

#include "print/PageMapping.h"
#include "print/PrintPreviewEx.h"
#include "print/PrinterPage.h"
#include "platform/gdi/ShapedTexts.h"

#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class CPageLayout;
class CPageSize;
class CWorkState;
class QPainter;
namespace gdi {
class CDcState;
}

namespace print {

// The program's printing controller: holds the printer (the system's default
// printer, else a PDF printer named "PDF", so that printing, the preview and the
// page set-up always have one) and draws laid-out pages of the page layout
// onto it or any other paint device, one page at a time, in the units of the
// page view at zoom 1 (1/96 inch).
//
// A page is drawn with the printing content on (`PreviewMode`), the page
// rectangle and margins of the device and the page zoom at 1, so that the
// page view's zoom never scales what is printed; all three, and the zoom, are
// given back after every page, and the page view's current page is placed for
// its own geometry again.
//
// The printer is made when first asked for, so that the print system's
// plug-ins load only when printing needs them. The texts of the pages are
// shaped once for all of them. The paper (not owned) gives the margins and the
// names of paper sizes. One lives in the main frame. User-interface thread only.
class CPrintCtrl final : public CPrinterPageSource {
public:
    static constexpr float kMinPreviewZoom = 1.0f;
    static constexpr float kMaxPreviewZoom = 2.4f;
    static constexpr float kPreviewZoomStep = 1.1f;
    // The name the PDF printer goes by in page descriptions.
    static constexpr const char* kPdfPrinterName = "PDF";

    CPrintCtrl(const CPageSize& paper, CWorkState& work, CPageLayout& pages);
    ~CPrintCtrl() override;
    CPrintCtrl(const CPrintCtrl&) = delete;
    CPrintCtrl& operator=(const CPrintCtrl&) = delete;

    // The default printer, else a PDF printer; made when first used, since
    // asking the print system for it holds the window's start.
    QPrinter& Printer() const;
    const CPageSize& Paper() const { return m_paper; }
    // The page layout whose pages it draws.
    CPageLayout& Pages() const { return m_pages; }
    // Whether the printer writes PDF files instead of going to a print queue.
    bool IsPdfPrinter() const { return Printer().outputFormat() == QPrinter::PdfFormat; }
    QString PrinterName() const;
    bool IsPrinterValid() const { return Printer().isValid(); }

    // The device's mapping with the paper's margins, applied to the painter.
    PageMapping SetupPageMapping(QPainter& painter, const DeviceMetrics& device) const;
    // Draws page `page` of the layout on the painter of a device with these
    // metrics; the state comes back as the class comment says. True.
    bool PrintPage(int page, QPainter& painter, const DeviceMetrics& device);
    // The same through a drawing surface over such a painter (which tests
    // have record what is drawn, in page units); false without a painter.
    bool PrintPage(int page, gdi::CDcState& dc, const DeviceMetrics& device);
    // Draws page `page` on the surface as PrintPage draws it for a device with
    // these metrics, in units of 1/96 inch (the surface does not scale), so that
    // a recording surface keeps what the printer would be given.
    void DrawPage(int page, gdi::CDcState& dc, const DeviceMetrics& device);
    // Every page of the layout, 0 to the page count - 1, as one document on the
    // printer; false when the printer could not be painted on. `printed`, when
    // given, hears of each page in turn once the printer has taken it whole.
    bool PrintAllPages(QPrinter& printer, const std::function<void(int page)>& printed = {});
    // The PDF printer takes the song's paper and orientation, so that its pages
    // are the pages as laid out; a real printer keeps its own.
    void MatchPdfPaper(QPrinter& printer) const;

    int ShowPageSetupDialog(PrinterPage& page, QWidget* parent) override;

    // The print preview: a window fed by PrintAllPages over the printer while
    // the pages use the printer's paper, else over a PDF printer of the song's
    // paper, so that the pages show as laid out; false (and no window) when the
    // printer is needed and not valid. The preview keeps its zoom from one
    // preview to the next.
    bool StartPreview(QWidget* parent);
    // Whether StartPreview has a printer to show the pages on.
    bool CanPreview() const;
    CPrintPreviewEx* Preview() const { return m_preview; }
    void NextPreviewPage();
    void PrevPreviewPage();
    // The zoom times or by 1.1, within 1.0 to 2.4.
    void PreviewZoomIn();
    void PreviewZoomOut();
    float PreviewZoom() const { return m_previewZoom; }
    // The preview window goes.
    void EndPreview();

private:
    class CMappedPainter;

    void ApplyPreviewZoom();
    // The page on the surface with the layout placed for the mapping's page.
    void DrawMappedPage(int page, gdi::CDcState& dc, const PageMapping& mapping);

    const CPageSize& m_paper;
    CWorkState& m_work;
    CPageLayout& m_pages;
    // Made by Printer().
    mutable std::unique_ptr<QPrinter> m_printer;
    gdi::CShapedTexts m_shapes;
    // Owned by its parent window while it exists; EndPreview deletes it.
    QPointer<CPrintPreviewEx> m_preview;
    // The preview's own printer while it shows the song's paper.
    std::unique_ptr<QPrinter> m_previewPrinter;
    float m_previewZoom = kMinPreviewZoom;
};

} // namespace print
