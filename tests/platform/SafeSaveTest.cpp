#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteDirectly(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that differ from place to place, so that a file cut short or spliced shows.
std::string Pattern(std::size_t size, char salt) {
    std::string block(251, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31 + static_cast<std::size_t>(salt));
    std::string bytes;
    bytes.reserve(size + block.size());
    while (bytes.size() < size)
        bytes += block;
    bytes.resize(size);
    return bytes;
}

// The names in the folder besides the target's.
std::vector<std::string> OtherNames(const fs::path& folder, const fs::path& target) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != target.filename())
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// What a later start takes for a song or a crash copy: a name ending in ".jp" or ".mid".
bool LooksLikeSong(const std::string& name) {
    const fs::path extension = fs::path(name).extension();
    return extension == ".jp" || extension == ".JP" || extension == ".mid" || extension == ".MID";
}

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(::testing::TempDir()) / ("safe-save." + std::to_string(::getpid()) + "." + std::string(test->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = m_folder / "song.jp";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Starts a child process that saves the bytes to the target and ends.
    pid_t SaveInChild(const std::string& bytes) const {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(platform::SaveFileSafely(m_path, bytes) ? 0 : 1);
        return child;
    }

    fs::path m_folder;
    fs::path m_path;
};

// A save killed at any point leaves the old file whole or the new one whole,
// and nothing beside it that looks like a song. The kills are spread over the
// time one save takes here.
TEST_F(SafeSave, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    const std::string before = Pattern(std::size_t{1} << 20, 'o');
    const std::string after = Pattern(std::size_t{16} << 20, 'n');

    WriteDirectly(m_path, before);
    const auto start = std::chrono::steady_clock::now();
    const pid_t whole = SaveInChild(after);
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto saveTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(Contents(m_path) == after);

    constexpr int kPoints = 12;
    int oldKept = 0;
    int newWritten = 0;
    for (int point = 0; point <= kPoints; ++point) {
        SCOPED_TRACE(point);
        WriteDirectly(m_path, before);
        const pid_t child = SaveInChild(after);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(saveTime * point / kPoints);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::string left = Contents(m_path);
        ASSERT_TRUE(left == before || left == after) << "a torn file of " << left.size() << " bytes";
        (left == before ? oldKept : newWritten) += 1;
        for (const std::string& name : OtherNames(m_folder, m_path)) {
            EXPECT_FALSE(LooksLikeSong(name)) << name;
            fs::remove(m_folder / name);
        }
    }
    // Each outcome is counted so that a failure message can tell where the kills fell.
    RecordProperty("old_kept", oldKept);
    RecordProperty("new_written", newWritten);
}

TEST_F(SafeSave, ASaveReplacesTheWholeFileAndLeavesNothingElse) {
    WriteDirectly(m_path, Pattern(5000, 'o'));
    const std::string shorter = Pattern(100, 'n');
    ASSERT_TRUE(platform::SaveFileSafely(m_path, shorter));
    EXPECT_EQ(Contents(m_path), shorter);
    EXPECT_TRUE(OtherNames(m_folder, m_path).empty());
}

// A save that cannot be made reports it and leaves the folder as it was.
TEST_F(SafeSave, AFailedSaveChangesNothing) {
    struct Case {
        const char* name;
        fs::path target;
    };
    fs::create_directories(m_folder / "a folder.jp");
    for (const Case& c : {Case{"missing folder", m_folder / "missing" / "song.jp"},
                          Case{"a folder in the way", m_folder / "a folder.jp"}}) {
        SCOPED_TRACE(c.name);
        WriteDirectly(m_path, "old");
        EXPECT_FALSE(platform::SaveFileSafely(c.target, "new"));
        EXPECT_EQ(Contents(m_path), "old");
        EXPECT_EQ(OtherNames(m_folder, m_path), std::vector<std::string>{"a folder.jp"});
        EXPECT_TRUE(fs::is_directory(m_folder / "a folder.jp"));
    }
}

} // namespace
