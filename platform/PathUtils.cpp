/*
 * Builds the paths of the program's own folders and files, takes paths apart, and converts between
 * strings, code page bytes and numbers. Paths are taken apart as plain text, without asking the
 * disk, and a missing part comes back as an empty string. The number readers share one route: they
 * cut out a piece of the text, and StringToInt converts it to bytes for atoi.
 */
#include "platform/PathUtils.h"

#include "platform/AppPaths.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace {

QString Folder(std::string_view name) { return QString::fromStdString(platform::ProgramSubFolder(name).string()); }

// Accepts both kinds of separator; -1 when the path has neither, which callers rely on.
qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

QString GetAppDir() { return QString::fromStdString(platform::ProgramFolder().string()); }
QString GetBackupDir() { return Folder(platform::kBackupFolder); }
// Ends in a separator already, which JoinPath does not double.
QString GetStylesFolder() { return Folder(platform::kStylesFolder) + QLatin1Char('/'); }
QString GetConfigFilePath(const char* name) {
    return JoinPath(Folder(platform::kConfigFolder), QString::fromLatin1(name));
}
QString GetUserDictPath() { return GetConfigFilePath("NvUserDict.nvjn"); }
QString GetVstListPath() { return GetConfigFilePath("NvVstList.xml"); }
QString GetRecentListPath() { return GetConfigFilePath("NvRescent.xml"); }
QString GetStyleHeadersListPath() { return GetConfigFilePath("NvStyHeadersList.xml"); }
QString GetStyleMeterListPath() { return GetConfigFilePath("NvStyMeterList.xml"); }
QString GetWorkFolderListPath() { return GetConfigFilePath("NvWorkFolder.xml"); }

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    const bool ends = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    return ends ? folder + name : folder + QLatin1Char('/') + name;
}

QString GetPathFolder(const QString& path) {
    const qsizetype separator = LastSeparator(path);
    return separator < 0 ? QString() : path.left(separator);
}

// Without a separator the position is -1, so the copy starts at 0 and the whole path is the name.
QString GetPathFileName(const QString& path) { return path.mid(LastSeparator(path) + 1); }

QString GetFileNameOfPath(const QString& path) { return GetPathFileName(path); }

// "a/song.v2.mid" gives "song.v2". In "a.b/song" the last dot lies before the separator, so the
// name has no extension and the result is empty.
QString GetPathTitle(const QString& path) {
    const qsizetype separator = LastSeparator(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > separator ? path.mid(separator + 1, dot - separator - 1) : QString();
}

QString GetPathWithoutExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.left(dot);
}

// "song.mid" gives "mid", while "song.midi" gives an empty string because its extension is longer
// than three characters.
QString GetShortExtension(const QString& path) {
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    return extension.size() <= 3 ? extension : QString();
}

// With n 2, "a/song.mid" becomes "a/song_2.mid" and "a.b/song" becomes "a.b/song_2".
QString MakeNumberedFileName(const QString& path, int n) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString number = QStringLiteral("_%1").arg(n);
    // Only a dot in the file name starts an extension.
    if (dot <= LastSeparator(path))
        return path + number;
    return path.left(dot) + number + path.mid(dot);
}

bool IsFileExist(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString AnsiToString(std::string_view text) { return platform::FromAnsi(text, platform::kDefaultAnsiCodePage); }

// The limit counts characters of the decoded string, not bytes of the input; a negative one gives
// an empty string.
QString AnsiToString(std::string_view text, int maxLength) { return AnsiToString(text).left(std::max(maxLength, 0)); }

std::string WideToAnsi(const QString& text) { return platform::ToAnsi(text, platform::kDefaultAnsiCodePage); }

// The result counts the closing zero: "abc" needs a size of 4 and returns 4. When it does not fit,
// 0 is returned and the buffer is left untouched.
int WideToAnsiBuffer(const QString& text, char* buffer, int size) {
    const std::string bytes = WideToAnsi(text);
    if (buffer == nullptr || static_cast<int>(bytes.size()) + 1 > size)
        return 0;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return static_cast<int>(bytes.size()) + 1;
}

// Reading stops at the first character that is not part of a number: "12ab" gives 12, "ab" gives
// 0.
int StringToInt(const QString& text) { return std::atoi(WideToAnsi(text).c_str()); }

int StringToIntBefore(const QString& text, QChar separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? 0 : StringToInt(text.left(at));
}

// Splits at the last separator, where StringToIntBefore uses the first: "3:4:8" gives 8 here and 3
// there. Without a separator the whole text is read.
int StringToIntAfter(const QString& text, QChar separator) {
    return StringToInt(text.mid(text.lastIndexOf(separator) + 1));
}

int StringToIntRight(const QString& text, int n) { return StringToInt(text.right(std::max(n, 0))); }

// Empty pieces are dropped: "a,,b" split at "," gives "a" and "b". An empty separator leaves the
// text in one piece.
std::vector<QString> SplitString(const QString& text, const QString& separator) {
    std::vector<QString> pieces;
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            pieces.push_back(text);
        return pieces;
    }
    for (const QString& piece : text.split(separator, Qt::SkipEmptyParts))
        pieces.push_back(piece);
    return pieces;
}
