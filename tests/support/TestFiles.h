#pragma once

#include "tests/support/Bytes.h"

#include <QString>

#include <filesystem>

namespace nvtest {

// A path in the temporary folder named after the running test, since test
// programs run side by side.
std::filesystem::path TestFilePath(const char* extension);
// Writes the bytes to the running test's file and returns its path.
std::filesystem::path SaveTestFile(const ByteVector& bytes, const char* extension);
ByteVector LoadFile(const std::filesystem::path& path);
// Writes a file of that many bytes, making its folders, and returns its path.
QString MakeSizedFile(const std::filesystem::path& path, int bytes);

} // namespace nvtest
