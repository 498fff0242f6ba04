#pragma once

#include "shell/ScoreViewPeers.h"

#include <functional>

class CToolWindows;

// The frame's tool windows, null before they are made.
using ToolWindowsSource = std::function<const CToolWindows*()>;

// The score views' measure-width window as the frame offers it: the measure
// scale window, made the first time a view aims it. Tool windows are made when
// first asked for, so the window cannot offer itself before that; until it is
// made there is nothing to hide or record, and hiding leaves it unmade. Before
// the frame made its tool windows there is nothing to aim.
// User-interface thread only.
class CMeasureWidthWindowLink final : public CMeasureWidthPopup {
public:
    explicit CMeasureWidthWindowLink(ToolWindowsSource windows) : m_windows(std::move(windows)) {}

    void SetTarget(int x, int y, int bandPart, const CRgnSelCtrl* row) override;
    int GetAnchorX(int x, const CRgnSelCtrl* row) const override;
    void MoveTo(const QPoint& screenPoint) override;
    void ShowPopup(bool show) override;
    void CommitPendingChange() override;

private:
    // The window, made now when it never was; null when it cannot be.
    CMeasureWidthPopup* Made() const;
    // The window only when it was made.
    CMeasureWidthPopup* Existing() const;

    ToolWindowsSource m_windows;
};

// The lyric window as the score views and the frame reach it: until the window
// is made there is no caret to move.
class CLyricWindowLink final : public CLyricCaret {
public:
    explicit CLyricWindowLink(ToolWindowsSource windows) : m_windows(std::move(windows)) {}

    void MoveCaretToCursor() override;
    void SelectTrack(int index) override;

private:
    CLyricCaret* Existing() const;

    ToolWindowsSource m_windows;
};

// The MIDI keyboard window's piano as the score views reach it: until the
// window is made no computer key plays it and no key of it is held.
class CPianoKeysWindowLink final : public CPianoKeys {
public:
    explicit CPianoKeysWindowLink(ToolWindowsSource windows) : m_windows(std::move(windows)) {}

    bool TranslateKey(int key, int& note) const override;
    void ReleaseKey(int note) override;
    bool IsShown() const override;
    QWidget* KeyWidget() override;

private:
    CPianoKeys* Existing() const;

    ToolWindowsSource m_windows;
};
