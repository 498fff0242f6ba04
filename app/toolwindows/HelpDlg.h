#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QString>

class QPlainTextEdit;

// The resizable text window (tool window 446) that shows the typing rules of
// note entry: one read-only text that grows with the window, and OK, which hides
// it as Cancel and the close box do. The frame makes it hidden at start-up;
// its size is kept between runs. User-interface thread only.
class CHelpDlg : public CToolWindow {
public:
    static constexpr int kTextId = 3494;

    CHelpDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame);

    // The rules of typed note codes, line breaks as "\r\n".
    static QString RulesText();
    // Shows the rules under the caption at width × height (the window's place
    // stays), whatever size the window had before.
    void ShowText(const QString& caption, int width, int height);
    const QString& Text() const { return m_text; }

protected:
    // The caption the last ShowText gave, else the window's own.
    void LoadTexts() override;

private:
    QString m_text;
    QString m_caption;
    QPlainTextEdit* m_textEdit = nullptr;
};
