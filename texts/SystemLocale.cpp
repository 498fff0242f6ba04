#include "texts/SystemLocale.h"

#include <QLocale>

#include <cstdlib>

namespace texts {

QString SystemLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return QString::fromLocal8Bit(value);
    }
    return {};
}

int AnsiCodePageOfLocale(QStringView localeName) {
    // QLocale reads "language[_script][_territory][.codeset][@modifier]" and
    // gives the C locale for "C", "POSIX" and anything it cannot read.
    const QLocale locale(localeName.toString());
    switch (locale.language()) {
    case QLocale::C:
        return 0;
    case QLocale::Chinese:
        // zh_TW, zh_HK and zh_MO write traditional characters.
        return locale.script() == QLocale::TraditionalChineseScript ? kCodePageTraditionalChinese
                                                                    : kCodePageSimplifiedChinese;
    case QLocale::Japanese:
        return kCodePageJapanese;
    default:
        return kCodePageWestern;
    }
}

} // namespace texts
