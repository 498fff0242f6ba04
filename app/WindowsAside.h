#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

// The windows that float over the frame (its tool windows and palettes), set
// aside while something fills the frame that they would cover: those shown
// are hidden, and shown again, where they were, when it goes. A window that
// went in between is skipped. User-interface thread only.
class CWindowsAside {
public:
    // Hides every shown window the frame owns that is not modal.
    void Hide(const QWidget& frame);
    // Shows again the windows Hide hid.
    void Restore();

private:
    std::vector<QPointer<QWidget>> m_hidden;
};
