#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace fileio {

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target only once everything is written, so a failed save never leaves a
// damaged or shortened file behind. False when the file could not be written.
bool SaveFileSafely(const std::filesystem::path& path, std::string_view bytes);

// Builds a song file in memory with the body and saves it safely. Any failure,
// raised by the body or met while saving, is shown as "写Mid文件时出错!" with the
// caller's caption and gives false.
bool WriteSongFile(const std::filesystem::path& path, const QString& caption,
                   const std::function<void(std::ostream&)>& body);

} // namespace fileio
