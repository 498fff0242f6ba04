#include "app/ChildFrame.h"

#include "app/ScrollRowsWidget.h"

#include "shell/Global.h"
#include "texts/LangTexts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>

namespace {

// The window-text rows: "音轨窗口  ", "卷轴窗口  ", "页面窗口  ".
constexpr int kTitleRows[] = {340, 338, 339};

// The score forms are painted as dialogs of the skin: RGB(100, 100, 136).
const QColor kFormColour(100, 100, 136);

QWidget* Pane(const QString& name, QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(name);
    return pane;
}

} // namespace

CChildFrame::CChildFrame(Kind kind, std::function<bool()> mayHide) : m_kind(kind), m_mayHide(std::move(mayHide)) {
    setWidget(MakeContents());
    SetTitle(QString());
}

QWidget* CChildFrame::MakeContents() {
    if (m_kind == kScroll) {
        // A stand-in that shows the tracks' numbered rows until the scroll view
        // replaces it.
        auto* form = new CScrollRowsWidget(this);
        form->setObjectName(QStringLiteral("ScrollForm"));
        return form;
    }
    if (m_kind != kTracks) {
        QWidget* form = Pane(QStringLiteral("PageForm"), this);
        form->setAutoFillBackground(true);
        QPalette palette = form->palette();
        palette.setColor(QPalette::Window, kFormColour);
        palette.setColor(QPalette::WindowText, Qt::black);
        form->setPalette(palette);
        return form;
    }
    auto* rows = new QSplitter(Qt::Vertical, this);
    rows->setObjectName(QStringLiteral("TracksRows"));
    Pane(QStringLiteral("TracksNavigator"), rows);
    auto* columns = new QSplitter(Qt::Horizontal, rows);
    columns->setObjectName(QStringLiteral("TracksColumns"));
    Pane(QStringLiteral("TracksManager"), columns);
    Pane(QStringLiteral("TrackProperty"), columns);
    return rows;
}

void CChildFrame::SetTitle(const QString& path) {
    setWindowTitle(g_LangTexts().Row(kTitleRows[m_kind]) + path);
}

void CChildFrame::SetTrackPaneSizes(int navigatorHeight, int managerWidth) {
    auto* rows = qobject_cast<QSplitter*>(widget());
    if (rows == nullptr)
        return;
    rows->setSizes({navigatorHeight, std::max(rows->height() - navigatorHeight, 1)});
    if (auto* columns = rows->findChild<QSplitter*>(QStringLiteral("TracksColumns")))
        columns->setSizes({managerWidth, std::max(columns->width() - managerWidth, 1)});
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_mayHide && !m_mayHide())
        return;
    hide();
}

void CChildFrame::keyPressEvent(QKeyEvent* event) {
    if (m_kind != kTracks)
        Global::Instance().OnKeyDown(event->key(), event->isAutoRepeat());
    QMdiSubWindow::keyPressEvent(event);
}
