#pragma once

#include "platform/AppPaths.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nvtest {

// A program folder of the running test's own, with its subfolders, for tests
// that write the program's configuration files.
class CProgramFolderScope {
public:
    CProgramFolderScope() {
        const char* previous = std::getenv("NOTAVERA_HOME");
        m_previous = previous != nullptr ? previous : "";
        m_folder = CScratchFolder::ForRunningTest("home.", "");
        std::filesystem::remove_all(m_folder);
        ::setenv("NOTAVERA_HOME", m_folder.c_str(), 1);
        platform::CreateProgramFolders();
    }
    ~CProgramFolderScope() {
        ::setenv("NOTAVERA_HOME", m_previous.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CProgramFolderScope(const CProgramFolderScope&) = delete;
    CProgramFolderScope& operator=(const CProgramFolderScope&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::string m_previous;
    std::filesystem::path m_folder;
};

} // namespace nvtest
