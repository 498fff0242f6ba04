/*
 * Makes a frameless window whose surface is one drag handle. Presses on the window come through
 * its own mouse events, presses on the button through an event filter; both feed the same grip,
 * which StartDrag sets, DragTo reads and a release clears.
 */
#include "app/toolwindows/InputNoteModeDlg.h"

#include "texts/LangTexts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

CInputNoteModeDlg::CInputNoteModeDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame)
    : CToolWindow(windowTemplate, frame), m_button(Named(new QPushButton(this), kMouseInput)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_button->setAutoDefault(false);
    // The child button would otherwise keep the presses made on it, and the window could not be
    // dragged there.
    m_button->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_button);
}

void CInputNoteModeDlg::LoadTexts() { m_button->setText(g_LangTexts().Row(kMouseInputRow)); }

// With the window at (100, 50) and a press at (130, 60) the grip is (30, 10); a move to (200, 90)
// then puts the window at (170, 80), the pointer still over the same spot.
void CInputNoteModeDlg::StartDrag(QPointF globalPoint) { m_grip = globalPoint.toPoint() - pos(); }

void CInputNoteModeDlg::DragTo(QPointF globalPoint) {
    if (m_grip)
        move(globalPoint.toPoint() - *m_grip);
}

bool CInputNoteModeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_button)
        return CToolWindow::eventFilter(watched, event);
    // The button is one more handle of the window, not a button to press.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (const auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton)
            StartDrag(mouse->globalPosition());
        return true;
    case QEvent::MouseMove:
        DragTo(static_cast<QMouseEvent*>(event)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease:
        m_grip.reset();
        return true;
    default:
        return CToolWindow::eventFilter(watched, event);
    }
}

void CInputNoteModeDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        StartDrag(event->globalPosition());
    event->accept();
}

void CInputNoteModeDlg::mouseMoveEvent(QMouseEvent* event) {
    DragTo(event->globalPosition());
    event->accept();
}

void CInputNoteModeDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_grip.reset();
    event->accept();
}
