// The volume hooks of the main frame over the program's own output stage: both
// score forms' master sliders brought in line when the frame is made, and the
// volume control window that stands where the desktop's would, working on the
// program's mixer lines and starting no program of the desktop's.
#include "app/MainFrame.h"
#include "app/FrameWindows.h"
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/OutputStageMixer.h"
#include "shell/Global.h"
#include "shell/ShellServices.h"
#include "ui/VolumeControlWindow.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/EnvironmentScope.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Installs a COutputStage of the test's own as the program's mixer lines before a test asks for
// the frame, so the tests can read m_stage directly to see what the sliders and the volume window
// did to it.
class VolumeHooks : public nvtest::CFrameTest {
protected:
    VolumeHooks() {
        // The level is set before the mixers go in, so the frame meets a master level that lies
        // between the ends of its sliders.
        m_stage->SetLevel(COutputStage::kMaster, 0, kLevel);
        m_stage->SetLevel(COutputStage::kMaster, 1, kLevel);
        // The mixer and the device layer both receive the same shared stage, so what is changed
        // through one is seen through the other. A box in the result fails the test; EXPECT is
        // used because an ASSERT cannot return from a constructor.
        EXPECT_FALSE(Global::Instance()
                         .Devices()
                         .InitMixers(std::make_unique<mixer::COutputStageMixer>(m_stage, std::vector<QString>{}),
                                     m_stage)
                         .box.has_value());
    }
    ~VolumeHooks() override {
        // The frame belongs to the base class and would otherwise outlive this body, so it is
        // dropped here while the mixers it worked on are still installed.
        m_frame.reset();
        // Global outlives the test, so the stage is taken out again and the next test does not
        // start with this one's lines.
        EXPECT_FALSE(Global::Instance().Devices().InitMixers(nullptr, nullptr).box.has_value());
    }

    static constexpr int kLevel = 20000;
    std::shared_ptr<COutputStage> m_stage = std::make_shared<COutputStage>();
};

TEST_F(VolumeHooks, BothFormsMasterSlidersStandTogetherAndTheLevelStaysWhenTheFrameIsMade) {
    CMainFrame& frame = Frame();
    const QSlider* scroll = frame.Windows().ScrollForm()->MasterVolume().volume;
    const QSlider* page = frame.Windows().PageForm()->MasterVolume().volume;
    // The strict bounds rule out a slider left at either end, so the comparison of the two forms
    // below is not met by two sliders that were never set.
    EXPECT_GT(scroll->value(), scroll->minimum()) << "the slider shows the level";
    EXPECT_LT(scroll->value(), scroll->maximum());
    EXPECT_EQ(page->value(), scroll->value());
    // Compared exactly: a slider position written back to the stage on creation would show as a
    // level near 20000 instead of 20000 itself.
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kMaster, 0), kLevel) << "not rounded to the slider's steps";
}

void WriteRecordingScript(const std::filesystem::path& path, const std::filesystem::path& record) {
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before its permissions change.
    std::ofstream(path) << "#!/bin/sh\necho \"$0 $*\" >> '" << record.string() << "'\n";
    // Without the execute permission a search of PATH would pass over the script, and a started
    // program would leave no trace.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST_F(VolumeHooks, TheVolumeControlShowsTheProgramsOwnLinesAndStartsNoDesktopProgram) {
    CMainFrame& frame = Frame();
    // Whatever volume program of the desktop would be started leaves a trace.
    const std::filesystem::path bin = m_home.Folder() / "bin";
    const std::filesystem::path record = m_home.Folder() / "started";
    std::filesystem::create_directories(bin);
    for (const char* program : {"SndVol.exe", "sndvol32.exe", "control.exe", "pavucontrol", "amixer", "pactl",
                                "xdg-open"})
        WriteRecordingScript(bin / program, record);
    // PATH holds the script folder alone, so a program started by its bare name finds a script or
    // nothing. The scripts still work, as they name /bin/sh in full and echo is built into the
    // shell.
    const nvtest::CEnvironmentScope path("PATH", QByteArray::fromStdString(bin.string()));

    struct Case {
        const char* name;
        bool compact, recording;
        std::vector<const char*> shown; // the rows' names; the recording line is missing
    };
    const Case cases[] = {
        {"full", false, false, {mixer::COutputStageMixer::kMasterName, mixer::COutputStageMixer::kSynthName}},
        {"compact", true, false, {mixer::COutputStageMixer::kMasterName}},
        {"recording", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases follow one another without closing the window, so each one also checks that
        // the rows of the case before are gone.
        frame.SetupCommands().OpenVolumeControl(40, 60, c.compact, c.recording);
        CVolumeControlWindow* window = frame.SetupCommands().VolumeControl();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pos(), QPoint(40, 60));
        std::vector<std::string> shown;
        for (const MixerControlGroup& group : window->Groups()) {
            // Groups() can hold rows that the mode hides, so the row's own widget is asked.
            // isVisibleTo leaves out whether the window itself is on the screen.
            if (group.name->parentWidget()->isVisibleTo(window))
                shown.push_back(group.name->text().toStdString());
        }
        // The expected names become std::string so that the text is compared and not the pointers.
        EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
    }

    frame.SetupCommands().OpenVolumeControl(0, 0, true, false);
    const MixerControlGroup master = frame.SetupCommands().VolumeControl()->Groups().front();
    // A slider signals only when its value changes. The level of 20000 keeps it off its minimum
    // until now, so this call does reach the stage.
    master.volume->setValue(master.volume->minimum());
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kMaster, 0), 0) << "the program's own master level";
    master.check->click();
    EXPECT_TRUE(m_stage->IsMuted(COutputStage::kMaster));
    // Looked at last, so it covers the three cases as well as the compact window opened after
    // them.
    EXPECT_FALSE(std::filesystem::exists(record)) << "no program of the desktop started";
}

} // namespace
