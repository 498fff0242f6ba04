// The File commands of the main frame as they register: new, open, save,
// import, export, the backups folder and the end of the program. Their handlers
// are the files part's; printing and the pictures register with the printing part.

#include "app/MainFrame.h"

#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "platform/PathUtils.h"

void CMainFrame::RegisterFileCommands() {
    using namespace commands;
    m_registry.Add(kFileNew, {.run = [this] { m_files.OnFileNew(); }});
    m_registry.Add(kFileOpen, {.run = [this] { m_files.OnFileOpen(); }});
    m_registry.Add(kFileRecentFiles, {.run = [this] { m_files.OnRecentFiles(); }});
    m_registry.Add(kFileSave, {.run = [this] { m_files.OnFileSave(); }, .enabled = Always});
    m_registry.Add(kFileSaveAs, {.run = [this] { m_files.OnFileSaveAs(); }, .enabled = Always});
    m_registry.Add(kFileExportMidi, {.run = [this] { m_files.OnExportMidi(); }, .enabled = Always});
    m_registry.Add(kFileImportMusicXml, {.run = [this] { m_files.OnImportMusicXml(); }});
    m_registry.Add(kFileExportNoteText, {.run = [this] { m_files.ExportNoteText(); }});
    m_registry.Add(kFileImportNoteText, {.run = [this] { m_files.OnImportNoteText(); }});
    // Recording goes through the karaoke panel's recording control.
    m_registry.Add(kFileRecordMp3,
                   {.run = [this] { m_toolWindows->ShowWindow(ToolWindowId::kKalaokCtrl, true); },
                    .ready = [this] { return ToolWindowHasContent(ToolWindowId::kKalaokCtrl); },
                    .enabled = Always});
    m_registry.Add(kFileFindBackups, {.run = [this] { ShowFolder(GetBackupDir()); }});
    m_registry.Add(kAppExit, {.run = [this] { close(); }});
}
