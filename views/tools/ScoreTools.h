#pragma once

#include "views/tools/EraseTool.h"
#include "views/tools/LyricsTool.h"
#include "views/tools/NoteInputTool.h"
#include "views/tools/PlayingTool.h"
#include "views/tools/SelectTool.h"
#include "views/tools/SymbolTool.h"

class CShellServices;

// The score views' tools, one for each work mode, which every view hosts:
// the frame makes them once and hands them to the views and to the key
// dispatcher. A mode without a tool of its own (recording) has the idle one,
// in which the mouse only picks notes' tracks and the keys do nothing.
// User-interface thread only.
class CScoreTools {
public:
    CScoreTools(CShellServices& services, const ScoreToolPeers& peers);
    CScoreTools(const CScoreTools&) = delete;
    CScoreTools& operator=(const CScoreTools&) = delete;

    // The tool of the work mode; in symbol adding the bar-line tool while it is armed.
    const CScoreTool& ForMode(int workMode) const;
    // The tool of the application's work mode now.
    const CScoreTool& Current() const;
    // After a failure inside a gesture: the hover flags and the range drag of
    // the view are forgotten, so that the next gesture starts afresh.
    void ForgetGesture(CScoreToolHost& host) const;

private:
    CShellServices& m_services;
    CEditSelection& m_selection;
    CSelectTool m_select;
    CNoteInputTool m_noteInput;
    CSymbolTool m_symbols;
    CBarLineTool m_barLine;
    CLyricsTool m_lyrics;
    CEraseTool m_erase;
    CPlayingTool m_playing;
    CScoreTool m_idle;
};
