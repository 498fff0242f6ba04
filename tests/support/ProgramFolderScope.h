#pragma once

#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace nvtest {

// A program folder of the running test's own, with its subfolders, for tests
// that write the program's configuration files; test programs, and several
// checkouts' runs of the same program, run side by side.
class CProgramFolderScope {
public:
    CProgramFolderScope() {
        const char* previous = std::getenv("NOTAVERA_HOME");
        m_previous = previous != nullptr ? previous : "";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("home." + std::to_string(::getpid()) + "." + std::string(test->test_suite_name()) + "." +
                    test->name());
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
