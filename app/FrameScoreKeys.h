#pragma once

#include "shell/ScoreViewPeers.h"

#include <functional>

class CDrawContext;
class CPageLayout;
class CWorkState;

// The main frame's side of the score views' keys: edit commands run through the
// frame's command table, and the selected symbol of the editing view moves.
// User-interface thread only.
class CFrameScoreKeys final : public CScoreKeyCommands {
public:
    // The symbols are looked for through the views' drawing context (not owned).
    CFrameScoreKeys(const CWorkState& work, CPageLayout& pages, CDrawContext& context,
                    std::function<void(int)> runCommand)
        : m_work(work), m_pages(pages), m_context(context), m_runCommand(std::move(runCommand)) {}

    int RunEditCommand(Command command) override;
    // The page view's selected symbol of the current page with the selected
    // row, else the first selected symbol of the visible tracks. The view
    // redraws itself; the score is not laid out again.
    void MoveSelectedSymbol(int dx, int dy) override;

private:
    const CWorkState& m_work;
    CPageLayout& m_pages;
    CDrawContext& m_context;
    std::function<void(int)> m_runCommand;
};
