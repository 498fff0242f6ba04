#pragma once

#include "platform/AppPaths.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nvtest {

// A program folder of the running test's own, with its subfolders, for tests
// that write the program's configuration files. The user's data folder, where
// the desktop's entries for the program go, stays the test program's own
// (UseTestHome), which its tests share: the entries are written once, not for
// every test, since writing them starts the desktop's cache tools.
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

// A user's data folder ($XDG_DATA_HOME) of the running test's own, empty, for
// tests of what the program writes there.
class CDataFolderScope {
public:
    CDataFolderScope()
        : m_folder(CScratchFolder::ForRunningTest("xdg-data.", "")),
          m_variable("XDG_DATA_HOME", QByteArray::fromStdString(m_folder.string())) {
        std::filesystem::remove_all(m_folder);
    }
    ~CDataFolderScope() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CDataFolderScope(const CDataFolderScope&) = delete;
    CDataFolderScope& operator=(const CDataFolderScope&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    CEnvironmentScope m_variable;
};

} // namespace nvtest
