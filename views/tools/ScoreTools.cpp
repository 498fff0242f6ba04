#include "views/tools/ScoreTools.h"

#include "editing/EditSelection.h"
#include "shell/ShellServices.h"

CScoreTools::CScoreTools(CShellServices& global)
    : m_global(global), m_select(global), m_noteInput(global), m_symbols(global), m_barLine(global),
      m_lyrics(global), m_erase(global), m_playing(global), m_idle(global) {}

const CScoreTool& CScoreTools::ForMode(int workMode) const {
    switch (workMode) {
    case CWorkState::kWorkNormal:
        return m_select;
    case CWorkState::kWorkNoteInput:
        return m_noteInput;
    case CWorkState::kWorkSymbols:
        if (m_global.SymbolTools().BarLineToolArmed() != 0)
            return m_barLine;
        return m_symbols;
    case CWorkState::kWorkLyrics:
        return m_lyrics;
    case CWorkState::kWorkDelete:
        return m_erase;
    case CWorkState::kWorkPlaying:
        return m_playing;
    default:
        return m_idle;
    }
}

const CScoreTool& CScoreTools::Current() const { return ForMode(m_global.Work().GetWorkMode()); }

void CScoreTools::ForgetGesture(CScoreToolHost& host) const {
    host.Pointer() = {};
    if (CEditSelection* selection = m_global.Links().EditSelection())
        selection->SetDragging(0);
    host.ForgetGesture();
}
