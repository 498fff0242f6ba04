#pragma once

#include "app/FrameScoreKeys.h"
#include "app/toolwindows/NoteInputRouter.h"
#include "dialogs/NotePropertyDlg.h"
#include "editing/LineEventsModel.h"
#include "editing/PianoRollModel.h"
#include "shell/NoteEntry.h"
#include "views/RightNemu.h"
#include "views/ScoreViewServices.h"
#include "views/tools/ScoreKeyDispatcher.h"
#include "views/tools/ScoreTools.h"

class CDrawContext;
class CMainFrame;
class CShellServices;
namespace midi {
class CPlaybackEngine;
}

// What the main frame's score views reach: the piano roll's notes and the
// controller lane's values, the context menus, the keys and their tools, the
// note dialog, note input and the note-input windows. The views, the tools and
// the tool windows are handed theirs as they are made. The frame owns it.
// User-interface thread only.
class CFrameScorePeers {
public:
    CFrameScorePeers(CMainFrame& frame, CShellServices& services, const midi::CPlaybackEngine& engine,
                     CDrawContext& context);
    CFrameScorePeers(const CFrameScorePeers&) = delete;
    CFrameScorePeers& operator=(const CFrameScorePeers&) = delete;

    // The piano roll's notes, which the piano-roll view shows and edits.
    CPianoRollModel& PianoRoll() { return m_pianoRoll; }
    CLineEventsModel& LineEvents() { return m_lineEvents; }
    // The tools of the work modes that the score views host.
    const CScoreTools& Tools() const { return m_tools; }
    // What the score views reach beside their tools.
    ScoreViewServices ViewServices();
    // The score views' context menus.
    CRightNemu& ContextMenus() { return m_contextMenu; }
    // The edit commands of the score keys.
    CScoreKeyCommands& ScoreKeys() { return m_scoreKeys; }
    // The tools that carry out the keys of the score views and their windows.
    CScoreKeyTarget& KeyTools() { return m_keyTools; }
    // The note-input windows as one.
    CNoteInputWindows& NoteInputWindows() { return m_noteInputWindows; }

private:
    // A command chosen in a score view's context menu: bars per line stays in the
    // page view the menu was opened in; the others run as the frame's menu runs them.
    void OnContextCommand(int id);
    // What the tools reach of the frame's parts and of this one.
    ScoreToolPeers ToolPeers();

    // The piano roll's selection transposed in its view once the view is made.
    class CPianoRollViewLink final : public CPianoRollSelection {
    public:
        explicit CPianoRollViewLink(CMainFrame& frame) : m_frame(frame) {}
        void TransposeSelection(int semitones) override;

    private:
        CMainFrame& m_frame;
    };

    CMainFrame& m_frame;
    CPianoRollModel m_pianoRoll;
    CLineEventsModel m_lineEvents;
    // The score views' context menus, whose items run the frame's commands.
    CRightNemu m_contextMenu;
    CFrameScoreKeys m_scoreKeys;
    // The note dialog a right click on a note opens.
    CNotePropertyDialogs m_noteProperties;
    // Note input for the score views; its refusals show in boxes.
    CNoteEntry m_noteEntry;
    // The score views' note-input windows: the palette and the MIDI keyboard.
    CNoteInputRouter m_noteInputWindows;
    CPianoRollViewLink m_pianoRollView{m_frame};
    // The tools of the work modes, which both score views host, and the keys
    // of the score views handed to them.
    CScoreTools m_tools;
    CScoreKeyDispatcher m_keyTools{m_tools};
};
