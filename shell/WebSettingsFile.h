#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

// The web settings file: "WebSetting.ini" in the program's web files folder, a
// profile file whose section "WEB_SETTING" holds the newest version of the
// program as the maker's server publishes it. Only that number is ever taken
// from a downloaded file.
namespace web_settings {

// The version taken when the file holds none that can be read, and written back
// in its place; below every released version, so it never prompts.
inline constexpr std::int32_t kUnreadVersion = 1110;
// Where the file lies below the maker's server.
inline constexpr const char* kServerPath = "nvonline/WebSetting.ini";

std::filesystem::path FilePath();
// The key of the product variant's version ("VER_NOTA_VERA" for 0,
// "VER_STAFF_WISE" for 1); none for any other variant.
std::optional<QString> VersionKey(std::int32_t productVariant);

// The version under the key, a 4-byte number in the structure form; a missing
// or damaged one reads as kUnreadVersion, which is written back in its place.
std::int32_t ReadVersion(const std::filesystem::path& file, const QString& key);
// The developer's own file: the version under the variant-0 key and as decimal
// text ("TEST_VERSION"), and the online score server's address ("SCORE_LINK").
// False when the file could not be written.
bool WriteVersion(const std::filesystem::path& file, std::int32_t version, const QString& scoreLink);

} // namespace web_settings
