/*
 * Keeps the preview in single-page view at a custom zoom and, through an event filter on its
 * parent, fitted to the parent's size.
 */
#include "print/PrintPreviewEx.h"

#include <QEvent>

CPrintPreviewEx::CPrintPreviewEx(QPrinter& printer, QWidget* parent) : QPrintPreviewWidget(&printer, parent) {
    setViewMode(QPrintPreviewWidget::SinglePageView);
    setZoomMode(QPrintPreviewWidget::CustomZoom);
    setZoomFactor(1.0);
    if (parent != nullptr) {
        setGeometry(parent->rect());
        // Qt does not resize a child widget with its parent unless a layout manages it.
        parent->installEventFilter(this);
    }
}

void CPrintPreviewEx::ZoomTo(float zoom) {
    setZoomMode(QPrintPreviewWidget::CustomZoom);
    setZoomFactor(zoom);
}

bool CPrintPreviewEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QPrintPreviewWidget::eventFilter(watched, event);
}
