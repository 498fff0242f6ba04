#include "print/PrintPreviewEx.h"

CPrintPreviewEx::CPrintPreviewEx(QPrinter& printer, QWidget* parent) : QPrintPreviewWidget(&printer, parent) {
    setViewMode(QPrintPreviewWidget::SinglePageView);
    setZoomMode(QPrintPreviewWidget::CustomZoom);
    setZoomFactor(1.0);
}

void CPrintPreviewEx::ZoomTo(float zoom) {
    setZoomMode(QPrintPreviewWidget::CustomZoom);
    setZoomFactor(zoom);
}
