#pragma once

#include "accomp/ChordManager.h"
#include "fileio/StyleSongReader.h"
#include "app/FrameChordHost.h"
#include "app/FramePartTracks.h"
#include "app/FrameDevices.h"
#include "app/FrameDrawContext.h"
#include "app/FrameEditing.h"
#include "app/FrameFiles.h"
#include "app/FrameKaraoke.h"
#include "app/FramePrinting.h"
#include "app/FrameScoreKeys.h"
#include "app/FrameScoreRowHost.h"
#include "app/FrameScoreSettings.h"
#include "app/FramePlugins.h"
#include "app/FrameSongInfo.h"
#include "app/FrameOnlineLibrary.h"
#include "app/FrameAatest.h"
#include "app/FrameMeterSearch.h"
#include "app/FrameSongLibrary.h"
#include "app/FrameWindows.h"
#include "app/QtDialogLanguage.h"
#include "app/Transport.h"
#include "app/backup/ProgramException.h"
#include "app/toolwindows/MeasureWidthWindowLink.h"
#include "app/toolwindows/NoteInputRouter.h"
#include "app/toolwindows/ToolWindowIds.h"
#include "commands/CommandRegistry.h"
#include "dialogs/FontSymbolDlg.h"
#include "dialogs/NotePropertyDlg.h"
#include "dialogs/RenameDlg.h"
#include "dialogs/SymbolsSingleParameterDlg.h"
#include "editing/PaletteCommands.h"
#include "views/ChordLane.h"
#include "editing/LineEventsModel.h"
#include "editing/PianoRollModel.h"
#include "editing/SymbolStateManager.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "layout/PageSize.h"
#include "model/MusicScore.h"
#include "model/SongObserver.h"
#include "model/UndoManager.h"
#include "platform/MessageBox.h"
#include "platform/gui/UiPoster.h"
#include "playback/PlaybackEngine.h"
#include "playback/PreparedDevices.h"
#include "render/NvRes.h"
#include "render/RowPainter.h"
#include "symbols/dialogs/PicturePropertyDlg.h"
#include "shell/DocumentObserver.h"
#include "shell/NoteEntry.h"
#include "shell/SongDocument.h"
#include "shell/VersionCheck.h"
#include "views/RightNemu.h"
#include "views/tools/ScoreKeyDispatcher.h"
#include "views/tools/ScoreTools.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class CVstManager;
class CFrameKeybordInputDialogs;
class CKeybordInputDlg;
class CShellServices;
class CInputToolDlg;
class CMidiKeyboardDlg;
class CToolWindows;
class CVolumeControlWindow;
class CWindowCommands;
class QKeyEvent;
class QMdiArea;

namespace commands {
class CFrameCommands;
}

// The program's main window: a multiple-document frame that owns the document
// (the live song with its undo history and records), the playback engine (the
// MIDI ports, the song player and the recorder), the three document windows
// (scroll view, page view, tracks window) and the tool windows, and the parts
// that carry out its commands: the files, the Edit commands, the Score and
// Setting commands, printing and the MIDI devices. It is handed the
// application state's services, installs the document and itself in them, and
// hands each part of the program the services it needs. It watches the live
// song, whose changes mark the document modified, and keeps the song's options
// and patch lookup in step with the services.
class CMainFrame : public QMainWindow, private CDocumentObserver, private CSongObserver {
public:
    CMainFrame(CShellServices& services, midi::CMidiOutputDeviceList& outputs, midi::CMidiInputDeviceList& inputs);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Start-up: the path named on the command line (a song file opened, a
    // MusicXML document imported), the creation of the window
    // with its bars, document windows, tool windows and settings (false when the
    // window could not be made), and the panels shown after the first show.
    void SetCommandLine(const QString& path) { m_commandLinePath = path; }
    bool Create();
    bool IsInitialised() const { return m_initialised != 0; }
    // The first show: on the available part of the frame's screen (so it fits
    // even where nothing maximises it), the tool bars in as many rows as that
    // width needs, maximised, the document windows laid out in it.
    void ShowAtStart();
    // The audio engine the plug-in tracks sound through (not owned; it outlives
    // the frame): installed as the output port's router and the slots' host,
    // started with every play, stopped with playback and at close. Its Init runs
    // once the window shows.
    void AttachAudioEngine(CVstManager& engine);
    // Null when no engine was attached.
    CVstManager* AudioEngine() const { return m_audioEngine; }
    // The tool windows the settings open at start, beside the shown frame.
    void ShowStartupPanels();
    // What the frame does whenever the program has nothing else to do: the
    // command states reach the tool bars.
    bool OnIdle();
    // F6 or F10, which the event filter keeps from every window, goes to the
    // computer-keyboard input window when it is the active one; whether it went.
    bool ForwardHoldKey(const QKeyEvent& key);

    // The close with the save prompt. True when the frame closes, false when the
    // user cancelled.
    bool CloseFrame();
    // The session ends from outside, with nobody to answer a prompt: the settings
    // are written; when the run ends with it (a signal), this run is counted as
    // a close counts it.
    void OnSessionEnd(bool runEnds);
    // Opens one dropped file; false stops the files that remain.
    bool OnDropFile(const QString& path);
    bool IsToolDialog(const QWidget* window) const;
    // Shows the folder in the desktop's file manager; where there is none, the
    // status bar says so.
    void ShowFolder(const QString& folder);
    // Makes the desktop open score files (".jp") and MIDI files (".mid") in
    // this copy of the program, through entries in the user's data folder.
    void RegisterFileTypes();
    // Hands the address to the desktop, which opens it as it opens any link.
    void ShellOpen(const QUrl& address);
    // The look for a newer version, started at the frame's initialisation.
    CVersionCheck& VersionCheck() { return m_versionCheck; }
    // The program's own volume control at (x, y) on the screen, standing where
    // the desktop's would (the desktop's volume is never changed): the master
    // and synthesizer lines, the master alone when compact, or the recording
    // line. One at a time: a window opened before goes.
    void OpenVolumeControl(int x, int y, bool compact, bool recording);
    // The window OpenVolumeControl opened last; null before.
    CVolumeControlWindow* VolumeControl() const { return m_volumeControl.get(); }
    // "将改动保存到%s吗?" with the current file path.
    platform::MsgResult AskSaveChanges() const;
    // The dialogs of the open and save roads (the desktop's unless replaced; not
    // owned), also the symbol palette's and the picture dialog's.
    void SetFileChooser(CFileChooser* chooser);
    // The backup keeper of the song.
    CProgramException& Backups() { return m_backup; }
    // The safety copies while the song has changes: the temporary copy that a
    // later start offers back after a crash, and a timestamped backup.
    void WriteSafetyCopies();

    // Command states (nothing before the frame has its commands), and the
    // refresh most commands end with.
    void UpdateCommandUI();
    void RefreshAll() override;
    // The texts of the current language on menus and windows.
    void ApplyMenuTexts();
    void ApplyUiTexts();
    // Routes a command of a menu, tool bar or key: the handler registered for
    // it, else the active document window's.
    void OnCommand(int id);
    // The frame's commands with their handlers and state rules, registered when
    // the frame is made.
    const commands::CCommandRegistry& CommandRegistry() const { return m_registry; }

    const QString& WindowTitle() const { return m_windowTitle; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    commands::CFrameCommands& Commands() const { return *m_commands; }
    CToolWindows& ToolWindows() const { return *m_toolWindows; }
    // The MIDI keyboard window; null before the tool windows are made.
    CMidiKeyboardDlg* MidiKeyboard() const;
    // The keyboard window only when it was made already: a window made later
    // reads the current track and the input state as it is made.
    CMidiKeyboardDlg* MadeMidiKeyboard() const;
    CInputToolDlg* NotePalette() const;
    // The score view being edited, which takes the keys the note-input windows
    // leave; null when none shows.
    QWidget* EditingScoreView() const;
    CWindowCommands& WindowCommands() const { return *m_windowCommands; }
    // What the next new symbol of a tool takes, and which view places it.
    CSymbolStateManager& SymbolState() { return m_symbolState; }
    // The symbol palette; null before the frame's initialisation.
    CSymbolsSmartAddingDlg* SymbolPalette() const { return m_symbolPalette.get(); }
    midi::CPlaybackEngine& Engine() { return m_engine; }
    // The tools of the work modes that the score views host.
    const CScoreTools& Tools() const { return m_tools; }
    midi::CPlayRanges& PlayRanges() { return m_document.PlayRanges(); }
    CTransport& Transport() { return m_transport; }
    // The drawing context of the score views: the open song at their zoom.
    CDrawContext& DrawContext() { return m_drawing.Context(); }
    // The host through which the page rows and systems reach the program.
    CFrameScoreRowHost& RowHost() { return m_rowHost; }
    midi::CMIDIOutPort& OutPort() { return m_engine.OutPort(); }
    // The application state's services the frame was handed.
    CShellServices& Services() const { return m_services; }

    // The parts of the frame.
    CFrameWindows& Windows() { return m_windows; }
    CFrameFiles& Files() { return m_files; }
    CFramePlugins& Plugins() { return m_plugins; }
    // The song library window's pane and what it reaches of the frame.
    CFrameSongLibrary& SongLibrary() { return m_songLibrary; }
    CFrameMeterSearch& MeterSearch() { return m_meterSearch; }
    CFrameAatest& Aatest() { return m_aatest; }
    CFrameOnlineLibrary& OnlineLibrary() { return m_onlineLibrary; }
    // Hands calls to the user-interface thread for the frame's parts.
    platform::CUiPoster& Poster() { return m_poster; }
    // The karaoke panel's pane with the capture to MP3 it records with.
    CFrameKaraoke& Karaoke() { return m_karaoke; }
    // The current song stored as a score file into the folder; the file's
    // path, empty when nothing was stored.
    QString SaveSongToFolder(const QString& folder) { return m_files.SaveSongToFolder(folder); }
    CFrameEditing& Editing() { return m_editing; }
    // The symbol palette's commands on the selected notes.
    CPaletteCommands& PaletteCommands() { return m_paletteCommands; }
    // The piano roll's notes, which the piano-roll view shows and edits.
    CPianoRollModel& PianoRoll() { return m_pianoRoll; }
    CLineEventsModel& LineEvents() { return m_lineEvents; }
    CFrameScoreSettings& ScoreSettings() { return m_scoreSettings; }
    CFramePrinting& Printing() { return m_printing; }
    CFrameDevices& Devices() { return m_devices; }
    // The accompaniment engine: the pattern libraries and the pattern preview.
    midi::CChordManager& Chords() { return m_chords; }
    midi::CCasmManager& StyleManager() { return m_styleManager; }

    CSongDocument& Document() { return m_document; }
    CMusicScore& GetSong() { return m_document.Song(); }
    CUndoManager& GetUndoManager() { return m_document.Undo(); }
    // The document's song, new or just taken over, is watched and given the
    // options and the patch lookup of the services.
    void SetUpSong();
    // The live song's options from the settings and the note-input state.
    void ApplySongOptions();
    // The page geometry of the document's paper at the page view's zoom, stored
    // in the page layout, and the page container laid out for it.
    PageGeometry ApplyPaper();
    // The score refresh after a change (see CNotationPainter::RefreshScore); a
    // refresh that failed shows the crash message. False then.
    bool RefreshScore(int currentTrackOnly, int resetGrid);
    // The crash message of a refresh that failed, for a refresh made elsewhere.
    void ShowRefreshFailed();
    // Shows the view (1 scroll, 2 page) and gives it the focus, hides the other
    // score view (both for 0), and updates the command states.
    void ShowEditingView(int view);
    // Shows the tool windows of the work mode and hides the other mode windows.
    void ShowModeWindows(int mode);
    // The tracks window at the left of the frame, wide (606 pixels) or narrow
    // (276), the active score view beside it.
    void ArrangeTrackPanel(bool wide);
    // Stops recording, then playing: the song may go.
    void StopPlayback();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the services tell.
    void ModifiedChanged(bool modified) override;
    void SongEdited(const SongEditScope& scope) override;
    void WorkModeChanged(int mode) override;
    void NoteInputWindowsChanged(int mode) override;
    // The computer-keyboard input window; null before it is made.
    CKeybordInputDlg* KeybordInput() const;
    void EditingViewChanged(int view) override;
    void InputCursorMoved(int tick) override;
    void InputMarksChanged() override;
    // The song's changes mark the document modified.
    void SongModified() override;
    // The page layout goes into the song before each undo step copies it.
    void StepRecording() override;
    // Another current track: the controller lane shows its values.
    void CurrentTrackChanged(int track) override;
    int InitFrame();
    // The document, this frame and its providers installed in the services, and
    // taken out again as the frame goes.
    void InstallInServices();
    void RemoveFromServices();
    // The shared drawing resources from the play-line settings.
    void InitDrawingResources();
    // The commands' handlers and state rules into the registry, by area
    // (app/Frame*Commands.cpp and the parts').
    void RegisterCommands();
    void RegisterFileCommands();
    void RegisterPlayCommands();
    void RegisterViewCommands();
    void RegisterWindowCommands();
    // The commands that set up the program rather than the song (the common
    // settings, the audio engine's dialogs) and reach outside it (a score
    // file's format version, the manual); app/FrameSetupCommands.cpp.
    void RegisterSetupCommands();
    void OnProjectSetting();
    // The format version stored in a chosen score file; a file that cannot be
    // read shows only the reader's message.
    void OnFileVersion();
    // The manual in the program folder, opened by the desktop; a missing file or
    // one the desktop refuses is named in a box.
    void OnHelpManual();
    // The audio device dialog over the engine; a thrown text is shown.
    void RunAudioDeviceDialog();
    // A command chosen in a score view's context menu: bars per line stays in the
    // page view the menu was opened in; the others run as the frame's menu runs them.
    void OnContextCommand(int id);
    void OpenCommandLineFile();
    void SetWindowTitleFromTexts();
    // The Tool Bar command: the dialog that shows or hides each of the frame's
    // three bars at a click, then the bars laid out again; the command's check
    // mark follows the bars however they change.
    void OnViewToolBars();
    // Whether the tool window has its controls: its commands are offered only then.
    bool ToolWindowHasContent(ToolWindowId id) const;
    // Sets, stores and applies the interface language the user chose.
    void ChooseLanguage(std::int32_t language);
    // Shows every window in the language, without storing it.
    void ShowLanguage(std::int32_t language);
    // Fills the text table in the language and puts Qt's own dialogs in it too.
    void LoadLanguage(std::int32_t language);
    void FollowToolBars();
    // The skin dialog; its OK stores the colours it ends with and repaints the
    // open windows in the chosen one.
    void OnSkinSetting();
    void OnAppAbout();
    // Refresh: the score, page symbols of no width or height made catchable
    // again, and the play lists rebuilt at the next playback.
    void OnRefresh();
    // The global parameter dialog: the layout parameters and the play lines;
    // after OK the score shows the new layout.
    void OnGlobalParameters();
    // The chord or drum selection panel of the current accompaniment part track.
    void ShowAccompanimentPanel();
    // The Loop command: loop on or off, the transport panel's check box after it.
    void OnLoop();
    // After the loop changed: its command's check mark and the views' loop range.
    void OnLoopChanged();

    CShellServices& m_services;
    // Before the engine, so that it outlives the engine's threads that post to it.
    platform::CUiPoster m_poster;
    // The device lists the engine opens on, whose first devices are prepared on
    // workers that post here; they outlive the engine's ports.
    midi::CPreparedMidiOutputs m_preparedOutputs;
    midi::CPreparedMidiInputs m_preparedInputs;
    midi::CPlaybackEngine m_engine;
    CVstManager* m_audioEngine = nullptr;
    QString m_commandLinePath;
    int m_initialised = 0;
    CSongDocument m_document;
    QString m_windowTitle;
    int m_toolBarsShown[3] = {0, 0, 0};
    CTransport m_transport;
    CQtDialogLanguage m_qtDialogLanguage;
    // The parts; the windows first, which the others reach.
    CFrameWindows m_windows{*this, m_services};
    CFrameFiles m_files{*this, m_services};
    // The picture symbol's file dialog, for the symbol tool and the picture's editing.
    CPictureFileDialogs m_pictureDialogs{m_files.FileChooser()};
    CFrameSelTracksHost m_selTracksHost{*this};
    CFrameEditing m_editing{*this, m_services};
    CPianoRollModel m_pianoRoll;
    CLineEventsModel m_lineEvents;
    CFrameScoreSettings m_scoreSettings{*this, m_services};
    CFrameSongInfo m_songInfo{*this};
    CFramePlugins m_plugins{*this};
    CFrameSongLibrary m_songLibrary{*this};
    CFrameMeterSearch m_meterSearch{*this};
    CFrameAatest m_aatest{*this};
    CFrameOnlineLibrary m_onlineLibrary{*this};
    CFrameKaraoke m_karaoke{*this};
    CFramePrinting m_printing{*this, m_services};
    CFrameDevices m_devices{*this, m_engine, m_document, m_poster, m_preparedOutputs, m_preparedInputs};
    // After the engine, whose output port its preview sends through.
    CFrameChordHost m_chordHost{*this};
    CFramePartTracks m_partTracks{*this};
    // The second style manager: standard styles and fixed images load through
    // it, and every MIDI read's style data is taken over into it.
    fileio::CMidiStyleSongReader m_styleSongReader;
    midi::CCasmManager m_styleManager{m_styleSongReader};
    midi::CChordManager m_chords{m_engine.OutPort(), m_poster};
    // The chord strip over the scroll view's rows.
    CChordLane m_chordLane{m_chords};
    // The drawing context of the score views (the open song at the views' zoom).
    CFrameDrawContext m_drawing{m_services};
    // The score views' context menus, whose items run the frame's commands.
    CRightNemu m_contextMenu;
    CFrameScoreKeys m_scoreKeys;
    // The note dialog a right click on a note opens.
    CNotePropertyDialogs m_noteProperties;
    // The tools of the work modes, which both score views host, and the keys
    // of the score views handed to them.
    CScoreTools m_tools{m_services};
    CScoreKeyDispatcher m_keyTools{m_tools};
    // Note input for the score views; its refusals show in boxes.
    CNoteEntry m_noteEntry;
    // The score views' note-input windows: the palette and the MIDI keyboard.
    CNoteInputRouter m_noteInputWindows{m_services,
                                        {[this] { return NotePalette(); }, [this] { return MidiKeyboard(); }}};
    // The drawing resources the windows share, made at frame initialisation.
    CNvRes m_resources;
    // Its offer of a newer version is a modal window over the frame.
    CVersionCheck m_versionCheck;
    CProgramException m_backup;
    QTimer m_safetyTimer;

    QMdiArea* m_mdiArea = nullptr;
    // The row painter of the page rows, and the host through which the page
    // rows reach the program.
    CRowPainter m_pageRowPainter;
    CFrameScoreRowHost m_rowHost;
    commands::CCommandRegistry m_registry;
    std::unique_ptr<commands::CFrameCommands> m_commands;
    std::unique_ptr<CToolWindows> m_toolWindows;
    // The measure scale window as the score views reach it; made with the tool windows.
    std::unique_ptr<CMeasureWidthWindowLink> m_measureWidth;
    // What the keyboard input window opens; made with the window.
    std::unique_ptr<CFrameKeybordInputDialogs> m_keybordInputDialogs;
    std::unique_ptr<CWindowCommands> m_windowCommands;
    CSymbolStateManager m_symbolState;
    CPaletteCommands m_paletteCommands;
    CRenameDlgPrompt m_namePrompt;
    // The palette's entry dialog; its font symbol window is the tool state's.
    CSymbolEntryEditor m_entryEditor;
    // Shown in symbol adding; goes before the tool state, whose chosen-entry
    // source it is.
    std::unique_ptr<CSymbolsSmartAddingDlg> m_symbolPalette;
    std::unique_ptr<CVolumeControlWindow> m_volumeControl;
};
