// The score-file reader (".jp", every version, both product variants) on a fresh song.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.jp");
    nvfuzz::WriteBytes(path, {data, size});
    SongContent content;
    const nvfuzz::ScoreFileRead read = nvfuzz::ReadScoreFile(path, content);
    if (!read.result.Usable())
        return 0;
    nvfuzz::CheckSong(*content.song);
    nvfuzz::RequireScoreFileRoundTrip(*content.song, content.Parts(nullptr), read.appState);
    return 0;
}
