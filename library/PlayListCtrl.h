#pragma once

#include "fileio/XmlDataFile.h"
#include "model/FileOperater.h"
#include "platform/Reported.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CLangTexts;

// One folder of the library: the name shown and the folder's path, as the
// folder list file keeps them.
using SongFolderEntry = WorkingFolderEntry;

// One song file of the current folder.
struct SongFileEntry {
    std::int32_t tag = 0;
    // The name with its extension, as the file list shows it.
    QString fileName;
    QString path;

    friend bool operator==(const SongFileEntry&, const SongFileEntry&) = default;
};

// The files of one folder.
struct SongPlayList {
    std::int32_t id = 0;
    QString name;
    std::vector<SongFileEntry> entries;

    friend bool operator==(const SongPlayList&, const SongPlayList&) = default;
};

// What the library fills: a list of texts in the order given, of which one may
// be selected. The window layer puts a list box behind it.
class CSongListBox {
public:
    virtual void ResetContent() = 0;
    // Appends the texts after the items present.
    virtual void AddStrings(const QStringList& texts) = 0;
    virtual int GetCount() const = 0;
    virtual void SetCurSel(int index) = 0;

protected:
    ~CSongListBox() = default;
};

// The song library: the user's song folders in the user's order, the current
// folder, and the song files found in it by the last scan. The folder list
// lives in the program's folder list file between runs. User-interface thread
// only; nothing here shows a box: the readers give theirs back.
class CPlayListCtrl : public midi::CFileOperater {
public:
    // The texts' language chooses the default folders' names; edition 1 lists
    // the ".jpx" songs too.
    explicit CPlayListCtrl(const CLangTexts& texts, int edition = 0) : m_texts(texts), m_edition(edition) {}
    virtual ~CPlayListCtrl() = default;

    // The folders of the list file, else the default folders; 1. The current
    // folder stays. The box of a list file of another kind, if any.
    platform::Reported<int> LoadFolders();
    // The whole folder list into the list file; 1 when it was written.
    int SaveFolders();
    // The program folder and its three song folders, when the list is empty.
    void AddDefaultFolders();
    void AddFolder(const SongFolderEntry& folder);

    // An index out of range makes folder 0 current and gives 0.
    int SetCurrentFolder(int index);
    int GetCurrentFolder() const { return m_current; }
    // Empty without a current folder.
    QString GetCurrentFolderPath() const;
    // The song files of the current folder become the file list; their number.
    // Without a current folder nothing changes.
    int ScanCurrentFolder();
    // 1 when a folder was removed: the one that followed becomes current, or
    // the new last one.
    int RemoveCurrentFolder();
    // 1 when the current folder moved; it stays current.
    int MoveCurrentFolderUp();
    int MoveCurrentFolderDown();

    // The folders' names, after the items present unless reset; nothing selected.
    void FillFolderList(CSongListBox& box, int reset) const;
    // The file names, with the index selected when it is one of them.
    void FillFileList(CSongListBox& box, int selection) const;
    // The first file of the name (case counts); 0 when none has it, -1 without files.
    int FindFileByName(const QString& fileName) const;

    // A play-list file: "NVOK", then the list's name, id and entries. Reading
    // replaces the list and gives 1; a file that is not one, or ends short,
    // leaves it and gives 0 with its box.
    platform::Reported<int> LoadPlayListFile(const QString& path, SongPlayList& list) const;
    // 1 when the file was written.
    int SavePlayListFile(const QString& path, const SongPlayList& list) const;
    // The media files of the folder into the play list (id 0, "TEST"); its
    // sub-folders too when the flag is set. Their number.
    int ScanFolderForMedia(const QString& folder, int withFolders);

    const std::vector<SongFolderEntry>& Folders() const { return m_folders; }
    const SongPlayList& PlayList() const { return m_playList; }

    static constexpr std::uint32_t kPlayListMagic = 0x4E564F4B; // "NVOK"

private:
    // The hits of the search in the folder, in the order it gives them.
    void ListFolder(const QString& folder, const QString& patterns, bool withFolders);
    bool HasCurrentFolder() const;
    int MoveCurrentFolder(int step);

    const CLangTexts& m_texts;
    const int m_edition;
    std::vector<SongFolderEntry> m_folders;
    SongPlayList m_playList;
    int m_current = -1;
};
