#pragma once

#include "accomp/ChordManager.h"
#include "app/ChildFrame.h"
#include "app/FileChooser.h"
#include "app/FrameScoreKeys.h"
#include "app/FrameScoreRowHost.h"
#include "app/FrameScoreViews.h"
#include "app/FrameTracksHost.h"
#include "app/PlayPosition.h"
#include "app/PlaybackMessages.h"
#include "app/SymbolSceneHost.h"
#include "app/Transport.h"
#include "app/backup/ProgramException.h"
#include "commands/CommandRegistry.h"
#include "dialogs/DrawingSettingDlg.h"
#include "dialogs/SelTracksDlg.h"
#include "editing/EditSelection.h"
#include "editing/InsertDurationDialog.h"
#include "dialogs/RenameDlg.h"
#include "editing/PaletteCommands.h"
#include "editing/SymbolStateManager.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "layout/PageSize.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"
#include "model/SongObserver.h"
#include "model/UndoManager.h"
#include "platform/MessageBox.h"
#include "platform/gui/UiPoster.h"
#include "playback/PlaybackEngine.h"
#include "print/PrintCtrl.h"
#include "render/EmptyScoreHost.h"
#include "render/NvRes.h"
#include "render/RowPainter.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/GlobalScoreState.h"
#include "shell/ScoreQuantizer.h"
#include "shell/ScoreSettingCommands.h"
#include "shell/NoteEntry.h"
#include "shell/SongDocument.h"
#include "views/RightNemu.h"
#include "views/tools/ScoreKeyDispatcher.h"
#include "views/tools/ScoreTools.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <filesystem>
#include <memory>

class CToolWindows;
struct RangeEditResult;
class CTracksManagerDlg;
class CTracksNavigatorDlg;
class CWindowCommands;
class QMdiArea;
struct ScoreFileParts;
struct SongContent;
namespace fileio {
struct ReadResult;
}

namespace commands {
class CFrameCommands;
}

// The program's main window: a multiple-document frame that owns the document
// (the live song with its undo history and records), the playback engine (the
// MIDI ports, the song player and the recorder), the three document windows
// (scroll view, page view, tracks window) and the tool windows. It installs the
// document in the application state, through which every other part of the
// program reaches the song, and observes that state to show what it asks for.
// It watches the live song, whose changes mark the document modified, and keeps
// the song's options and patch lookup in step with the application state.
class CPageContainerCtrl;
class CPageFormView;
class CScrollFormView;
class CPageViewCtrl;
class CScrollViewCtrl;

class CMainFrame : public QMainWindow, private CDocumentObserver, private CSongObserver {
public:
    CMainFrame(midi::CMidiOutputDeviceList& outputs, midi::CMidiInputDeviceList& inputs);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Start-up: the path named on the command line, the creation of the window
    // with its bars, document windows, tool windows and settings (false when the
    // window could not be made), and the panels shown after the first show.
    void SetCommandLine(const QString& path) { m_commandLinePath = path; }
    bool Create();
    bool IsInitialised() const { return m_initialised != 0; }
    // The first show: on the available part of the frame's screen (so it fits
    // even where nothing maximises it), the tool bars in as many rows as that
    // width needs, maximised.
    void ShowAtStart();
    void ShowStartupPanels();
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
    // Opens one dropped file; false stops the files that remain.
    bool OnDropFile(const QString& path);
    bool IsToolDialog(const QWidget* window) const;
    // 1 when the port opened, 0 otherwise (see ReportOutputFault).
    int OpenMidiOutDevice();
    // The outcome of opening the MIDI output (kNone when it opened): the first
    // failure is shown in a box, later ones only in the status bar (COutputFaults).
    bool ReportOutputFault(midi::PlaybackFault fault);
    // What the status bar shows of playback.
    QString PlayStatusText() const { return m_playPosition.StatusText(); }
    int OpenMidiInDevice();
    int CloseMidiOutDevice();
    int CloseMidiInDevice();
    // Opens a file, a folder or a web address with the desktop's handler.
    void ShellOpen(const QString& target);
    // "将改动保存到%s吗?" with the current file path.
    platform::MsgResult AskSaveChanges() const;

    // Opening and saving by path.
    int OpenFile(const QString& path);
    void OnFileOpened(const QString& path);
    // Whether the name is a score file's (".jp", ".jpx", ".jp860", any case); sets
    // the version the next save writes (860 for ".jp860").
    static bool IsJpFile(const QString& path);
    int ReadJpFile(const QString& path);
    int ReadMidiFile(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    int SaveScoreFile(const QString& path);
    int WriteScoreFile(const QString& path);
    // The File commands.
    void OnFileNew();
    void OnFileOpen();
    // Opens the path with the save prompt first, as the recent files do.
    void OpenRecentFile(const QString& path);
    // The recent-files dialog, then the open of the chosen file.
    void OnRecentFiles();
    void OnExportMidi();
    void OnImportMusicXml();
    // The note text of the tracks the track-selection panel checks, to a file.
    void ExportNoteText();
    // The pages as pictures, once the page view has painted them.
    void OnOutputPicture();
    // The dialogs of the open and save roads (the desktop's unless replaced; not owned).
    void SetFileChooser(CFileChooser* chooser);
    // The backup keeper of the song.
    CProgramException& Backups() { return m_backup; }
    // The safety copies while the song has changes: the temporary copy that a
    // later start offers back after a crash, and a timestamped backup.
    void WriteSafetyCopies();
    // Whether the song has a file of its own: false for a new song and after a
    // failed read, so that Save asks for a name.
    bool HasFile() const { return m_documentHasFile; }

    // The document.
    int CloseDocument();
    void ClearDocument();
    void SetUpNewDocument();
    // A new song as the document, its first undo step recorded.
    void StartNewDocument();

    // Command states, and the refresh most commands end with.
    void UpdateCommandUI();
    void RefreshAll() override;
    // The score views' forms show the song's tempo as it stands.
    void UpdateTempoDisplays();
    // Both forms' work-mode and tool buttons follow the state.
    void UpdateFormButtons();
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
    CChildFrame* ChildFrame(CChildFrame::Kind kind) const;
    commands::CFrameCommands& Commands() const { return *m_commands; }
    CToolWindows& ToolWindows() const { return *m_toolWindows; }
    // What the next new symbol of a tool takes, and which view places it.
    CSymbolStateManager& SymbolState() { return m_symbolState; }
    midi::CPlaybackEngine& Engine() { return m_engine; }
    // The tools of the work modes that the score views host.
    const CScoreTools& Tools() const { return m_tools; }
    midi::CPlayRanges& PlayRanges() { return m_document.PlayRanges(); }
    CTransport& Transport() { return m_transport; }
    // The drawing context of the score views: the open song at their zoom.
    CDrawContext& DrawContext() { return m_drawContext; }
    // The host through which the page rows and systems reach the program.
    CFrameScoreRowHost& RowHost() { return m_rowHost; }
    midi::CMIDIOutPort& OutPort() { return m_engine.OutPort(); }
    int IsDocumentOpen() const { return m_documentOpen; }
    // The tracks manager in the tracks window.
    CTracksManagerDlg& TracksManager() const { return *m_tracksManager; }
    // The tracks window at the left of the frame, wide (606 pixels) or narrow
    // (276), the active score view beside it.
    void ArrangeTrackPanel(bool wide);

    CSongDocument& Document() { return m_document; }
    CMusicScore& GetSong() { return m_document.Song(); }
    CUndoManager& GetUndoManager() { return m_document.Undo(); }
    // The score refresh after a change (see CNotationPainter::RefreshScore); a
    // refresh that failed shows the crash message. False then.
    bool RefreshScore(int currentTrackOnly, int resetGrid);
    // Shows the view (1 scroll, 2 page) and gives it the focus, hides the other
    // score view (both for 0), and updates the command states.
    void ShowEditingView(int view);
    // Shows the tool windows of the work mode and hides the other mode windows.
    void ShowModeWindows(int mode);

    // The Edit commands over the edit selection. A change ends with the song
    // marked modified, an undo step and the score refreshed; a failure shows its
    // box and leaves the song as it was. Undo and Redo rebuild the track rows when
    // the track count changed.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditSelect();
    void OnEditUndo();
    void OnEditRedo();
    // Inserts the time the dialog asks for at its position.
    void OnEditInsertDuration(CInsertDurationDialog& dialog);
    // Refresh: the score, page symbols of no width or height made catchable
    // again, and the play lists rebuilt at the next playback.
    void OnRefresh();
    // The Score and Setting commands over the page's selected rows, the current
    // track and the markers (shell/ScoreSettingCommands.h), with the dialogs of
    // them that exist (not owned); a command whose dialog is absent does nothing
    // and is not available.
    void SetScoreSettingDialogs(const ScoreSettingDialogs& dialogs);
    void OnBarsPerLine();
    // Bars per line without the page view first, as the page view's own menu asks.
    void ShowBarsPerLineDialog();
    void OnMultiRowProperty();
    void OnRowProperty();
    void OnTrackScoreSetting();
    void OnMarkSetting();
    void OnScoreQuantization();

    // Printing (app/FramePrintCommands.cpp). Print: every page through the
    // print dialog. Print Preview, while the pages use the printer's paper: the
    // preview fills the frame with its own tool bar, the score views hidden, the
    // printing content on; closing it gives back the views, the bars and the
    // printing-content flag as they were. Page Setup: the paper dialog, then
    // the pages laid out again.
    void OnFilePrint();
    void OnPrintPreview();
    void OnPreviewClose();
    void OnPageSetup();
    print::CPrintCtrl& PrintCtrl() { return m_print; }
    bool IsPreviewing() const { return m_print.Preview() != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the application state tells.
    void ModifiedChanged(bool modified) override;
    void SongEdited(const SongEditScope& scope) override;
    void WorkModeChanged(int mode) override;
    void EditingViewChanged(int view) override;
    void InputCursorMoved(int tick) override;
    void InputMarksChanged() override;
    // The song's changes mark the document modified.
    void SongModified() override;
    // The page layout goes into the song before each undo step copies it.
    void StepRecording() override;
    // The document's song, new or just taken over, is watched and given the
    // options and the patch lookup of the application state.
    void SetUpSong();
    // The live song's options from the settings and the note-input state.
    void ApplySongOptions();
    // The page geometry of the document's paper at the page view's zoom, stored
    // in the application state.
    PageGeometry ApplyPaper();
    // A song read from a file that carries no layout: its title block at its
    // default places on the page.
    void ResetTitleLayout();
    int InitFrame();
    // The shared drawing resources from the play-line settings.
    void InitDrawingResources();
    // The commands' handlers and state rules into the registry, by area
    // (app/Frame*Commands.cpp); the Help commands are not offered yet.
    void RegisterCommands();
    void RegisterFileCommands();
    void RegisterEditCommands();
    void RegisterScoreCommands();
    void RegisterSettingCommands();
    void RegisterPlayCommands();
    void RegisterViewCommands();
    void RegisterWindowCommands();
    void RegisterPrintCommands();
    // A command chosen in a score view's context menu: bars per line stays in the
    // page view the menu was opened in; the others run as the frame's menu runs them.
    void OnContextCommand(int id);
    // Cut (copying first) or Delete, by the CDeleteOrCutDlg mode.
    void DeleteOrCut(int mode);
    // A range edit's failure: its box, or the text row.
    void EndRangeEdit(const RangeEditResult& result, int failedRow);
    // Undo or Redo one step, the score refreshed.
    void StepThroughHistory(bool redo);
    void OpenCommandLineFile();
    void CreateChildFrames();
    // The page window's form with the page view in its container.
    void CreatePageView();
    void CreateScrollView();
    // The navigator and the tracks manager in their panes of the tracks window.
    void CreateTrackPanes();
    // The close box of the tracks window: the save prompt when the song has
    // changes, then the document is closed. False keeps the window: Cancel, or
    // a save that did not happen.
    bool OnTracksWindowClose();
    // After the song was replaced or emptied: a row per track, the first current.
    void RebuildTrackRows();
    void SetChildTitles(const QString& path);
    void SetWindowTitleFromTexts();
    // The Tool Bar command: the dialog that shows or hides each of the frame's
    // three bars at a click, then the bars laid out again; the command's check
    // mark follows the bars however they change.
    void OnViewToolBars();
    // The track-name display dialog over the page view; OK refreshes the score.
    void OnTrackNameDisplay();
    // The tempo dialog at the cursor; its exit button puts its changes into the
    // song as one edit.
    void OnTempoSetting();
    // The MIDI devices command (see RunMidiDeviceCommand).
    void OnMidiDevices();
    // The chord or drum selection panel of the current accompaniment part track.
    void ShowAccompanimentPanel();
    void FollowToolBars();
    // The Loop command: loop on or off, the transport panel's check box after it.
    void OnLoop();
    // After the loop changed: its command's check mark and the views' loop range.
    void OnLoopChanged();
    void StopPlayback();
    // Asks the save prompt when the song is modified, then stops playback; false
    // (and nothing stopped) when the user cancelled.
    bool MaySongGo();
    // Before an open by path: the save prompt, then the program folder stands in
    // for a project folder that is gone. False when the user cancelled.
    bool PrepareToOpen();
    // Opens the path, adds the current file to the recent files and refreshes.
    void OpenAndRemember(const QString& path);
    // After a read: the path names the document only when the read succeeded.
    void FinishRead(const QString& path, bool succeeded);
    void SetUntitledFile();
    // After an import: the song is named after the imported document, as a new
    // song without a file.
    void SetImportedFile(const QString& importedPath);
    // The open and save dialogs, started where DialogStartFolder says; a chosen
    // path's folder is the folder used last from then on. Empty when cancelled.
    QString ChooseFileToOpen(const QString& filter);
    QString ChooseFileToSave(const QString& name, const QString& filter);
    // The title block's time signature after an open.
    void ShowOpeningMeterInTitle();
    // Writes the song as a score file without changing the document's path.
    bool WriteSongCopy(const QString& path);
    void ShowTracksWindow();
    ScoreFileParts Parts();
    // Once a read is usable: the old document goes (a failure is reported and
    // the open goes on) and the path becomes the current file.
    void StartRead(const QString& path);
    // Asks whether to read a score file of a newer version than this program's;
    // false when the user declined.
    static bool MayReadScoreFile(const QString& path);
    // Shows what a reader reported; whether the read song can be taken over.
    static bool ReportRead(const fileio::ReadResult& result);
    // The song with its records takes the place of the document's.
    void TakeOver(SongContent&& content);
    // After a usable read: the old document goes and the read song takes its place.
    void TakeSong(SongContent&& content, const QString& path);

    // Before the engine, so that it outlives the engine's threads that post to it.
    platform::CUiPoster m_poster;
    midi::CPlaybackEngine m_engine;
    QString m_commandLinePath;
    int m_documentOpen = 0;
    int m_initialised = 0;
    CSongDocument m_document;
    // The printer and the print preview, over the document's paper.
    print::CPrintCtrl m_print{m_document.Paper()};
    // While the preview shows: its tool bar (the frame's child), which of the
    // frame's bars showed before, and the printing-content flag before.
    QToolBar* m_previewBar = nullptr;
    std::array<bool, 3> m_barsBeforePreview{};
    std::int32_t m_previewModeBefore = 0;
    QString m_windowTitle;
    int m_toolBarsShown[3] = {0, 0, 0};
    bool m_documentHasFile = false;
    // The folder of the song's file, or of the document it was imported from;
    // empty for a new song.
    QString m_songFolder;
    // The folder of the last file chosen in a file dialog, at start the folder of
    // the most recent file.
    QString m_lastFolder;
    CTransport m_transport{*this};
    // The one edit selection, over the application state's view range.
    CEditSelection m_editSelection{Global::Instance().ViewState()};
    // The score views' context menus, whose items run the frame's commands.
    CRightNemu m_contextMenu{m_engine,
                             {[this](int id) { OnContextCommand(id); }, [this] { ShowAccompanimentPanel(); }}};
    CFrameScoreKeys m_scoreKeys{m_drawContext, [this](int id) { OnCommand(id); }};
    // The tools of the work modes, which both score views host, and the keys
    // of the score views handed to them.
    CScoreTools m_tools{Global::Instance()};
    CScoreKeyDispatcher m_keyTools{m_tools};
    // Note input for the score views; its refusals show in boxes.
    CNoteEntry m_noteEntry{m_drawContext,
                           [](const platform::MessageBoxRequest& box) { platform::CMessageBox::Show(box); }};
    // The drawing resources the windows share, made at frame initialisation.
    CNvRes m_resources;
    // After the engine and the document, whose clock and song it shows.
    CPlayPositionDisplay m_playPosition{m_engine, m_document, m_poster};
    COutputFaults m_outputFaults;
    CQtFileChooser m_desktopFiles;
    CFileChooser* m_fileChooser = &m_desktopFiles;
    CProgramException m_backup{[this](const QString& path) { return WriteSongCopy(path); }};
    QTimer m_safetyTimer;

    QMdiArea* m_mdiArea = nullptr;
    CChildFrame* m_childFrames[3] = {nullptr, nullptr, nullptr};
    // The application state as drawing sees it, and the drawing context of the
    // score views over it (the open song at the views' zoom). The context
    // reaches views that are not there until the frame makes its windows.
    CGlobalScoreState m_scoreState;
    CEmptyScoreViews m_noViews;
    CDrawContext m_drawContext{m_scoreState, m_noViews};
    // What score symbols see of the views' context, with their dialogs.
    CSymbolSceneHost m_sceneHost{m_drawContext};
    // The page window's form, and the page view in its container there (Qt
    // parents own them).
    CPageFormView* m_pageForm = nullptr;
    CPageContainerCtrl* m_pageContainer = nullptr;
    CPageViewCtrl* m_pageView = nullptr;
    // The scroll view in the scroll window's form.
    CScrollFormView* m_scrollForm = nullptr;
    CScrollViewCtrl* m_scrollView = nullptr;
    std::unique_ptr<CFrameScoreViews> m_scoreViews;
    // The row painter of the page rows, and the host through which the page
    // rows reach the program.
    CRowPainter m_pageRowPainter;
    CFrameScoreRowHost m_rowHost{m_pageRowPainter, m_drawContext};
    commands::CCommandRegistry m_registry;
    std::unique_ptr<commands::CFrameCommands> m_commands;
    std::unique_ptr<CToolWindows> m_toolWindows;
    std::unique_ptr<CWindowCommands> m_windowCommands;
    CFrameTracksHost m_tracksHost{*this};
    CSelTracksDlg m_selTracks;
    CDrawingSettingCommand m_drawingSetting;
    ScoreSettingDialogs m_scoreDialogs{nullptr, &m_drawingSetting, nullptr};
    // Quantises the document's song; the backup warning once per run.
    CScoreQuantizer m_quantizer{Global::Instance(), m_document};
    // Owned by their panes of the tracks window.
    CTracksNavigatorDlg* m_tracksNavigator = nullptr;
    CTracksManagerDlg* m_tracksManager = nullptr;
    CSymbolStateManager m_symbolState;
    CPaletteCommands m_paletteCommands;
    CRenameDlgPrompt m_namePrompt;
    // Shown in symbol adding; goes before the tool state, whose chosen-entry
    // source it is.
    std::unique_ptr<CSymbolsSmartAddingDlg> m_symbolPalette;
};
