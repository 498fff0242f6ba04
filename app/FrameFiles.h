#pragma once

#include "app/FileChooser.h"
#include "dialogs/SelTracksDlg.h"
#include "platform/MessageBox.h"
#include "shell/TextFileChooser.h"

#include <QPointer>
#include <QString>

#include <functional>

#include <vector>

class CMainFrame;
class CShellServices;
namespace commands {
class CCommandRegistry;
}
class CSongDocument;
struct ScoreFileParts;
struct SongContent;

// The main frame's document and its files: the new song, the roads of a song
// file in and out by path and through the file dialogs, the import of MusicXML
// and the exports of MIDI and note text, and the name and folders of the
// song's file. The frame owns it and shows what it asks for. User-interface
// thread only.
class CFrameFiles : public CTextFileChooser {
public:
    // The box that names the plug-ins of a song the plug-in lists do not hold.
    static constexpr int kPluginsMissingRow = 1578;
    static constexpr int kPluginsCaptionRow = 1339;

    CFrameFiles(CMainFrame& frame, CShellServices& services);
    CFrameFiles(const CFrameFiles&) = delete;
    CFrameFiles& operator=(const CFrameFiles&) = delete;

    // The File commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // The path named on the command line: a song file opened, a MusicXML
    // document imported, once the frame is made.
    void SetCommandLine(const QString& path) { m_commandLinePath = path; }
    void OpenCommandLineFile();
    // Opens one dropped file; false stops the files that remain.
    bool OnDropFile(const QString& path);
    // Makes the desktop open score files (".jp") and MIDI files (".mid") in
    // this copy of the program, through entries in the user's data folder.
    static void RegisterFileTypes();
    // Shows the folder in the desktop's file manager; where there is none, the
    // status bar says so.
    void ShowFolder(const QString& folder);

    // Opening and saving by path.
    int OpenFile(const QString& path);
    void OnFileOpened(const QString& path);
    // Whether the name is a score file's (".jp", ".jpx", ".jp860", any case); sets
    // the version the next save writes (860 for ".jp860").
    bool IsJpFile(const QString& path);
    int ReadJpFile(const QString& path);
    int ReadMidiFile(const QString& path);
    int SaveScoreFile(const QString& path);
    int WriteScoreFile(const QString& path);
    // Writes the song as a score file without changing the document's path.
    bool WriteSongCopy(const QString& path);
    // Opens the copy of a song that a lost run left, named as its song; whether
    // it was read.
    bool OpenRestoredCopy(const QString& copy, const QString& songName);
    // Opens the path, adds the current file to the recent files and refreshes.
    void OpenAndRemember(const QString& path);
    // Opens the path after the save prompt, as the Open command does; 1 when
    // it was opened, 0 when cancelled or refused.
    int OpenFileAsked(const QString& path);
    // Writes the song as a score file into the folder, named after its file
    // (a new song by the untitled name), asking before it replaces a file; the
    // file's path, or empty when nothing was written. The song keeps its file.
    QString SaveSongToFolder(const QString& folder);
    // Asks the save prompt when the song is modified, then stops playback; false
    // (and nothing stopped) when the user cancelled.
    bool MaySongGo();

    // The File commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // Opens the path with the save prompt first, as the recent files do.
    void OpenRecentFile(const QString& path);
    // The recent-files dialog, then the open of the chosen file.
    void OnRecentFiles();
    void OnExportMidi();
    void OnImportMusicXml();
    // Whether the name is a MusicXML document's (".xml", ".musicxml", any case).
    static bool IsMusicXmlFile(const QString& path);
    // The document at the path replaces the song as a new, unsaved song.
    void ImportMusicXml(const QString& path);
    // A song made from a document (its path the source) replaces the open
    // song, unsaved and named after the source with ".jp", with an undo
    // history of its own; the caller has asked the save prompt.
    void TakeUnsavedSong(SongContent&& content, const QString& source);
    // The note text of the tracks the track selection dialog checks (none
    // without the dialog), to a file.
    void ExportNoteText();
    // The note text of the tracks to a file chosen in the save dialog, which
    // asks before it replaces one; a failed write is reported by the file's name.
    void ExportNoteText(const std::vector<int>& tracks);
    // The track selection dialog, which takes the song's shown tracks again
    // after each open, import and new song (not owned; none until the frame
    // made it).
    void SetTrackSelection(CSelTracksDlg* dialog) { m_selTracks = dialog; }
    // A note-text file chosen (after the save prompt) typed into a new song.
    void OnImportNoteText();
    // The note codes typed into the current track of a new song, from its start.
    void ImportNoteText(const QString& text);

    // The open and save dialogs (the desktop's unless replaced; not owned),
    // started where DialogStartFolder says; a chosen path's folder is the
    // folder used last from then on. Empty when cancelled.
    void SetFileChooser(CFileChooser* chooser) { m_fileChooser = chooser; }
    CFileChooser& FileChooser() const { return *m_fileChooser; }
    QString ChooseFileToOpen(const QString& filter);
    QString ChooseFileToSave(const QString& name, const QString& filter);
    QString ChooseTextFile() override;
    // The folder file dialogs start in before any was chosen.
    void SetLastFolder(const QString& folder) { m_lastFolder = folder; }
    // Whether the song has a file of its own: false for a new song and after a
    // failed read, so that Save asks for a name.
    bool HasFile() const { return m_documentHasFile; }
    // A song named neither by a file nor by an import takes the untitled name
    // of the interface's language again.
    void RenameUntitled();
    // Whether the document windows hold a song: not before the first, nor after
    // the tracks window closed it.
    bool IsDocumentOpen() const { return m_documentOpen; }
    void SetDocumentOpen(bool open) { m_documentOpen = open; }

    // The document emptied (0, with a box, when that failed), a new song set up,
    // and the new song as the document with its first undo step recorded.
    int CloseDocument();
    void ClearDocument();
    // The audio engine's plug-ins of the song that goes, and of the song just
    // opened (at once, or when the plug-in lists are in), with one box that
    // names those the lists do not hold.
    void UnloadSongPlugins();
    void ReloadSongPlugins();
    void SetUpNewDocument();
    void StartNewDocument();
    // The open document closed and a new, unmodified song in its place, shown
    // in the document windows in the normal work mode; false when the close
    // failed (the new song is there all the same).
    bool OpenNewDocument();
    // The live song, filled in place of the one closed, becomes the document
    // of the path as a MIDI file opened there does.
    void InstallSongAsDocument(const QString& path);
    // The song's title block at its default places on the page of the paper.
    void ResetTitleLayout();
    // The close box of the tracks window: the save prompt when the song has
    // changes, then the document is closed. False keeps the window: Cancel, or
    // a save that did not happen.
    bool OnTracksWindowClose();

private:
    // "将改动保存到%s吗?" with the current file path.
    platform::MsgResult AskSaveChanges() const;
    // Before an open by path: the save prompt, then the program folder stands in
    // for a project folder that is gone. False when the user cancelled.
    bool PrepareToOpen();
    // After an open: a song longer than the measure limit says so, in the
    // status bar and in a box.
    void ReportBarsPastLimit();
    // The track selection dialog takes the song's shown tracks.
    void ReloadTrackSelection();
    // A song made or opened shows from its start with nothing selected: the
    // cursor, the views and the tempo shown are the new song's, not the last one's.
    void ShowSongFromStart();
    // After a read: the path names the document only when the read succeeded.
    void FinishRead(const QString& path, bool succeeded);
    void SetUntitledFile();
    // The song is named by the path, but has no file of its own: the first Save
    // asks where it goes.
    void NameWithoutFile(const QString& path);
    // The safety copies of the song that goes are of no more use.
    void ForgetSafetyCopies();
    CSongDocument& Document() const;
    ScoreFileParts Parts();
    // Once a read is usable: the old document goes (a failure is reported and
    // the open goes on) and the path becomes the current file.
    void StartRead(const QString& path);
    // After a MIDI song became the document's: prepared, analysed and laid
    // out, named by the path, its history started; the progress at 700, 860,
    // 980 and 1000.
    void SetUpMidiSong(const QString& path, bool succeeded, const std::function<void(int)>& progress);
    // The song with its records takes the place of the document's.
    void TakeOver(SongContent&& content);
    // After a usable read: the old document goes and the read song takes its place.
    void TakeSong(SongContent&& content, const QString& path);

    CMainFrame& m_frame;
    CShellServices& m_services;
    bool m_documentOpen = false;
    bool m_documentHasFile = false;
    // The folder of the song's file, or of the document it was imported from;
    // empty for a new song.
    QString m_songFolder;
    // The folder of the last file chosen in a file dialog, at start the folder of
    // the most recent file.
    QString m_lastFolder;
    CQtFileChooser m_desktopFiles;
    CFileChooser* m_fileChooser = &m_desktopFiles;
    QPointer<CSelTracksDlg> m_selTracks;
    QString m_commandLinePath;
};
