#include "shell/WorkState.h"

#include "shell/DocumentObserver.h"
#include "shell/ShellLinks.h"

void CWorkState::SetBatchMode(std::int32_t state) {
    m_values.batchState = state;
    if (state != kBatchImport)
        return;
    SetEditingView(kScrollView);
}

void CWorkState::SetWorkMode(std::int32_t mode) {
    if (mode >= kWorkNormal && mode <= kWorkDelete) {
        StoreWorkMode(mode);
        if (m_links.Observer() != nullptr)
            m_links.Observer()->WorkModeChanged(mode);
    }
    if (mode != kWorkNormal)
        m_values.previewMode = 0;
}

void CWorkState::SetWorkModeWindows(std::int32_t mode) {
    if (mode < kWorkNormal || mode > kWorkDelete)
        return;
    StoreWorkMode(mode);
    if (m_links.Observer() != nullptr)
        m_links.Observer()->NoteInputWindowsChanged(mode);
}

void CWorkState::SetEditingView(std::int32_t view) {
    if (view == kScrollView || view == kPageView)
        m_values.editingView = view;
    if (m_links.Observer() != nullptr)
        m_links.Observer()->EditingViewChanged(view);
}
