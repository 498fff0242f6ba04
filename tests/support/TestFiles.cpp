/*
 * Makes the files and paths that tests read, write or expect to fail on. SaveTestFile and
 * MakeBadPath both start from TestFilePath, which has CScratchFolder name a path for the running
 * test, while the other helpers work on a path the caller chooses.
 */
#include "tests/support/TestFiles.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nvtest {

std::filesystem::path TestFilePath(const char* extension) { return CScratchFolder::ForRunningTest("", extension); }

std::filesystem::path SaveTestFile(const ByteVector& bytes, const char* extension) {
    const std::filesystem::path path = TestFilePath(extension);
    // The stream is a temporary, so it is flushed and closed when this statement ends, before the
    // caller gets the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

ByteVector LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

QString MakeSizedFile(const std::filesystem::path& path, int bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(bytes), 'x');
    return QString::fromStdString(path.string());
}

std::filesystem::path MakeBadPath(BadPath kind, const char* extension) {
    const std::filesystem::path path = TestFilePath(extension);
    std::error_code error;
    // mkfifo and create_symlink fail on a name that exists, so what is there goes first. A link is
    // removed itself, not its target, and the error code keeps a failed removal from throwing.
    std::filesystem::remove_all(path, error);
    switch (kind) {
    case BadPath::kFolder:
        std::filesystem::create_directories(path);
        break;
    case BadPath::kFifo:
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case BadPath::kDevice:
        std::filesystem::create_symlink("/dev/null", path);
        break;
    case BadPath::kUnreadable:
        std::filesystem::create_symlink("/proc/self/mem", path);
        break;
    case BadPath::kMissing:
        break;
    case BadPath::kEmpty:
        // Opening for output creates the file, and with nothing written it stays at zero bytes.
        std::ofstream(path, std::ios::binary).flush();
        break;
    }
    return path;
}

} // namespace nvtest
