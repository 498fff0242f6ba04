/*
 * Names the bundled pattern and style files and has the missing ones written from the Qt
 * resources; a name added to FileNames needs a resource of that name too.
 */
#include "accomp/library/DefaultPatternFiles.h"

#include "platform/SafeSave.h"

namespace default_patterns {

QStringList FileNames() {
    return {QStringLiteral("DefDrum.drm"),     QStringLiteral("DefChord.crd"),   QStringLiteral("44拍鼓点.drm"),
            QStringLiteral("34拍鼓点.drm"),    QStringLiteral("44拍贝司.crd"),   QStringLiteral("44拍钢琴.crd"),
            QStringLiteral("34拍钢琴.crd"),    QStringLiteral("DefStyle.sy"),    QStringLiteral("DefStyle34.sy")};
}

QStringList InstallMissing(const QString& stylesFolder) {
    return platform::InstallMissingResources(QStringLiteral(":/notavera/styles"), FileNames(), stylesFolder);
}

} // namespace default_patterns
