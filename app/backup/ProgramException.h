#pragma once

#include <QDateTime>
#include <QString>

#include <deque>
#include <functional>

class CSongAccess;

// The backup keeper of the current document, named after the song access's
// current file. It knows whether the document has
// changed since the program started and keeps two kinds of safety copy:
// timestamped backups in the backup folder, of which the newest three of this
// run are kept, and a temporary copy in the program folder ("~$" + the song's
// name) that outlives a crash and is offered back at a later start.
class CProgramException {
public:
    // Writes the current song as a score file to the path; whether it did.
    using SongWriter = std::function<bool(const QString& path)>;
    // Opens a restored copy as the current document, the song it is a copy of
    // named by its file name (no folder); whether it did.
    using SongOpener = std::function<bool(const QString& copy, const QString& songName)>;
    // The local date and time that names a backup.
    using Clock = std::function<QDateTime()>;

    explicit CProgramException(
        const CSongAccess& song, SongWriter writeSong, Clock clock = [] { return QDateTime::currentDateTime(); });

    // Stores the changes flag and returns it.
    int SetModified(int flag);
    // Forgets the listed backups (their files stay) and sets the changes flag to
    // 1; returns 1, or 0 without any change when nothing is listed.
    int Reset();

    // After a change, writes a new backup and lists it, then deletes the oldest
    // listed files beyond the three newest; true when it deleted any. A backup
    // that cannot be written leaves the list and the files as they were.
    bool MakeBackup();
    // The backup folder's path of a backup made now.
    QString GetBackupPath() const;
    // base name + "-bk-YYYY.MM.DD-hh.mm.ss" + ".jp", in local time.
    QString GetBackupFileName() const;
    // The current document's name without folder, extension and backup mark, so
    // that a backup of a backup is named after its song again. Marks are matched
    // with their letter case; a path without a dot is kept whole.
    QString GetBackupBaseName() const;
    // 1 when the song was written to the path, else 0.
    int WriteBackup(const QString& path) const;

    // "/~$" + the current document's title + ".jp"; "/~$" + the whole path when
    // the path has no folder.
    QString GetTempCopyName() const;
    // The temporary copy below the program folder.
    QString GetTempCopyPath() const;
    // Writes the song to the temporary copy and hides it; whether both worked.
    bool WriteTempCopy();
    // Linux has no hidden attribute, and a leading dot would change the name the
    // restore looks for, so the copy stays visible like other "~$" files. Nonzero
    // when the temporary copy exists.
    int HideTempCopy() const;
    // Deletes the temporary copy this run wrote last, whatever the song is named
    // now: at an orderly close, and when its song is saved or goes; whether it is
    // gone. A copy another run left is not this run's to delete.
    bool DiscardTempCopy();
    // Renames the newest "~$*.jp" file of the program folder to the restore mark of
    // the text table + the rest of its name, and returns the new path; empty when
    // there is none or the rename fails. A file of the user that already has that
    // name is never touched: the copy takes the first free numbered name instead.
    QString RestoreTempCopy() const;
    // Offers the temporary copies that runs left, newest first, until one is
    // taken: Yes opens it, No deletes it. A copy opened is deleted too, since its
    // song is the document now; one that could not be opened stays. Returns 0.
    int OfferRestoredCopy(const QString& caption, const SongOpener& openRestored) const;

private:
    static constexpr std::size_t kKeepLimit = 3;

    const CSongAccess& m_song;
    SongWriter m_writeSong;
    Clock m_clock;
    // The backups of this run, the oldest at the front.
    std::deque<QString> m_backups;
    int m_changes = 0;
    // The temporary copy this run wrote last; empty when there is none.
    QString m_tempCopy;
};
