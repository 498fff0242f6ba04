#pragma once

#include <QString>

#include <cstddef>

// The most entries the recent-file list keeps, the most recent ones: far more
// than anyone picks from its dialog.
inline constexpr std::size_t kMaxRecentFiles = 1000;

// One entry of the recent-file list: the file's name, full path, size text
// ("%dKB") and last-modified text ("%04d-%02d-%02d %02d:%02d:%02d").
struct RecentFileItem {
    QString filename;
    QString pathname;
    QString filesize;
    QString filetime;

    friend bool operator==(const RecentFileItem&, const RecentFileItem&) = default;
};
