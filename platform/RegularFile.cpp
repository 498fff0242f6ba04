#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace platform {
namespace {

// Closes the descriptor when the read ends.
class CDescriptor {
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

FileReadFault FaultOfOpen(int error) {
    return error == ENOENT || error == ENOTDIR ? FileReadFault::kMissing : FileReadFault::kUnreadable;
}

// The bytes mapped for room of `capacity`: whole huge pages past a small
// file's size (the system lays a mapping of whole huge pages on a huge-page
// boundary), else whole small pages.
std::size_t MappedSize(std::size_t capacity) {
    constexpr std::size_t kSmallPage = 4096;
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t unit = capacity > CFileBytes::kSmallFileBytes ? kHugePage : kSmallPage;
    return (std::max<std::size_t>(capacity, 1) + unit - 1) / unit * unit;
}

// Reads to the end of the file, which may hold more than it said when it was
// opened (it grows meanwhile, or it is a system file that says nothing). The
// room is what the file said until a byte more is read: only then does it grow.
FileReadFault ReadAll(int fd, off_t expected, std::uintmax_t maxBytes, CFileBytes& bytes) {
    constexpr std::size_t kLeastGrowth = 4096;
    bytes.Reserve(static_cast<std::size_t>(expected));
    for (;;) {
        std::uint8_t more = 0;
        const bool full = bytes.Room().empty();
        const std::span<std::uint8_t> room = full ? std::span<std::uint8_t>(&more, 1) : bytes.Room();
        const ssize_t got = ::read(fd, room.data(), room.size());
        if (full && got > 0) {
            bytes.Reserve(bytes.Bytes().size() + std::max(bytes.Bytes().size(), kLeastGrowth));
            bytes.Room()[0] = more;
        }
        if (got == 0)
            return FileReadFault::kNone;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileReadFault::kUnreadable;
        }
        // A file that grows while it is read is held to the bound as well.
        if (static_cast<std::uintmax_t>(got) > maxBytes - bytes.Bytes().size())
            return FileReadFault::kTooLarge;
        bytes.Commit(static_cast<std::size_t>(got));
    }
}

} // namespace

CFileBytes::~CFileBytes() { clear(); }

CFileBytes::CFileBytes(CFileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CFileBytes& CFileBytes::operator=(CFileBytes&& other) noexcept {
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void CFileBytes::clear() {
#ifdef NV_SANITIZED
    ::operator delete(m_data);
#else
    if (m_data != nullptr)
        ::munmap(m_data, m_capacity);
#endif
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

void CFileBytes::Reserve(std::size_t capacity) {
    if (capacity <= m_capacity && m_data != nullptr)
        return;
#ifdef NV_SANITIZED
    // In sanitizer builds the bytes lie in a heap block of their own size,
    // where the checkers see a read past them.
    auto* const block = static_cast<std::uint8_t*>(::operator new(capacity));
    std::copy_n(m_data, m_size, block);
    ::operator delete(m_data);
    m_data = block;
    m_capacity = capacity;
#else
    const std::size_t size = MappedSize(capacity);
    void* const mapped = m_data == nullptr
                             ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                             : ::mremap(m_data, m_capacity, size, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    if (size > kSmallFileBytes)
        ::madvise(mapped, size, MADV_HUGEPAGE);
    m_data = static_cast<std::uint8_t*>(mapped);
    m_capacity = size;
#endif
}

FileReadFault ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::uintmax_t maxBytes) {
    CFileBytes read;
    const FileReadFault fault = ReadRegularFile(path, read, maxBytes);
    bytes.assign(reinterpret_cast<const char*>(read.Bytes().data()), read.Bytes().size());
    return fault;
}

FileReadFault ReadRegularFile(const std::filesystem::path& path, CFileBytes& bytes, std::uintmax_t maxBytes) {
    bytes.clear();
    struct stat status {};
    // Only a regular file is opened at all: opening a FIFO waits for a writer,
    // and opening a device may do something.
    if (::stat(path.c_str(), &status) != 0)
        return FaultOfOpen(errno);
    if (!S_ISREG(status.st_mode))
        return FileReadFault::kNotAFile;
    // Without blocking, should the path have become a FIFO since.
    const CDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return FaultOfOpen(errno);
    if (::fstat(file.Get(), &status) != 0)
        return FileReadFault::kUnreadable;
    if (!S_ISREG(status.st_mode))
        return FileReadFault::kNotAFile;
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return FileReadFault::kTooLarge;
    if (const FileReadFault fault = ReadAll(file.Get(), status.st_size, maxBytes, bytes);
        fault != FileReadFault::kNone) {
        bytes.clear();
        return fault;
    }
    return bytes.empty() ? FileReadFault::kEmpty : FileReadFault::kNone;
}

} // namespace platform
