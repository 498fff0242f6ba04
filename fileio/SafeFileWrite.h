#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace fileio {

// Builds a song file in memory with the body and saves it through
// platform::SaveFileSafely. Any failure, raised by the body or met while saving,
// is shown as "写Mid文件时出错!" with the caller's caption and gives false.
bool WriteSongFile(const std::filesystem::path& path, const QString& caption,
                   const std::function<void(std::ostream&)>& body);

} // namespace fileio
