#include "platform/gui/FileChooser.h"

#include <QDir>
#include <QFileDialog>

QString CQtFileChooser::ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString CQtFileChooser::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name,
                                       const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), name.isEmpty() ? folder : QDir(folder).filePath(name),
                                        filter);
}
