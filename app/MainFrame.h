#pragma once

#include "app/FrameAccompaniment.h"
#include "app/FrameDevices.h"
#include "app/FrameDrawContext.h"
#include "app/FrameEditing.h"
#include "app/FrameFiles.h"
#include "app/FrameKaraoke.h"
#include "app/FramePrinting.h"
#include "app/FrameSafetyCopies.h"
#include "app/FrameScorePeers.h"
#include "app/FrameScoreSettings.h"
#include "app/FrameSetupCommands.h"
#include "app/FramePanes.h"
#include "app/FramePlugins.h"
#include "app/FrameSongFollower.h"
#include "app/FrameSymbols.h"
#include "app/FrameToolWindows.h"
#include "app/FrameViewCommands.h"
#include "app/FrameWindowLayer.h"
#include "app/FrameWindows.h"
#include "app/Transport.h"
#include "commands/CommandRegistry.h"
#include "dialogs/CtlColored.h"
#include "layout/PageSize.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "platform/gui/UiPoster.h"
#include "playback/PlaybackEngine.h"
#include "playback/PreparedDevices.h"
#include "shell/SongDocument.h"

#include <QMainWindow>

#include <memory>

class CVstManager;
class CNotationPainter;
class CShellServices;
class CToolWindows;
class QMdiArea;

namespace commands {
class CFrameCommands;
}

// The program's main window: a multiple-document frame that owns the document
// (the live song with its undo history and records), the playback engine (the
// MIDI ports, the song player and the recorder), and the parts of the program
// that carry out its commands and own their state: the document windows, the
// tool windows, the files, the Edit, Score, Setting, view and setup commands,
// printing, the transport, the MIDI devices, the symbols, the score views'
// peers and the panes of the tool windows. Each part registers its own
// commands. It is handed the application state's services, installs the
// document and its parts in them, and hands each part of the program the
// services it needs; its follower watches the live song, whose changes mark
// the document modified. The dialogs made over it take the dialog colour of
// its settings.
class CMainFrame : public QMainWindow, public CDialogColorSource {
public:
    // The painter every score view, dialog and layout of the frame draws with;
    // it outlives the frame.
    CMainFrame(CShellServices& services, CNotationPainter& painter, midi::CMidiOutputDeviceList& outputs,
               midi::CMidiInputDeviceList& inputs);
    ~CMainFrame() override;

    // Start-up: the creation of the window with its bars, document windows,
    // tool windows and settings, then the file of the command line (see
    // CFrameFiles::SetCommandLine); false when the window could not be made.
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
    // What the frame does whenever the program has nothing else to do: the
    // command states reach the tool bars.
    bool OnIdle();

    // The close with the save prompt. True when the frame closes, false when the
    // user cancelled.
    bool CloseFrame();
    // The session ends from outside, with nobody to answer a prompt: the settings
    // are written; when the run ends with it (a signal), this run is counted as
    // a close counts it.
    void OnSessionEnd(bool runEnds);
    // The dialogs of the open and save roads (the desktop's unless replaced; not
    // owned), also the symbol palette's and the picture dialog's.
    void SetFileChooser(CFileChooser* chooser);
    // The song's safety copies with its backup keeper.
    CFrameSafetyCopies& SafetyCopies() { return m_safetyCopies; }

    // Command states (nothing before the frame has its commands), and the
    // refresh most commands end with.
    void UpdateCommandUI();
    void RefreshAll();
    // The texts of the current language on menus and windows.
    void ApplyMenuTexts();
    void ApplyUiTexts();
    // Routes a command of a menu, tool bar or key: the handler registered for
    // it, else the active document window's.
    void OnCommand(int id);
    // The frame's commands with their handlers and state rules, registered by
    // its parts when the frame is made.
    const commands::CCommandRegistry& CommandRegistry() const { return m_registry; }

    const QString& WindowTitle() const { return m_windowTitle; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    commands::CFrameCommands& Commands() const { return *m_commands; }
    // The tool windows; made at the frame's initialisation.
    CToolWindows& ToolWindows() const { return m_toolWindows.Windows(); }
    CFrameToolWindows& ToolWindowPart() { return m_toolWindows; }
    // The score view being edited, which takes the keys the note-input windows
    // leave; null when none shows.
    QWidget* EditingScoreView() const;
    midi::CPlaybackEngine& Engine() { return m_engine; }
    CTransport& Transport() { return m_transport; }
    // What the frame does when the song or the application state changes.
    CFrameSongFollower& Follower() { return m_follower; }
    // The drawing context of the score views: the open song at their zoom.
    CDrawContext& DrawContext() { return m_drawing.Context(); }
    // It with the shared drawing resources and the page rows' host.
    CFrameDrawContext& Drawing() { return m_drawing; }
    // The application state's services the frame was handed.
    CShellServices& Services() const { return m_services; }
    std::uint32_t DialogColor() const override;
    CNotationPainter& Painter() const { return m_painter; }

    // The parts of the frame.
    CFrameWindows& Windows() { return m_windows; }
    CFrameFiles& Files() { return m_files; }
    CFramePlugins& Plugins() { return m_plugins; }
    // The panes of the information and library windows.
    CFramePanes& Panes() { return m_panes; }
    // Hands calls to the user-interface thread for the frame's parts.
    platform::CUiPoster& Poster() { return m_poster; }
    // The karaoke panel's pane with the capture to MP3 it records with.
    CFrameKaraoke& Karaoke() { return m_karaoke; }
    CFrameEditing& Editing() { return m_editing; }
    CFrameSymbols& Symbols() { return m_symbols; }
    // What the score views are handed: the piano roll's notes, the lane's
    // values, the tools of the work modes.
    CFrameScorePeers& ScorePeers() { return m_scorePeers; }
    CFrameScoreSettings& ScoreSettings() { return m_scoreSettings; }
    CFramePrinting& Printing() { return m_printing; }
    CFrameDevices& Devices() { return m_devices; }
    CFrameSetupCommands& SetupCommands() { return m_setupCommands; }
    // The accompaniment engine with the pattern libraries and the pattern
    // preview, and the chord strip over the scroll view's rows.
    CFrameAccompaniment& Accompaniment() { return m_accompaniment; }

    CSongDocument& Document() { return m_document; }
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
    // Stops recording, then playing: the song may go.
    void StopPlayback();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's content once the settings are read, in the order its
    // parts need one another; 1 when it was made.
    int InitFrame();
    // The settings the engine, the song and the accompaniment start with.
    void ApplyStartSettings();
    // The document windows in the area, their views on the drawing context.
    void CreateDocumentWindows();
    void ConnectScoreViews();
    // A new song in the windows, followed by the recorder and the history.
    void StartDocument();
    // The editing view, the recent files, the texts and the safety copies.
    void FinishStart();
    // The document, this frame and its providers installed in the services, and
    // taken out again as the frame goes.
    void InstallInServices();
    void RemoveFromServices();
    // The commands' handlers and state rules into the registry, by part.
    void RegisterCommands();
    void SetWindowTitleFromTexts();

    CShellServices& m_services;
    CNotationPainter& m_painter;
    // Before the engine, so that it outlives the engine's threads that post to it.
    platform::CUiPoster m_poster;
    // The device lists the engine opens on, whose first devices are prepared on
    // workers that post here; they outlive the engine's ports.
    midi::CPreparedMidiOutputs m_preparedOutputs;
    midi::CPreparedMidiInputs m_preparedInputs;
    midi::CPlaybackEngine m_engine;
    CVstManager* m_audioEngine = nullptr;
    int m_initialised = 0;
    // Before the document, whose song it watches.
    CFrameSongFollower m_follower{*this, m_services};
    CSongDocument m_document;
    QString m_windowTitle;
    CTransport m_transport;
    // The parts; the windows first, which the others reach.
    CFrameWindows m_windows{*this, m_services};
    CFrameFiles m_files{*this, m_services};
    CFrameEditing m_editing{*this, m_services};
    CFrameScoreSettings m_scoreSettings{*this, m_services};
    CFramePanes m_panes{*this};
    CFramePlugins m_plugins{*this};
    CFrameKaraoke m_karaoke{*this};
    CFramePrinting m_printing{*this, m_services};
    CFrameDevices m_devices{*this, m_engine, m_document, m_poster, m_preparedOutputs, m_preparedInputs};
    CFrameViewCommands m_viewCommands{*this, m_services};
    CFrameSetupCommands m_setupCommands{*this, m_services, m_viewCommands};
    // After the engine, whose output port its preview sends through.
    CFrameAccompaniment m_accompaniment{*this, m_services, m_engine.OutPort(), m_poster};
    // The drawing context of the score views (the open song at the views' zoom).
    CFrameDrawContext m_drawing{m_services, m_painter};
    // Before the score views' peers, whose tools reach the measure scale, lyric
    // and palette windows through them.
    CFrameToolWindows m_toolWindows{*this, m_services};
    CFrameSymbols m_symbols{*this, m_services, m_files.FileChooser(), m_drawing};
    CFrameScorePeers m_scorePeers{*this, m_services, m_engine, m_drawing.Context()};
    // What the services reach of the parts above, attached to them while the frame is there.
    CFrameWindowLayer m_windowLayer{*this};
    CFrameSafetyCopies m_safetyCopies;

    QMdiArea* m_mdiArea = nullptr;
    commands::CCommandRegistry m_registry;
    std::unique_ptr<commands::CFrameCommands> m_commands;
};
