#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

FileReadFault ReadAll(int fd, off_t expected, std::uintmax_t maxBytes, std::string& bytes) {
    bytes.reserve(static_cast<std::size_t>(expected));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return FileReadFault::kNone;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileReadFault::kUnreadable;
        }
        // A file that grows while it is read is held to the bound as well.
        if (static_cast<std::uintmax_t>(got) > maxBytes - bytes.size())
            return FileReadFault::kTooLarge;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

FileReadFault ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::uintmax_t maxBytes) {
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
