// The standard MIDI file reader on a fresh song; the song read is exported and
// saved as a score file, as the user may do next.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.mid");
    nvfuzz::WriteBytes(path, {data, size});
    SongContent content;
    if (!nvfuzz::ReadMidiFile(path, content).Usable())
        return 0;
    nvfuzz::CheckSong(*content.song);
    nvfuzz::RequireMidiFileRoundTrip(*content.song);
    nvfuzz::RequireScoreFileRoundTrip(content, ScoreFileAppState());
    return 0;
}
