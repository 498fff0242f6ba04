/*
 * Passes the score views' calls on to tool windows that may not be made yet. Each call asks
 * m_windows for the frame's tool windows and looks its window up again, so no window pointer is
 * kept between calls and a window made later is found by the next call. Made uses Get, which can
 * make the window, while Existing uses Find, which only looks. With no window the call does
 * nothing or gives a neutral answer.
 */
#include "app/toolwindows/MeasureWidthWindowLink.h"

#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/ToolWindows.h"

void CMeasureWidthWindowLink::SetTarget(int x, int y, int bandPart, const CRgnSelCtrl* row) {
    if (CMeasureWidthPopup* window = Made())
        window->SetTarget(x, y, bandPart, row);
}

int CMeasureWidthWindowLink::GetAnchorX(int x, const CRgnSelCtrl* row) const {
    const CMeasureWidthPopup* window = Existing();
    // Without a window the position comes back unchanged, so the caller can use the result either
    // way.
    return window != nullptr ? window->GetAnchorX(x, row) : x;
}

void CMeasureWidthWindowLink::MoveTo(const QPoint& screenPoint) {
    if (CMeasureWidthPopup* window = Existing())
        window->MoveTo(screenPoint);
}

void CMeasureWidthWindowLink::ShowPopup(bool show) {
    if (CMeasureWidthPopup* window = show ? Made() : Existing())
        window->ShowPopup(show);
}

void CMeasureWidthWindowLink::CommitPendingChange() {
    if (CMeasureWidthPopup* window = Existing())
        window->CommitPendingChange();
}

CMeasureWidthPopup* CMeasureWidthWindowLink::Made() const {
    const CToolWindows* windows = m_windows();
    // The cast gives null both for a missing window and for one of another class, so callers need
    // a single test.
    return windows != nullptr ? dynamic_cast<CMeasureWidthPopup*>(windows->Get(ToolWindowId::kMeasureScaleSetting))
                              : nullptr;
}

CMeasureWidthPopup* CMeasureWidthWindowLink::Existing() const {
    const CToolWindows* windows = m_windows();
    return windows != nullptr ? dynamic_cast<CMeasureWidthPopup*>(windows->Find(ToolWindowId::kMeasureScaleSetting))
                              : nullptr;
}

void CLyricWindowLink::MoveCaretToCursor() {
    if (CLyricCaret* window = Existing())
        window->MoveCaretToCursor();
}

void CLyricWindowLink::SelectTrack(int index) {
    if (CLyricCaret* window = Existing())
        window->SelectTrack(index);
}

CLyricCaret* CLyricWindowLink::Existing() const {
    const CToolWindows* windows = m_windows();
    return windows != nullptr ? dynamic_cast<CLyricCaret*>(windows->Find(ToolWindowId::kLyricWriting)) : nullptr;
}

bool CPianoKeysWindowLink::TranslateKey(int key, int& note) const {
    const CPianoKeys* piano = Existing();
    // With no piano the result is false and note keeps the value the caller gave it.
    return piano != nullptr && piano->TranslateKey(key, note);
}

void CPianoKeysWindowLink::ReleaseKey(int note) {
    if (CPianoKeys* piano = Existing())
        piano->ReleaseKey(note);
}

bool CPianoKeysWindowLink::IsShown() const {
    const CPianoKeys* piano = Existing();
    return piano != nullptr && piano->IsShown();
}

QWidget* CPianoKeysWindowLink::KeyWidget() {
    CPianoKeys* piano = Existing();
    return piano != nullptr ? piano->KeyWidget() : nullptr;
}

CPianoKeys* CPianoKeysWindowLink::Existing() const {
    const CToolWindows* windows = m_windows();
    // Cast to the window's own class, because the piano is a part of that window and is reached
    // through it.
    auto* keyboard =
        windows != nullptr ? dynamic_cast<CMidiKeyboardDlg*>(windows->Find(ToolWindowId::kMidiKeyboard)) : nullptr;
    return keyboard != nullptr ? &keyboard->Piano() : nullptr;
}
