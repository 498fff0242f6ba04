/*
 * Keeps the list of shipped catalogue files in one place and installs the absent ones by it from
 * the resources built into the program.
 */
#include "symbols/catalogue/DefaultCatalogueFiles.h"

#include "platform/SafeSave.h"

namespace default_catalogue {

QStringList FileNames() {
    return {QStringLiteral("NvDefault.smbl"), QStringLiteral("NvDefault0.smbl"), QStringLiteral("SfwDefault.smbl"),
            QStringLiteral("SfwDefault0.smbl")};
}

QStringList InstallMissing(const QString& configFolder) {
    return platform::InstallMissingResources(QStringLiteral(":/notavera/config"), FileNames(), configFolder);
}

} // namespace default_catalogue
