/*
 * Maps a work mode to one of the tool members, which the constructor builds together from the same
 * services and peers, so a caller gets a reference that stays valid as long as this object lives.
 */
#include "views/tools/ScoreTools.h"

#include "editing/EditSelection.h"
#include "shell/ShellServices.h"

CScoreTools::CScoreTools(CShellServices& services, const ScoreToolPeers& peers)
    : m_services(services), m_selection(peers.selection), m_select(services, peers), m_noteInput(services, peers),
      m_symbols(services, peers), m_barLine(services, peers), m_lyrics(services, peers), m_erase(services, peers),
      m_playing(services, peers), m_idle(services, peers) {}

const CScoreTool& CScoreTools::ForMode(int workMode) const {
    switch (workMode) {
    case CWorkState::kWorkNormal:
        return m_select;
    case CWorkState::kWorkNoteInput:
        return m_noteInput;
    case CWorkState::kWorkSymbols:
        // The armed flag is read at each call, so once CBarLineTool::PlaceAt clears it the next
        // lookup gives m_symbols.
        if (m_services.SymbolTools().BarLineToolArmed() != 0)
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

const CScoreTool& CScoreTools::Current() const { return ForMode(m_services.Work().GetWorkMode()); }

void CScoreTools::ForgetGesture(CScoreToolHost& host) const {
    host.Pointer() = {};
    // The dragging flag lives in the selection passed in with the peers, so it is cleared here
    // besides the host's own state.
    m_selection.SetDragging(0);
    host.ForgetGesture();
}
