#pragma once

#include <QString>

namespace platform {

// What came of asking the desktop to show a folder.
enum class FolderOpenResult {
    kStarted,   // the desktop's opener was started for it
    kNoHandler  // the desktop has no program that shows folders: nothing was started
};

// Shows the folder in the desktop's file manager. The opener ("xdg-open") is
// started only when the desktop names a program for folders (what "xdg-mime"
// gives as the default for "inode/directory"), since without one it tries a
// list of browsers and reports each failure; it runs apart from the program,
// reading nothing and writing nowhere, so that nothing it says reaches the
// program's own output. Both are looked for on the PATH.
FolderOpenResult OpenFolder(const QString& folder);

// Hands the file to the desktop's opener as a file URL, apart from the program
// as above; whether the opener was started (what it then does is its own).
bool OpenDocument(const QString& path);

} // namespace platform
