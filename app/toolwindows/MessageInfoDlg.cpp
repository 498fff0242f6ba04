/*
 * Shows one read-only text in a small window of fixed size. The constructor lays it out in dialog
 * units and puts in the waiting text; ShowMessage replaces the text, in m_text and the field
 * together, and then shows or hides the window.
 */
#include "app/toolwindows/MessageInfoDlg.h"

#include "texts/LangTexts.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// The window and its text field in dialog units.
constexpr QSize kMessageInfoUnits(243, 26);
constexpr QPoint kTextUnits(93, 7);
constexpr QSize kTextSizeUnits(62, 12);
// "请稍候...": the text until a message is shown.
constexpr int kPleaseWaitRow = 1340;

} // namespace

CMessageInfoDlg::CMessageInfoDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame)
    : CToolWindow(windowTemplate, frame), m_text(g_LangTexts().Row(kPleaseWaitRow)) {
    // Set before the window is shown, since Qt hides a visible widget when its flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_textEdit = Named(new QPlainTextEdit(this), kTextId);
    m_textEdit->setReadOnly(true);
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setPlainText(m_text);
    // The conversion returns a size, so the corner comes as a width and a height and is made a
    // point again below.
    const QSize origin = DialogUnitsToPixels(kTextUnits.x(), kTextUnits.y(), fontMetrics());
    m_textEdit->setGeometry(QRect(QPoint(origin.width(), origin.height()),
                                  DialogUnitsToPixels(kTextSizeUnits.width(), kTextSizeUnits.height(), fontMetrics())));
    setFixedSize(DialogUnitsToPixels(kMessageInfoUnits.width(), kMessageInfoUnits.height(), fontMetrics()));
}

void CMessageInfoDlg::ShowMessage(const QString& text, int show) {
    m_text = text;
    // Replaced even when the call hides the window, so the next showing starts with this text.
    m_textEdit->setPlainText(m_text);
    Show(show != 0);
}

void CMessageInfoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        hide();
        return;
    }
    // Keys other than Enter, Escape among them, are left to the base class.
    CToolWindow::keyPressEvent(event);
}
