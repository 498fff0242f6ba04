#include "app/ProgramIcon.h"

#include <QDirIterator>
#include <QFileInfo>

std::vector<CFileTypeAccess::IconPicture> ProgramIconPictures() {
    std::vector<CFileTypeAccess::IconPicture> pictures;
    // "notavera-<size>.png"
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("notavera-*.png")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        bool isNumber = false;
        const int size = QFileInfo(path).completeBaseName().section(QLatin1Char('-'), 1).toInt(&isNumber);
        if (isNumber)
            pictures.push_back({size, path});
    }
    return pictures;
}

QIcon ProgramIcon() {
    QIcon icon;
    // One picture per size; the icon picks the one that fits.
    for (const CFileTypeAccess::IconPicture& picture : ProgramIconPictures())
        icon.addFile(picture.source);
    return icon;
}
