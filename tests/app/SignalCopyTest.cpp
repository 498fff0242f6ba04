// The real program, started as a new user would start it and ended from outside
// (SIGTERM at a shutdown, SIGHUP when its terminal goes) while its song has
// changes, leaves a copy of that song; the next start offers it and opens it as
// the song it was, and no copy is left once it was taken or declined.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "platform/PathUtils.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::MsgResult;

// A start of the sanitized program and its end.
constexpr auto kRunLimit = 2 * nvtest::kEventWaitLimit;

// A home folder of a user who never ran the program, with the XDG folders in it.
class CFreshHome {
public:
    explicit CFreshHome(const std::string& name) : m_root(nvtest::CScratchFolder::ForRunningTest("fresh.", name)) {
        fs::remove_all(m_root);
        for (const fs::path& folder : {Data(), Config(), Cache(), Runtime()})
            fs::create_directories(folder);
        fs::permissions(Runtime(), fs::perms::owner_all);
    }
    ~CFreshHome() {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    CFreshHome(const CFreshHome&) = delete;
    CFreshHome& operator=(const CFreshHome&) = delete;

    const fs::path& Root() const { return m_root; }
    fs::path Data() const { return m_root / ".local" / "share"; }
    fs::path Config() const { return m_root / ".config"; }
    fs::path Cache() const { return m_root / ".cache"; }
    fs::path Runtime() const { return m_root / "runtime"; }
    // Where the program keeps its files for this user.
    fs::path ProgramFolder() const { return Data() / "notavera"; }
    fs::path Output() const { return m_root / "output.txt"; }

    // The environment of this process with the user's folders in place of ours,
    // no program folder named, and no display.
    std::vector<std::string> Environment() const {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name != "NOTAVERA_HOME" && name != "HOME" && name != "QT_QPA_PLATFORM" && name != "LSAN_OPTIONS" &&
                name.rfind("XDG_", 0) != 0)
                variables.push_back(text);
        }
        // A sanitized build reports the program's own leaks at its end, but not
        // the system libraries'.
        variables.push_back("LSAN_OPTIONS=suppressions=" + nvtest::SourcePath(NV_PROGRAM_LSAN_SUPP));
        variables.push_back("HOME=" + m_root.string());
        variables.push_back("XDG_DATA_HOME=" + Data().string());
        variables.push_back("XDG_CONFIG_HOME=" + Config().string());
        variables.push_back("XDG_CACHE_HOME=" + Cache().string());
        variables.push_back("XDG_RUNTIME_DIR=" + Runtime().string());
        variables.push_back("QT_QPA_PLATFORM=offscreen");
        return variables;
    }

private:
    fs::path m_root;
};

// The program started in the home with the file named on its command line. It
// starts with SIGTERM and SIGHUP blocked, as a launcher may start it, so that a
// signal sent at once waits until the program listens for it.
pid_t StartProgram(const CFreshHome& home, const fs::path& file) {
    std::vector<std::string> arguments = {nvtest::BuildPath(NV_PROGRAM), file.string()};
    std::vector<std::string> environment = home.Environment();
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string output = home.Output().string();
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? child : -1;
}

// The child's wait status once it ended; none when it was still running at the
// limit, and then it is killed.
std::optional<int> WaitForEnd(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

std::string ReadText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names of the program folder's files that name the song.
std::vector<std::string> FilesOfSong(const fs::path& folder, const std::string& song) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(song) != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// What the next start shows of a song: every track's events and where each
// item of the title block stands.
struct ShownSong {
    std::vector<std::string> tracks;
    std::vector<platform::Rect> title;
};

ShownSong Shown(CMainFrame& frame) {
    ShownSong shown;
    for (int track = 0; track < frame.Document().Song().GetTrackCount(); ++track)
        shown.tracks.push_back(nvtest::Describe(*frame.Document().Song().GetTrack(track)));
    CTitle& title = SongPages(frame.Document().Song()).GetTitle();
    for (int item = 0; item < CTitle::kShownItemCount; ++item)
        shown.title.push_back(
            title.GetShownItem(static_cast<CTitle::ShownItem>(item)).GetBounds(frame.DrawContext().Scene(), nullptr));
    return shown;
}

// A partwise document of one part, two notes in its first measure; the program
// imports it as an unsaved song named after it.
fs::path WriteDocument(const fs::path& folder) {
    const fs::path path = folder / "Lost song.musicxml";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\">"
                           "<work><work-title>Lost song</work-title></work><part-list>"
                           "<score-part id=\"P1\"><part-name>Melody</part-name></score-part></part-list>"
                           "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
                           "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
                           "</attributes><note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration>"
                           "<type>half</type></note><note><pitch><step>G</step><octave>4</octave></pitch>"
                           "<duration>4</duration><type>half</type></note></measure></part></score-partwise>";
    return path;
}

struct EndCase {
    const char* name;
    int signal;
    MsgResult answer;
};

class SignalCopy : public nvtest::CFrameTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SignalCopy, TheSongsCopyIsOfferedAtTheNextStartAndGoesOnceAnswered) {
    const EndCase& c = GetParam();
    const CFreshHome home(c.name);
    const fs::path document = WriteDocument(home.Root());
    // The song as this program imports it, for what the next start must show.
    m_files.Queue(QString::fromStdString(document.string()));
    Frame().OnCommand(commands::kFileImportMusicXml);
    const ShownSong imported = Shown(Frame());
    ASSERT_EQ(imported.tracks.size(), 2u);
    m_frame.reset();

    const pid_t child = StartProgram(home, document);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(child, c.signal), 0);
    const std::optional<int> status = WaitForEnd(child);
    ASSERT_TRUE(status.has_value()) << "still running: " << ReadText(home.Output());
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << ": " << ReadText(home.Output());
    EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal) << ReadText(home.Output());
    EXPECT_EQ(FilesOfSong(home.ProgramFolder(), "Lost song"), std::vector<std::string>{"~$Lost song.jp"});

    // The next start, in this program, over the user's program folder.
    const nvtest::CEnvironmentScope programFolder("NOTAVERA_HOME", QByteArray::fromStdString(home.ProgramFolder().string()));
    m_boxes.QueueAnswer(c.answer);
    CMainFrame& next = Frame();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].text.contains(QStringLiteral("Lost song.jp"))) << "the copy is named by its song";
    EXPECT_EQ(FilesOfSong(home.ProgramFolder(), "Lost song"), std::vector<std::string>{}) << "no copy is left";
    const ShownSong restored = Shown(next);
    if (c.answer == MsgResult::Yes) {
        EXPECT_EQ(restored.tracks, imported.tracks);
        EXPECT_EQ(restored.title, imported.title) << "the title block where it was";
        EXPECT_EQ(GetPathFileName(Global::Instance().Song().CurrentFile()), QStringLiteral("Lost song.jp"));
        EXPECT_EQ(Global::Instance().Song().IsModified(), 1) << "its changes are in no file of its own yet";
    } else {
        EXPECT_NE(restored.tracks, imported.tracks) << "a new song";
        EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    }
    m_frame.reset();
}

INSTANTIATE_TEST_SUITE_P(Ends, SignalCopy,
                         ::testing::Values(EndCase{"TermThenTaken", SIGTERM, MsgResult::Yes},
                                           EndCase{"HangUpThenDeclined", SIGHUP, MsgResult::No}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
