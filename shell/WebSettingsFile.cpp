/*
 * Reads and writes the version number kept in the web settings file, under a key chosen by product
 * variant. Each read or write opens its own profile object on the given path, and changes end with
 * Save.
 */
#include "shell/WebSettingsFile.h"

#include "platform/AppPaths.h"
#include "platform/ProfileFile.h"

namespace web_settings {

namespace {

const QString kSection = QStringLiteral("WEB_SETTING");
const QString kMainKey = QStringLiteral("VER_NOTA_VERA");

} // namespace

std::filesystem::path FilePath() { return platform::ProgramSubFolder(platform::kWebFilesFolder) / "WebSetting.ini"; }

std::optional<QString> VersionKey(std::int32_t productVariant) {
    switch (productVariant) {
    case 0:
        return kMainKey;
    case 1:
        return QStringLiteral("VER_STAFF_WISE");
    default:
        return std::nullopt;
    }
}

std::int32_t ReadVersion(const std::filesystem::path& file, const QString& key) {
    platform::CProfileFile profile(file);
    std::int32_t version = 0;
    if (profile.GetStruct(kSection, key, &version, sizeof version))
        return version;
    // The result of Save is not looked at here: when the write-back fails, the caller still gets
    // 1110.
    version = kUnreadVersion;
    profile.WriteStruct(kSection, key, &version, sizeof version);
    profile.Save();
    return version;
}

bool WriteVersion(const std::filesystem::path& file, std::int32_t version, const QString& scoreLink) {
    platform::CProfileFile profile(file);
    profile.WriteStruct(kSection, kMainKey, &version, sizeof version);
    // The number goes in twice: 1200 is stored as a 4-byte structure under the main key and as the
    // text "1200" here.
    profile.WriteString(kSection, QStringLiteral("TEST_VERSION"), QString::number(version));
    profile.WriteString(kSection, QStringLiteral("SCORE_LINK"), scoreLink);
    return profile.Save();
}

} // namespace web_settings
