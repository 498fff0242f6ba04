#include "app/ChildFrame.h"

#include "shell/WorkState.h"
#include "texts/LangTexts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>

namespace {

// The window-text rows: "音轨窗口  ", "卷轴窗口  ", "页面窗口  ".
constexpr int kTitleRows[] = {340, 338, 339};

// The bars of the tracks window's splitters.
constexpr int kOuterBarWidth = 4;
constexpr int kInnerBarWidth = 5;

// The scroll window's smallest panes: the form over the lower area, and the
// piano roll over the lanes.
constexpr int kOuterMinimumPane = 50;
constexpr int kInnerMinimumPane = 75;

QWidget* Pane(const QString& name, QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(name);
    return pane;
}

} // namespace

CChildFrame::CChildFrame(Kind kind, CWorkState& work, std::function<bool()> mayHide)
    : m_kind(kind), m_work(work), m_mayHide(std::move(mayHide)) {
    if (QWidget* contents = MakeContents())
        setWidget(contents);
    SetTitle(QString());
}

QWidget* CChildFrame::MakeContents() {
    // The page window's form comes with the page view (SetWidget by the frame).
    if (m_kind == kPage)
        return nullptr;
    // The scroll view fills the scroll window's form (the frame's CreateScrollView).
    if (m_kind == kScroll)
        return MakeScrollContents();
    // The navigator left of the rest, hidden until the tracks manager shows it;
    // the tracks list above the track property form, their bar fixed.
    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->setObjectName(QStringLiteral("TracksColumns"));
    columns->setHandleWidth(kOuterBarWidth);
    Pane(QStringLiteral("TracksNavigator"), columns)->hide();
    auto* rows = new QSplitter(Qt::Vertical, columns);
    rows->setObjectName(QStringLiteral("TracksRows"));
    rows->setHandleWidth(kInnerBarWidth);
    rows->setChildrenCollapsible(false);
    Pane(QStringLiteral("TracksManager"), rows);
    Pane(QStringLiteral("TrackProperty"), rows);
    rows->handle(1)->setEnabled(false);
    return columns;
}

QWidget* CChildFrame::MakeScrollContents() {
    // The lower panes stay empty until the piano roll and the lanes fill them.
    auto* outer = new QSplitter(Qt::Vertical, this);
    outer->setObjectName(QStringLiteral("ScrollSplitter"));
    outer->setOpaqueResize(false);
    outer->setChildrenCollapsible(false);
    auto* inner = new QSplitter(Qt::Vertical, outer);
    inner->setObjectName(QStringLiteral("LowerSplitter"));
    inner->setOpaqueResize(false);
    inner->setChildrenCollapsible(false);
    inner->setMinimumHeight(kOuterMinimumPane);
    for (const char* name : {"PianoRollPane", "LanePane"})
        Pane(QLatin1String(name), inner)->setMinimumHeight(kInnerMinimumPane);
    return outer;
}

void CChildFrame::SetScrollForm(QWidget* form) {
    auto* outer = qobject_cast<QSplitter*>(widget());
    if (outer == nullptr)
        return;
    form->setMinimumHeight(kOuterMinimumPane);
    outer->insertWidget(0, form);
    ShowLowerPanes(kFormOnly);
}

void CChildFrame::ShowLowerPanes(int mode) {
    auto* outer = qobject_cast<QSplitter*>(widget());
    if (outer == nullptr || outer->count() < 2)
        return;
    auto* inner = static_cast<QSplitter*>(outer->widget(1));
    switch (mode) {
    case kFormOnly:
        m_work.SetPianoRollShown(0);
        m_work.SetLaneShown(0);
        outer->widget(0)->show();
        inner->hide();
        break;
    case kLowerOnly:
    case kFormAndLower:
        m_work.SetPianoRollShown(1);
        outer->widget(0)->setVisible(mode == kFormAndLower);
        inner->show();
        break;
    case kRollOnly:
    case kLaneOnly:
    case kRollAndLane: {
        const bool laneWasHidden = inner->widget(1)->isHidden();
        m_work.SetPianoRollShown(mode != kLaneOnly ? 1 : 0);
        m_work.SetLaneShown(mode != kRollOnly ? 1 : 0);
        inner->widget(0)->setVisible(mode != kLaneOnly);
        inner->widget(1)->setVisible(mode != kRollOnly);
        // A lane that comes in shares the area with the roll, rather than
        // leaving the roll a sliver.
        if (mode == kRollAndLane && laneWasHidden)
            inner->setSizes({inner->height() / 2, inner->height() - inner->height() / 2});
        break;
    }
    default:
        return;
    }
    update();
}

void CChildFrame::SetTitle(const QString& path) {
    setWindowTitle(g_LangTexts().Row(kTitleRows[m_kind]) + path);
}

void CChildFrame::SetTrackPaneSizes(int navigatorWidth, int managerHeight) {
    auto* columns = qobject_cast<QSplitter*>(widget());
    if (columns == nullptr)
        return;
    columns->setSizes({navigatorWidth, std::max(columns->width() - navigatorWidth, 1)});
    if (auto* rows = columns->findChild<QSplitter*>(QStringLiteral("TracksRows"))) {
        // The bar does not move: the tracks list keeps its height however the
        // window is sized.
        rows->widget(0)->setFixedHeight(managerHeight);
        rows->setSizes({managerHeight, std::max(rows->height() - managerHeight, 1)});
    }
}

void CChildFrame::ShowTrackNavigator(bool shown) {
    if (QWidget* navigator = widget()->findChild<QWidget*>(QStringLiteral("TracksNavigator")))
        navigator->setVisible(shown);
}

QWidget* CChildFrame::NamedPane(const char* name) const { return widget()->findChild<QWidget*>(QLatin1String(name)); }

void CChildFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_mayHide && !m_mayHide())
        return;
    hide();
}

void CChildFrame::keyPressEvent(QKeyEvent* event) {
    if (m_kind != kTracks && m_keyHandler)
        m_keyHandler(event->key(), event->modifiers(), event->isAutoRepeat());
    QMdiSubWindow::keyPressEvent(event);
}
