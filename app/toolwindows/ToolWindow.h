#pragma once

#include "app/toolwindows/ToolWindowIds.h"
#include "dialogs/DialogImpl.h"

#include <functional>

// One of the main frame's modeless tool windows: a tool window of the frame,
// made hidden, shown and hidden on demand for the rest of the run. Closing it
// only hides it; the frame keeps it until the frame goes, and its size is held
// when it goes.
class CToolWindow : public CDialogImpl {
public:
    CToolWindow(const ToolWindowTemplate& windowTemplate, QWidget& frame);

    ToolWindowId Id() const { return m_template.id; }
    // The window's place in the frame's creation order, from 1.
    int Number() const { return static_cast<int>(m_template.id); }

    // Shows the window in front and active, or hides it. The MIDI keyboard
    // window also remembers the state.
    void Show(bool visible);
    // The state the MIDI keyboard window's last Show asked for.
    bool ShownFlag() const { return m_shownFlag; }
    // Whether the window's controls are built: an empty window is no use to show.
    bool HasContent() const;
    // The caption in the current language and the dialog colour of the settings,
    // after a change of language or skin.
    void ApplyTexts();
    // Told whenever the window is shown or hidden, by any means.
    using VisibilityListener = std::function<void(ToolWindowId id, bool visible)>;
    void SetVisibilityListener(VisibilityListener listener) { m_visibilityListener = std::move(listener); }

protected:
    void LoadTexts() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const ToolWindowTemplate& m_template;
    bool m_shownFlag = false;
    VisibilityListener m_visibilityListener;
};
