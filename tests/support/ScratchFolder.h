#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace nvtest {

// The test program's own folder in the temporary folder, named after the
// process so that runs in several checkouts keep apart, and removed with what
// the tests left in it when the program ends.
class CScratchFolder {
public:
    CScratchFolder()
        : m_path(std::filesystem::path(::testing::TempDir()) / ("nvtest." + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~CScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // The one folder of this program.
    static const std::filesystem::path& OfThisProgram() {
        static const CScratchFolder folder;
        return folder.Path();
    }
    // A path in it named after the running test, between prefix and suffix.
    static std::filesystem::path ForRunningTest(const std::string& prefix, const std::string& suffix) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix + test->test_suite_name() + "." + test->name() + suffix;
        // Parameterised tests have "/" in their names.
        std::replace(name.begin(), name.end(), '/', '_');
        return OfThisProgram() / name;
    }

private:
    std::filesystem::path m_path;
};

} // namespace nvtest
