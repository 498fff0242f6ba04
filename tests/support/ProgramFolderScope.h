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
    CDataFolderScope() {
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previous = previous;
        m_folder = CScratchFolder::ForRunningTest("xdg-data.", "");
        std::filesystem::remove_all(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    ~CDataFolderScope() {
        // An empty value would name the user's own folder.
        if (m_previous)
            ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CDataFolderScope(const CDataFolderScope&) = delete;
    CDataFolderScope& operator=(const CDataFolderScope&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::optional<std::string> m_previous;
    std::filesystem::path m_folder;
};

} // namespace nvtest
