#pragma once

#include "platform/Reported.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string_view>
#include <vector>

namespace fileio {

// The program's web site; the dictionary file names it to mark itself as ours.
inline constexpr std::string_view kWebSite = "www.notavera.net";

// One typed input and one note-code text it stands for.
struct UserDictEntry {
    QString input;
    QString script;

    friend bool operator==(const UserDictEntry&, const UserDictEntry&) = default;
};

// The user dictionary of numbered-notation note entry: the pairs that come with
// the program and those the user added, in load and insertion order. One input
// may have several scripts; an identical pair is held once.
//
// The JSON file holds a "VerInfo" block, then "normal" (the program's pairs) and
// "user" arrays; saving puts every pair under "user". Texts are written as
// UTF-8; texts of older files that are not valid UTF-8 are read as ANSI
// code-page bytes.
class CUserDict {
public:
    // 0, leaving the list as it was, when the file is missing, does not parse or
    // is not a dictionary of this version; otherwise the entry count loaded.
    int LoadUserDict(const std::filesystem::path& path);
    static bool CheckUserDictVersion(const std::filesystem::path& path);
    // The entry count written, or 0 when the file could not be written; a failed
    // save leaves the old file as it was.
    int SaveUserDict(const std::filesystem::path& path) const;
    // As SaveUserDict, for the windows that save a change the user made: a file
    // that could not be written leaves the old file as it was and gives the box
    // that tells the user so (an empty list saved is no failure).
    platform::Reported<int> SaveUserDictReported(const std::filesystem::path& path) const;

    // Inserts the pair and saves the whole list, even when nothing was inserted.
    void AddUserDictEntry(const QString& input, const QString& script, const std::filesystem::path& path);
    // An empty input or a pair already held adds nothing.
    void InsertUserDictEntry(const QString& input, const QString& script);
    // Makes the script the input's only one: the first entry whose input equals
    // it, letter case ignored (as the typed code finds it), takes both texts and
    // the other entries of that input go; without one the pair is appended. An
    // empty input changes nothing.
    void ReplaceUserDictEntry(const QString& input, const QString& script);
    // Removes every entry holding exactly this pair.
    void DeleteUserDictEntry(const QString& input, const QString& script);

    // Appends the scripts of every input equal to the typed text regardless of
    // letter case, in list order; returns the size of the list.
    int LookupUserDict(const QString& typed, QStringList& scripts) const;

    const std::vector<UserDictEntry>& Entries() const { return m_entries; }

private:
    // Whether the whole list reached the file.
    bool Write(const std::filesystem::path& path) const;

    std::vector<UserDictEntry> m_entries;
};

} // namespace fileio
