#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// What every fuzz target shares: a program folder of the process's own, the
// input as a real file (the readers take paths, as the program gives them), and
// the check that stops the run on a broken invariant.
namespace nvfuzz {

using Input = std::span<const std::uint8_t>;

// Points NOTAVERA_HOME at a fresh folder of this process with the program's
// subfolders, removed at exit. Once per process: the fuzz targets' start-up
// (LLVMFuzzerInitialize, defined here) calls it.
void UseScratchProgramFolder();
// A path in the scratch folder.
std::filesystem::path ScratchPath(std::string_view name);
// Writes the bytes to the path, replacing what was there.
void WriteBytes(const std::filesystem::path& path, Input bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Prints what broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);
inline void Require(bool holds, std::string_view what) {
    if (!holds)
        Fail(what);
}

} // namespace nvfuzz
