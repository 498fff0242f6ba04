#pragma once

// The program's texts of UTF-8 literals and of paths.
#include <QString>

#include <filesystem>

namespace nvtest {

inline QString U(const char* text) { return QString::fromUtf8(text); }

inline QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace nvtest
