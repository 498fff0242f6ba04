#pragma once

#include "platform/Reported.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

// A file found by an extension search: a title the caller fills, the size text
// and the full path.
struct FoundFileItem {
    QString title;
    QString sizeText;
    QString path;
};

// Lists the entries of a folder that pass include and exclude patterns ("*.mid|*.midi",
// separated by "|"; regular expressions in regular-expression mode), or finds one
// file by its path. Folders always pass, so that callers can descend into them;
// the "." and ".." entries are listed like the others and callers skip them.
//
// A pattern that does not parse matches nothing; FindFile returns the error box
// of the first one it met, for the window layer to show.
//
// Protocol: FindFile; when it returns true, FindNextFile and read the current
// entry, until FindNextFile has returned false (the entry it made current is still
// read). Right after FindFile the current entry is the listing's first, which is
// how a single file is looked at.
class CFindFileEx {
public:
    virtual ~CFindFileEx() = default;

    // Whether an entry passes.
    virtual platform::Reported<bool> FindFile(const QString& path, const QString& includes, const QString& excludes,
                                              int regExMode);
    // Makes the next passing entry current; whether a further one follows.
    virtual bool FindNextFile();

    QString GetFileName() const;
    QString GetFilePath() const;
    bool IsDirectory() const;
    bool IsDots() const;
    std::int64_t GetFileSize() const;

    // The text of the last pattern that failed to parse.
    QString GetLastErrorText() const;

    // "%dKB" rounded up; "0KB" when nothing is there or it is a folder.
    static QString GetFileSizeText(const QString& path);
    // Kind 1 creation, 2 last write, 3 last access, "%04d-%02d-%02d %02d:%02d:%02d"
    // in UTC; empty for another kind or a path that cannot be read.
    static QString GetFileTimeText(const QString& path, int kind);

    // Appends every file of the folder whose extension (lower case, no dot) is in
    // the list; recursive descends into sub-folders, one level only with oneLevel.
    // The error box of an extension that makes no valid pattern, if any.
    std::optional<platform::MessageBoxRequest> FindByExtensions(const QString& folder,
                                                                const std::vector<QString>& extensions,
                                                                std::vector<FoundFileItem>& results, int recursive,
                                                                int oneLevel);
    // The accompaniment style files of the folder alone.
    void FindStyleFiles(const QString& folder, std::vector<FoundFileItem>& results);

    // Calls onFile with the path of every file of the folder that passes the
    // include patterns, with recursive also of its sub-folders' files, and
    // afterFolder when a folder's entries, its sub-folders included, are done.
    // Each folder is walked once, by its canonical path kept in visited, so a
    // link leading back into a walked folder ends the descent.
    static void WalkFolderTree(const QString& folder, const QString& includes, bool recursive,
                               std::set<QString>& visited, const std::function<void(const QString&)>& onFile,
                               const std::function<void()>& afterFolder = {});

private:
    struct Entry {
        QString name;
        QString path;
        bool directory = false;
    };

    // The current entry: the listing's first right after FindFile.
    const Entry& Current() const;
    bool Passes(const Entry& entry);
    // The patterns of a list as regular expressions, each made once for the
    // whole listing.
    std::vector<QRegularExpression> ParsePatterns(const QString& list) const;
    static QString WildcardToRegex(const QString& pattern);
    bool Matches(const QRegularExpression& expression, const QString& name);

    std::vector<Entry> m_listing;
    std::vector<std::size_t> m_passing;
    // Index into m_passing of the current entry; -1 while the listing's first is current.
    int m_current = -1;
    int m_regExMode = 0;
    bool m_filter = false;
    std::vector<QRegularExpression> m_includes;
    std::vector<QRegularExpression> m_excludes;
    int m_lastError = 0;
    // The error box of the first pattern that failed to parse in this search.
    std::optional<platform::MessageBoxRequest> m_patternError;
};
