#pragma once

#include "platform/AppPaths.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace nvtest {

// A program folder of the running test's own, with its subfolders, for tests
// that write the program's configuration files; the user's data folder
// ($XDG_DATA_HOME, where the desktop's entries for the program go) is the
// test's own too, inside it, so that no test writes the real one.
class CProgramFolderScope {
public:
    CProgramFolderScope() {
        const char* previous = std::getenv("NOTAVERA_HOME");
        m_previous = previous != nullptr ? previous : "";
        if (const char* previousData = std::getenv("XDG_DATA_HOME"))
            m_previousData = previousData;
        m_folder = CScratchFolder::ForRunningTest("home.", "");
        std::filesystem::remove_all(m_folder);
        ::setenv("NOTAVERA_HOME", m_folder.c_str(), 1);
        platform::CreateProgramFolders();
        ::setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
    }
    ~CProgramFolderScope() {
        ::setenv("NOTAVERA_HOME", m_previous.c_str(), 1);
        // An empty value would name the user's own folder.
        if (m_previousData)
            ::setenv("XDG_DATA_HOME", m_previousData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CProgramFolderScope(const CProgramFolderScope&) = delete;
    CProgramFolderScope& operator=(const CProgramFolderScope&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path DataFolder() const { return m_folder / "xdg-data"; }

private:
    std::string m_previous;
    std::optional<std::string> m_previousData;
    std::filesystem::path m_folder;
};

} // namespace nvtest
