#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string_view>

namespace platform {

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target only once everything is written, so a failed save never leaves a
// damaged or shortened file behind. False when the file could not be written.
bool SaveFileSafely(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform

namespace platform {

// Copies every named file of the built-in resource folder (":/...") that is
// missing from the folder; files already there stay as they are. The names of
// the files that could not be written.
QStringList InstallMissingResources(const QString& resourceFolder, const QStringList& names, const QString& folder);

} // namespace platform
