// The parts of the recent-file list that read and write its XML file; they live
// here because the XML layer sits above the shell.

#include "fileio/XmlDataFile.h"
#include "shell/Global.h"
#include "shell/RecentFileList.h"

std::optional<platform::MessageBoxRequest> RecentFileList::Load() {
    CXmlDataFile file;
    return file.ReadRecentFiles(m_items).box;
}

int RecentFileList::Save() const {
    CXmlDataFile file;
    file.WriteRecentFiles(m_items);
    return 1;
}

void Global::AddRecentFileNoSave() { RecentFiles().AddFile(CurrentFile()); }

void Global::AddRecentFile() {
    AddRecentFileNoSave();
    RecentFiles().Save();
}
