/*
 * Checks how platform::ProgramFolder picks the folder for the program's data: NOTAVERA_HOME when
 * set, the executable's own folder when that holds a config folder, else a folder below
 * XDG_DATA_HOME. ScopedEnv and FreshFolder set up the cases. The tests share the process
 * environment and the executable's folder, so they must not run at the same time.
 */
#include "platform/AppPaths.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied, since the text getenv points to may change with the next
        // setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was not set, so the destructor unsets it instead of leaving an empty
    // value.
    std::optional<std::string> m_old;
};

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = nvtest::CScratchFolder::OfThisProgram() / name;
    // Nothing is created here: the caller gets a path where nothing exists.
    fs::remove_all(folder);
    return folder;
}

fs::path ExecutableFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(AppPaths, EnvironmentVariableChoosesTheProgramFolder) {
    const fs::path home = FreshFolder("home");
    ScopedEnv env("NOTAVERA_HOME", home.c_str());
    EXPECT_EQ(platform::ProgramFolder(), home);
    EXPECT_EQ(platform::ProgramSubFolder(platform::kConfigFolder), home / "config");
}

TEST(AppPaths, WithoutTheVariableTheUserDataFolderIsUsed) {
    const fs::path data = FreshFolder("xdg");
    ScopedEnv home("NOTAVERA_HOME", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
    ASSERT_FALSE(fs::exists(ExecutableFolder() / "config"));
    EXPECT_EQ(platform::ProgramFolder(), data / "notavera");
}

TEST(AppPaths, AnExecutableFolderWithAWritableConfigFolderIsPortable) {
    const fs::path config = ExecutableFolder() / "config";
    ASSERT_FALSE(fs::exists(config));
    fs::create_directory(config);
    ScopedEnv home("NOTAVERA_HOME", nullptr);
    const fs::path chosen = platform::ProgramFolder();
    // Removed before the comparison: a config folder left here would fail the ASSERT_FALSE of the
    // next run.
    fs::remove(config);
    EXPECT_EQ(chosen, ExecutableFolder());
}

TEST(AppPaths, CreatesEverySubfolder) {
    const fs::path home = FreshFolder("created");
    ScopedEnv env("NOTAVERA_HOME", home.c_str());
    ASSERT_TRUE(platform::CreateProgramFolders());
    for (const char* name : {"config", "bk", "styles", "datas", "scripts", "webfiles"})
        EXPECT_TRUE(fs::is_directory(home / name)) << name;
    fs::remove_all(home);
}

TEST(AppPaths, ReportsAFolderThatCannotBeCreated) {
    const fs::path blocker = FreshFolder("blocker");
    // Just the parent is made, so that a file can take the folder's name.
    fs::create_directories(blocker.parent_path());
    { std::ofstream(blocker) << "a file where the folder should be"; }
    ScopedEnv env("NOTAVERA_HOME", blocker.c_str());
    EXPECT_FALSE(platform::CreateProgramFolders());
    fs::remove(blocker);
}

} // namespace
