#include "views/tools/ScoreTools.h"

#include "editing/EditSelection.h"
#include "shell/Global.h"

CScoreTools::CScoreTools(Global& global)
    : m_global(global), m_select(global), m_noteInput(global), m_symbols(global), m_barLine(global),
      m_lyrics(global), m_erase(global), m_playing(global), m_idle(global) {}

const CScoreTool& CScoreTools::ForMode(int workMode) const {
    switch (workMode) {
    case Global::kWorkNormal:
        return m_select;
    case Global::kWorkNoteInput:
        return m_noteInput;
    case Global::kWorkSymbols:
        if (m_global.BarLineToolArmed() != 0)
            return m_barLine;
        return m_symbols;
    case Global::kWorkLyrics:
        return m_lyrics;
    case Global::kWorkDelete:
        return m_erase;
    case Global::kWorkPlaying:
        return m_playing;
    default:
        return m_idle;
    }
}

const CScoreTool& CScoreTools::Current() const { return ForMode(m_global.GetWorkMode()); }

void CScoreTools::ForgetGesture(CScoreToolHost& host) const {
    host.Pointer() = {};
    if (CEditSelection* selection = m_global.EditSelection())
        selection->SetDragging(0);
    host.ForgetGesture();
}
