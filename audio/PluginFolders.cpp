/*
 * Converts the folder list to and from the bytes of the folders file, supplies the default folders
 * and collects the candidate libraries below a folder. Nothing here opens the folders file itself:
 * the caller loads and stores the bytes and acts on the reader's result. The reader accepts what
 * the writer makes, so the header and the entry layout must change in both together.
 */
#include "audio/PluginFolders.h"

#include "model/FileOperater.h"
#include "platform/FindFileEx.h"
#include "platform/PathUtils.h"
#include "platform/TextCodec.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

constexpr std::size_t kHeaderBytes = sizeof(kPluginFoldersMagic) + 4;
constexpr std::size_t kEntryLengthBytes = 4;

void AddFoldersOf(const char* variable, std::vector<QString>& folders) {
    const char* value = std::getenv(variable);
    if (value == nullptr)
        return;
    for (const QString& folder : QString::fromLocal8Bit(value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.push_back(folder);
}

} // namespace

QString GetPluginFoldersPath() { return GetConfigFilePath(kPluginFoldersFileName); }

std::vector<QString> DefaultPluginFolders() {
    std::vector<QString> folders;
    AddFoldersOf("VST_PATH", folders);
    AddFoldersOf("LXVST_PATH", folders);
    // A variable that is set but empty, or holds only colons, adds no folder because empty parts
    // are skipped, so the usual places below still apply.
    if (!folders.empty())
        return folders;
    const QString home = QDir::homePath();
    return {home + QStringLiteral("/.vst"),          home + QStringLiteral("/.lxvst"),
            QStringLiteral("/usr/local/lib/vst"),    QStringLiteral("/usr/local/lib/lxvst"),
            QStringLiteral("/usr/lib/vst"),          QStringLiteral("/usr/lib/lxvst")};
}

PluginFoldersRead ReadPluginFolders(const std::string& bytes, std::vector<QString>& folders) {
    if (bytes.size() < sizeof(kPluginFoldersMagic) ||
        !std::equal(std::begin(kPluginFoldersMagic), std::end(kPluginFoldersMagic), bytes.begin()))
        return PluginFoldersRead::kForeign;
    std::istringstream is(bytes, std::ios::binary);
    is.seekg(sizeof(kPluginFoldersMagic));
    const std::uint32_t count = midi::CFileOperater::ReadLittleEndian32(is);
    // A count that cannot be read leaves the list as it was, as the count 0 does.
    if (!is || count == 0)
        return PluginFoldersRead::kNoFolders;
    // A file shorter than the header has already left through the failed count read, so the
    // subtraction cannot wrap. A 20-byte file that claims 1000 folders has room for (20 - 8) / 4 =
    // 3 entries.
    const std::size_t room = (bytes.size() - kHeaderBytes) / kEntryLengthBytes;
    folders.assign(std::min<std::size_t>(count, room), QString());
    for (QString& folder : folders) {
        folder = midi::CFileOperater::ReadString(is, false, platform::kDefaultAnsiCodePage);
        if (!is) {
            folder.clear();
            break;
        }
    }
    return PluginFoldersRead::kFolders;
}

std::string WritePluginFolders(const std::vector<QString>& folders) {
    std::ostringstream os(std::ios::binary);
    os.write(kPluginFoldersMagic, sizeof(kPluginFoldersMagic));
    // An empty list is written as the count 0, which the reader answers with kNoFolders, leaving
    // its caller's list untouched.
    midi::CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(folders.size()));
    for (const QString& folder : folders)
        midi::CFileOperater::WriteString(os, folder, false, platform::kDefaultAnsiCodePage);
    return os.str();
}

int ScanPluginFolder(const QString& folder, std::vector<QString>& paths, int recursive, std::set<QString>& visited) {
    // Only the value 1 descends into sub-folders; any other number searches the folder alone.
    CFindFileEx::WalkFolderTree(folder, QStringLiteral("*.so"), recursive == 1, visited, [&paths](const QString& path) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && path.mid(dot + 1).compare(QLatin1String("so"), Qt::CaseInsensitive) == 0)
            paths.push_back(path);
    });
    return static_cast<int>(paths.size());
}
