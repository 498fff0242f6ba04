#pragma once

// A tool window that browses the chord or drum patterns at a place of the song:
// the chord and the drum selection windows implement it, and the frame sets
// them to the cursor before it shows them.
class CPatternSelectPanel {
public:
    virtual ~CPatternSelectPanel() = default;
    // The patterns of the bar and beat that hold the tick.
    virtual void SetPosition(int tick) = 0;
    // 1 shows the window with what it lists brought up to date; anything else
    // hides it.
    virtual void Show(int flag) = 0;
};
