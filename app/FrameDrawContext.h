#pragma once

#include "app/SymbolSceneHost.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "shell/GlobalScoreState.h"

// The drawing context of the main frame's score views with what it stands on:
// the application state as drawing sees it, what score symbols see of it with
// their dialogs, and no views until the frame has made its windows (and again
// once they are about to go). User-interface thread only.
class CFrameDrawContext {
public:
    explicit CFrameDrawContext(CShellServices& services) : m_state(services), m_scene(m_context, services) {
        m_context.SetScene(m_scene);
    }
    CFrameDrawContext(const CFrameDrawContext&) = delete;
    CFrameDrawContext& operator=(const CFrameDrawContext&) = delete;

    CDrawContext& Context() { return m_context; }
    const CSymbolScene& Scene() const { return m_scene; }
    void SetTitleBlockDialogs(CTitleBlockDialogs* dialogs) { m_scene.SetTitleBlockDialogs(dialogs); }
    void SetPictureDialogs(CPictureFileDialogs* dialogs) { m_scene.SetPictureDialogs(dialogs); }
    // Back to no views.
    void ForgetViews() { m_context.SetViews(m_noViews); }

private:
    CGlobalScoreState m_state;
    CEmptyScoreViews m_noViews;
    CDrawContext m_context{m_state, m_noViews};
    CSymbolSceneHost m_scene;
};
