#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The program folder, which holds the settings, backups, styles, song library,
// scripts and downloaded files:
//  1. $NOTAVERA_HOME when it is set;
//  2. else the executable's folder when it holds a writable "config" folder
//     (a portable installation);
//  3. else $XDG_DATA_HOME/notavera (~/.local/share/notavera by default).
std::filesystem::path ProgramFolder();

// The subfolders of the program folder that start-up creates.
inline constexpr std::string_view kConfigFolder = "config";
inline constexpr std::string_view kBackupFolder = "bk";
inline constexpr std::string_view kStylesFolder = "styles";
inline constexpr std::string_view kSongLibraryFolder = "datas";
inline constexpr std::string_view kScriptsFolder = "scripts";
inline constexpr std::string_view kWebFilesFolder = "webfiles";

std::filesystem::path ProgramSubFolder(std::string_view name);

// Creates the program folder and all its subfolders; returns false when one of
// them cannot be created.
bool CreateProgramFolders();

} // namespace platform
