// The File commands of the main frame as they register: new, open, save,
// import, export, the backups folder and the end of the program. Their handlers
// are the document's and the exports'; printing registers with the print commands.

#include "app/MainFrame.h"

#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "platform/PathUtils.h"

void CMainFrame::RegisterFileCommands() {
    using namespace commands;
    m_registry.Add(kFileNew, {.run = [this] { OnFileNew(); }});
    m_registry.Add(kFileOpen, {.run = [this] { OnFileOpen(); }});
    m_registry.Add(kFileRecentFiles, {.run = [this] { OnRecentFiles(); }});
    m_registry.Add(kFileSave, {.run = [this] { OnFileSave(); }, .enabled = Always});
    m_registry.Add(kFileSaveAs, {.run = [this] { OnFileSaveAs(); }, .enabled = Always});
    m_registry.Add(kFileExportMidi, {.run = [this] { OnExportMidi(); }, .enabled = Always});
    m_registry.Add(kFileImportMusicXml, {.run = [this] { OnImportMusicXml(); }});
    m_registry.Add(kFileExportNoteText, {.run = [this] { ExportNoteText(); }});
    // Recording goes through the karaoke panel's recording control.
    m_registry.Add(kFileRecordMp3,
                   {.run = [this] { m_toolWindows->ShowWindow(ToolWindowId::kKalaokCtrl, true); }, .enabled = Always});
    m_registry.Add(kFileExportPictures, {.run = [this] { OnOutputPicture(); }});
    m_registry.Add(kFileFindBackups, {.run = [this] { ShellOpen(GetBackupDir()); }});
    m_registry.Add(kAppExit, {.run = [this] { close(); }});
}
