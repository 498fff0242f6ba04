#pragma once

#include <QString>

// One entry of the recent-file list: the file's name, full path, size text
// ("%dKB") and last-modified text ("%04d-%02d-%02d %02d:%02d:%02d").
struct RecentFileItem {
    QString filename;
    QString pathname;
    QString filesize;
    QString filetime;

    friend bool operator==(const RecentFileItem&, const RecentFileItem&) = default;
};
