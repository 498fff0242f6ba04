/*
 * Registers Qt font substitutions and tests a face against the installed families; the test
 * registers them itself, so it can be called first.
 */
#include "platform/gdi/FontSubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <mutex>

namespace gdi {

void InstallFontSubstitutes() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"));
    });
}

bool IsFaceAvailable(const QString& face) {
    InstallFontSubstitutes();
    if (QFontDatabase::hasFamily(face))
        return true;
    const QStringList standIns = QFont::substitutes(face);
    for (const QString& standIn : standIns) {
        if (QFontDatabase::hasFamily(standIn))
            return true;
    }
    return false;
}

} // namespace gdi
