#include "app/ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

std::vector<CFileTypeAccess::IconPicture> ProgramIconPictures() {
    // "notavera-<size>.png", one for each size the build draws.
    std::vector<CFileTypeAccess::IconPicture> pictures;
    for (const int size : {NV_ICON_SIZES})
        pictures.push_back({size, QStringLiteral(":/icons/notavera-%1.png").arg(size)});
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
