#include "app/FileChooser.h"

#include <QFileDialog>

QString CQtFileChooser::ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString CQtFileChooser::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter);
}
