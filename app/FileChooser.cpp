#include "app/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString CQtFileChooser::ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString CQtFileChooser::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name,
                                       const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), name.isEmpty() ? folder : QDir(folder).filePath(name),
                                        filter);
}

QString DialogStartFolder(const QString& songFolder, const QString& lastFolder) {
    for (const QString& folder :
         {songFolder, lastFolder, QStandardPaths::writableLocation(QStandardPaths::MusicLocation)}) {
        if (IsFolder(folder))
            return folder;
    }
    return QDir::homePath();
}
