/*
 * Replaces files through QSaveFile, whose commit is the one step that changes the target, and uses
 * this to fill a folder with the resource files it lacks.
 */
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace platform {

bool SaveFileSafely(const std::filesystem::path& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList InstallMissingResources(const QString& resourceFolder, const QStringList& names, const QString& folder) {
    QStringList failed;
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        // QFileInfo::exists follows links and is false for a dangling one; the second test leaves
        // such a link alone too.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        QFile shipped(QDir(resourceFolder).filePath(name));
        const bool read = shipped.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? shipped.readAll() : QByteArray();
        // Success of the open is kept apart from the bytes, so an empty resource is still
        // installed. One failure does not stop the remaining names.
        if (!read || !SaveFileSafely(std::filesystem::path(target.toStdU16String()),
                                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            failed.push_back(name);
    }
    return failed;
}

} // namespace platform
