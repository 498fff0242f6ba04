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
// subfolders, removed at exit. Once per process: the fuzzer's start-up calls it.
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

// One reader's fuzz function: takes one input, returns 0.
using ReaderFuzz = int (*)(const std::uint8_t* data, std::size_t size);
// Files a reader's fuzz function under its name (its corpus folder's, "-" written
// "_"); returns true. One program holds every reader, so that their libraries are
// built and linked once: NV_FUZZ_READER names the one a run fuzzes.
bool AddReader(std::string_view name, ReaderFuzz fuzz);

} // namespace nvfuzz

// Defines the fuzz function of the reader NAME and files it under that name.
#define NV_FUZZ_READER(name)                                                                                        \
    static int FuzzReader_##name(const std::uint8_t* data, std::size_t size);                                      \
    [[maybe_unused]] static const bool kFiled_##name = nvfuzz::AddReader(#name, &FuzzReader_##name);             \
    static int FuzzReader_##name(const std::uint8_t* data, std::size_t size)
