/*
 * Builds a titled 1024 by 700 window whose central widget is the MDI area.
 */
#include "app/AppMainWindow.h"

#include "app/Application.h"

#include <QMdiArea>

CAppMainWindow::CAppMainWindow(QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)) {
    setWindowTitle(ApplicationTitle());
    setCentralWidget(m_mdiArea);
    resize(1024, 700);
}
