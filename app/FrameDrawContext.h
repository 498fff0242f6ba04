#pragma once

#include "app/FrameScoreRowHost.h"
#include "app/SymbolSceneHost.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "render/NvRes.h"
#include "render/RowPainter.h"
#include "shell/GlobalScoreState.h"

struct UserSettings;

// The drawing context of the main frame's score views with what it stands on:
// the application state as drawing sees it, what score symbols see of it with
// their dialogs, and no views until the frame has made its windows (and again
// once they are about to go); the drawing resources the windows share, and the
// page rows' painter with the host through which they reach the program.
// Everything drawn through it draws with the glyph painter given, which
// outlives it.
// User-interface thread only.
class CFrameDrawContext {
public:
    CFrameDrawContext(CShellServices& services, CNotationPainter& painter)
        : m_state(services), m_context(painter, m_state, m_noViews), m_scene(m_context, services),
          m_rowHost(services, m_pageRowPainter, m_context) {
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
    // The shared resources made from the play-line settings, whose refresh
    // interval they may correct.
    void InitResources(UserSettings& settings);
    CNvRes& Resources() { return m_resources; }
    CFrameScoreRowHost& RowHost() { return m_rowHost; }

private:
    CGlobalScoreState m_state;
    CEmptyScoreViews m_noViews;
    CDrawContext m_context;
    CSymbolSceneHost m_scene;
    CNvRes m_resources;
    CRowPainter m_pageRowPainter;
    CFrameScoreRowHost m_rowHost;
};
