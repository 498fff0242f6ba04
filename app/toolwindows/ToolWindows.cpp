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

std::size_t IndexOf(ToolWindowId id) { return static_cast<std::size_t>(id) - 1; }

} // namespace

CToolWindows::~CToolWindows() { SetVisibilityListener({}); }

void CToolWindows::CreateFirstGroup() { Create(ToolWindowId::kMeasureScaleSetting, ToolWindowId::kStyleEditToolbar); }

void CToolWindows::CreateMiddleGroup() { Create(ToolWindowId::kMidiKeyboard, ToolWindowId::kVstDemo); }

void CToolWindows::CreatePluginNote() { Create(ToolWindowId::kMessageInfo, ToolWindowId::kMessageInfo); }

void CToolWindows::CreateLastGroup() { Create(ToolWindowId::kLyricWriting, ToolWindowId::kVstEffWnd); }

void CToolWindows::Create(ToolWindowId first, ToolWindowId last) {
    for (std::size_t i = IndexOf(first); i <= IndexOf(last); ++i) {
        if (m_windows[i] != nullptr)
            continue;
        // A window that cannot be made stays null; the frame runs without it.
        try {
            m_windows[i] = m_makers[i] ? m_makers[i](kToolWindowTemplates[i], m_frame)
                                       : new CToolWindow(kToolWindowTemplates[i], m_frame);
        } catch (const std::exception&) {
            continue;
        }
        m_windows[i]->SetVisibilityListener(m_visibilityListener);
        if (kToolWindowTemplates[i].hiddenAtCreation)
            m_windows[i]->Show(false);
    }
}

void CToolWindows::SetMaker(ToolWindowId id, Maker maker) { m_makers[IndexOf(id)] = std::move(maker); }

CToolWindow* CToolWindows::Get(ToolWindowId id) const { return m_windows[IndexOf(id)]; }

bool CToolWindows::IsToolDialog(const QWidget* window) const {
    return window != nullptr &&
           std::any_of(kToolDialogs.begin(), kToolDialogs.end(), [&](ToolWindowId id) { return Get(id) == window; });
}

void CToolWindows::ShowWindow(ToolWindowId id, bool visible) const {
    if (CToolWindow* window = Get(id))
        window->Show(visible);
}

bool CToolWindows::HasContent(ToolWindowId id) const {
    const CToolWindow* window = Get(id);
    return window != nullptr && window->HasContent();
}

void CToolWindows::ShowWindowWithContent(ToolWindowId id, bool visible) const {
    ShowWindow(id, visible && HasContent(id));
}

void CToolWindows::ApplyTexts() const {
    for (CToolWindow* window : m_windows) {
        if (window != nullptr)
            window->ApplyTexts();
    }
}

void CToolWindows::SetVisibilityListener(CToolWindow::VisibilityListener listener) {
    m_visibilityListener = std::move(listener);
    for (CToolWindow* window : m_windows) {
        if (window != nullptr)
            window->SetVisibilityListener(m_visibilityListener);
    }
}
