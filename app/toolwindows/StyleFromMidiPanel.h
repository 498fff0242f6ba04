#pragma once

// The style maker's tool window: its command shows it through this, so that
// every opening loads its fields afresh.
class CStyleFromMidiPanel {
public:
    virtual ~CStyleFromMidiPanel() = default;
    // 1 loads the fields and shows the window; anything else reads them back
    // and hides it.
    virtual void Show(int show) = 0;
};
