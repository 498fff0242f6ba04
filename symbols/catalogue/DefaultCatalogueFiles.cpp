#include "symbols/catalogue/DefaultCatalogueFiles.h"

#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace default_catalogue {

QStringList FileNames() {
    return {QStringLiteral("NvDefault.smbl"), QStringLiteral("NvDefault0.smbl"), QStringLiteral("SfwDefault.smbl"),
            QStringLiteral("SfwDefault0.smbl")};
}

QStringList InstallMissing(const QString& configFolder) {
    QStringList failed;
    for (const QString& name : FileNames()) {
        const QString target = QDir(configFolder).filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        QFile shipped(QStringLiteral(":/notavera/config/") + name);
        const bool read = shipped.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? shipped.readAll() : QByteArray();
        if (!read || !platform::SaveFileSafely(std::filesystem::path(target.toStdU16String()),
                                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            failed.push_back(name);
    }
    return failed;
}

} // namespace default_catalogue
