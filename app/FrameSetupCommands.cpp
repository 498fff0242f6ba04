// The commands of the main frame that set up the program rather than the song,
// and those that reach outside it: the common settings, the audio engine's
// device and plug-in dialogs, a score file's format version and the manual;
// and the program's own volume control, which stands where the desktop's would.

#include "app/MainFrame.h"

#include "app/HelpManual.h"
#include "app/plugins/VstAudioDlg.h"
#include "commands/CommandIds.h"
#include "dialogs/IniSettingDlg.h"
#include "fileio/JpFileReader.h"
#include "platform/FolderOpener.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"
#include "ui/VolumeControlWindow.h"

#include <QDir>
#include <QFileInfo>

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

void CMainFrame::RegisterSetupCommands() {
    using namespace commands;
    m_registry.Add(kSettingProject, {.run = [this] { OnProjectSetting(); }});
    m_registry.Add(kFileGetVersion, {.run = [this] { OnFileVersion(); }});
    m_registry.Add(kHelpContents, {.run = [this] { OnHelpManual(); }});
    // The audio device dialog is the frame's own, over the engine.
    m_registry.Add(kSettingAudioDevices, {.run = [this] { RunAudioDeviceDialog(); },
                                          .ready = [this] { return m_audioEngine != nullptr; },
                                          .enabled = NotPlaying});
    // The plug-in settings dialog is the frame's own, over the engine's folders and lists.
    m_registry.Add(kSettingPlugins, {.run = [this] { m_plugins.RunPluginSettings(this); },
                                     .ready = [this] { return m_audioEngine != nullptr; },
                                     .enabled = NotPlaying});
}

void CMainFrame::OnProjectSetting() {
    CIniSettingDlg dialog(
        m_services.Settings(),
        [this](QWidget* parent, const QString& start) { return m_files.FileChooser().ChooseFolder(parent, start); },
        [this](std::int32_t language) { ShowLanguage(language); }, this);
    if (dialog.exec() == QDialog::Accepted)
        RefreshAll();
}

void CMainFrame::OnFileVersion() {
    const QString path = m_files.ChooseFileToOpen(kScoreFileFilter);
    if (path.isEmpty())
        return;
    const midi::CJpFileReader::StoredVersion stored =
        midi::CJpFileReader::ReadFileVersion(std::filesystem::path(path.toStdString()));
    if (stored.failure) {
        platform::CMessageBox::Show(*stored.failure);
        return;
    }
    platform::CMessageBox::Show(
        g_LangTexts().Row(kVersionRow).arg(stored.version / 100).arg(stored.version % 100),
        g_LangTexts().Row(kCurrentFileRow) + QFileInfo(path).fileName(), platform::MsgButtons::Ok);
}

void CMainFrame::OnHelpManual() {
    CHelpManual(QDir(GetAppDir()).filePath(QString::fromLatin1(kManualFolder)), platform::OpenDocument)
        .Show(g_LangTexts().GetLanguage(), *this);
}

void CMainFrame::RunAudioDeviceDialog() {
    if (m_audioEngine == nullptr)
        return;
    try {
        ShowAudioDeviceDialog(*m_audioEngine, this);
    } catch (const std::exception& error) {
        platform::CMessageBox::Show(QString::fromUtf8(error.what()), g_LangTexts().Row(CLangTexts::kAudioDeviceErrorCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

void CMainFrame::OpenVolumeControl(int x, int y, bool compact, bool recording) {
    CAudioDevices& devices = m_services.Devices();
    std::vector<CVolumeControlWindow::LineSource> lines;
    if (recording) {
        lines.emplace_back([&devices] { return devices.RecordingLine(); });
    } else {
        lines.emplace_back([&devices] { return devices.MasterLine(); });
        if (!compact)
            lines.emplace_back([&devices] { return devices.SynthLine(); });
    }
    m_volumeControl = std::make_unique<CVolumeControlWindow>(devices.Mixers(), std::move(lines), recording, this);
    m_volumeControl->setWindowTitle(m_windowTitle);
    m_volumeControl->move(x, y);
    m_volumeControl->show();
}
