#pragma once

#include "app/FrameTracksHost.h"
#include "app/toolwindows/MeasureWidthWindowLink.h"
#include "app/toolwindows/NoteInputKeys.h"
#include "app/toolwindows/ToolWindowIds.h"

#include <memory>

class CFrameKeybordInputDialogs;
class CInputToolDlg;
class CKeybordInputDlg;
class CMainFrame;
class CMidiKeyboardDlg;
class CShellServices;
class CToolWindows;
class CWindowCommands;
class QKeyEvent;
class QMdiArea;
namespace commands {
class CCommandRegistry;
}

// The main frame's tool windows: the collection with the makers of the
// frame's own windows, made in three groups as the frame starts, the commands
// of the Window menu and the accompaniment and karaoke panels that show them,
// and the note-input and mode windows that follow the work mode. The frame
// owns it; the windows belong to the frame as their Qt parent. Nothing exists
// before MakeFirstGroup. User-interface thread only.
class CFrameToolWindows {
public:
    CFrameToolWindows(CMainFrame& frame, CShellServices& services);
    ~CFrameToolWindows();
    CFrameToolWindows(const CFrameToolWindows&) = delete;
    CFrameToolWindows& operator=(const CFrameToolWindows&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);

    // The collection with the transport panel, the measure scale and the
    // accompaniment windows, and the first group made.
    void MakeFirstGroup();
    // The note-input windows and the help, the middle group, and the plug-in note.
    void MakeMiddleGroup();
    // The shown tracks, the note-input mode and the lyric windows, and the last group.
    void MakeLastGroup();
    // The Window menu's commands over the frame's document windows, once they exist.
    void MakeWindowCommands(QMdiArea& area);
    // The frame is going: a tool window never made stays so.
    void StopMaking();
    // The windows that reach the accompaniment engine go while it is still there.
    void DeleteAccompanimentWindows();

    // Whether the windows were made (at the frame's initialisation).
    bool HasWindows() const { return m_windows != nullptr; }
    CToolWindows& Windows() const { return *m_windows; }
    CWindowCommands& WindowCommands() const { return *m_windowCommands; }
    // Whether the window has its controls: its commands are offered only then.
    bool HasContent(ToolWindowId id) const;
    // The MIDI keyboard window; null before the tool windows are made.
    CMidiKeyboardDlg* MidiKeyboard() const;
    // The keyboard window only when it was made already: a window made later
    // reads the current track and the input state as it is made.
    CMidiKeyboardDlg* MadeMidiKeyboard() const;
    CInputToolDlg* NotePalette() const;
    // The measure scale window and the lyric window as the score views reach
    // them, there before the windows are.
    CMeasureWidthPopup& MeasureWidth() { return m_measureWidth; }
    CLyricCaret& LyricCaret() { return m_lyricCaret; }
    // The MIDI keyboard window's piano, there before the window is.
    CPianoKeys& PianoKeys() { return m_pianoKeys; }
    // F6 or F10, which the event filter keeps from every window, goes to the
    // computer-keyboard input window when it is the active one; whether it went.
    bool ForwardHoldKey(const QKeyEvent& key);
    // The windows the settings open at start, beside the shown frame.
    void ShowStartupPanels();
    // Shows the windows of the work mode and hides the other mode windows.
    void ShowModeWindows(int mode);
    // In note input the setting chooses the palette, the keyboard-input window
    // or the MIDI keyboard; out of it the first two go.
    void ShowNoteInputWindows(int mode);
    // The chord or drum selection panel of the current accompaniment part track.
    void ShowAccompanimentPanel();
    // The tracks window at the left of the frame, wide or narrow.
    void ArrangeTrackPanel(bool wide);

private:
    // The computer-keyboard input window; null before it is made.
    CKeybordInputDlg* KeybordInput() const;
    void InstallAccompanimentMakers();
    void InstallStyleFromMidiMaker();
    void InstallNoteInputMakers();
    // What the note-input windows reach of the frame.
    NoteInputPeers InputPeers();
    void InstallKeybordInputMaker();

    CMainFrame& m_frame;
    CShellServices& m_services;
    CFrameSelTracksHost m_selTracksHost;
    std::unique_ptr<CToolWindows> m_windows;
    CMeasureWidthWindowLink m_measureWidth{[this] { return m_windows.get(); }};
    CLyricWindowLink m_lyricCaret{[this] { return m_windows.get(); }};
    CPianoKeysWindowLink m_pianoKeys{[this] { return m_windows.get(); }};
    // What the keyboard input window opens; made with the window.
    std::unique_ptr<CFrameKeybordInputDialogs> m_keybordInputDialogs;
    std::unique_ptr<CWindowCommands> m_windowCommands;
};
