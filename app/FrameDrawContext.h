#pragma once

#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "shell/GlobalScoreState.h"

// The drawing context of the main frame's score views with what it stands on:
// the application state as drawing sees it, and no views until the frame has
// made its windows (and again once they are about to go). User-interface
// thread only.
class CFrameDrawContext {
public:
    CDrawContext& Context() { return m_context; }
    // Back to no views.
    void ForgetViews() { m_context.SetViews(m_noViews); }

private:
    CGlobalScoreState m_state;
    CEmptyScoreViews m_noViews;
    CDrawContext m_context{m_state, m_noViews};
};
