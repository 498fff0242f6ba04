#pragma once

#include <QString>

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

// The folders searched for plug-ins, kept in "config/NvVst.nvvs": the four
// bytes "NVVS", a little-endian 32-bit count, then each folder as a
// little-endian 32-bit byte length (its terminating zero counted) and its path
// in the ANSI code page.

inline constexpr char kPluginFoldersMagic[] = {'N', 'V', 'V', 'S'};
inline constexpr const char* kPluginFoldersFileName = "NvVst.nvvs";

// The folders file below the program folder.
QString GetPluginFoldersPath();

// The folders a plug-in is looked for in when nothing else names any: those of
// $VST_PATH and $LXVST_PATH (":"-separated) when either is set, else the usual
// places of VST 2 plug-ins for the user and the system.
std::vector<QString> DefaultPluginFolders();

// What the reader made of the bytes.
enum class PluginFoldersRead {
    // Not a folders file: the caller puts the default folders in.
    kForeign,
    // The count 0 (or none): the caller leaves its list as it is.
    kNoFolders,
    // The folders read, those that could not be read left empty.
    kFolders,
};

// Reads a folders file's bytes. A count larger than the bytes can hold is cut to
// the entries they can hold (each takes at least its 4-byte length), so a
// damaged count never sizes an allocation; reading stops at the first entry that
// cannot be read, which stays empty like those after it.
PluginFoldersRead ReadPluginFolders(const std::string& bytes, std::vector<QString>& folders);
// The folders file's bytes.
std::string WritePluginFolders(const std::vector<QString>& folders);

// Appends to `paths` the full path of every file in the folder whose extension
// is "so" in any case; with `recursive` it descends into every sub-folder. A
// folder whose canonical path is in `visited` is not searched again, so links
// that lead back into a searched folder end. The count of paths afterwards.
int ScanPluginFolder(const QString& folder, std::vector<QString>& paths, int recursive, std::set<QString>& visited);
