#include "app/toolwindows/WindowCommands.h"

#include "app/toolwindows/PatternEditorPanel.h"
#include "app/toolwindows/PatternSelectPanel.h"
#include "app/toolwindows/StyleFromMidiPanel.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "dialogs/SelTracksDlg.h"
#include "dialogs/SongListDlg.h"

#include "model/MidiTrack.h"
#include "shell/ShellServices.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

enum class Tiling { kStacked, kSideBySide };

// The MDI area's shown, not minimised child windows, the back window first.
QList<QMdiSubWindow*> ShownSubWindows(const QMdiArea& area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (!window->isHidden() && !window->isMinimized())
            windows.append(window);
    return windows;
}

// Shares the MDI area among its shown, not minimised child windows, in one
// column or one row, the front window first; the last takes what the division
// leaves over.
void TileSubWindows(QMdiArea& area, Tiling tiling) {
    QList<QMdiSubWindow*> windows = ShownSubWindows(area);
    std::reverse(windows.begin(), windows.end());
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    const bool sideBySide = tiling == Tiling::kSideBySide;
    const int length = sideBySide ? space.width() : space.height();
    const int share = length / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * share;
        const int extent = i == count - 1 ? length - start : share;
        windows[i]->showNormal();
        windows[i]->setGeometry(sideBySide ? QRect(start, 0, extent, space.height())
                                           : QRect(0, start, space.width(), extent));
    }
}

// Lays the shown, not minimised child windows over one another, each a title
// bar lower and to the right of the one behind it, all of one size: the area
// less the steps, so that every window keeps the most room the overlap leaves
// (the window library's own cascade gives each its size hint, which for a score
// window is no more than its title bar). The front window stays in front.
void CascadeSubWindows(QMdiArea& area) {
    const QList<QMdiSubWindow*> windows = ShownSubWindows(area);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int step = std::max(area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()), 1);
    const int count = static_cast<int>(windows.size());
    const QSize size(std::max(space.width() - step * (count - 1), space.width() / 2),
                     std::max(space.height() - step * (count - 1), space.height() / 2));
    for (int i = 0; i < count; ++i) {
        const int offset = std::min(i * step, std::min(space.width() - size.width(), space.height() - size.height()));
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(offset, offset), size));
    }
}

} // namespace

CWindowCommands::CWindowCommands(QMainWindow& frame, QMdiArea& mdiArea, const FrameChildWindows& children,
                                 CToolWindows& tools, FrameServices services, CShellServices& shell)
    : m_frame(frame), m_mdiArea(mdiArea), m_children(children), m_tools(tools), m_services(std::move(services)),
      m_shell(shell) {}

void CWindowCommands::OnTransportPanel() const {
    if (auto* panel = dynamic_cast<CTransportPanelDlg*>(m_tools.Get(ToolWindowId::kTransportPanel)))
        panel->ShowPanel(1);
    else
        ShowTool(ToolWindowId::kTransportPanel);
}

void CWindowCommands::OnAccompanimentSetup() const { ShowTool(ToolWindowId::kStyleSettingEx); }

void CWindowCommands::OnChordSelect() const { ShowAtCursor(ToolWindowId::kChordSelect); }

void CWindowCommands::OnDrumSelect() const { ShowAtCursor(ToolWindowId::kDrumSelect); }

void CWindowCommands::OnChordDefine() const { ShowEditor(ToolWindowId::kChordDefine); }

void CWindowCommands::OnDrumDefine() const { ShowEditor(ToolWindowId::kDrumDefine); }

void CWindowCommands::OnStyleFromMidi() const {
    if (auto* maker = dynamic_cast<CStyleFromMidiPanel*>(m_tools.Get(ToolWindowId::kStyleFromMidi)))
        maker->Show(1);
    else
        ShowTool(ToolWindowId::kStyleFromMidi);
}

void CWindowCommands::OnAnalysisTool() const { ShowTool(ToolWindowId::kMeterSearch); }

void CWindowCommands::OnKaraokeControl() const { ShowTool(ToolWindowId::kKalaokCtrl); }

void CWindowCommands::OnSongList() const {
    ShowTool(ToolWindowId::kSongList);
    // The library lists the chosen folder's files afresh each time it is shown.
    const CToolWindow* window = m_tools.Get(ToolWindowId::kSongList);
    if (auto* library = window != nullptr ? window->findChild<CSongListDlg*>() : nullptr)
        library->RefreshForShow();
}

void CWindowCommands::OnMidiKeyboard() const {
    ShowTool(ToolWindowId::kMidiKeyboard);
    m_shell.Settings().User().midiKeyboard = 1;
}

void CWindowCommands::OnOnlineLibrary() const { ShowTool(ToolWindowId::kIeEvent); }

void CWindowCommands::OnSelectShownTracks() const {
    // The dialog shows the song's selection afresh each time it is asked for.
    const CToolWindow* window = m_tools.Get(ToolWindowId::kSelTracks);
    if (auto* dialog = window != nullptr ? window->findChild<CSelTracksDlg*>() : nullptr)
        dialog->ShowPanel(1);
    else
        ShowTool(ToolWindowId::kSelTracks);
}

void CWindowCommands::ShowEditor(ToolWindowId id) const {
    if (auto* editor = dynamic_cast<CPatternEditorPanel*>(m_tools.Get(id)))
        editor->Show(1);
    else
        ShowTool(id);
}

void CWindowCommands::ShowAtCursor(ToolWindowId id) const {
    if (auto* panel = dynamic_cast<CPatternSelectPanel*>(m_tools.Get(id))) {
        panel->SetPosition(m_shell.Work().CursorTick());
        panel->Show(1);
    } else {
        ShowTool(id);
    }
}

void CWindowCommands::SwitchEditingView(int view) const {
    m_shell.Work().SetEditingView(view);
    if (m_shell.Work().GetWorkMode() == CWorkState::kWorkLyrics)
        ShowTool(ToolWindowId::kLyricWriting);
    m_services.refreshAll();
}

void CWindowCommands::OnPageView() const {
    if (m_services.documentOpen())
        SwitchEditingView(CWorkState::kPageView);
}

void CWindowCommands::OnScrollView() const {
    if (m_services.documentOpen())
        SwitchEditingView(CWorkState::kScrollView);
}

void CWindowCommands::OnTrackView() const {
    if (!m_services.documentOpen())
        return;
    m_children.tracks->showNormal();
    m_mdiArea.setActiveSubWindow(m_children.tracks);
    const std::int32_t mode = m_shell.Work().GetWorkMode();
    if (mode == CWorkState::kWorkLyrics)
        m_tools.ShowWindow(ToolWindowId::kLyricWriting, false);
    if (mode == CWorkState::kWorkSymbols)
        m_services.refreshAll();
}

void CWindowCommands::OnWindowCascade() const { CascadeSubWindows(m_mdiArea); }

void CWindowCommands::OnWindowTileHorz() const { TileSubWindows(m_mdiArea, Tiling::kStacked); }

void CWindowCommands::OnWindowTileVert() const { TileSubWindows(m_mdiArea, Tiling::kSideBySide); }

bool CWindowCommands::OnViewStatusBar() const {
    QStatusBar* bar = m_frame.statusBar();
    bar->setVisible(bar->isHidden());
    return !bar->isHidden();
}

void CWindowCommands::ArrangeTrackPanel(bool expanded) const {
    // The space the menu, tool and status bars leave, whatever their heights;
    // the frame's layout brought up to date first, as it is not yet before the
    // frame first shows.
    m_frame.layout()->activate();
    const QRect client = m_mdiArea.contentsRect();
    const int left = client.left();
    const int top = client.top();
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();
    const int width = expanded ? kExpandedTrackPanelWidth : kNarrowTrackPanelWidth;
    const QRect viewPlace(width, top, right - width, bottom - top);
    const bool scrollActive = m_shell.Work().GetEditingView() == CWorkState::kScrollView;
    QMdiSubWindow* hidden = scrollActive ? m_children.page : m_children.scroll;
    QMdiSubWindow* active = scrollActive ? m_children.scroll : m_children.page;
    hidden->hide();
    hidden->setGeometry(viewPlace);
    active->showNormal();
    active->setGeometry(viewPlace);
    m_children.tracks->showNormal();
    m_children.tracks->setGeometry(left, top, width, bottom - top);
}

int CWindowCommands::UpdateAccompanimentDialogs() const {
    const midi::CMidiTrack* track = m_shell.Song().GetCurrentTrack();
    const int part = track != nullptr ? track->Accompaniment().GetKind() : -1;
    if (part == 0) {
        m_tools.ShowWindow(ToolWindowId::kChordSelect, false);
        ShowAtCursor(ToolWindowId::kDrumSelect);
        return 1;
    }
    if (part > 0) {
        m_tools.ShowWindow(ToolWindowId::kDrumSelect, false);
        ShowAtCursor(ToolWindowId::kChordSelect);
        return 1;
    }
    m_tools.ShowWindow(ToolWindowId::kChordSelect, false);
    m_tools.ShowWindow(ToolWindowId::kDrumSelect, false);
    return 0;
}
