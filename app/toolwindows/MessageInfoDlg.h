#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QString>

class QPlainTextEdit;

// The please-wait note (tool window 21) the plug-in manager shows while it loads
// the plug-in sounds of the tracks: a fixed caption and one read-only text,
// centred over the frame and above every other window. Enter, Escape and the
// close box only hide it. User-interface thread only.
class CMessageInfoDlg : public CToolWindow {
public:
    static constexpr int kTextId = 3630;

    CMessageInfoDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame);

    // Shows the text; a show command of 0 hides the window, any other shows it.
    void ShowMessage(const QString& text, int show);
    const QString& Text() const { return m_text; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
    QPlainTextEdit* m_textEdit = nullptr;
};
