// The plug-in test panel's buttons over an engine on wave devices the test
// drives, and the information text of loaded plug-ins.
#include "app/plugins/VstDemoDlg.h"
#include "app/plugins/VstInfoDlg.h"
#include "audio/VstManager.h"
#include "audio/soundfiles/WriteSoundFile.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "texts/LangTexts.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Clicks the test panel's buttons by their ids and checks what follows in the engine, the recorded
// message boxes and the sound file, then reads the information text of loaded plug-ins. The
// constructor builds the engine on a fake wave system and opens an output device, so a test can
// start it at once. Plug-ins are loaded into the engine's host, where their load order gives the
// index by which the panel and the information window find them. The panels hold plain pointers or
// references to the engine's parts, so each is a local of its test and goes before the fixture
// does.
class PluginPanels : public ::testing::Test {
protected:
    PluginPanels() {
        m_engine = std::make_unique<CVstManager>(nvtest::EngineServices(m_system, m_tracks));
        m_engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Wave Mapper"), m_engine->DeviceControl().GetBlockSize());
    }
    ~PluginPanels() override {
        m_engine->StopEngine();
        // The language the other tests read their texts in.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    }
    // The real audio dialog is replaced by a counter, so a click on the Audio button can be
    // checked without opening a window. The engine is passed as a plain pointer and stays owned by
    // the fixture.
    std::unique_ptr<CVstDemoDlg> MakePanel() {
        CVstDemoDlg::Services services;
        services.engine = m_engine.get();
        services.audioDevices = [this](QWidget*) { ++m_audioDialogs; };
        auto panel = std::make_unique<CVstDemoDlg>(std::move(services));
        panel->show();
        return panel;
    }
    // A function that returns a value cannot use ASSERT_NE, so a failed load is only recorded here
    // and null is returned; callers assert on the result before they go on.
    CSmpEffect* Load(const std::string& path) {
        CSmpEffect* plugin = m_engine->Host().LoadPlugin(path);
        EXPECT_NE(plugin, nullptr) << path;
        return plugin;
    }
    // A missing button ends only this helper, with the id in the message; the calling test runs on
    // to its own checks.
    static void Click(CVstDemoDlg& panel, int id) {
        QPushButton* button = panel.Button(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // The members down to the track slots are declared before the engine because they must be
    // ready when the constructor body builds it, and must outlive it: members are destroyed in
    // reverse order, so the engine goes first.
    nvtest::CProgramFolderScope m_home;
    // JACK clients take their default server's name from this variable; another name keeps the
    // engine away from a server running on the machine.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    nvtest::CScriptedMessageBoxes m_boxes;
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    std::unique_ptr<CVstManager> m_engine;
    int m_audioDialogs = 0;
};

// The panel goes by its own flag and not by the engine's state. With the engine already running,
// the first click must leave it running; a button that simply reversed the engine's state would
// stop it there.
TEST_F(PluginPanels, EngineRunTwiceStartsThenStopsWhateverTheEngineDidBefore) {
    for (const bool runningBefore : {false, true}) {
        SCOPED_TRACE(runningBefore);
        // The first pass ends with the engine stopped, so the second has to start it again by
        // hand.
        if (runningBefore)
            m_engine->StartEngine();
        else
            m_engine->StopEngine();
        // A new panel for each pass, since the flag belongs to the panel and has to begin unset.
        const auto panel = MakePanel();
        Click(*panel, CVstDemoDlg::kEngineRun);
        EXPECT_TRUE(m_engine->IsRunning());
        EXPECT_TRUE(panel->IsEngineRunFlagSet());
        Click(*panel, CVstDemoDlg::kEngineRun);
        EXPECT_FALSE(m_engine->IsRunning());
        EXPECT_FALSE(panel->IsEngineRunFlagSet());
    }
}

// The program is read back from the plug-in after each click, so the number must really have
// arrived there. Click n, counted from 0, selects n modulo 7: click 6 gives 6 and click 7 gives 0
// again, which is why eight clicks are needed.
TEST_F(PluginPanels, SetProgramCountsZeroToSixAndStartsAgain) {
    CSmpEffect* plugin = Load(nvtest::FixturePlugin("nvpg_named"));
    ASSERT_NE(plugin, nullptr);
    const auto panel = MakePanel();
    std::vector<int> programs;
    for (int click = 0; click < 8; ++click) {
        Click(*panel, CVstDemoDlg::kSetProgram);
        programs.push_back(static_cast<int>(plugin->Dispatcher(vst2::effGetProgram)));
    }
    EXPECT_EQ(programs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(PluginPanels, EffectNameAndShowAllCallsShowTheEnginesTexts) {
    ASSERT_NE(Load(nvtest::kKars), nullptr);
    ASSERT_NE(Load(nvtest::kNekobi), nullptr);
    const auto panel = MakePanel();
    Click(*panel, CVstDemoDlg::kEffectName);
    // One box for each loaded plug-in, in load order. The boxes add up over the test, so the next
    // button's box is the third; asserting the size first keeps the indexing below within the
    // list.
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    for (int index : {0, 1}) {
        const platform::MessageBoxRequest& box = m_boxes.Shown()[static_cast<std::size_t>(index)];
        EXPECT_EQ(box.text, m_engine->TestOps().GetEffectDisplayName(index));
        EXPECT_FALSE(box.text.isEmpty());
        EXPECT_TRUE(box.caption.isEmpty());
    }
    Click(*panel, CVstDemoDlg::kShowAllCalls);
    ASSERT_EQ(m_boxes.Shown().size(), 3u);
    const EngineMessage listed = m_engine->TestOps().ShowLoadedPlugins();
    EXPECT_EQ(m_boxes.Shown().back().text, listed.text);
    // No language is set in this test, so the caption relies on the Simplified Chinese that the
    // fixture's destructor restores after every test.
    EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("当前调用的插件"));
    Click(*panel, CVstDemoDlg::kAudio);
    EXPECT_EQ(m_audioDialogs, 1);
}

TEST_F(PluginPanels, RecordStartThenEndLeavesAnEmptySoundFile) {
    const auto panel = MakePanel();
    Click(*panel, CVstDemoDlg::kRecordStart);
    Click(*panel, CVstDemoDlg::kRecordEnd);
    const std::filesystem::path file = audio::SoundFilePath();
    EXPECT_EQ(file.filename(), "SOUND.WAV");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The test drives no audio between the two clicks, so this is the size of a sound file without
    // any samples.
    EXPECT_EQ(std::filesystem::file_size(file), 46u);
}

TEST_F(PluginPanels, OkAndCancelHideThePanel) {
    // The ids of Ok and Cancel. Each gets a new panel, because the first click has already hidden
    // the one before.
    for (int id : {1, 2}) {
        const auto panel = MakePanel();
        ASSERT_TRUE(panel->isVisible());
        Click(*panel, id);
        EXPECT_FALSE(panel->isVisible()) << id;
    }
}

TEST_F(PluginPanels, TheInformationTextOfNekobi) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Loaded first only to take index 0, so that the text asked for below must be that of index 1
    // and not simply that of the first plug-in.
    ASSERT_NE(Load(nvtest::kKars), nullptr);
    ASSERT_NE(Load(nvtest::kNekobi), nullptr);
    CVstInfoDlg info(m_engine->Host());
    info.show();
    info.ShowInfo(1);
    EXPECT_EQ(info.GetLoadedIndex(), 1);
    const QStringList lines = PluginInfoText(m_engine->Host(), 1).split(QStringLiteral("\r\n"));
    // Asserted before the fixed positions are read, since QStringList::at must not be given an
    // index past the end.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(0), QStringLiteral("Effect Index=1 "));
    EXPECT_EQ(lines.at(1), QStringLiteral("PathName:"));
    EXPECT_EQ(lines.at(2), QString::fromLatin1(nvtest::kNekobi));
    // The flags 111H are the bits 1H, 10H and 100H, which give the three lines for editor,
    // in-place output and synth. The ID is shown as characters from its highest byte down: 44H is
    // D, 4EH is N, 65H is e and 6BH is k.
    for (const char* line : {"Flags: 00000111H", "  Has Editor", "  Supports in place output", "  Is a synth",
                             "Unique ID: 'DNek' (444E656BH)"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(lines.contains(QStringLiteral("  Has VU Clip")));
    const int flags = static_cast<int>(lines.indexOf(QStringLiteral("Flags: 00000111H")));
    EXPECT_EQ(lines.at(flags + 1), QStringLiteral("  Has Editor")) << "the flag lines in bit order";
    EXPECT_EQ(lines.at(flags + 3), QStringLiteral("  Is a synth"));
    EXPECT_FALSE(info.GetNameText().isEmpty());
    EXPECT_TRUE(info.windowTitle().startsWith(info.GetNameText()));
    EXPECT_TRUE(info.GetInfoText().contains(QStringLiteral("Unique ID: 'DNek' (444E656BH)")));
    // Two plug-ins are loaded, with the indices 0 and 1, so 2 is the first index past the end.
    EXPECT_TRUE(PluginInfoText(m_engine->Host(), 2).isEmpty()) << "no plug-in at that index";
}

TEST_F(PluginPanels, AnIdWithTwoZeroLowBytesShowsTwoBlanks) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    ASSERT_NE(Load(nvtest::FixturePlugin("nvfx_short_id")), nullptr);
    const QStringList lines = PluginInfoText(m_engine->Host(), 0).split(QStringLiteral("\r\n"));
    // 4EH and 76H are N and v; the two zero bytes become blanks between the quotes, while the
    // hexadecimal number keeps its zeros.
    EXPECT_TRUE(lines.contains(QStringLiteral("Unique ID: 'Nv  ' (4E760000H)"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Version 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 inputs")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 outputs")));
}

// Both panels made in one language follow a switch to another: the buttons,
// the captions and the information text.
TEST_F(PluginPanels, ThePanelsSpeakTheInterfacesLanguage) {
    struct Case {
        std::int32_t language;
        const char* newEffect;
        const char* audio;
        const char* ok;
        const char* panelCaption;
        const char* infoCaption;
        const char* outputs;
        const char* synth;
    };
    const Case cases[] = {
        {CLangTexts::kEnglish, "New Effect", "Audio", "Ok", "VST Test", "VST INFO", "1 outputs", "  Is a synth"},
        {CLangTexts::kTraditionalChinese, "新建效果器", "音訊", "確定", "VST 測試", "VST 資訊", "1 個輸出", "  是合成器"},
        {CLangTexts::kSimplifiedChinese, "新建效果器", "音频", "确定", "VST 测试", "VST 信息", "1 个输出", "  是合成器"},
    };
    ASSERT_NE(Load(nvtest::kNekobi), nullptr);
    // Made in a language other than the first case's, so a text set only when a window is built
    // already fails on the first pass.
    g_LangTexts().SetLanguage(CLangTexts::kTraditionalChinese);
    const auto panel = MakePanel();
    CVstInfoDlg info(m_engine->Host());
    info.show();
    info.ShowInfo(0);
    // Never given a plug-in, so it keeps the general caption; the other window's title begins with
    // the plug-in's name in every language.
    CVstInfoDlg blank(m_engine->Host());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        g_LangTexts().SetLanguage(c.language);
        panel->ApplyUiTexts();
        info.ApplyUiTexts();
        blank.ApplyUiTexts();
        EXPECT_EQ(panel->Button(CVstDemoDlg::kNewEffect)->text(), QString::fromUtf8(c.newEffect));
        EXPECT_EQ(panel->Button(CVstDemoDlg::kAudio)->text(), QString::fromUtf8(c.audio));
        EXPECT_EQ(panel->Button(1)->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(panel->windowTitle(), QString::fromUtf8(c.panelCaption));
        EXPECT_EQ(panel->Button(CVstDemoDlg::kVstTest)->text(), QString::fromUtf8(c.panelCaption));
        EXPECT_EQ(blank.windowTitle(), QString::fromUtf8(c.infoCaption));
        EXPECT_TRUE(info.windowTitle().startsWith(info.GetNameText())) << "the plug-in shown names the window";
        const QStringList lines = PluginInfoText(m_engine->Host(), 0).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.outputs))) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.synth)));
        EXPECT_TRUE(info.GetInfoText().contains(QString::fromUtf8(c.outputs))) << "the window shows it";
        // Goes over all the buttons, also those whose text is not compared above: none may be left
        // empty, and the text of each must fit the width the button has, whichever language is
        // longest.
        for (const QPushButton* button : panel->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        }
    }
}

} // namespace
