#pragma once

#include <QPrintPreviewWidget>

// The print preview window: one page at a time as the printer receives it, a
// white page on grey scaled by the zoom, scrolled when larger than the window.
// It covers the whole of its parent and follows the parent's size. Only the
// zoom commands change its scale; it asks its feeder for the pages.
class CPrintPreviewEx final : public QPrintPreviewWidget {
public:
    CPrintPreviewEx(QPrinter& printer, QWidget* parent);

    // Page numbers from 0.
    int CurrentPage() const { return currentPage() - 1; }
    int PageCount() const { return pageCount(); }
    void ShowPage(int page) { setCurrentPage(page + 1); }
    void ZoomTo(float zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
