// The commands of the main frame that set up the program rather than the song,
// and those that reach outside it, with their registration: the common settings, the audio engine's
// device and plug-in dialogs, a score file's format version and the manual;
// and the program's own volume control, which stands where the desktop's would.

#include "app/FrameSetupCommands.h"

#include "app/FrameViewCommands.h"
#include "app/MainFrame.h"

#include "app/HelpManual.h"
#include "app/plugins/VstAudioDlg.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "dialogs/CheckVersionDlg.h"
#include "dialogs/IniSettingDlg.h"
#include "fileio/JpFileReader.h"
#include "platform/FolderOpener.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "ui/VolumeControlWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <vector>

namespace {

// The file-version box: "版本号是：V%1.%2", captioned "当前文件：" and the name.
constexpr int kVersionRow = 1788;
constexpr int kCurrentFileRow = 1789;

// The manual's folder in the program folder.
const char* const kManualFolder = "manual";
const QString kScoreFileFilter = QStringLiteral("Music Files (*.jp);;Notavera File (*.jp)");

} // namespace

// The first function ignores its argument, runs the offer as a modal dialog and returns true only
// when it is accepted; the second hands a page to the desktop. The first captures this, so the
// check must not call it once this object is gone.
CFrameSetupCommands::CFrameSetupCommands(CMainFrame& frame, CShellServices& services, CFrameViewCommands& view)
    : m_frame(frame), m_services(services), m_view(view),
      m_versionCheck(services.Settings(), frame.Poster(),
                     {[this](std::int32_t) {
                          // activeWindow() is null when none of the program's windows has the
                          // focus; the offer then stands over the frame.
                          QWidget* over = QApplication::activeWindow();
                          CCheckVersionDlg offer(m_services.Settings(), over != nullptr ? over : &m_frame);
                          return offer.exec() == QDialog::Accepted;
                      },
                      [](const QUrl& page) { ShellOpen(page); }}) {}

// Defined here, where CVolumeControlWindow is a complete type: the header only declares it, and
// the unique_ptr needs the full class to delete it.
CFrameSetupCommands::~CFrameSetupCommands() = default;

// Settings, file version and manual carry no state rule here; the two audio commands need the
// frame's engine to exist and take NotPlaying as their enabled rule. The engine is looked up each
// time ready is asked, so one made or dropped after registration counts.
void CFrameSetupCommands::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kSettingProject, {.run = [this] { OnProjectSetting(); }});
    registry.Add(kFileGetVersion, {.run = [this] { OnFileVersion(); }});
    registry.Add(kHelpContents, {.run = [this] { OnHelpManual(); }});
    // The audio device dialog is the frame's own, over the engine.
    registry.Add(kSettingAudioDevices, {.run = [this] { RunAudioDeviceDialog(); },
                                        .ready = [this] { return m_frame.AudioEngine() != nullptr; },
                                        .enabled = NotPlaying});
    // The plug-in settings dialog is the frame's own, over the engine's folders and lists.
    registry.Add(kSettingPlugins, {.run = [this] { m_frame.Plugins().RunPluginSettings(&m_frame); },
                                   .ready = [this] { return m_frame.AudioEngine() != nullptr; },
                                   .enabled = NotPlaying});
}

void CFrameSetupCommands::OnProjectSetting() {
    CIniSettingDlg dialog(
        m_services.Settings(),
        [this](QWidget* parent, const QString& start) {
            return m_frame.Files().FileChooser().ChooseFolder(parent, start);
        },
        [this](std::int32_t language) { m_view.ShowLanguage(language); }, &m_frame);
    if (dialog.exec() == QDialog::Accepted)
        m_frame.RefreshAll();
}

void CFrameSetupCommands::OnFileVersion() {
    const QString path = m_frame.Files().ChooseFileToOpen(kScoreFileFilter);
    if (path.isEmpty())
        return;
    const midi::CJpFileReader::StoredVersion stored =
        midi::CJpFileReader::ReadFileVersion(std::filesystem::path(path.toStdString()));
    if (stored.failure) {
        platform::CMessageBox::Show(*stored.failure);
        return;
    }
    // The version is one integer whose last two digits are the minor part: 250 gives 250 / 100 = 2
    // and 250 % 100 = 50, so the text reads V2.50.
    platform::CMessageBox::Show(
        g_LangTexts().Row(kVersionRow).arg(stored.version / 100).arg(stored.version % 100),
        g_LangTexts().Row(kCurrentFileRow) + QFileInfo(path).fileName(), platform::MsgButtons::Ok);
}

void CFrameSetupCommands::OnHelpManual() {
    CHelpManual(QDir(GetAppDir()).filePath(QString::fromLatin1(kManualFolder)), platform::OpenDocument)
        .Show(g_LangTexts().GetLanguage(), m_frame);
}

void CFrameSetupCommands::RunAudioDeviceDialog() {
    CVstManager* engine = m_frame.AudioEngine();
    if (engine == nullptr)
        return;
    // An exception derived from std::exception ends as an error box instead of leaving the command
    // handler; its what() text is read as UTF-8.
    try {
        ShowAudioDeviceDialog(*engine, &m_frame);
    } catch (const std::exception& error) {
        platform::CMessageBox::Show(QString::fromUtf8(error.what()), g_LangTexts().Row(CLangTexts::kAudioDeviceErrorCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

// Builds the list of lines first: recording gives the recording line alone and ignores compact,
// otherwise the master line comes first and the synthesizer line follows unless compact. Each
// entry is a function that asks the devices for its line when called, so the devices must outlive
// the window.
void CFrameSetupCommands::OpenVolumeControl(int x, int y, bool compact, bool recording) {
    CAudioDevices& devices = m_services.Devices();
    std::vector<CVolumeControlWindow::LineSource> lines;
    if (recording) {
        lines.emplace_back([&devices] { return devices.RecordingLine(); });
    } else {
        lines.emplace_back([&devices] { return devices.MasterLine(); });
        if (!compact)
            lines.emplace_back([&devices] { return devices.SynthLine(); });
    }
    // The assignment deletes the earlier window only after the new one is built. The frame is also
    // the Qt parent, so this pointer must release the window before the frame deletes its
    // children, or it would be deleted twice.
    m_volumeControl =
        std::make_unique<CVolumeControlWindow>(devices.Mixers(), std::move(lines), recording, &m_frame);
    m_volumeControl->setWindowTitle(m_frame.WindowTitle());
    m_volumeControl->move(x, y);
    m_volumeControl->show();
}

void CFrameSetupCommands::ShellOpen(const QUrl& address) { QDesktopServices::openUrl(address); }
