#include "app/ProgramIcon.h"

#include <QDirIterator>

QIcon ProgramIcon() {
    QIcon icon;
    // One picture per size; the icon picks the one that fits.
    QDirIterator pictures(QStringLiteral(":/icons"), {QStringLiteral("notavera-*.png")}, QDir::Files);
    while (pictures.hasNext())
        icon.addFile(pictures.next());
    return icon;
}
