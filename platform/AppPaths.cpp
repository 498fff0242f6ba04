/*
 * Works out where the program keeps its data and creates the subfolders there. The location is
 * looked up afresh on each call, so a change to the environment or the executable's folder shows
 * at the next one.
 */
#include "platform/AppPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A variable set to an empty string counts as unset.
fs::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? fs::path(value) : fs::path();
}

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

bool IsWritableFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

fs::path UserDataFolder() {
    fs::path base = EnvPath("XDG_DATA_HOME");
    if (base.empty())
        base = EnvPath("HOME") / ".local" / "share";
    return base / "notavera";
}

} // namespace

fs::path ProgramFolder() {
    // Taken as given, even if the folder does not exist yet.
    if (fs::path home = EnvPath("NOTAVERA_HOME"); !home.empty())
        return home;
    if (fs::path exeFolder = ExecutableFolder();
        !exeFolder.empty() && IsWritableFolder(exeFolder / kConfigFolder))
        return exeFolder;
    return UserDataFolder();
}

fs::path ProgramSubFolder(std::string_view name) { return ProgramFolder() / name; }

bool CreateProgramFolders() {
    for (std::string_view name : {kConfigFolder, kBackupFolder, kStylesFolder, kSongLibraryFolder,
                                  kScriptsFolder, kWebFilesFolder}) {
        std::error_code error;
        // The error code is tested because create_directories also returns false when the folder
        // already exists.
        fs::create_directories(ProgramSubFolder(name), error);
        if (error)
            return false;
    }
    return true;
}

} // namespace platform
