#pragma once

#include "dialogs/DialogImpl.h"
#include "library/PlayListCtrl.h"

#include <QString>

class CFileChooser;
class CLangTexts;
class QLabel;
class QListWidget;

// What the song library dialog reaches of the rest of the program. The main
// frame implements it. User-interface thread only.
class CSongListHost {
public:
    virtual bool IsPlaying() const = 0;
    // Playback stopped and the frame's controls refreshed.
    virtual void StopPlayback() = 0;
    // The file opened as the current song, after the save prompt when the song
    // has changes; 1 when it was opened, 0 when refused or cancelled.
    virtual int OpenFile(const QString& path) = 0;
    // The finishing steps of an open, then the file into the recent files.
    virtual void OnFileOpened(const QString& path) = 0;
    // The current song stored into the folder; the file's path, empty when
    // nothing was stored.
    virtual QString SaveSongToFolder(const QString& folder) = 0;
    // The folder shown in the desktop's file manager.
    virtual void ShellOpen(const QString& folder) = 0;
    virtual void ShowKaraokePanel() = 0;

protected:
    ~CSongListHost() = default;
};

// The song library: the user's song folders on the left, the song files of the
// chosen folder on the right; a file opens as the current song with a double
// click or Open, and the current song can be stored into the chosen folder.
// The folder list is saved whenever it changes while a folder is chosen.
//
// It is a pane inside the frame's tool window, made hidden at start-up and kept
// for the whole run; OK and Cancel hide the window. It remembers the file
// selected in the folder chosen last, so that showing the window again, or
// choosing that folder again without another in between, selects it again.
// User-interface thread only.
class CSongListDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 342;
    static constexpr int kFolderList = 3113;
    static constexpr int kFileList = 2814;
    static constexpr int kAddFolder = 2809;
    static constexpr int kDeleteFolder = 1003;
    static constexpr int kFolderUp = 2815;
    static constexpr int kFolderDown = 2817;
    static constexpr int kOpenFolder = 2818;
    static constexpr int kOpenFile = 2819;
    static constexpr int kStoreSong = 2820;
    static constexpr int kKaraoke = 2816;
    static constexpr int kCaptionRow = 852;
    // "打开文件", "存入当前曲库", "曲库文件夹：" and "您确定要移除当前曲库的文件夹吗？".
    static constexpr int kOpenFileRow = 1777;
    static constexpr int kStoreSongRow = 1778;
    static constexpr int kFolderTitleRow = 1779;
    static constexpr int kRemoveFolderRow = 1780;

    // The folder list is loaded at once; a folder list file of another kind is
    // reported then.
    CSongListDlg(CSongListHost& host, const CLangTexts& texts, CFileChooser& folders, QWidget& window);

    // After the window was shown: a folder is chosen (the first when none was)
    // and its files are listed again.
    void RefreshForShow();
    // The caption and the localised button texts, and the dialog colour.
    void LoadTexts() override;

    // The commands of the controls.
    void OnChooseFolder();
    void OnAddFolder();
    void OnDeleteFolder();
    void OnFolderUp();
    void OnFolderDown();
    void OnOpenFolder();
    void OnOpenFile();
    void OnStoreSong();

    const CPlayListCtrl& Library() const { return m_library; }

protected:
    void done(int code) override;

private:
    static const ControlText kControlTexts[];

    // The lists filled again after the folder list changed, with the file of
    // the selection selected; the list saved while a folder is chosen.
    void RefreshFolders(int fileSelection);
    // The current folder selected in the folder list, when there is one.
    void SelectCurrentFolder();
    // The files of the last scan listed, with the one at the index selected.
    void ListFiles(int selection);
    // With a current folder: it is selected and the folder list saved.
    void KeepCurrentFolder();
    void HideWindow();

    CSongListHost& m_host;
    const CLangTexts& m_texts;
    CFileChooser& m_folderChooser;
    QWidget& m_window;
    CPlayListCtrl m_library;
    QListWidget* m_files;
    QListWidget* m_folders;
    // The title above the folder list.
    QLabel* m_folderTitle;
    // The folder whose file selection is remembered, and that selection.
    int m_rememberedFolder = -1;
    int m_rememberedFile = -1;
};
