// The File commands of the main frame as they register: new, open, save,
// import, export, the backups folder and the end of the program; and the
// files that reach the frame from outside it: the command line's, dropped
// ones, and the desktop's file types. Printing and the pictures register with
// the printing part.

#include "app/FrameFiles.h"

#include "app/MainFrame.h"
#include "app/ProgramIcon.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "platform/FolderOpener.h"
#include "platform/PathUtils.h"
#include "shell/FileTypeAccess.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStatusBar>

namespace {

// "将改动保存到%1吗?".
constexpr int kSaveQuestionRow = 1267;
// The status bar's text when no file manager shows the folder.
constexpr int kNoFileManagerRow = 1380;

} // namespace

void CFrameFiles::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kFileNew, {.run = [this] { OnFileNew(); }});
    registry.Add(kFileOpen, {.run = [this] { OnFileOpen(); }});
    registry.Add(kFileRecentFiles, {.run = [this] { OnRecentFiles(); }});
    registry.Add(kFileSave, {.run = [this] { OnFileSave(); }, .enabled = Always});
    registry.Add(kFileSaveAs, {.run = [this] { OnFileSaveAs(); }, .enabled = Always});
    registry.Add(kFileExportMidi, {.run = [this] { OnExportMidi(); }, .enabled = Always});
    registry.Add(kFileImportMusicXml, {.run = [this] { OnImportMusicXml(); }});
    registry.Add(kFileExportNoteText, {.run = [this] { ExportNoteText(); }});
    registry.Add(kFileImportNoteText, {.run = [this] { OnImportNoteText(); }});
    registry.Add(kFileFindBackups, {.run = [this] { ShowFolder(GetBackupDir()); }});
    registry.Add(kAppExit, {.run = [this] { m_frame.close(); }});
}

void CFrameFiles::OpenCommandLineFile() {
    if (m_commandLinePath.isEmpty() || !MaySongGo())
        return;
    if (IsMusicXmlFile(m_commandLinePath))
        ImportMusicXml(m_commandLinePath);
    else if (OpenFile(m_commandLinePath) == 1)
        OnFileOpened(m_commandLinePath);
    m_frame.RefreshAll();
}

bool CFrameFiles::OnDropFile(const QString& path) {
    if (!MaySongGo())
        return false;
    OpenAndRemember(path);
    return true;
}

void CFrameFiles::RegisterFileTypes() {
    CFileTypeAccess access(
        {CFileTypeAccess::UserDataFolder(), QCoreApplication::applicationFilePath(), ProgramIconPictures()});
    access.RegisterExtension(QStringLiteral("jp"), QStringLiteral("jp.Notavera File"));
    access.RegisterExtension(QStringLiteral("mid"), QStringLiteral("midi.MIDI File"));
}

void CFrameFiles::ShowFolder(const QString& folder) {
    if (platform::OpenFolder(folder) == platform::FolderOpenResult::kStarted)
        return;
    // Said where the user looks anyway, without a box to close; the folder
    // named, so that it can be found by hand.
    m_frame.statusBar()->showMessage(g_LangTexts().Row(kNoFileManagerRow).arg(QDir::toNativeSeparators(folder)));
}

platform::MsgResult CFrameFiles::AskSaveChanges() const {
    return platform::CMessageBox::Show(g_LangTexts().Row(kSaveQuestionRow).arg(m_services.Song().CurrentFile()),
                                       m_frame.WindowTitle(), platform::MsgButtons::YesNoCancel,
                                       platform::MsgIcon::Question);
}
