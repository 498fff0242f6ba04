// The frame over a real audio engine: the Setting menu's plug-in settings
// dialog, and a track's plug-ins and their programs through the undo history.
#include "app/FramePlugins.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "app/plugins/VstAudioDlg.h"
#include "app/plugins/VstEffWndDlg.h"
#include "app/plugins/VstPluginSettingDlg.h"
#include "audio/PluginScan.h"
#include "audio/VstManager.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FrameCommands.h"
#include "dialogs/TrackPropertyDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "model/MidiTrack.h"
#include "playback/DSound.h"
#include "playback/JackSession.h"
#include "playback/RtAudioWaveSystem.h"
#include "shell/AppSettings.h"
#include "shell/ShellServices.h"

#include "tests/app/FrameTestBench.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TreePaths.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fixture plug-in with four programs, of which it refuses program 2.
const std::string kProgramsPlugin = nvtest::BuildPath(NV_TEST_PLUGIN_DIR "/nved_editor.so");

class FramePluginsTest : public nvtest::CFrameTest {
protected:
    FramePluginsTest() {
        m_engine = std::make_unique<CVstManager>(Services());
        // The lists as a scan files them: instruments Kars and Nekobi, effects
        // the programs fixture and PingPongPan.
        PluginLists lists;
        EXPECT_TRUE(FilePlugin(QString::fromUtf8(nvtest::kKars), kProbeInstrument, 1, lists));
        EXPECT_TRUE(FilePlugin(QString::fromUtf8(nvtest::kNekobi), kProbeInstrument, 1, lists));
        EXPECT_TRUE(FilePlugin(QString::fromStdString(kProgramsPlugin), kProbeEffect, 1, lists));
        EXPECT_TRUE(FilePlugin(QString::fromUtf8(nvtest::kPingPongPan), kProbeEffect, 1, lists));
        m_engine->Plugins().AddScannedLists(std::move(lists));
    }
    ~FramePluginsTest() override {
        // The frame goes before the engine it was handed.
        if (m_frame != nullptr)
            m_frame->Plugins().CloseEditor();
        m_engine->UnloadAllPlugins();
        m_frame.reset();
    }

    // An engine over the frame's song.
    CVstManager::Services Services() {
        CVstManager::Services services = nvtest::EngineServices(m_system, m_noTracks);
        services.tracks = [this] {
            std::vector<CTrackPluginSlots*> places;
            if (m_frame == nullptr)
                return places;
            CMusicScore& song = m_frame->Document().Song();
            for (int i = 0; i < song.GetTrackCount(); ++i)
                places.push_back(&song.DerivedTrack(i)->GetPluginSlots());
            return places;
        };
        return services;
    }
    void Attach() {
        Frame().AttachAudioEngine(*m_engine);
        Frame().UpdateCommandUI();
    }
    // The slot record of track 1 as a save writes it.
    std::string SlotRecord(CVstManager& engine) {
        std::ostringstream os;
        midi::FileContext context;
        context.pluginHost = &engine;
        Slots(1).WriteToFile(os, context);
        return os.str();
    }
    CTrackPluginSlots& Slots(int track) { return Frame().Document().Song().DerivedTrack(track)->GetPluginSlots(); }
    // Chooses the entry of the form's selector of the slot for track 1, as the
    // user does (position 0 is none).
    void ChooseOnForm(int slot, int position) {
        Frame().Windows().TracksManager().SetCurrentTrack(1);
        Frame().Windows().TrackProperty().OnPluginChosen(slot, position);
    }
    // Track 1 plays Kars, then PingPongPan, chosen on the form; the two loaded.
    std::pair<CSmpEffect*, CSmpEffect*> PlayKarsThenPan() {
        Attach();
        ChooseOnForm(0, 1);
        ChooseOnForm(1, 2);
        return {Slots(1).GetSlotEffect(0, *m_engine), Slots(1).GetSlotEffect(1, *m_engine)};
    }
    // The plug-ins the renderer runs for the track: instrument first.
    std::vector<CSmpEffect*> Chain(int track) {
        std::vector<CSmpEffect*> plugins;
        for (const TrackChain& chain : m_engine->Renderer().GetChainTable()) {
            if (chain.track != track)
                continue;
            plugins.push_back(chain.instrument);
            for (int i = 0; i < chain.effectCount; ++i)
                plugins.push_back(chain.effects[static_cast<std::size_t>(i)]);
        }
        return plugins;
    }
    int Steps() { return Frame().Document().Undo().GetLast(); }

    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_noTracks;
    std::unique_ptr<CVstManager> m_engine;
};

TEST_F(FramePluginsTest, TheSettingMenuOpensThePluginSettingsOverTheFramesEngine) {
    CMainFrame& frame = Frame();
    EXPECT_FALSE(frame.CommandRegistry().IsAvailable(commands::kSettingPlugins)) << "no engine yet";
    Attach();
    EXPECT_TRUE(frame.Commands().Action(commands::kSettingPlugins)->isEnabled());
    const QString folder = QString::fromStdString((m_home.Folder() / "vst").string());
    ASSERT_TRUE(m_engine->Plugins().AddPluginFolder(folder));
    CAppSettings& settings = frame.Services().Settings();
    settings.User().pluginAutoCheck = 0;

    QStringList folders;
    QStringList plugins;
    bool checkedAtOpening = true;
    EXPECT_TRUE(RunDialog<CVstPluginSettingDlg>(commands::kSettingPlugins, [&](CVstPluginSettingDlg& dialog) {
        for (int row = 0; row < dialog.Folders().count(); ++row)
            folders << dialog.Folders().item(row)->text();
        for (int row = 0; row < dialog.Plugins().topLevelItemCount(); ++row)
            plugins << dialog.Plugins().topLevelItem(row)->text(0);
        checkedAtOpening = dialog.AutoCheck().isChecked();
        dialog.AutoCheck().click();
        dialog.reject();
    }));
    EXPECT_TRUE(folders.contains(folder)) << folders.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(plugins, (QStringList{QStringLiteral("01: Kars-vst"), QStringLiteral("02: Nekobi-vst"),
                                    QStringLiteral("01: nved_editor"), QStringLiteral("02: PingPongPan-vst")}));
    EXPECT_FALSE(checkedAtOpening);
    EXPECT_EQ(settings.User().pluginAutoCheck, 1) << "the box is the frame's setting";
}

TEST_F(FramePluginsTest, TheSettingMenuOpensTheAudioDevicesOverTheFramesEngine) {
    CMainFrame& frame = Frame();
    EXPECT_FALSE(frame.CommandRegistry().IsAvailable(commands::kSettingAudioDevices)) << "no engine yet";
    Attach();
    EXPECT_TRUE(frame.Commands().Action(commands::kSettingAudioDevices)->isEnabled());
    QStringList outputs;
    EXPECT_TRUE(RunDialog<CVstAudioDlg>(commands::kSettingAudioDevices, [&](CVstAudioDlg& dialog) {
        for (int row = 0; row < dialog.Outputs().count(); ++row)
            outputs << dialog.Outputs().itemData(row).toString();
        dialog.reject();
    }));
    EXPECT_EQ(outputs, QStringList{QString::fromLatin1(CVstAudioDlg::kNoDriver)}) << "no JACK server runs";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A sound server that takes every connection and never answers, as a hung one
// does: a listening socket on which nobody accepts.
class CSilentServer {
public:
    explicit CSilentServer(const std::filesystem::path& path) : m_path(path) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_fd, 16) == 0;
    }
    ~CSilentServer() { Close(); }
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;

    bool IsListening() const { return m_listening; }
    QByteArray Address() const { return QByteArray("unix:") + QByteArray::fromStdString(m_path.string()); }
    // The connections waiting in it are reset.
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        std::filesystem::remove(m_path);
    }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_listening = false;
};

// The engine's devices as the program lists and opens them, through PulseAudio
// whose server never answers: the window goes on, the user is told, and the
// devices open once the server goes.
TEST_F(FramePluginsTest, ASoundServerThatNeverAnswersDoesNotHoldTheWindow) {
    CSilentServer server(nvtest::TestFilePath(".sock"));
    ASSERT_TRUE(server.IsListening());
    const nvtest::CEnvironmentScope pulseServer("PULSE_SERVER", server.Address());
    const nvtest::CEnvironmentScope noJack("JACK_DEFAULT_SERVER", "nvnobody");
    CVstManager::Services services = Services();
    const auto pulse = std::make_shared<CDSoundDll>();
    services.waves = std::make_shared<mmsys::CRtAudioWaveSystem>(std::make_shared<midi::CJackSession>(), pulse);
    services.dsound = pulse;
    services.deviceAnswerMs = 200;
    CVstManager engine(std::move(services));
    CMainFrame& frame = Frame();
    frame.AttachAudioEngine(engine);
    // What the frame does once its window is on the screen.
    engine.Init();
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(5);
    EXPECT_TRUE(nvtest::WaitFor([&turns] { return turns >= 20; })) << "the window's event loop turns";
    EXPECT_TRUE(nvtest::WaitFor([this] { return !m_boxes.Shown().empty(); })) << "the user is told";
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().text, g_LangTexts().Row(CEngineDeviceControl::kServerSilentRow));
    EXPECT_TRUE(engine.DeviceControl().IsDeviceWorkPending()) << "the server still holds the device thread";
    bool listed = false;
    EXPECT_TRUE(RunDialog<CVstAudioDlg>(commands::kSettingAudioDevices, [&](CVstAudioDlg& dialog) {
        listed = dialog.IsListed();
        dialog.reject();
    })) << "the audio device dialog opens meanwhile";
    EXPECT_FALSE(listed) << "its lists wait for the server";
    server.Close();
    EXPECT_TRUE(nvtest::WaitForDevices(engine)) << "a server that goes away ends the wait";
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "told once";
    m_frame->Plugins().CloseEditor();
    m_frame.reset();
}

TEST_F(FramePluginsTest, AProgramChosenInThePluginWindowIsOneUndoStep) {
    Attach();
    ChooseOnForm(1, 1);
    CSmpEffect* plugin = Slots(1).GetSlotEffect(1, *m_engine);
    ASSERT_NE(plugin, nullptr);
    CVstEffWndDlg* window = Frame().Plugins().Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->EditorPlugin(), plugin) << "the window shows the slot chosen";
    const int steps = Steps();

    window->OnProgramChosen(3);
    EXPECT_EQ(Slots(1).GetSlot(1).program, 3);
    EXPECT_EQ(Steps(), steps + 1);
    window->OnProgramChosen(2);
    EXPECT_EQ(Slots(1).GetSlot(1).program, 3) << "a refused program is no step";
    EXPECT_EQ(Steps(), steps + 1);
    window->OnProgramChosen(3);
    EXPECT_EQ(Steps(), steps + 1) << "the program the slot holds is no step";

    struct Case {
        int command;
        int program;
    };
    for (const Case c : {Case{commands::kEditUndo, 0}, Case{commands::kEditRedo, 3}, Case{commands::kEditUndo, 0}}) {
        Frame().OnCommand(c.command);
        EXPECT_EQ(Slots(1).GetSlot(1).program, c.program) << c.command;
        EXPECT_EQ(plugin->Dispatcher(vst2::effGetProgram), c.program) << c.command;
        EXPECT_EQ(window->Programs().currentIndex(), c.program) << c.command;
    }
}

TEST_F(FramePluginsTest, UndoingASlotChangeLeavesTheTrackPlayingWhatItsSlotsName) {
    const auto [kars, pan] = PlayKarsThenPan();
    ASSERT_NE(kars, nullptr);
    ASSERT_NE(pan, nullptr);
    ASSERT_EQ(Chain(1), (std::vector<CSmpEffect*>{kars, pan}));

    // The effect set undone stays loaded, yet the track's chain no longer runs it;
    // the redo brings the very plug-in back into the chain.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_FALSE(Slots(1).GetSlot(1).IsInUse());
    EXPECT_EQ(Chain(1), std::vector<CSmpEffect*>{kars});
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Chain(1), (std::vector<CSmpEffect*>{kars, pan}));

    // Kars replaced by Nekobi is unloaded: the undo's slot names it, and the
    // track plays no unloaded plug-in.
    ChooseOnForm(0, 2);
    CSmpEffect* nekobi = Slots(1).GetSlotEffect(0, *m_engine);
    ASSERT_NE(nekobi, nullptr);
    EXPECT_EQ(Chain(1), (std::vector<CSmpEffect*>{nekobi, pan}));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Slots(1).GetSlotEffect(0, *m_engine), nullptr);
    EXPECT_EQ(Chain(1), std::vector<CSmpEffect*>{}) << "Kars is gone; Nekobi is no longer named";
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Chain(1), (std::vector<CSmpEffect*>{nekobi, pan}));
}

// A song saved with Kars on track 1 and PingPongPan after it, then named on
// the command line of a new frame whose engine has no plug-in lists yet, as the
// program starts: the lists come from the list file on the lists' worker once
// the engine starts, after the window shows.
class SongPluginsAtStart : public FramePluginsTest {
protected:
    SongPluginsAtStart() {
        const auto [kars, pan] = PlayKarsThenPan();
        EXPECT_NE(kars, nullptr);
        EXPECT_NE(pan, nullptr);
        if (pan != nullptr && pan->GetAEffect()->numParams > 0) {
            // A parameter away from where the plug-in starts, which only the bank keeps.
            auto* effect = pan->GetAEffect();
            effect->setParameter(effect, 0, effect->getParameter(effect, 0) < 0.5f ? 0.75f : 0.25f);
        }
        m_saved = SlotRecord(*m_engine);
        EXPECT_EQ(Frame().Files().SaveScoreFile(m_path), 1);
        m_frame->Plugins().CloseEditor();
        m_engine->UnloadAllPlugins();
        m_frame.reset();
    }

    // The new frame over an engine whose list file holds the plug-ins named.
    void StartWith(std::vector<std::string> effects) {
        CVstManager::Services services = Services();
        std::ofstream(m_listFile) << "lists";
        services.listPath = QString::fromStdString(m_listFile.string());
        services.autoCheck = [] { return false; };
        services.readPluginList = [effects](PluginLists& lists) {
            FilePlugin(QString::fromUtf8(nvtest::kKars), kProbeInstrument, 1, lists);
            for (const std::string& path : effects)
                FilePlugin(QString::fromStdString(path), kProbeEffect, 1, lists);
        };
        m_late = std::make_unique<CVstManager>(std::move(services));
        m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
        m_frame->SetFileChooser(&m_files);
        m_frame->AttachAudioEngine(*m_late);
        m_frame->Files().SetCommandLine(m_path);
        m_frame->Create();
        ASSERT_TRUE(m_frame->IsInitialised());
        EXPECT_TRUE(m_boxes.Shown().empty()) << "nothing is missing before the lists are in";
        EXPECT_EQ(Slots(1).GetSlotEffect(0, *m_late), nullptr);
        // What the frame does once its window is on the screen.
        m_late->Init();
        ASSERT_TRUE(nvtest::WaitFor([this] { return m_late->Plugins().HasPluginLists(); }));
    }
    ~SongPluginsAtStart() override {
        if (m_frame != nullptr) {
            m_frame->Plugins().CloseEditor();
            m_late->UnloadAllPlugins();
            m_frame.reset();
        }
    }

    const QString m_path = nvtest::PathText(nvtest::TestFilePath(".jp"));
    const std::filesystem::path m_listFile = nvtest::TestFilePath(".lst");
    std::string m_saved;
    std::unique_ptr<CVstManager> m_late;
};

TEST_F(SongPluginsAtStart, ComeBackWithTheirProgramsAndBanksAndASaveWritesTheSameRecords) {
    StartWith({kProgramsPlugin, nvtest::kPingPongPan});
    EXPECT_TRUE(m_boxes.Shown().empty()) << "nothing is missing";
    CSmpEffect* kars = Slots(1).GetSlotEffect(0, *m_late);
    CSmpEffect* pan = Slots(1).GetSlotEffect(1, *m_late);
    ASSERT_NE(kars, nullptr);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(kars->GetPath(), nvtest::kKars);
    EXPECT_EQ(pan->GetPath(), nvtest::kPingPongPan);
    EXPECT_EQ(SlotRecord(*m_late), m_saved) << "the bank and program the song saved are the plug-ins' again";
}

TEST_F(SongPluginsAtStart, OneThatIsNotListedIsNamedInOneBoxAndItsRecordIsWrittenBackUnchanged) {
    StartWith({kProgramsPlugin});
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    const platform::MessageBoxRequest& box = m_boxes.Shown().front();
    EXPECT_TRUE(box.text.startsWith(g_LangTexts().Row(CFrameFiles::kPluginsMissingRow))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(nvtest::kPingPongPan))) << box.text.toStdString();
    EXPECT_EQ(box.caption, g_LangTexts().Row(CFrameFiles::kPluginsCaptionRow));
    EXPECT_NE(Slots(1).GetSlotEffect(0, *m_late), nullptr) << "the listed instrument plays";
    EXPECT_FALSE(Slots(1).GetSlot(1).IsInUse());
    EXPECT_TRUE(Slots(1).KeepsUnlistedPlugin(1));
    EXPECT_EQ(SlotRecord(*m_late), m_saved) << "the missing effect's record and bank stay in the song";
}

} // namespace
