/*
 * Builds the helpers that the score views and their tools work with, and wires them back to the
 * main frame. Commands from the context menu and the score keys return through callbacks to the
 * frame's command handler, except bars per line, which goes straight to its dialog. ToolPeers()
 * and ViewServices() then bundle these helpers with parts of the frame.
 */
#include "app/FrameScorePeers.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "platform/MessageBox.h"
#include "shell/ShellServices.h"
#include "views/PianoRollViewCtrl.h"

// ToolPeers() hands out the note entry, keys, dialogs and piano-roll link of this object, so
// m_tools has to stay declared after them. The frame's own parts that are asked for here must
// exist already.
CFrameScorePeers::CFrameScorePeers(CMainFrame& frame, CShellServices& services,
                                   const midi::CPlaybackEngine& engine, CDrawContext& context)
    : m_frame(frame), m_pianoRoll({services.Song(), services.NoteInput(), services.Audition()}),
      m_lineEvents({services.Song(), services.SymbolTools(), frame.Painter()}),
      m_contextMenu(services.Song(), frame.Editing().Selection(), engine,
                    {[this](int id) { OnContextCommand(id); },
                     [this] { m_frame.ToolWindowPart().ShowAccompanimentPanel(); }}),
      m_scoreKeys(services.Work(), services.Pages(), context, [this](int id) { m_frame.OnCommand(id); }),
      m_noteEntry(services, context, [](const platform::MessageBoxRequest& box) { platform::CMessageBox::Show(box); }),
      m_noteInputWindows(services, {[this] { return m_frame.ToolWindowPart().NotePalette(); },
                                    [this] { return m_frame.ToolWindowPart().MidiKeyboard(); }}),
      m_tools(services, ToolPeers()) {}

ScoreToolPeers CFrameScorePeers::ToolPeers() {
    return {m_frame.Editing().Selection(),
            m_frame.Transport(),
            m_noteEntry,
            m_noteInputWindows,
            m_scoreKeys,
            m_pianoRollView,
            m_frame.Accompaniment().Chords().Cursor(),
            m_frame.ToolWindowPart().MeasureWidth(),
            m_noteProperties,
            m_frame.ToolWindowPart().LyricCaret(),
            m_frame.Symbols().PaletteKeys()};
}

// Includes m_keyTools, which is built after m_tools, so this is for use once construction is
// complete.
ScoreViewServices CFrameScorePeers::ViewServices() {
    return {m_frame.Editing().Selection(), m_noteEntry,         m_contextMenu,
            m_frame.Transport(),           m_frame.Follower(), m_frame.ToolWindowPart().PianoKeys(),
            m_keyTools};
}

void CFrameScorePeers::CPianoRollViewLink::TransposeSelection(int semitones) {
    // The view is looked up on each call; while there is none, the request does nothing.
    if (CPianoRollViewCtrl* view = m_frame.Windows().PianoRollView())
        view->TransposeSelection(semitones);
}

void CFrameScorePeers::OnContextCommand(int id) {
    if (id == commands::kScoreBarsPerLine)
        m_frame.ScoreSettings().ShowBarsPerLineDialog();
    else
        m_frame.OnCommand(id);
}
