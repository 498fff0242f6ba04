/*
 * Changes work mode, batch state and editing view, and tells the windows' observer of new modes
 * and views.
 */
#include "shell/WorkState.h"

#include "shell/WindowLayer.h"

void CWorkState::SetBatchMode(std::int32_t state) {
    // Stored before SetEditingView runs, so the observer it calls already finds the import state
    // set.
    m_values.batchState = state;
    if (state != kBatchImport)
        return;
    SetEditingView(kScrollView);
}

void CWorkState::SetWorkMode(std::int32_t mode) {
    if (mode >= kWorkNormal && mode <= kWorkDelete) {
        StoreWorkMode(mode);
        m_windows.Observer().WorkModeChanged(mode);
    }
    // Mode 5 is not stored here, yet it ends the preview.
    if (mode != kWorkNormal)
        m_values.previewMode = 0;
}

void CWorkState::SetWorkModeWindows(std::int32_t mode) {
    if (mode < kWorkNormal || mode > kWorkDelete)
        return;
    StoreWorkMode(mode);
    m_windows.Observer().NoteInputWindowsChanged(mode);
}

void CWorkState::SetEditingView(std::int32_t view) {
    if (view == kScrollView || view == kPageView)
        m_values.editingView = view;
    // View 0 is told too, though it is not stored.
    m_windows.Observer().EditingViewChanged(view);
}
