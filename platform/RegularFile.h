#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Why a file could not be read whole.
enum class FileReadFault {
    kNone,       // read
    kMissing,    // nothing exists at the path
    kNotAFile,   // a folder, FIFO, device or socket: never read, since reading it
                 // would fail, block or run without end
    kUnreadable, // the file exists but cannot be opened or read
    kEmpty,      // read, and it holds no bytes
    kTooLarge,   // larger than the caller's bound: not read
};

// No bound on a file's size.
inline constexpr std::uintmax_t kAnyFileSize = UINTMAX_MAX;

// Reads the whole of a regular file into bytes (left empty on any fault). The
// path is checked before it is opened and the file opened checked again, so a
// path that turns into something else meanwhile is refused too. A file of more
// than maxBytes is refused unread (or once it has grown past them). Any thread
// may call it.
FileReadFault ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                              std::uintmax_t maxBytes = kAnyFileSize);

} // namespace platform
