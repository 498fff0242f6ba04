/*
 * Gives a run a temporary folder of its own, points NOTAVERA_HOME at it, and carries bytes to and
 * from files there. UseScratchProgramFolder has to run before ScratchPath, which joins names to an
 * empty folder until then. Failed checks end in Fail, which aborts.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "platform/AppPaths.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace nvfuzz {

namespace {

std::filesystem::path& ScratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(ScratchFolder(), error);
}

} // namespace

void UseScratchProgramFolder() {
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "nv-fuzz.XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
    // The static path is first built here, ahead of the atexit call, so the removal handler runs
    // before the path is destroyed.
    ScratchFolder() = pattern;
    std::atexit(RemoveScratchFolder);
    ::setenv("NOTAVERA_HOME", pattern.c_str(), 1);
    Require(platform::CreateProgramFolders(), "cannot make the program folders");
}

std::filesystem::path ScratchPath(std::string_view name) { return ScratchFolder() / name; }

void WriteBytes(const std::filesystem::path& path, Input bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "cannot write the input file");
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace nvfuzz
