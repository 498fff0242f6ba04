#include "shell/RecentFileList.h"

#include "fileio/XmlDataFile.h"
#include "platform/FindFileEx.h"
#include "platform/PathUtils.h"

#include <algorithm>

int RecentFileList::AddFile(const QString& path) {
    if (!IsFileExist(path))
        return 0;
    RecentFileItem item{GetPathFileName(path), path, CFindFileEx::GetFileSizeText(path),
                        CFindFileEx::GetFileTimeText(path, 2)};
    RemoveFile(path);
    m_items.insert(m_items.begin(), std::move(item));
    // The oldest entry gives way, as it would when the list is read back.
    if (m_items.size() > kMaxRecentFiles)
        m_items.resize(kMaxRecentFiles);
    return static_cast<int>(m_items.size());
}

int RecentFileList::RemoveFile(const QString& path) {
    if (m_items.empty())
        return 0;
    // The path is the key exactly as given: no case or separator folding, so the
    // same file reached by two spellings keeps two entries.
    std::erase_if(m_items, [&path](const RecentFileItem& item) { return item.pathname == path; });
    return 1;
}

std::optional<platform::MessageBoxRequest> RecentFileList::Load() {
    CXmlDataFile file;
    return file.ReadRecentFiles(m_items).box;
}

int RecentFileList::Save() const {
    CXmlDataFile file;
    file.WriteRecentFiles(m_items);
    return 1;
}
