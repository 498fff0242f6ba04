/*
 * Links the karaoke panel to the main frame: many host calls only forward to the frame's commands,
 * document or windows, while the recording objects and the key shift are kept here.
 * InstallWindowMaker registers a maker, and the pane exists once that maker has run, so m_pane can
 * be null and is tested before its use. The first Recorder call builds the recording objects in
 * order of dependency and later calls reuse them. A wave system or sound file set after that first
 * call is not picked up by the devices already made.
 */
#include "app/FrameKaraoke.h"

#include "app/FrameKaraokeSave.h"
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "audio/capture/CaptureDevices.h"
#include "audio/capture/Mp3Recorder.h"
#include "audio/capture/SoundFileReceiver.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "dialogs/TrackPropertyDlg.h"
#include "platform/AppPaths.h"
#include "playback/RtAudioWaveSystem.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "views/ScrollViewCtrl.h"

#include <QProcess>
#include <QStandardPaths>

CFrameKaraoke::CFrameKaraoke(CMainFrame& frame) : m_frame(frame) {}

// Defined here because the header only forward-declares the classes its unique_ptr members hold,
// and deleting them needs the complete types.
CFrameKaraoke::~CFrameKaraoke() = default;

void CFrameKaraoke::InstallWindowMaker(CToolWindows& windows) {
    // The panel is made when first needed; the track form's last key shift waits for it.
    m_frame.Windows().TrackProperty().SetKeyShiftFollower(this);
    // The maker keeps this pointer for later, so this object must live as long as the windows may
    // still be made.
    windows.SetMaker(ToolWindowId::kKalaokCtrl, [this](const ToolWindowTemplate& panel, QWidget& frame) {
        auto* window = new CToolWindow(panel, frame);
        CShellServices& services = m_frame.Services();
        m_pane = new CKalaokCtrlDlg(*this, services.Devices(), services.MasterVolume(), *window);
        // SetKeyShift only stores a shift that arrives before the pane exists, and it is handed
        // over here. The optional tells a stored shift of 0 from no shift at all.
        if (m_keyShift)
            m_pane->SetKeyShift(*m_keyShift);
        CMixers& mixers = services.Devices().Mixers();
        // The pane is the context object of both connections, so Qt drops them when the pane is
        // destroyed.
        QObject::connect(&mixers, &CMixers::LineChanged, m_pane, [this] { m_pane->RefreshMixerControls(); });
        QObject::connect(&mixers, &CMixers::ControlChanged, m_pane, [this] { m_pane->RefreshMixerControls(); });
        return window;
    });
}

void CFrameKaraoke::RegisterCommands(commands::CCommandRegistry& registry) {
    // Recording goes through the karaoke panel's recording control.
    registry.Add(commands::kFileRecordMp3,
                 {.run = [this] { m_frame.ToolWindows().ShowWindow(ToolWindowId::kKalaokCtrl, true); },
                  .ready = [this] { return m_frame.ToolWindowPart().HasContent(ToolWindowId::kKalaokCtrl); },
                  .enabled = commands::Always});
}

CKalaokCtrlDlg* CFrameKaraoke::Pane() const {
    // Called for its effect: making the window runs the maker, which sets m_pane. The result
    // itself is not needed.
    m_frame.ToolWindows().Get(ToolWindowId::kKalaokCtrl);
    return m_pane;
}

void CFrameKaraoke::ApplyTexts() const {
    if (m_pane != nullptr)
        m_pane->ApplyTexts();
}

void CFrameKaraoke::Play() { m_frame.OnCommand(commands::kPlayPlay); }

void CFrameKaraoke::Stop() { m_frame.OnCommand(commands::kPlayStop); }

const CMusicScore* CFrameKaraoke::ReadSong() const { return m_frame.Services().Song().OpenSong(); }

CSongEdit CFrameKaraoke::EditSong() { return m_frame.Document().Edit(); }

void CFrameKaraoke::SongTransposed() {
    m_frame.Document().Song().SetPlayListsDirty();
    // There may be no score view; the play lists are marked dirty all the same.
    if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
        view->RefreshAllViews(0);
}

void CFrameKaraoke::ShowTransposition(int semitones) { m_frame.Windows().TrackProperty().ShowTransposition(semitones); }

void CFrameKaraoke::OpenVolumeControl(QPoint at, bool recording) {
    m_frame.SetupCommands().OpenVolumeControl(at.x(), at.y(), false, recording);
}

void CFrameKaraoke::ShowSongLibrary() { m_frame.ToolWindows().ShowWindow(ToolWindowId::kSongList, true); }

void CFrameKaraoke::SyncViewMasterControls() { m_frame.Windows().SyncVolumeSliders(); }

QWidget& CFrameKaraoke::MainWindow() { return m_frame; }

CMp3Recorder& CFrameKaraoke::Recorder() {
    if (m_recorder == nullptr) {
        // Falls back to the RtAudio system only when SetWaveSystem gave none.
        if (m_waves == nullptr)
            m_waves = std::make_shared<mmsys::CRtAudioWaveSystem>();
        m_captureDevices = std::make_unique<CCaptureDevices>(m_waves);
        // The sink is optional. The devices get a plain pointer to it, so ownership stays with
        // m_soundFileSink, and it is connected before the recorder is built on the devices.
        if (m_soundFile != nullptr) {
            m_soundFileSink = std::make_unique<CSoundFileReceiver>(*m_soundFile);
            m_captureDevices->ConnectSoundFileSink(m_soundFileSink.get());
        }
        m_recorder = std::make_unique<CMp3Recorder>(*m_captureDevices, platform::ProgramFolder());
        m_savePrompt = std::make_unique<CCaptureSavePrompt>(*m_recorder, m_frame.Files().FileChooser(), g_LangTexts());
    }
    return *m_recorder;
}

void CFrameKaraoke::StopCapture() {
    // Recorder() also creates m_savePrompt, so the next line has a prompt to use even if nothing
    // asked for the recorder before.
    const CMp3Recorder::Stopped stopped = Recorder().Stop();
    m_savePrompt->AfterStop(stopped, &m_frame);
}

// Searches the directories of PATH and gives an empty string when the program is not found.
QString CFrameKaraoke::FindProgram(const QString& name) const { return QStandardPaths::findExecutable(name); }

void CFrameKaraoke::StartProgram(const QString& path, const QStringList& arguments) {
    // Failures to start are not ours to report: the button only opens a window.
    QProcess::startDetached(path, arguments);
}

void CFrameKaraoke::SetKeyShift(int semitones) {
    // Stored even when a pane exists, so that a pane made again later starts with the latest
    // shift.
    m_keyShift = semitones;
    if (m_pane != nullptr)
        m_pane->SetKeyShift(semitones);
}
