#include "app/Application.h"

#include "app/CaptureDeviceListing.h"
#include "app/FontWarmUp.h"
#include "app/FrameEventFilter.h"
#include "app/MainFrame.h"
#include "app/plugins/EffectWnd.h"
#include "app/SessionEnd.h"
#include "audio/PluginProbeRunner.h"
#include "audio/VstManager.h"
#include "fileio/XmlDataFile.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/MessageBox.h"
#include "platform/StartHeap.h"
#include "platform/gui/QtMessageBoxPresenter.h"
#include "platform/gui/SessionBusWarmUp.h"
#include "platform/gui/UiPoster.h"
#include "platform/gui/WhenExposed.h"
#include "playback/RtAudioWaveSystem.h"
#include "playback/SystemMidiInputs.h"
#include "playback/SoundLibraryLogs.h"
#include "playback/SystemMidiOutputs.h"
#include "playback/WaveDevice.h"
#include "playback/mixer/OutputStageMixer.h"
#include "render/MusicFonts.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QScopeGuard>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The program's single objects are made in a fixed order once the application
// object exists (fonts need it): the text table, holding its simplified-Chinese
// texts until the settings choose a language, then the application state's
// services. They go in the reverse order at exit.
CShellServices& BuildSingleObjects() {
    g_LangTexts();
    return Global::Instance();
}

// Installs a presenter of message boxes for a scope.
class CMessageBoxScope {
public:
    explicit CMessageBoxScope(platform::CMessageBoxPresenter* presenter)
        : m_previous(platform::CMessageBox::Install(presenter)) {}
    ~CMessageBoxScope() { platform::CMessageBox::Install(m_previous); }
    CMessageBoxScope(const CMessageBoxScope&) = delete;
    CMessageBoxScope& operator=(const CMessageBoxScope&) = delete;

private:
    platform::CMessageBoxPresenter* m_previous;
};

// The plug-in slots of the song's tracks, in track order; none without a
// song. The engine binds its loaded plug-ins to them (each slot's handle and
// loaded index), run-time state that the undo steps' copies of the slots may
// carry but that names nothing once its plug-in is unloaded.
std::vector<CTrackPluginSlots*> SongPluginSlots(CMusicScore* song) {
    std::vector<CTrackPluginSlots*> trackSlots;
    for (int track = 0; song != nullptr && track < song->GetTrackCount(); ++track)
        trackSlots.push_back(&song->DerivedTrack(track)->GetPluginSlots());
    return trackSlots;
}

// How long the objects of the run may take to go once its event loop has ended.
constexpr std::chrono::seconds kTeardownLimit{10};

// Ends the process with the code unless it has ended within the limit. The
// settings and the user's files are written before the event loop ends; only
// workers are left, and one that a sound server which no longer answers holds
// would keep the process from ending for ever.
void EndProcessWithin(std::chrono::seconds limit, int code) {
    std::thread([limit, code] {
        std::this_thread::sleep_for(limit);
        WriteDebugLog("The run's objects did not go in time: a sound server holds a device; the process ends.");
        std::_Exit(code);
    }).detach();
}

// The plug-in lists' file: read on the engine's worker, a failure shown on the
// user-interface thread through the poster (which outlives the engine); and written.
void SetPluginListFile(CVstManager::Services& engine, platform::CUiPoster& boxes) {
    engine.readPluginList = [&boxes](PluginLists& lists) {
        CXmlDataFile xml;
        const platform::Reported<int> read = xml.ReadVstPluginList(lists.instruments, lists.effects);
        // Read on the engine's worker; a failure is shown on the user-interface thread.
        if (read.box)
            boxes.Post([box = *read.box] { platform::ShowBox(box); });
    };
    engine.writePluginList = [](const PluginLists& lists) {
        CXmlDataFile xml;
        return xml.WriteVstPluginList(lists.instruments, lists.effects);
    };
}

// What the engine reads of the open song (its plug-in slots and a track's
// channel) and of the settings (the automatic check).
void SetSongRoads(CVstManager::Services& engine, CShellServices& services) {
    engine.tracks = [&services] { return SongPluginSlots(services.Song().OpenSong()); };
    engine.autoCheck = [&services] { return services.Settings().User().pluginAutoCheck != 0; };
    engine.trackChannel = [&services](int track) {
        CMusicScore* song = services.Song().OpenSong();
        return song != nullptr && track >= 0 && track < song->GetTrackCount() ? song->GetTrack(track)->GetChannel()
                                                                              : 0;
    };
}

// "不能创建程序文件夹 %1": without the folder there are no settings, so the
// texts are still those the table starts with.
void ReportNoProgramFolder() {
    constexpr int kNoProgramFolderRow = 1426;
    const CLangTexts& texts = g_LangTexts();
    platform::CMessageBox::Show(
        texts.Row(kNoProgramFolderRow).arg(QString::fromStdString(platform::ProgramFolder().string())),
        texts.Row(CLangTexts::kErrorCaptionRow), platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

// What the audio engine is handed: the sound systems, the program's MIDI
// outputs (which live for the whole run: the engine only borrows them), the
// output stage, the plug-in probe and list file, the song's roads and the test
// panel's modal editor, which asks for the engine once it is made.
CVstManager::Services EngineServices(CShellServices& services, const std::shared_ptr<midi::CJackSession>& jack,
                                     const std::shared_ptr<CDSoundDll>& pulse,
                                     const std::shared_ptr<COutputStage>& stage, midi::CSystemMidiOutputs& outputs,
                                     platform::CUiPoster& listFileBoxes, CVstManager*& madeEngine) {
    CVstManager::Services engine;
    engine.waves = std::make_shared<mmsys::CRtAudioWaveSystem>(jack, pulse);
    engine.dsound = pulse;
    engine.midiOutputs = std::shared_ptr<midi::CMidiOutputDeviceList>(std::shared_ptr<void>(), &outputs);
    engine.stage = stage;
    engine.probe = ProbeInChildren(QCoreApplication::applicationFilePath());
    SetPluginListFile(engine, listFileBoxes);
    SetSongRoads(engine, services);
    engine.makeEditorWindow = [&madeEngine]() -> std::unique_ptr<CEffectEditorWindow> {
        if (madeEngine == nullptr)
            return nullptr;
        return std::make_unique<CModalEditorWindow>(*madeEngine, nullptr, QApplication::activeWindow());
    };
    return engine;
}

} // namespace

QString CommandLinePath(const QStringList& arguments) { return arguments.value(1); }

QByteArray PreferredPlatform(const QByteArray& chosen, const QByteArray& display) {
    if (!chosen.isEmpty() || display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

int Run(CShellServices& services, CNotationPainter& painter, const QString& commandLinePath,
        midi::CMidiOutputDeviceList& outputs,
        midi::CMidiInputDeviceList& inputs, CVstManager* audioEngine,
        std::shared_ptr<mmsys::CWaveSystem> captureWaves, const std::function<void()>& started,
        const std::function<void(int)>& loopEnded) {
    CMainFrame frame(services, painter, outputs, inputs);
    if (audioEngine != nullptr)
        frame.AttachAudioEngine(*audioEngine);
    if (captureWaves != nullptr)
        frame.Karaoke().SetWaveSystem(std::move(captureWaves));
    platform::CQtMessageBoxPresenter presenter(&frame);
    const CMessageBoxScope boxes(&presenter);
    CFrameEventFilter filter([&frame] { frame.OnIdle(); });
    filter.SetHoldKeyReceiver([&frame](const QKeyEvent& key) { frame.ToolWindowPart().ForwardHoldKey(key); });
    QCoreApplication::instance()->installEventFilter(&filter);
    // The settings are written however the run ends; a signal ends it with the
    // shell's code for that signal. Ending the event loops closes a box that is
    // open at that moment as if it were cancelled; a signal handled before the
    // run's own loop starts (in a box of the start-up) keeps that loop from starting.
    std::optional<int> signalled;
    const CSessionEnd sessionEnd([&frame] { frame.OnSessionEnd(false); },
                                 [&frame, &signalled](int signal) {
                                     frame.OnSessionEnd(true);
                                     signalled = 128 + signal;
                                     QCoreApplication::exit(*signalled);
                                 });
    frame.Files().SetCommandLine(commandLinePath);
    try {
        frame.Create();
    } catch (const std::exception& error) {
        platform::CMessageBox::Show(QString::fromLocal8Bit(error.what()), QString(), platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
    }
    if (!frame.IsInitialised()) {
        frame.hide();
        frame.CloseFrame();
        return 0;
    }
    frame.ShowAtStart();
    // Every window of the run shows the frame's icon, its pictures read once.
    // Set once the frame's own window exists: a window made while the
    // application has an icon is sent that icon and then its own, each a
    // conversion of every picture.
    QApplication::setWindowIcon(frame.windowIcon());
    // The panels beside the frame follow once its window is on the screen.
    platform::CWhenExposed::Run(*frame.windowHandle(), frame, [&frame, started] {
        frame.ToolWindowPart().ShowStartupPanels();
        if (started)
            started();
    });
    const int code = signalled ? *signalled : QApplication::exec();
    if (loopEnded)
        loopEnded(code);
    return code;
}

int RunApplication(int argc, char** argv) {
    // Before any other thread: the start-up's heap in huge pages.
    platform::CStartHeap startHeap;
    if (const QByteArray platform = PreferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Qt's font database is readied on a worker while this thread makes the
    // application, the services and the frame; the frame has the glyph
    // painter make its fonts on this thread once its menus are made.
    CFontWarmUp fonts(render::ReadyFontDatabase);
    QApplication application(argc, argv);
    fonts.ApplicationMade();
    const auto fontsEnd = qScopeGuard([&fonts] { fonts.Join(); });
    // The program's one glyph painter, which the frame hands to every window
    // that draws. It goes before the application object, whose font database
    // its fonts use.
    CNotationPainter painter;
    QApplication::setOrganizationName(QStringLiteral("notavera"));
    QApplication::setApplicationName(QStringLiteral("Notavera"));
    // The frame ends the run itself, with its own exit code.
    QApplication::setQuitOnLastWindowClosed(false);
    const platform::CSessionBusWarmUp sessionBus;
    CShellServices& services = BuildSingleObjects();
    if (!platform::CreateProgramFolders())
        ReportNoProgramFolder();
    // The sound libraries report a missing server or sound card to the debug log,
    // not on the terminal.
    midi::RouteSoundLibraryLogs();
    // Every volume control of the program ends at its own output stage.
    const auto stage = std::make_shared<COutputStage>(QStringLiteral("OutputStage"));
    // The program's one JACK client, opened when something first goes through JACK.
    const auto jack = std::make_shared<midi::CJackSession>();
    midi::CSystemMidiOutputs outputs(
        [&services] { return static_cast<midi::SynthAudioDriver>(services.Settings().User().synthAudioDriver); },
        stage, jack);
    const auto initMixers = [&services, stage](const std::vector<QString>& captureDevices) {
        return services.Devices().InitMixers(std::make_unique<mixer::COutputStageMixer>(stage, captureDevices),
                                             stage);
    };
    // The mixer starts without its recording lines, which it gains once the
    // capture devices are listed; the volume controls look their lines up when
    // used. A notice about the recording lines waits for the list.
    static_cast<void>(initMixers({}));
    // PulseAudio for the "DS: " devices and, without JACK, "Stereo Mix"; it connects on first use.
    const auto pulse = std::make_shared<CDSoundDll>();
    const CCaptureDeviceListing captureDevices(
        [jack, pulse] {
            mmsys::CRtAudioWaveSystem system(jack, pulse);
            return CWaveInDeviceList(system).GetNames();
        },
        [&initMixers](const std::vector<QString>& names) { platform::ShowBox(initMixers(names)); });
    midi::CSystemMidiInputs inputs(jack);
    // Outlives the engine, whose worker reads the list file.
    platform::CUiPoster listFileBoxes;
    // The test panel's modal editor, made once the engine exists.
    CVstManager* madeEngine = nullptr;
    CVstManager audioEngine(EngineServices(services, jack, pulse, stage, outputs, listFileBoxes, madeEngine));
    madeEngine = &audioEngine;
    // The karaoke panel's capture goes through the program's one JACK client too.
    return Run(services, painter, CommandLinePath(QApplication::arguments()), outputs, inputs, &audioEngine,
               std::make_shared<mmsys::CRtAudioWaveSystem>(jack, pulse), [&startHeap] { startHeap.End(); },
               [](int code) { EndProcessWithin(kTeardownLimit, code); });
}
