#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target only once everything is written, so a failed save never leaves a
// damaged or shortened file behind. False when the file could not be written.
bool SaveFileSafely(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform
