#pragma once

#include "platform/Reported.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace fileio {

// Builds a song file in memory with the body and saves it through
// platform::SaveFileSafely; whether it was written. Any failure, raised by the
// body or met while saving, leaves the old file as it was and gives the box
// "写Mid文件时出错!" with the caller's caption.
platform::Reported<bool> WriteSongFile(const std::filesystem::path& path, const QString& caption,
                                       const std::function<void(std::ostream&)>& body);

// The box that tells the user the file at the path could not be written, in the
// interface's language.
platform::MessageBoxRequest FileWriteFailedBox(const QString& path);

} // namespace fileio
