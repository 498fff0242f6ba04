#pragma once

// A tool window that makes patterns from the bars at the cursor: the chord and
// the drum pattern editors implement it, and their commands show them through it.
class CPatternEditorPanel {
public:
    virtual ~CPatternEditorPanel() = default;
    // 1 takes the range and the name afresh from the cursor and shows the
    // window; anything else hides it.
    virtual void Show(int flag) = 0;
};
