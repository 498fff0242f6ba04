/*
 * Asks the user for a style-mould path through the given chooser, with one filter for opening and
 * saving.
 */
#include "shell/StyleMouldFile.h"

#include "platform/gui/FileChooser.h"

QString ChooseStyleMouldFile(CFileChooser& chooser, QWidget* parent, bool open) {
    const QString filter = QStringLiteral("StyleMould Files (*.xml);;All Files (*.*)");
    return open ? chooser.ChooseOpenFile(parent, QString(), filter)
                : chooser.ChooseSaveFile(parent, QString(), QString(), filter);
}
