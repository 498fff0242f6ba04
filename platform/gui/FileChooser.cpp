#include "platform/gui/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QString FirstFilterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    return pattern.match(filter).captured(1);
}

QString CQtFileChooser::ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString CQtFileChooser::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name,
                                       const QString& filter) {
    QFileDialog dialog(parent, QString(), name.isEmpty() ? folder : QDir(folder).filePath(name), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets it here, not from the caller later,
    // so that the question before replacing a file is asked of the file written.
    dialog.setDefaultSuffix(FirstFilterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString CQtFileChooser::ChooseFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}
