// The fuzzer's entry points for the program that holds every reader: the run's
// reader is chosen once, at start-up, by NV_FUZZ_READER.
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace nvfuzz {
namespace {

std::map<std::string, ReaderFuzz, std::less<>>& Readers() {
    static std::map<std::string, ReaderFuzz, std::less<>> readers;
    return readers;
}

ReaderFuzz g_chosen = nullptr;

} // namespace

bool AddReader(std::string_view name, ReaderFuzz fuzz) {
    Readers().emplace(name, fuzz);
    return true;
}

} // namespace nvfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* wanted = std::getenv("NV_FUZZ_READER");
    std::string name = wanted != nullptr ? wanted : "";
    // The corpus folders' names serve as they are.
    std::replace(name.begin(), name.end(), '-', '_');
    const auto found = nvfuzz::Readers().find(name);
    if (found == nvfuzz::Readers().end()) {
        std::fprintf(stderr, "NV_FUZZ_READER names none of the readers:");
        for (const auto& reader : nvfuzz::Readers())
            std::fprintf(stderr, " %s", reader.first.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    nvfuzz::g_chosen = found->second;
    // The readers work in a program folder of this process's own.
    nvfuzz::UseScratchProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return nvfuzz::g_chosen(data, size);
}
