// The MIDI devices command over ports of named in-memory devices: the dialog
// preset from the open ports, the ports reopened on the choice, and the dialog
// shown again after every failure until the ports open or the user cancels.
#include "app/MidiDeviceCommand.h"
#include "commands/CommandIds.h"
#include "playback/MidiInPort.h"
#include "playback/MidiOutPort.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/NamedDevices.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgIcon;

// What the user does in one showing of the dialog; it ends the dialog.
using DialogStep = std::function<void(CMidiDeviceDlg&)>;

// What one showing of the dialog opened with.
struct DevicesOpening {
    int outputRow;
    int inputRow;
};

// Plays the steps into the devices dialogs as they show, one step a dialog; a
// dialog past the steps is cancelled. Keeps what each showing opened with.
class CDialogScript {
public:
    explicit CDialogScript(std::vector<DialogStep> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Play(); });
        m_timer.start();
    }
    const std::vector<DevicesOpening>& Openings() const { return m_openings; }

private:
    void Play() {
        auto* dialog = dynamic_cast<CMidiDeviceDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        m_openings.push_back({List(*dialog, CMidiDeviceDlg::kOutputListId)->currentRow(),
                              List(*dialog, CMidiDeviceDlg::kInputListId)->currentRow()});
        if (m_next < m_steps.size())
            m_steps[m_next++](*dialog);
        else
            dialog->reject();
    }
    static QListWidget* List(const QDialog& dialog, int id) {
        return dialog.findChild<QListWidget*>(QString::number(id));
    }

    std::vector<DialogStep> m_steps;
    std::size_t m_next = 0;
    std::vector<DevicesOpening> m_openings;
    QTimer m_timer;
};

DialogStep Choose(int output, int input) {
    return [output, input](CMidiDeviceDlg& dialog) {
        if (output >= 0)
            dialog.findChild<QListWidget*>(QString::number(CMidiDeviceDlg::kOutputListId))->setCurrentRow(output);
        if (input >= 0)
            dialog.findChild<QListWidget*>(QString::number(CMidiDeviceDlg::kInputListId))->setCurrentRow(input);
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    };
}
DialogStep Cancel() {
    return [](CMidiDeviceDlg& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("2"))->click(); };
}

MessageBoxRequest DeviceError(const char* text) {
    return {QString::fromUtf8(text), QStringLiteral("设备错误!"), MsgButtons::Ok, MsgIcon::Error};
}
const char* const kOutputFailed = "打开设备时失败!请查看是否禁用了声卡中对应的播放设备!";
const char* const kInputFailed = "打开MIDI输入设备时出错!使用时请尝试重新设置!";

class MidiDeviceCommand : public ::testing::Test {
protected:
    MidiDeviceCommand() {
        m_out.SetDeviceIndex(1);
        EXPECT_EQ(m_out.Open(1), 1);
        EXPECT_EQ(m_in.Open(0), 1);
        m_in.Start();
        m_outputs.opened.clear();
        m_inputs.opened.clear();
    }

    // Runs the command with the steps; what the dialogs opened with.
    std::vector<DevicesOpening> Run(std::vector<DialogStep> steps) {
        CDialogScript script(std::move(steps));
        RunMidiDeviceCommand(Global::Instance().Settings(), m_out, m_in, {}, nullptr);
        return script.Openings();
    }
    void ExpectPorts(int output, int input) {
        EXPECT_TRUE(m_out.IsOpen());
        EXPECT_EQ(m_out.GetID(), output);
        EXPECT_EQ(m_out.GetDeviceIndex(), output);
        ASSERT_TRUE(m_in.IsStarted());
        EXPECT_EQ(m_in.GetID(), input);
    }

    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_state;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::shared_ptr<midi::CMemoryMidiSource> m_source = std::make_shared<midi::CMemoryMidiSource>();
    nvtest::CNamedOutputs m_outputs{{QStringLiteral("Synth"), QStringLiteral("Port A"), QStringLiteral("Port B")},
                                    std::make_shared<midi::CLoopbackLog>()};
    nvtest::CNamedInputs m_inputs{{QStringLiteral("Keys 1"), QStringLiteral("Keys 2"), QStringLiteral("Keys 3")},
                                  m_source};
    midi::CMIDIOutPort m_out{m_outputs};
    midi::CMIDIInPort m_in{m_inputs};
};

// OK always reopens the output on the choice; the input is reopened and started
// only when another one was chosen.
TEST_F(MidiDeviceCommand, OkReopensTheOutputAndOnlyAChangedInput) {
    struct Case {
        const char* name;
        int output, input;
        std::vector<int> outputsOpened, inputsOpened;
    };
    const Case cases[] = {
        {"the same devices", -1, -1, {1}, {}},
        {"another output, the same input", 2, 0, {2}, {}},
        {"another input", -1, 2, {2}, {2}},
        {"back to the first of each", 0, 0, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int output = m_out.GetID();
        const int input = m_in.GetID();
        const std::vector<DevicesOpening> openings = Run({Choose(c.output, c.input)});
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].outputRow, output) << "preset from the open output";
        EXPECT_EQ(openings[0].inputRow, input) << "preset from the open input";
        EXPECT_EQ(m_outputs.opened, c.outputsOpened);
        EXPECT_EQ(m_inputs.opened, c.inputsOpened);
        ExpectPorts(c.outputsOpened.back(), c.inputsOpened.empty() ? input : c.inputsOpened.back());
        m_outputs.opened.clear();
        m_inputs.opened.clear();
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(m_source->Play({0x90, 60, 100})) << "the reopened input receives";
}

TEST_F(MidiDeviceCommand, CancelLeavesThePorts) {
    EXPECT_EQ(Run({Cancel()}).size(), 1u);
    EXPECT_TRUE(m_outputs.opened.empty());
    EXPECT_TRUE(m_inputs.opened.empty());
    ExpectPorts(1, 0);
}

// A port that does not open is told, and the dialog shows again (preset from the
// ports as they are now) until the ports open or the user cancels.
TEST_F(MidiDeviceCommand, AFailingPortShowsTheDialogAgain) {
    struct Case {
        const char* name;
        std::vector<int> brokenOutputs, brokenInputs;
        std::vector<DialogStep> steps;
        std::vector<MessageBoxRequest> told;
        std::size_t shown;
        bool outputOpen;
        int output;
        bool inputStarted;
        int input;
    };
    const std::vector<Case> cases = {
        {"a failing output, then a working one", {2}, {}, {Choose(2, -1), Choose(1, -1)},
         {DeviceError(kOutputFailed)}, 2, true, 1, true, 0},
        {"a failing output, then cancelled", {2}, {}, {Choose(2, -1), Cancel()},
         {DeviceError(kOutputFailed)}, 2, false, -1, true, 0},
        {"a failing input, then another", {}, {1}, {Choose(-1, 1), Choose(-1, 2)},
         {DeviceError(kInputFailed)}, 2, true, 1, true, 2},
        {"both failing twice", {0, 2}, {2}, {Choose(2, 2), Choose(0, 2), Choose(1, 1)},
         {DeviceError(kOutputFailed), DeviceError(kInputFailed), DeviceError(kOutputFailed),
          DeviceError(kInputFailed)},
         3, true, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_out.SetDeviceIndex(1);
        ASSERT_EQ(m_out.Open(1), 1);
        ASSERT_EQ(m_in.Open(0), 1);
        m_in.Start();
        m_outputs.broken = c.brokenOutputs;
        m_inputs.broken = c.brokenInputs;
        nvtest::CScriptedMessageBoxes boxes;
        const std::vector<DevicesOpening> openings = Run(c.steps);
        EXPECT_EQ(openings.size(), c.shown);
        EXPECT_EQ(boxes.Shown(), c.told);
        EXPECT_EQ(m_out.IsOpen(), c.outputOpen);
        EXPECT_EQ(m_out.GetID(), c.output);
        EXPECT_EQ(m_in.IsStarted(), c.inputStarted);
        if (c.inputStarted) {
            EXPECT_EQ(m_in.GetID(), c.input);
        }
    }
}

// An error raised on the way shows its own text; starting the input is one.
TEST_F(MidiDeviceCommand, AnInputThatDoesNotStartIsToldWithItsText) {
    m_source->SetRefuseStart(true);
    const std::vector<DevicesOpening> openings = Run({Choose(-1, 1), Cancel()});
    EXPECT_EQ(openings.size(), 2u);
    EXPECT_EQ(m_boxes.Shown(), (std::vector<MessageBoxRequest>{DeviceError("MIDIIn录制开始时出错!")}));
    EXPECT_FALSE(m_in.IsStarted());
    EXPECT_TRUE(m_out.IsOpen());
}

// ---- through the frame ----

class FrameMidiDevices : public nvtest::CFrameTest {};

// Command 32819 opens the dialog on the frame's ports; its import goes through
// the frame's file dialogs and OK installs the script with its setting.
TEST_F(FrameMidiDevices, TheCommandChoosesTheFramesDevicesAndScript) {
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.Engine().OutPort().IsOpen());
    const std::filesystem::path script = platform::ProgramSubFolder(platform::kScriptsFolder) / "kb.txt";
    std::ofstream(script) << "[cubase parse file]\n[parser version 0001]\n[creators first name]A\n"
                             "[creators last name]B\n[device manufacturer]Maker\n[device name]Keyboard\n"
                             "[script name]Frame KB\n[script version]1\n[comment]\n[end]\n[p1, 1, 0, 0]Grand\n";
    m_files.Queue(QString::fromStdString(script.string()));
    QString shownName;
    CDialogScript steps({[&](CMidiDeviceDlg& dialog) {
        dialog.findChild<QPushButton*>(QString::number(CMidiDeviceDlg::kImportId))->click();
        shownName = dialog.findChild<QLineEdit*>(QString::number(CMidiDeviceDlg::kScriptNameId))->text();
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    }});
    frame.OnCommand(commands::kSettingMidiDevices);
    ASSERT_EQ(steps.Openings().size(), 1u);
    EXPECT_EQ(steps.Openings()[0].outputRow, 0);
    EXPECT_EQ(shownName, QStringLiteral("Frame KB"));
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_EQ(Global::Instance().Settings().InstrumentScript().Header(ScriptHeader::ScriptName),
              QStringLiteral("Frame KB"));
    EXPECT_EQ(Global::Instance().Settings().User().instrumentScriptFile, QString::fromStdString(script.string()));
    EXPECT_TRUE(frame.Engine().OutPort().IsOpen());
    EXPECT_EQ(frame.Engine().OutPort().GetID(), 0);
}

// The status bar says whether the output chosen in the dialog can play; a
// dialog cancelled at once leaves it as it was.
TEST_F(FrameMidiDevices, TheStatusBarFollowsTheOutputTheDialogOpened) {
    nvtest::CNamedOutputs outputs{{QStringLiteral("Synth"), QStringLiteral("Port A")}, m_log};
    outputs.broken = {0};
    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    const QString unavailable = QStringLiteral("Output unavailable");
    const auto statusSays = [&frame, &unavailable] { return frame.Devices().PlayStatusText().endsWith(unavailable); };
    ASSERT_TRUE(statusSays());

    {
        CDialogScript steps({Cancel()});
        frame.OnCommand(commands::kSettingMidiDevices);
    }
    EXPECT_TRUE(statusSays());
    {
        CDialogScript steps({Choose(1, -1)});
        frame.OnCommand(commands::kSettingMidiDevices);
    }
    EXPECT_FALSE(statusSays()) << frame.Devices().PlayStatusText().toStdString();
    EXPECT_EQ(frame.Engine().OutPort().GetID(), 1);
    // Stopping closes the output; that makes it no less usable.
    frame.Devices().CloseMidiOutDevice();
    {
        CDialogScript steps({Cancel()});
        frame.OnCommand(commands::kSettingMidiDevices);
    }
    EXPECT_FALSE(statusSays()) << frame.Devices().PlayStatusText().toStdString();
    {
        CDialogScript steps({Choose(0, -1), Cancel()});
        frame.OnCommand(commands::kSettingMidiDevices);
        EXPECT_EQ(steps.Openings().size(), 2u);
    }
    EXPECT_TRUE(statusSays());
    EXPECT_FALSE(frame.Engine().OutPort().IsOpen());
    ASSERT_FALSE(m_boxes.Shown().empty());
    // In the interface's language.
    EXPECT_EQ(m_boxes.Shown().back(),
              (MessageBoxRequest{QStringLiteral("Opening the device failed! Check whether the sound card's playback "
                                                "device is disabled!"),
                                 QStringLiteral("Device Error!"), MsgButtons::Ok, MsgIcon::Error}));
}

} // namespace
