#include "print/PrintCtrl.h"

#include "layout/PageSize.h"
#include "platform/gdi/DcState.h"
#include "shell/PageLayout.h"
#include "shell/WorkState.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinterInfo>

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace print {

namespace {

// What drawing a page for the printer changes of the work state and the page
// layout, given back when the page is done; the page view's current page is
// then placed for its own geometry again.
class CPrintStateScope {
public:
    CPrintStateScope(CWorkState& work, CPageLayout& pages)
        : m_work(work), m_pages(pages), m_previewMode(work.PreviewMode()), m_zoom(pages.PageZoom()),
          m_pageRect(pages.PageRect()), m_pageMargins(pages.PageMargins()) {}
    ~CPrintStateScope() {
        m_work.SetPreviewMode(m_previewMode);
        m_pages.SetPageZoom(m_zoom);
        m_pages.SetPageGeometry(m_pageRect, m_pageMargins);
        m_pages.GetPagesManager().RelayoutCurrentPage();
    }
    CPrintStateScope(const CPrintStateScope&) = delete;
    CPrintStateScope& operator=(const CPrintStateScope&) = delete;

private:
    CWorkState& m_work;
    CPageLayout& m_pages;
    std::int32_t m_previewMode;
    float m_zoom;
    platform::Rect m_pageRect;
    platform::Rect m_pageMargins;
};

// Qt's PDF writer takes two buffers of ten megabytes for every page it
// compresses and frees them when the page is written. glibc maps blocks that
// large afresh each time (its moving threshold never passes a block of the
// same size) and gives the heap's top back as soon as it is freed, so every
// page paid for new page tables and zeroed pages, more than its drawing cost.
// While the pages print, such blocks come from the heap and its top is kept;
// afterwards the heap is trimmed and glibc's starting thresholds stand again,
// fixed from then on (a threshold once set no longer moves by itself).
//
// The writer also keeps a little of every page and starts the next page's
// content at the heap's top, where the big buffers of the last page began, so
// those moved up a little on every page and touched fresh pages again, a dozen
// page faults a page. A free block set aside below a small block kept in use
// serves the small allocations while the pages print, so that the big buffers
// start at the same place on every page.
class CPageBufferHeap {
public:
    CPageBufferHeap() {
        mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
        void* room = std::malloc(kSmallBlockRoom);
        m_fence = std::malloc(kFenceSize);
        // The fence holds the room off the top only where it follows the room
        // (glibc's next block starts a size word past the room's usable end).
        if (room != nullptr && m_fence != static_cast<char*>(room) + malloc_usable_size(room) + sizeof(std::size_t)) {
            std::free(m_fence);
            m_fence = nullptr;
        }
        std::free(room);
    }
    ~CPageBufferHeap() {
        std::free(m_fence);
        mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
        mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
        malloc_trim(0);
    }
    CPageBufferHeap(const CPageBufferHeap&) = delete;
    CPageBufferHeap& operator=(const CPageBufferHeap&) = delete;

private:
    // The largest block glibc lets the heap serve, and its default thresholds.
    static constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
    static constexpr int kDefaultThreshold = 128 * 1024;
    // Room for what the writer and the drawing allocate besides the big
    // buffers; the fence is too large for glibc's lists of small free blocks,
    // so it comes from the top, right after the room.
    static constexpr std::size_t kSmallBlockRoom = std::size_t{8} * 1024 * 1024;
    static constexpr std::size_t kFenceSize = 256 * 1024;
    void* m_fence = nullptr;
};

std::unique_ptr<QPrinter> MakePrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

int Hundredths(double millimetres) { return static_cast<int>(std::lround(millimetres * 100.0)); }

// The page as the printer's page layout, sizes portrait with the orientation apart.
void ApplyPage(QPrinter& printer, const PrinterPage& page) {
    if (page.width > 0 && page.height > 0) {
        const QSizeF portrait(std::min(page.width, page.height) / 100.0, std::max(page.width, page.height) / 100.0);
        printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter));
    }
    printer.setPageOrientation(page.landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const platform::Rect& m = page.margins;
    printer.setPageMargins(QMarginsF(m.left / 100.0, m.top / 100.0, m.right / 100.0, m.bottom / 100.0),
                           QPageLayout::Millimeter);
}

} // namespace

CPrintCtrl::CPrintCtrl(const CPageSize& paper, CWorkState& work, CPageLayout& pages)
    : m_paper(paper), m_work(work), m_pages(pages) {}

CPrintCtrl::~CPrintCtrl() { EndPreview(); }

QPrinter& CPrintCtrl::Printer() const {
    if (m_printer == nullptr)
        m_printer = MakePrinter();
    return *m_printer;
}

QString CPrintCtrl::PrinterName() const {
    return IsPdfPrinter() ? QString::fromLatin1(kPdfPrinterName) : Printer().printerName();
}

PageMapping CPrintCtrl::SetupPageMapping(QPainter& painter, const DeviceMetrics& device) const {
    const PageMapping mapping = print::SetupPageMapping(device, m_paper.GetMargins());
    painter.scale(mapping.scaleX, mapping.scaleY);
    return mapping;
}

// The painter mapped for a page of the device, with the page's render hints,
// for as long as it lives; its state comes back after.
class CPrintCtrl::CMappedPainter {
public:
    CMappedPainter(const CPrintCtrl& printing, QPainter& painter, const DeviceMetrics& device)
        : m_painter(Saved(painter)), m_mapping(printing.SetupPageMapping(painter, device)) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    }
    ~CMappedPainter() { m_painter.restore(); }
    CMappedPainter(const CMappedPainter&) = delete;
    CMappedPainter& operator=(const CMappedPainter&) = delete;
    const PageMapping& Mapping() const { return m_mapping; }

private:
    static QPainter& Saved(QPainter& painter) {
        painter.save();
        return painter;
    }

    QPainter& m_painter;
    PageMapping m_mapping;
};

bool CPrintCtrl::PrintPage(int page, QPainter& painter, const DeviceMetrics& device) {
    const CMappedPainter mapped(*this, painter, device);
    gdi::CDcState dc(painter, m_shapes);
    DrawMappedPage(page, dc, mapped.Mapping());
    return true;
}

bool CPrintCtrl::PrintPage(int page, gdi::CDcState& dc, const DeviceMetrics& device) {
    QPainter* painter = dc.Painter();
    if (painter == nullptr)
        return false;
    const CMappedPainter mapped(*this, *painter, device);
    DrawMappedPage(page, dc, mapped.Mapping());
    return true;
}

void CPrintCtrl::DrawPage(int page, gdi::CDcState& dc, const DeviceMetrics& device) {
    DrawMappedPage(page, dc, print::SetupPageMapping(device, m_paper.GetMargins()));
}

void CPrintCtrl::DrawMappedPage(int page, gdi::CDcState& dc, const PageMapping& mapping) {
    const CPrintStateScope state(m_work, m_pages);
    m_pages.SetPageZoom(1.0f);
    m_pages.SetPageGeometry(mapping.pageRect, mapping.pageMargins);
    m_work.SetPreviewMode(1);
    m_pages.GetPagesManager().DrawPage(page, dc);
}

bool CPrintCtrl::PrintAllPages(QPrinter& printer, const std::function<void(int page)>& printed) {
    const CPageBufferHeap heap;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const DeviceMetrics device = DeviceMetrics::Of(printer);
    const int count = m_pages.GetPagesManager().GetPageCount();
    // A page is the printer's whole once the next one starts, or the document ends.
    const auto taken = [&](int page) {
        if (printed && page >= 0)
            printed(page);
    };
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        taken(page - 1);
        PrintPage(page, painter, device);
    }
    if (!painter.end())
        return false;
    taken(count - 1);
    return true;
}

void CPrintCtrl::MatchPdfPaper(QPrinter& printer) const {
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    const std::vector<PaperEntry>& table = m_paper.GetTable();
    const int index = m_paper.GetPaperIndex();
    if (index < 0 || index >= static_cast<int>(table.size()))
        return;
    const platform::Rect& rect = table[static_cast<std::size_t>(index)].rect;
    PrinterPage page;
    page.width = rect.right - rect.left;
    page.height = rect.bottom - rect.top;
    page.landscape = m_paper.GetOrientation() == 1 ? 1 : 0;
    // The page view's page is the whole paper; the song's margins are inside it.
    ApplyPage(printer, page);
}

int CPrintCtrl::ShowPageSetupDialog(PrinterPage& page, QWidget* parent) {
    QPrinter& printer = Printer();
    if (!printer.isValid())
        return 0;
    const QPageLayout before = printer.pageLayout();
    ApplyPage(printer, page);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
        printer.setPageLayout(before);
        return 0;
    }
    const QPageLayout chosen = printer.pageLayout();
    const QSizeF size = chosen.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    page.width = Hundredths(size.width());
    page.height = Hundredths(size.height());
    page.landscape = page.height < page.width ? 1 : 0;
    page.margins = {Hundredths(margins.left()), Hundredths(margins.top()), Hundredths(margins.right()),
                    Hundredths(margins.bottom())};
    page.description = PrinterName() + QLatin1Char(':') + m_paper.GetSizeName(page.width, page.height);
    return 1;
}

bool CPrintCtrl::CanPreview() const { return m_paper.GetUsePrinterPage() == 0 || IsPrinterValid(); }

bool CPrintCtrl::StartPreview(QWidget* parent) {
    if (!CanPreview())
        return false;
    EndPreview();
    QPrinter* printer = nullptr;
    if (m_paper.GetUsePrinterPage() != 0) {
        printer = &Printer();
    } else {
        m_previewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_previewPrinter->setOutputFormat(QPrinter::PdfFormat);
        printer = m_previewPrinter.get();
    }
    MatchPdfPaper(*printer);
    m_preview = new CPrintPreviewEx(*printer, parent);
    QObject::connect(m_preview, &QPrintPreviewWidget::paintRequested, m_preview,
                     [this](QPrinter* target) { PrintAllPages(*target); });
    ApplyPreviewZoom();
    m_preview->updatePreview();
    return true;
}

void CPrintCtrl::NextPreviewPage() {
    if (m_preview != nullptr && m_preview->CurrentPage() < m_preview->PageCount() - 1)
        m_preview->ShowPage(m_preview->CurrentPage() + 1);
}

void CPrintCtrl::PrevPreviewPage() {
    if (m_preview != nullptr && m_preview->CurrentPage() > 0)
        m_preview->ShowPage(m_preview->CurrentPage() - 1);
}

void CPrintCtrl::PreviewZoomIn() {
    m_previewZoom = std::min(m_previewZoom * kPreviewZoomStep, kMaxPreviewZoom);
    ApplyPreviewZoom();
}

void CPrintCtrl::PreviewZoomOut() {
    m_previewZoom = std::max(m_previewZoom / kPreviewZoomStep, kMinPreviewZoom);
    ApplyPreviewZoom();
}

void CPrintCtrl::ApplyPreviewZoom() {
    if (m_preview != nullptr)
        m_preview->ZoomTo(m_previewZoom);
}

void CPrintCtrl::EndPreview() {
    delete m_preview.data();
    m_preview = nullptr;
    m_previewPrinter.reset();
}

} // namespace print

// Qt's PDF writer deflates every page stream at zlib's default level and has
// no setting for it; on a long score that was a sixth of the whole print. The
// fastest level makes the file about a fifth larger in a fraction of the time.
// The writer is the only caller of deflateInit_ in the program (Qt's image and
// archive writers, like ours, call deflateInit2_), and the dynamic linker binds
// this definition before zlib's, so nothing else changes.
extern "C" int deflateInit_(z_streamp stream, int /*level*/, const char* version, int streamSize) {
    constexpr int kDefaultMemoryLevel = 8;
    return deflateInit2_(stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
