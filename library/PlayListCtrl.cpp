/*
 * Keeps the user's song folders with one of them current, and a file list that each folder scan
 * empties and fills anew. The folders come from the list file or, failing that, from built-in
 * defaults; adding, removing and moving change them in memory alone, so SaveFolders has to be
 * called to keep a change. The play-list file methods work on a list the caller passes in and
 * leave the held one alone. The current index can be -1, or 0 with no folders at all, which is why
 * its users test HasCurrentFolder first.
 */
#include "library/PlayListCtrl.h"

#include "platform/PathUtils.h"
#include "platform/FindFileEx.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"


#include <algorithm>
#include <array>
#include <sstream>

namespace {

// The song folders below the program folder, by the interface language.
struct DefaultFolder {
    const char* chinese;
    const char* other;
};
constexpr std::array<DefaultFolder, 3> kDefaultFolders = {{
    {"流行歌曲", "songs"},
    {"诺塔模板", "templates"},
    {"单一旋律", "melodys"},
}};

constexpr int kWrongFileTypeRow = 1283;

// The play list's name, id and count, and per entry its two texts and tag:
// the smallest entry is two empty strings (a count and a NUL each) and a tag.
constexpr std::int64_t kSmallestEntry = 4 + 1 + 4 + 1 + 4;

bool WriteStream(const QString& path, const std::ostringstream& out) {
    return platform::SaveFileSafely(path.toStdString(), out.str());
}

// Flag and code page must stay the same as in WriteText, or a saved play list would not read back.
QString ReadText(std::istream& in) { return midi::CFileOperater::ReadString(in, false, platform::kDefaultAnsiCodePage); }

void WriteText(std::ostream& out, const QString& text) {
    midi::CFileOperater::WriteString(out, text, false, platform::kDefaultAnsiCodePage);
}

} // namespace

// The file is read into a local list, so a failed read leaves the folders held so far. The
// defaults then come in only if there were none.
platform::Reported<int> CPlayListCtrl::LoadFolders() {
    CXmlDataFile list;
    std::vector<SongFolderEntry> read;
    const platform::Reported<int> found = list.ReadWorkingFolders(read);
    if (found.value != 0)
        m_folders = std::move(read);
    else
        AddDefaultFolders();
    return {1, found.box};
}

int CPlayListCtrl::SaveFolders() {
    CXmlDataFile list;
    return list.WriteWorkingFolders(m_folders) ? 1 : 0;
}

void CPlayListCtrl::AddDefaultFolders() {
    if (!m_folders.empty())
        return;
    const QString program = GetAppDir();
    AddFolder({0, GetPathFileName(program), program});
    const QString datas = JoinPath(program, QStringLiteral("datas"));
    const bool chinese = m_texts.GetLanguage() == CLangTexts::kSimplifiedChinese;
    for (const DefaultFolder& folder : kDefaultFolders) {
        // The name serves twice, as the text shown and as the directory under "datas", so the
        // interface language also decides which directory is used.
        const QString name = QString::fromUtf8(chinese ? folder.chinese : folder.other);
        AddFolder({0, name, JoinPath(datas, name)});
    }
}

void CPlayListCtrl::AddFolder(const SongFolderEntry& folder) { m_folders.push_back(folder); }

int CPlayListCtrl::SetCurrentFolder(int index) {
    if (index >= 0 && index < static_cast<int>(m_folders.size())) {
        m_current = index;
        return 1;
    }
    // Folder 0 is set even when the list is empty; HasCurrentFolder still says no then, as it
    // compares with the size.
    m_current = 0;
    return 0;
}

bool CPlayListCtrl::HasCurrentFolder() const {
    return m_current >= 0 && m_current < static_cast<int>(m_folders.size());
}

QString CPlayListCtrl::GetCurrentFolderPath() const {
    return HasCurrentFolder() ? m_folders[static_cast<std::size_t>(m_current)].path : QString();
}

int CPlayListCtrl::ScanCurrentFolder() {
    if (!HasCurrentFolder())
        return 0;
    m_playList.entries.clear();
    // The id is the folder's index at the time of the scan; moving or removing folders later does
    // not update it.
    m_playList.id = m_current;
    m_playList.name = QStringLiteral("strName");
    ListFolder(GetCurrentFolderPath(),
               m_edition == 1 ? QStringLiteral("*.mid|*.jp|*.jpx") : QStringLiteral("*.mid|*.jp"), false);
    return static_cast<int>(m_playList.entries.size());
}

int CPlayListCtrl::ScanFolderForMedia(const QString& folder, int withFolders) {
    m_playList.entries.clear();
    m_playList.id = 0;
    m_playList.name = QStringLiteral("TEST");
    ListFolder(folder, QStringLiteral("*.mid|*.mp3|*.wav"), withFolders != 0);
    return static_cast<int>(m_playList.entries.size());
}

void CPlayListCtrl::ListFolder(const QString& folder, const QString& patterns, bool withFolders) {
    CFindFileEx search;
    // The patterns are the library's own: they always parse.
    if (!search.FindFile(folder, patterns, QString(), 0).value)
        return;
    for (bool more = true; more;) {
        // FindNextFile steps to a hit and tells whether another follows. The hit has to be handled
        // even when the answer is false, or the last file would be missing from the list.
        more = search.FindNextFile();
        if (search.IsDots() || (search.IsDirectory() && !withFolders))
            continue;
        m_playList.entries.push_back({0, search.GetFileName(), search.GetFilePath()});
    }
}

int CPlayListCtrl::RemoveCurrentFolder() {
    if (!HasCurrentFolder())
        return 0;
    m_folders.erase(m_folders.begin() + m_current);
    const int left = static_cast<int>(m_folders.size());
    // The index stays put, so the follower slides into it. With three folders and the last (2)
    // removed, min(2, 1) makes 1 current; removing the sole folder gives -1.
    m_current = left == 0 ? -1 : std::min(m_current, left - 1);
    return 1;
}

int CPlayListCtrl::MoveCurrentFolder(int step) {
    // Moving up from 0 gives -1 and moving down from the last gives the size; both are refused
    // below, so the order does not wrap round.
    const int target = m_current + step;
    if (m_folders.size() < 2 || !HasCurrentFolder() || target < 0 || target >= static_cast<int>(m_folders.size()))
        return 0;
    std::swap(m_folders[static_cast<std::size_t>(m_current)], m_folders[static_cast<std::size_t>(target)]);
    m_current = target;
    return 1;
}

int CPlayListCtrl::MoveCurrentFolderUp() { return MoveCurrentFolder(-1); }

int CPlayListCtrl::MoveCurrentFolderDown() { return MoveCurrentFolder(1); }

void CPlayListCtrl::FillFolderList(CSongListBox& box, int reset) const {
    if (reset == 1)
        box.ResetContent();
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_folders.size()));
    for (const SongFolderEntry& folder : m_folders)
        names.append(folder.name);
    box.AddStrings(names);
}

void CPlayListCtrl::FillFileList(CSongListBox& box, int selection) const {
    box.ResetContent();
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_playList.entries.size()));
    for (const SongFileEntry& file : m_playList.entries)
        names.append(file.fileName);
    box.AddStrings(names);
    // Any other selection, such as -1, fills the list and makes no selection call.
    if (selection >= 0 && selection < static_cast<int>(m_playList.entries.size()))
        box.SetCurSel(selection);
}

int CPlayListCtrl::FindFileByName(const QString& fileName) const {
    const std::vector<SongFileEntry>& files = m_playList.entries;
    if (files.empty())
        return -1;
    const auto found =
        std::find_if(files.begin(), files.end(), [&fileName](const SongFileEntry& f) { return f.fileName == fileName; });
    return found == files.end() ? 0 : static_cast<int>(found - files.begin());
}

platform::Reported<int> CPlayListCtrl::LoadPlayListFile(const QString& path, SongPlayList& list) const {
    const platform::MessageBoxRequest wrongType{m_texts.Row(kWrongFileTypeRow),
                                                m_texts.Row(CLangTexts::kErrorMarkCaptionRow),
                                                platform::MsgButtons::Ok, platform::MsgIcon::Warning};
    std::string bytes;
    platform::ReadRegularFile(path.toStdString(), bytes);
    std::istringstream in(bytes);
    // The magic is read high byte first, so the file begins with the letters N, V, O, K in that
    // order; the count further on is low byte first. An empty text fails the stream here and is
    // answered as a wrong type.
    if (ReadBigEndian32(in) != kPlayListMagic || !in)
        return {0, wrongType};
    // Every count is bounded by the bytes the file still holds; a file that
    // ends short of what it announces is not read at all.
    SongPlayList read;
    read.name = ReadText(in);
    ReadInt32(in, read.id);
    const std::uint32_t count = ReadLittleEndian32(in);
    // Must stand before the resize, so that a false count cannot ask for huge memory: with 100
    // bytes left, 8 entries would need at least 112 and are refused.
    if (!in || !CountFits(in, count, kSmallestEntry))
        return {0, wrongType};
    read.entries.resize(count);
    for (SongFileEntry& entry : read.entries) {
        entry.fileName = ReadText(in);
        entry.path = ReadText(in);
        ReadInt32(in, entry.tag);
    }
    // A failed stream stays failed, so one test after the loop covers the reads of all the
    // entries.
    if (!in)
        return {0, wrongType};
    // Handed over only now, which keeps the caller's list whole on the failing paths above.
    list = std::move(read);
    return {1};
}

// The order and byte order of the fields must match LoadPlayListFile. The whole file is built in
// memory first and saved in one go.
int CPlayListCtrl::SavePlayListFile(const QString& path, const SongPlayList& list) const {
    std::ostringstream out;
    WriteBigEndian32(out, kPlayListMagic);
    WriteText(out, list.name);
    WriteInt32(out, list.id);
    WriteLittleEndian32(out, static_cast<std::uint32_t>(list.entries.size()));
    for (const SongFileEntry& entry : list.entries) {
        WriteText(out, entry.fileName);
        WriteText(out, entry.path);
        WriteInt32(out, entry.tag);
    }
    return WriteStream(path, out) ? 1 : 0;
}
