#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's main window: a multiple-document frame whose child windows hold
// the score views.
class CAppMainWindow : public QMainWindow {
public:
    explicit CAppMainWindow(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
