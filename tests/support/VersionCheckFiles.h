#pragma once

#include "platform/ProfileFile.h"
#include "shell/SettingsFile.h"

#include <QByteArray>

#include <cstdint>

namespace nvtest {

// Where the version check fetches the web settings file on the test's server.
inline const QString kWebSettingsServedPath = QStringLiteral("/nvonline/WebSetting.ini");

// One version line of the web settings file, in the structure form.
inline QByteArray WebVersionLine(const char* key, std::int32_t version) {
    return QByteArray(key) + '=' + platform::CProfileFile::EncodeStruct(&version, sizeof version).toLatin1() + "\r\n";
}

// A web settings file as the server publishes it, naming the version.
inline QByteArray WebSettingsBody(std::int32_t version) {
    return "[WEB_SETTING]\r\n" + WebVersionLine("VER_NOTA_VERA", version);
}

// The version-check switch as the settings file holds it now; -1 without it.
inline std::int32_t StoredVersionCheck() {
    return platform::CProfileFile(GetSettingsPath(0).toStdString())
        .GetInt(QStringLiteral("GLOBAL_SETING"), QStringLiteral("SHOW_NEW_VERSION"), -1);
}

} // namespace nvtest
