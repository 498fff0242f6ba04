#include "app/backup/ProgramException.h"

#include "platform/FindFileEx.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "platform/Reported.h"
#include "shell/SongAccess.h"
#include "texts/LangTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRestoreMarkRow = 205;
constexpr int kRestorePromptRow = 206;
const QString kTempMark = QStringLiteral("~$");
const QString kScoreExtension = QStringLiteral(".jp");

// The newest "~$*.jp" file directly in the folder (of two as new, the first by
// name); empty when there is none. Copies of songs whose runs were lost earlier
// may still lie there: the last run's is the one the user is most likely after.
QString FindTempCopy(const QString& folder) {
    CFindFileEx search;
    if (!platform::ShowBox(search.FindFile(folder, QStringLiteral("*") + kScoreExtension, QString(), 0)))
        return QString();
    QString newest;
    QDateTime newestTime;
    for (bool more = true; more;) {
        more = search.FindNextFile();
        const QString name = search.GetFileName();
        if (search.IsDirectory() || !name.startsWith(kTempMark))
            continue;
        const QDateTime time = QFileInfo(JoinPath(folder, name)).lastModified();
        if (newest.isEmpty() || time > newestTime || (time == newestTime && name < newest)) {
            newest = name;
            newestTime = time;
        }
    }
    return newest;
}

// The folder's path for the name, numbered "_2", "_3"... while that names an
// existing file.
QString FreePath(const QString& folder, const QString& name) {
    const QString path = JoinPath(folder, name);
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = MakeNumberedFileName(path, n);
    return candidate;
}

// A temporary copy renamed to be offered, and the file name of its song.
struct RestoredCopy {
    QString path;
    QString songName;
};

RestoredCopy RestoreNewestCopy() {
    const QString folder = GetAppDir();
    const QString name = FindTempCopy(folder);
    if (name.isEmpty())
        return {};
    const QString songName = name.mid(kTempMark.size());
    const QString restored = FreePath(folder, g_LangTexts().Row(kRestoreMarkRow) + songName);
    // A rename never replaces an existing file.
    if (!QFile::rename(JoinPath(folder, name), restored))
        return {};
    return {restored, songName};
}

} // namespace

CProgramException::CProgramException(const CSongAccess& song, SongWriter writeSong, Clock clock)
    : m_song(song), m_writeSong(std::move(writeSong)), m_clock(std::move(clock)) {}

int CProgramException::SetModified(int flag) {
    m_changes = flag;
    return flag;
}

int CProgramException::Reset() {
    if (m_backups.empty())
        return 0;
    m_backups.clear();
    m_changes = 1;
    return 1;
}

bool CProgramException::MakeBackup() {
    const QString path = GetBackupPath();
    if (m_changes == 0 || WriteBackup(path) != 1)
        return false;
    // Two backups within one second share a name: the second replaced the first's
    // file, which must not be listed twice or trimming would delete the newest.
    if (std::find(m_backups.begin(), m_backups.end(), path) == m_backups.end())
        m_backups.push_back(path);
    bool dropped = false;
    while (m_backups.size() > kKeepLimit) {
        QFile::remove(m_backups.front());
        m_backups.pop_front();
        dropped = true;
    }
    return dropped;
}

QString CProgramException::GetBackupPath() const { return JoinPath(GetBackupDir(), GetBackupFileName()); }

QString CProgramException::GetBackupFileName() const {
    const QDateTime moment = m_clock();
    const QDate date = moment.date();
    const QTime time = moment.time();
    return GetBackupBaseName() +
           QString::asprintf("-bk-%d.%02d.%02d-%02d.%02d.%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second()) +
           kScoreExtension;
}

QString CProgramException::GetBackupBaseName() const {
    const QString& path = m_song.CurrentFile();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    QString base = dot >= 1 ? GetPathFileName(path.left(dot)) : path;

    const qsizetype dashed = base.indexOf(QStringLiteral("-bk-"));
    if (dashed >= 1)
        return base.left(dashed);
    qsizetype mark = base.indexOf(QStringLiteral("bk"));
    if (mark < 2)
        return base;
    if (QStringLiteral("-_.").contains(base.at(mark - 1)))
        --mark;
    return base.left(mark);
}

int CProgramException::WriteBackup(const QString& path) const { return m_writeSong(path) ? 1 : 0; }

QString CProgramException::GetTempCopyName() const {
    const QString& path = m_song.CurrentFile();
    if (!path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')))
        return QLatin1Char('/') + kTempMark + path;
    return QLatin1Char('/') + kTempMark + GetPathFileName(GetPathWithoutExtension(path)) + kScoreExtension;
}

QString CProgramException::GetTempCopyPath() const { return GetAppDir() + GetTempCopyName(); }

bool CProgramException::WriteTempCopy() {
    const QString path = GetTempCopyPath();
    // A copy under the song's earlier name is of no use beside the new one.
    if (path != m_tempCopy)
        DiscardTempCopy();
    if (!m_writeSong(path) || HideTempCopy() == 0)
        return false;
    m_tempCopy = path;
    return true;
}

int CProgramException::HideTempCopy() const { return QFileInfo::exists(GetTempCopyPath()) ? 1 : 0; }

bool CProgramException::DiscardTempCopy() {
    if (m_tempCopy.isEmpty())
        return true;
    if (!QFile::remove(m_tempCopy) && QFileInfo::exists(m_tempCopy))
        return false;
    m_tempCopy.clear();
    return true;
}

QString CProgramException::RestoreTempCopy() const { return RestoreNewestCopy().path; }

int CProgramException::OfferRestoredCopy(const QString& caption, const SongOpener& openRestored) const {
    for (RestoredCopy copy = RestoreNewestCopy(); !copy.path.isEmpty(); copy = RestoreNewestCopy()) {
        const QString text =
            QStringLiteral("\"%1\"\n\n%2").arg(GetPathFileName(copy.path), g_LangTexts().Row(kRestorePromptRow));
        if (platform::CMessageBox::Show(text, caption, platform::MsgButtons::YesNo) != platform::MsgResult::Yes) {
            QFile::remove(copy.path);
            continue;
        }
        if (openRestored(copy.path, copy.songName))
            QFile::remove(copy.path);
        break;
    }
    return 0;
}
