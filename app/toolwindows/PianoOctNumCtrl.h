#pragma once

#include "app/toolwindows/PianoCtrl.h"

// The piano of the computer-keyboard input window: played with the mouse only,
// with ranges one note lower at the small sizes, and one marked key (the rest)
// labelled 0. User-interface thread only.
class CPianoOctNumCtrl : public CPianoCtrl {
public:
    using CPianoCtrl::CPianoCtrl;

    // 0: 35..84, 1: 35..96, 2: 21..96, 3: 21..108; any other size does
    // nothing. Clears the marked note.
    void SetKeyboardSize(int size) override;

protected:
    void PrepareKey(CPianoKey& key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
