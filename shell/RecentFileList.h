#pragma once

#include "fileio/RecentFileItem.h"
#include "platform/MessageBox.h"

#include <QString>

#include <optional>
#include <vector>

// The score and MIDI files opened or saved, most recent first, at most one entry
// per path (compared exactly) and at most kMaxRecentFiles entries. Kept across
// runs in the configuration list "NvRescent.xml".
class RecentFileList {
public:
    // Puts the file at the front with fresh size and time texts, the oldest
    // entry dropped when the list is full; the new count, or 0 (nothing changed)
    // when the file does not exist.
    int AddFile(const QString& path);
    // Removes the path's entry; 1 when the list was not empty, else 0.
    int RemoveFile(const QString& path);
    // Replaces the list with the stored one (files that are gone are dropped).
    // A stored file that is no recent-file list changes nothing and gives the box
    // for the user.
    [[nodiscard]] std::optional<platform::MessageBoxRequest> Load();
    // Writes the whole list; 1.
    int Save() const;

    const std::vector<RecentFileItem>& Items() const { return m_items; }

private:
    std::vector<RecentFileItem> m_items;
};
