/*
 * Lists files by pattern, and builds extension searches, folder walks and size texts on that.
 * FindFile takes a snapshot: m_listing holds the entries met, m_passing the indexes of those that
 * pass, and FindNextFile moves m_current along m_passing without touching the disk. The getters
 * read whatever Current returns; the size alone is fetched from disk on demand. The recursive
 * searches use a new CFindFileEx for each folder, so the position in the outer folder survives the
 * descent.
 */
#include "platform/FindFileEx.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// The parse error texts, by code.
const char* const kRegExErrorTexts[] = {"Worked OK",        "Out of memory",     "Brace expected", "Paren expected",
                                        "Bracket expected", "Unexpected syntax", "Empty range",    "Invalid group",
                                        "Invalid range",    "Invalid repeator",  "Invalid input"};
// Index into kRegExErrorTexts, counted from 0. Every invalid pattern gets this code, whatever is
// wrong with it.
constexpr int kUnexpectedSyntax = 5;

// Rounds up to whole kilobytes: 1 byte and 1024 bytes both give "1KB", 1025 give "2KB", and 0
// gives "0KB".
QString SizeText(std::int64_t bytes) {
    return QStringLiteral("%1KB").arg(static_cast<qint64>(std::ceil(static_cast<double>(bytes) / 1024.0)));
}

} // namespace

platform::Reported<bool> CFindFileEx::FindFile(const QString& path, const QString& includes, const QString& excludes,
                                               int regExMode) {
    // Cleared before the empty path test, so that after a refused search the getters give empty
    // values, not the previous entry.
    m_listing.clear();
    m_passing.clear();
    m_current = -1;
    m_patternError.reset();
    if (path.isEmpty())
        return {false};
    // Set before the lists are parsed, since ParsePatterns reads it.
    m_regExMode = regExMode;
    const QFileInfo target(path);
    // Patterns apply to a folder's entries alone: a path to one file, or with wildcards in its
    // name, is not tested against them.
    m_filter = !(includes.isEmpty() && excludes.isEmpty()) && target.isDir();
    m_includes = ParsePatterns(includes);
    m_excludes = ParsePatterns(excludes);

    // A folder is opened up only when patterns are given; without them the next branch lists the
    // folder itself as the one entry.
    if (target.isDir() && m_filter) {
        const QDir folder(path);
        // As folders pass unconditionally, these two make a search of an empty folder succeed too.
        m_listing.push_back({QStringLiteral("."), folder.absolutePath(), true});
        m_listing.push_back({QStringLiteral(".."), folder.absoluteFilePath(QStringLiteral("..")), true});
        for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot,
                                                          QDir::Name | QDir::IgnoreCase))
            m_listing.push_back({info.fileName(), info.absoluteFilePath(), info.isDir()});
    } else if (target.exists()) {
        m_listing.push_back({target.fileName(), target.absoluteFilePath(), target.isDir()});
    } else {
        // A path with wildcards in its name lists what matches them.
        const QDir folder = target.dir();
        // A plain name that does not exist matches nothing here, which leaves the listing empty
        // and the result false.
        for (const QFileInfo& info : folder.entryInfoList({target.fileName()}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                                          QDir::Name | QDir::IgnoreCase))
            m_listing.push_back({info.fileName(), info.absoluteFilePath(), info.isDir()});
    }
    // Every passing entry is reported, the listing's first included.
    for (std::size_t i = 0; i < m_listing.size(); ++i) {
        if (Passes(m_listing[i]))
            m_passing.push_back(i);
    }
    return {!m_passing.empty(), m_patternError};
}

// With three passing entries the calls return true, true, false and make the first, second and
// third current, so a loop must handle the entry before it acts on the result. Further calls stay
// on the last one.
bool CFindFileEx::FindNextFile() {
    if (m_current + 1 < static_cast<int>(m_passing.size()))
        ++m_current;
    return m_current + 1 < static_cast<int>(m_passing.size());
}

// The reference points into m_listing, or to a shared empty entry when nothing was listed, so it
// must not be kept across another FindFile.
const CFindFileEx::Entry& CFindFileEx::Current() const {
    static const Entry kNone;
    if (m_listing.empty())
        return kNone;
    return m_listing[m_current < 0 ? 0 : m_passing[static_cast<std::size_t>(m_current)]];
}

QString CFindFileEx::GetFileName() const { return Current().name; }

QString CFindFileEx::GetFilePath() const { return Current().path; }

bool CFindFileEx::IsDirectory() const { return Current().directory; }

bool CFindFileEx::IsDots() const {
    const QString name = GetFileName();
    return name == QStringLiteral(".") || name == QStringLiteral("..");
}

std::int64_t CFindFileEx::GetFileSize() const {
    // Asked of few entries: a listing does not read every file's size.
    const Entry& entry = Current();
    return entry.directory || entry.path.isEmpty() ? 0 : QFileInfo(entry.path).size();
}

QString CFindFileEx::GetLastErrorText() const {
    return m_lastError >= 0 && m_lastError < static_cast<int>(std::size(kRegExErrorTexts))
               ? QString::fromLatin1(kRegExErrorTexts[m_lastError])
               : QStringLiteral("Unknown error");
}

// An empty include list lets every file in, and an exclude match overrides an include match: with
// includes "*.mid" and excludes "a*", "song.mid" passes and "abc.mid" does not.
bool CFindFileEx::Passes(const Entry& entry) {
    if (!m_filter || entry.directory)
        return true;
    bool passes = m_includes.empty();
    for (const QRegularExpression& pattern : m_includes) {
        if (Matches(pattern, entry.name)) {
            passes = true;
            break;
        }
    }
    for (const QRegularExpression& pattern : m_excludes) {
        if (Matches(pattern, entry.name)) {
            passes = false;
            break;
        }
    }
    return passes;
}

// The match may lie anywhere in the name: in regular-expression mode "mid" also takes
// "midnight.txt". Wildcard patterns bring their own anchors.
bool CFindFileEx::Matches(const QRegularExpression& expression, const QString& name) {
    if (!expression.isValid()) {
        // Set first, because GetLastErrorText turns it into the text of the box below.
        m_lastError = kUnexpectedSyntax;
        if (!m_patternError)
            m_patternError = platform::MessageBoxRequest{
                QStringLiteral("Error on regex %1:%2").arg(expression.pattern(), GetLastErrorText()),
                QStringLiteral("错误！"), platform::MsgButtons::Ok, platform::MsgIcon::Error};
        return false;
    }
    return expression.match(name).hasMatch();
}

// "*.mid||*.wav" gives "*.mid" alone. Case is ignored, so that pattern also takes "SONG.MID".
std::vector<QRegularExpression> CFindFileEx::ParsePatterns(const QString& list) const {
    std::vector<QRegularExpression> patterns;
    // The tokens up to the first empty one.
    for (const QString& token : list.split(QLatin1Char('|'))) {
        if (token.isEmpty())
            break;
        patterns.emplace_back(m_regExMode == 0 ? WildcardToRegex(token) : token,
                              QRegularExpression::CaseInsensitiveOption);
    }
    return patterns;
}

// Anchored at both ends so that the whole name must match: "*.mid" becomes "^.*?\.mid$", which
// takes "a.mid" but not "a.midi".
QString CFindFileEx::WildcardToRegex(const QString& pattern) {
    QString expression = QStringLiteral("^");
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*?");
        else if (c == QLatin1Char('.'))
            expression += QStringLiteral("\\.");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += c;
    }
    return expression + QLatin1Char('$');
}

// The path itself is the listing's first entry, so it is read without a call to FindNextFile.
QString CFindFileEx::GetFileSizeText(const QString& path) {
    CFindFileEx search;
    // Without patterns nothing is parsed, so there is no box to give.
    if (!search.FindFile(path, QString(), QString(), 0).value || search.IsDirectory())
        return QStringLiteral("0KB");
    return SizeText(search.GetFileSize());
}

QString CFindFileEx::GetFileTimeText(const QString& path, int kind) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    QDateTime time;
    switch (kind) {
    case 1:
        // Not every file system records a creation time; the last metadata change then stands in
        // for it.
        time = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
        break;
    case 2:
        time = info.lastModified();
        break;
    case 3:
        time = info.lastRead();
        break;
    default:
        return QString();
    }
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::optional<platform::MessageBoxRequest> CFindFileEx::FindByExtensions(const QString& folder,
                                                                         const std::vector<QString>& extensions,
                                                                         std::vector<FoundFileItem>& results,
                                                                         int recursive, int oneLevel) {
    QString includes;
    // The extensions "sy" and "sty" give "*.sy|*.sty".
    for (const QString& extension : extensions)
        includes += (includes.isEmpty() ? QStringLiteral("*.") : QStringLiteral("|*.")) + extension;
    CFindFileEx search;
    const platform::Reported<bool> found = search.FindFile(folder, includes, QString(), 0);
    std::optional<platform::MessageBoxRequest> error = found.box;
    if (!found.value)
        return error;
    const QString self = QDir(folder).absolutePath();
    for (bool more = true; more;) {
        more = search.FindNextFile();
        if (search.IsDirectory()) {
            // Without the comparison with self, an empty extension list, for which the search
            // yields the folder itself, could recurse without end.
            if (recursive == 1 && !search.IsDots() && search.GetFilePath() != self) {
                // With oneLevel 1 the sub-folder is searched with recursive 0, which ends the
                // descent there; otherwise 1 is passed on and every level is searched.
                std::optional<platform::MessageBoxRequest> inner =
                    FindByExtensions(search.GetFilePath(), extensions, results, oneLevel == 1 ? 0 : 1, 0);
                if (!error)
                    error = std::move(inner);
            }
            continue;
        }
        const QString path = search.GetFilePath();
        // The patterns ignore case but the comparison below does not, hence the lower case here.
        // Only the part after the last dot counts, so a wanted extension containing a dot never
        // matches.
        const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        for (const QString& wanted : extensions) {
            if (extension == wanted)
                results.push_back({QString(), SizeText(search.GetFileSize()), path});
        }
    }
    return error;
}

// Files and sub-folders come in one name order: for "a.mid", "b" and "c.mid", a recursive walk
// reports "a.mid", then the files in "b", then "c.mid".
void CFindFileEx::WalkFolderTree(const QString& folder, const QString& includes, bool recursive,
                                 std::set<QString>& visited, const std::function<void(const QString&)>& onFile,
                                 const std::function<void()>& afterFolder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that cannot be resolved has an empty canonical path, so its absolute path is the
    // key instead. Reusing the set for another walk skips the folders already in it.
    if (!visited.insert(canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical).second)
        return;
    CFindFileEx search;
    bool more = search.FindFile(folder, includes, QString(), 0).value;
    while (more) {
        more = search.FindNextFile();
        // Following ".." would take the walk up into the parent folder, which visited need not
        // hold yet.
        if (search.IsDots())
            continue;
        if (search.IsDirectory()) {
            if (recursive)
                WalkFolderTree(search.GetFilePath(), includes, true, visited, onFile, afterFolder);
            continue;
        }
        onFile(search.GetFilePath());
    }
    // The default argument is an empty function, and calling that would throw.
    if (afterFolder)
        afterFolder();
}

// With recursive 0 the oneLevel argument has no effect.
void CFindFileEx::FindStyleFiles(const QString& folder, std::vector<FoundFileItem>& results) {
    // Plain extensions always make valid patterns: there is never a box.
    FindByExtensions(folder,
                     {QStringLiteral("sy"), QStringLiteral("syx"), QStringLiteral("sty"), QStringLiteral("prs"),
                      QStringLiteral("sst"), QStringLiteral("bcs")},
                     results, 0, 1);
}
