#pragma once

#include "tests/support/Bytes.h"

#include <QString>

#include <filesystem>
#include <string>

namespace nvtest {

// A path in the temporary folder named after the running test, since test
// programs run side by side.
std::filesystem::path TestFilePath(const char* extension);
// Writes the bytes to the running test's file and returns its path.
std::filesystem::path SaveTestFile(const ByteVector& bytes, const char* extension);
ByteVector LoadFile(const std::filesystem::path& path);
// Writes the bytes over the file's contents.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// Writes a file of that many bytes, making its folders, and returns its path.
QString MakeSizedFile(const std::filesystem::path& path, int bytes);

// Paths that name no readable song although their names say they do.
enum class BadPath {
    kFolder,     // a folder
    kFifo,       // a named pipe nobody writes to
    kDevice,     // a link to the null device
    kUnreadable, // a link to a file whose every read fails (this process's
                 // memory at address 0), so that it fails also for root
    kMissing,    // nothing there
    kEmpty,      // a file of no bytes
};
// Makes the running test's path of that kind, its name ending in the extension.
std::filesystem::path MakeBadPath(BadPath kind, const char* extension);

} // namespace nvtest
