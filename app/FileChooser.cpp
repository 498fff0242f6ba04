/*
 * Walks the candidates in order and stops at the first that QFileInfo finds to be a folder, so a
 * path naming a plain file is passed over too.
 */
#include "app/FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString DialogStartFolder(const QString& songFolder, const QString& lastFolder) {
    for (const QString& folder :
         {songFolder, lastFolder, QStandardPaths::writableLocation(QStandardPaths::MusicLocation)}) {
        if (IsFolder(folder))
            return folder;
    }
    return QDir::homePath();
}
