/*
 * Follows a capture from the choice of a device to the saved MP3, with a fake capture system, a
 * scripted file dialog and scripted message boxes. Capture starts the recorder, waits for the
 * tone, stops and passes the result to the save prompt, which takes its answers from the scripts.
 * A test therefore queues file names and answers before it calls Capture. The recorder's temporary
 * files go to one folder and the saved songs to another, so leftovers are easy to see.
 */
#include "app/FrameKaraokeSave.h"

#include "tests/audio/capture/Mp3Readback.h"
#include "tests/audio/capture/SineCaptureSystem.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "texts/LangTexts.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::MsgResult;

// Compared character for character with the text of the box shown. It asks whether a file that
// already exists should be overwritten; the next one reports an error while saving.
const QString kReplaceQuestion = QStringLiteral("该文件已经存在,您确定要覆盖它吗?");
const QString kSaveError = QStringLiteral("保存文件时出错！");

// Lists the folder itself without going into subfolders. The order is unspecified, so callers
// should not depend on it.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Mp3RecorderTest : public ::testing::Test {
protected:
    Mp3RecorderTest()
        : m_folder(nvtest::CScratchFolder::ForRunningTest("", "")),
          m_system(std::make_shared<nvtest::CSineCaptureSystem>()),
          m_devices(m_system),
          m_recorder(m_devices, m_folder / "program"), m_prompt(m_recorder, m_chooser, m_texts) {
        // The recorder was given this path before the folder existed; it has to be there by the
        // first Start.
        fs::create_directories(m_folder / "program");
        fs::create_directories(m_folder / "songs");
        m_window.setWindowTitle(QStringLiteral("Notavera - song"));
        m_system->inputs = {{QStringLiteral("Mono Mic"), 0}, {QStringLiteral("Line In")},
                            {QStringLiteral("Stereo Mix")}};
    }
    ~Mp3RecorderTest() override {
        std::error_code error;
        // One test takes away the write permission, without which the files inside could not be
        // deleted. The error codes keep a failure here from throwing out of the destructor.
        fs::permissions(m_folder / "songs", fs::perms::owner_all, error);
        fs::remove_all(m_folder, error);
    }

    // Captures the frames through the chosen device; the temporary file it keeps.
    fs::path Capture(std::size_t frames) {
        m_system->framesToDeliver = frames;
        EXPECT_EQ(m_recorder.Start(), QString());
        EXPECT_TRUE(nvtest::WaitFor([&] { return m_system->Delivered(); }));
        // Noted before the stop and the prompt, because the recorder forgets the path once the
        // file has been saved.
        const fs::path temporary = m_recorder.GetTemporaryFile();
        // The prompt asks its questions inside this call, so the dialog and message boxes are
        // finished when Capture returns.
        m_prompt.AfterStop(m_recorder.Stop(), &m_window);
        return temporary;
    }
    // The first name listed is Line In, since Mono Mic is left out. value(0) gives an empty string
    // instead of failing if the list is empty.
    void ChooseFirstDevice() { m_recorder.Choose(m_recorder.RefreshDeviceNames().value(0)); }
    // The boxes are expected to carry the title of the window handed to the prompt.
    platform::MessageBoxRequest Box(const QString& text, platform::MsgButtons buttons, platform::MsgIcon icon) const {
        return {text, m_window.windowTitle(), buttons, icon};
    }
    fs::path Song(const char* name) const { return m_folder / "songs" / name; }

    // Members are built in this order, whatever the constructor's list says: the devices need the
    // system, the recorder needs the devices and the folder, and the prompt needs the recorder,
    // the chooser and the texts.
    fs::path m_folder;
    std::shared_ptr<nvtest::CSineCaptureSystem> m_system;
    CCaptureDevices m_devices;
    nvtest::CScriptedFileChooser m_chooser;
    CLangTexts m_texts;
    CMp3Recorder m_recorder;
    CCaptureSavePrompt m_prompt;
    nvtest::CScriptedMessageBoxes m_boxes;
    QWidget m_window;
};

TEST_F(Mp3RecorderTest, ListsTheCaptureDevicesAndChoosesByName) {
    const QStringList names = {QStringLiteral("Line In"), QStringLiteral("Stereo Mix")};
    EXPECT_EQ(m_recorder.RefreshDeviceNames(), names);
    // Listing the names does not choose one.
    EXPECT_EQ(m_recorder.GetChosenDevice(), nullptr);
    for (const QString& name : names) {
        m_recorder.Choose(name);
        ASSERT_NE(m_recorder.GetChosenDevice(), nullptr);
        EXPECT_EQ(m_recorder.GetChosenDevice()->GetName(), name);
    }
    // A name that is not listed clears the earlier choice, here Stereo Mix, rather than keeping
    // it.
    m_recorder.Choose(QStringLiteral("Mono Mic"));
    EXPECT_EQ(m_recorder.GetChosenDevice(), nullptr) << "an input without 16-bit stereo is no capture device";
}

TEST_F(Mp3RecorderTest, CaptureIsSavedUnderTheChosenNameAndTheTemporaryFileGoes) {
    ChooseFirstDevice();
    m_chooser.Queue(QString::fromStdString(Song("take.mp3").string()));
    const fs::path temporary = Capture(3 * 44100);

    EXPECT_EQ(m_chooser.LastFilter(), QStringLiteral("Music Files (*.mp3)"));
    EXPECT_TRUE(m_recorder.GetTemporaryFile().empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(FilesIn(m_folder / "program").empty());
    const nvtest::Mp3Readback sound = nvtest::ReadMp3(Song("take.mp3"));
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.channels, 2);
    // The codec's delay and the filled-up last frame lengthen the sound, so 132300 frames may be
    // off by two MP3 frames, 2304 samples.
    EXPECT_NEAR(static_cast<double>(sound.Frames()), 3 * 44100.0, 2 * 1152.0);
    // Starts at 2000 to skip the codec's delay, and counts over 44100 frames, one second, so that
    // the crossings equal the frequency.
    EXPECT_NEAR(nvtest::DominantFrequency(sound, 2000, 2000 + 44100), 1000.0, 10.0);
}

TEST_F(Mp3RecorderTest, ExistingNameAsksAndNoShowsTheDialogAgain) {
    ChooseFirstDevice();
    { std::ofstream(Song("old.mp3")) << "keep"; }
    // The queued names are used in order: the refused old.mp3 first, then new.mp3 when the dialog
    // comes back.
    m_chooser.Queue(QString::fromStdString(Song("old.mp3").string()));
    m_chooser.Queue(QString::fromStdString(Song("new.mp3").string()));
    m_boxes.QueueAnswer(MsgResult::No);
    Capture(44100);

    EXPECT_EQ(m_chooser.Asked(), 2);
    // Just one question, as new.mp3 does not exist yet.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], Box(kReplaceQuestion, platform::MsgButtons::YesNo, platform::MsgIcon::Question));
    EXPECT_EQ(Contents(Song("old.mp3")), "keep");
    EXPECT_TRUE(nvtest::ReadMp3(Song("new.mp3")).Frames() > 0);
}

TEST_F(Mp3RecorderTest, ExistingNameAnsweredYesIsReplaced) {
    ChooseFirstDevice();
    { std::ofstream(Song("old.mp3")) << "replace me"; }
    m_chooser.Queue(QString::fromStdString(Song("old.mp3").string()));
    m_boxes.QueueAnswer(MsgResult::Yes);
    Capture(44100);

    EXPECT_EQ(m_chooser.Asked(), 1);
    // The old content was plain text with no sound in it, so decoded frames mean that it was
    // replaced.
    EXPECT_TRUE(nvtest::ReadMp3(Song("old.mp3")).Frames() > 0);
    EXPECT_TRUE(FilesIn(m_folder / "program").empty());
}

TEST_F(Mp3RecorderTest, CancelKeepsTheTemporaryFileUntilTheNextStart) {
    ChooseFirstDevice();
    // No name is queued, so the dialog ends without one, as if cancelled.
    const fs::path temporary = Capture(44100);
    EXPECT_EQ(m_chooser.Asked(), 1);
    ASSERT_TRUE(fs::exists(temporary));
    EXPECT_EQ(fs::status(temporary).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // The next run delivers nothing, so the old file's removal comes from Start itself and not
    // from a new save.
    m_system->framesToDeliver = 0;
    ASSERT_EQ(m_recorder.Start(), QString());
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(m_recorder.Stop().captured);
}

TEST_F(Mp3RecorderTest, StartRemovesWhatEndedRunsLeftButNotFilesInUse) {
    ChooseFirstDevice();
    const fs::path program = m_folder / "program";
    { std::ofstream(program / "capture-ended.mp3.tmp") << "left by a run that ended"; }
    { std::ofstream(program / "notes.txt") << "not ours"; }
    // Keeps its own temporary file open in the same folder while Start clears it, and has to live
    // until the checks are done.
    mp3Writer running;
    running.CreateFile(program);

    m_system->framesToDeliver = 0;
    ASSERT_EQ(m_recorder.Start(), QString());
    EXPECT_FALSE(fs::exists(program / "capture-ended.mp3.tmp"));
    EXPECT_TRUE(fs::exists(program / "notes.txt"));
    EXPECT_TRUE(fs::exists(running.GetPath())) << "another capture still writes it";
    m_recorder.Stop();
}

TEST_F(Mp3RecorderTest, FolderThatCannotTakeTheFileNamesItAndKeepsTheTemporaryFile) {
    ChooseFirstDevice();
    // Root writes into read-only folders, so a folder that is not there stands
    // in for one whenever the tests run as root.
    const bool root = ::geteuid() == 0;
    if (!root)
        fs::permissions(m_folder / "songs", fs::perms::owner_read | fs::perms::owner_exec);
    // The target is songs/missing/take.mp3 for root and songs/take.mp3 for other users; neither
    // can be created.
    const QString target = QString::fromStdString((root ? Song("missing") / "take.mp3" : Song("take.mp3")).string());
    m_chooser.Queue(target);
    const fs::path temporary = Capture(44100);

    EXPECT_EQ(m_chooser.Asked(), 1);
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "no question about replacing a file that is not there";
    EXPECT_EQ(m_boxes.Shown()[0],
              Box(kSaveError + QLatin1Char('\n') + target, platform::MsgButtons::Ok, platform::MsgIcon::Error));
    // The temporary file is the only copy of the capture once the save has failed, so it must
    // stay.
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(target.toStdString()));
}

TEST_F(Mp3RecorderTest, FailedStartReturnsItsTextAndLeavesNothingBehind) {
    struct Case {
        bool chooseDevice;
        bool failOpen;
        const char* text;
    };
    // The case without a device has to come first, since a choice once made lasts into the next
    // round.
    for (const Case& c : {Case{false, false, "Device not found."}, Case{true, true, "Can't open WaveIN Device."}}) {
        if (c.chooseDevice)
            ChooseFirstDevice();
        m_system->failOpen = c.failOpen;
        EXPECT_EQ(m_recorder.Start(), QString::fromLatin1(c.text));
        EXPECT_FALSE(m_recorder.IsCapturing());
        EXPECT_TRUE(FilesIn(m_folder / "program").empty()) << c.text;
        // Stop may be called after a failed start, and then reports that there is nothing to save.
        EXPECT_FALSE(m_recorder.Stop().captured) << "a failed start captured nothing to save";
    }
}

TEST_F(Mp3RecorderTest, StopWithNothingCapturedAsksForNoName) {
    ChooseFirstDevice();
    // The prompt is still called, but with nothing captured it opens no dialog, and no empty
    // temporary file is left.
    Capture(0);
    EXPECT_EQ(m_chooser.Asked(), 0);
    EXPECT_TRUE(FilesIn(m_folder / "program").empty());
}

} // namespace
