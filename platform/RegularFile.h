#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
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

// The bytes of a file read whole, in pages of their own that go back to the
// system with it. A file over kSmallFileBytes lies in pages advised for
// transparent huge pages: an open reads megabytes, and each fresh 4 KB page
// costs a page fault, which on virtual machines is dear, while a huge page
// costs one for 2 MB.
class CFileBytes {
public:
    static constexpr std::size_t kSmallFileBytes = std::size_t{256} << 10;

    CFileBytes() = default;
    ~CFileBytes();
    CFileBytes(CFileBytes&& other) noexcept;
    CFileBytes& operator=(CFileBytes&& other) noexcept;
    CFileBytes(const CFileBytes&) = delete;
    CFileBytes& operator=(const CFileBytes&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {m_data, m_size}; }
    bool empty() const { return m_size == 0; }
    // Gives the pages back; no bytes are held.
    void clear();

    // Room for at least `capacity` bytes, those held kept. Raises
    // std::bad_alloc when the system gives no memory.
    void Reserve(std::size_t capacity);
    // Where the next bytes go: the room after those held.
    std::span<std::uint8_t> Room() const { return {m_data + m_size, m_capacity - m_size}; }
    // The next `count` bytes of the room are held.
    void Commit(std::size_t count) { m_size += count; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Reads the whole of a regular file into bytes (left empty on any fault). The
// path is checked before it is opened and the file opened checked again, so a
// path that turns into something else meanwhile is refused too. A file of more
// than maxBytes is refused unread (or once it has grown past them). Any thread
// may call it.
FileReadFault ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                              std::uintmax_t maxBytes = kAnyFileSize);

FileReadFault ReadRegularFile(const std::filesystem::path& path, CFileBytes& bytes,
                              std::uintmax_t maxBytes = kAnyFileSize);

} // namespace platform
