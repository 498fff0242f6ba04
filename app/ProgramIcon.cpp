#include "app/ProgramIcon.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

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
    // One picture per size; the icon picks the one that fits. The pictures are
    // PNG files, read by Qt's own reader without asking each image plug-in
    // whether the file is of its kind first.
    for (const CFileTypeAccess::IconPicture& picture : ProgramIconPictures()) {
        QImageReader reader(picture.source, "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}
