/*
 * Turns key presses in the score views into frame commands and into small moves of the selected
 * symbol, found by a hit-test helper over the shared drawing context.
 */
#include "app/FrameScoreKeys.h"

#include "commands/CommandIds.h"
#include "model/SymbolBase.h"
#include "render/HitTests.h"
#include "shell/PageLayout.h"
#include "shell/WorkState.h"
#include "symbols/RgnSelCtrl.h"

int CFrameScoreKeys::RunEditCommand(Command command) {
    using namespace commands;
    // The command's value is the index, so the entries must stand in the order of the Command
    // enumerators.
    static constexpr int kIds[] = {kEditCopy, kEditPaste, kEditCut, kEditUndo, kEditRedo, kEditDelete};
    m_runCommand(kIds[command]);
    return 0;
}

void CFrameScoreKeys::MoveSelectedSymbol(int dx, int dy) {
    CScoreHitTests hits(m_context);
    int track = 0;
    int index = 0;
    CSymbolBase* symbol = nullptr;
    // Stays null outside the page view, where no row goes with the symbol.
    const CSymbolRow* row = nullptr;
    if (m_work.IsPageViewActive()) {
        symbol = hits.FindSelectedSymbol(track, index);
        row = m_pages.GetSelectedRow();
    } else {
        symbol = hits.FindSelectedTrackSymbol(track, index);
    }
    if (symbol == nullptr)
        return;
    const platform::Rect bounds = symbol->GetBounds(m_context.Scene(), row);
    // Opposite edges shift by the same amount, so the size is kept.
    symbol->SetBounds(m_context.Scene(), bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy, row);
}
