/*
 * Opens tool windows by group and builds each on first demand. Create only marks entries as open;
 * Get, and ShowWindow when it shows, go through Make, which builds the window and stores its
 * pointer, while Find and hiding build nothing. State, maker and pointer lie in parallel arrays
 * under the same index.
 */
#include "app/toolwindows/ToolWindows.h"

#include <algorithm>
#include <exception>

namespace {

constexpr std::array kToolDialogs = {
    ToolWindowId::kMeasureScaleSetting, ToolWindowId::kStyleSettingEx, ToolWindowId::kChordDefine,
    ToolWindowId::kChordSelect,         ToolWindowId::kDrumDefine,     ToolWindowId::kDrumSelect,
    ToolWindowId::kKalaokCtrl,          ToolWindowId::kIeEvent,        ToolWindowId::kMeterSearch,
    ToolWindowId::kLyricWriting,        ToolWindowId::kStyleFromMidi,  ToolWindowId::kMusicScoreInfo,
};

// Ids start at 1, so kMidiKeyboard, id 3, has index 2.
std::size_t IndexOf(ToolWindowId id) { return static_cast<std::size_t>(id) - 1; }

} // namespace

CToolWindows::~CToolWindows() { SetVisibilityListener({}); }

void CToolWindows::CreateFirstGroup() { Create(ToolWindowId::kMeasureScaleSetting, ToolWindowId::kStyleEditToolbar); }

void CToolWindows::CreateMiddleGroup() { Create(ToolWindowId::kMidiKeyboard, ToolWindowId::kVstDemo); }

void CToolWindows::CreatePluginNote() { Create(ToolWindowId::kMessageInfo, ToolWindowId::kMessageInfo); }

void CToolWindows::CreateLastGroup() { Create(ToolWindowId::kLyricWriting, ToolWindowId::kVstEffWnd); }

void CToolWindows::Create(ToolWindowId first, ToolWindowId last) {
    for (std::size_t i = IndexOf(first); i <= IndexOf(last); ++i) {
        // Only a closed entry opens: repeating a group's call cannot put a made window back to
        // kOpen and have it built twice.
        if (m_making[i] == Making::kClosed)
            m_making[i] = Making::kOpen;
    }
}

void CToolWindows::Make(std::size_t index) const {
    // Returns without touching the state, so a window asked for too early can still be made once
    // its group opens.
    if (m_making[index] != Making::kOpen || m_stopped || m_frame == nullptr)
        return;
    // Made once: a window that cannot be made, or that went, stays null.
    m_making[index] = Making::kMade;
    const ToolWindowTemplate& windowTemplate = kToolWindowTemplates[index];
    // The state changed before the maker runs, so a request for the same window from inside the
    // maker gets null instead of starting a second build.
    try {
        m_windows[index] = m_makers[index] ? m_makers[index](windowTemplate, *m_frame)
                                           : new CToolWindow(windowTemplate, *m_frame);
    } catch (const std::exception&) {
        return;
    }
    m_windows[index]->SetVisibilityListener(m_visibilityListener);
    // The texts and colour a window's own controls take when the frame applies
    // them; made after that, the window takes them now.
    m_windows[index]->ApplyTexts();
    if (windowTemplate.hiddenAtCreation)
        m_windows[index]->Show(false);
}

void CToolWindows::SetMaker(ToolWindowId id, Maker maker) { m_makers[IndexOf(id)] = std::move(maker); }

CToolWindow* CToolWindows::Get(ToolWindowId id) const {
    Make(IndexOf(id));
    return m_windows[IndexOf(id)];
}

CToolWindow* CToolWindows::Find(ToolWindowId id) const { return m_windows[IndexOf(id)]; }

bool CToolWindows::IsToolDialog(const QWidget* window) const {
    // Unmade windows are null in the table, so a null argument would match them without the first
    // test. Find keeps the question from building windows.
    return window != nullptr &&
           std::any_of(kToolDialogs.begin(), kToolDialogs.end(), [&](ToolWindowId id) { return Find(id) == window; });
}

void CToolWindows::ShowWindow(ToolWindowId id, bool visible) const {
    if (CToolWindow* window = visible ? Get(id) : Find(id))
        window->Show(visible);
}

bool CToolWindows::HasContent(ToolWindowId id) const {
    const std::size_t index = IndexOf(id);
    // An open window not yet made has no controls to inspect, so its maker answers for them. A
    // closed one falls through to its null pointer and gives false.
    if (m_making[index] == Making::kOpen)
        return !m_stopped && m_frame != nullptr && static_cast<bool>(m_makers[index]);
    const CToolWindow* window = m_windows[index];
    return window != nullptr && window->HasContent();
}

void CToolWindows::ShowWindowWithContent(ToolWindowId id, bool visible) const {
    // Without content this is a hide, not a refusal to act: an empty window already on screen goes
    // away.
    ShowWindow(id, visible && HasContent(id));
}

void CToolWindows::ApplyTexts() const {
    for (CToolWindow* window : m_windows) {
        if (window != nullptr)
            window->ApplyTexts();
    }
}

void CToolWindows::SetVisibilityListener(CToolWindow::VisibilityListener listener) {
    // Kept as well as handed out, because Make passes it to windows built later.
    m_visibilityListener = std::move(listener);
    for (CToolWindow* window : m_windows) {
        if (window != nullptr)
            window->SetVisibilityListener(m_visibilityListener);
    }
}
