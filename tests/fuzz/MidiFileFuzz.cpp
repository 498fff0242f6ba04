// The standard MIDI file opened as the window opens it (read, preparation, first
// analysis, finish); the song opened is exported and saved as a score file, as
// the user may do next.
#include "shell/SongDocument.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"

NV_FUZZ_READER(midi_file) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.mid");
    nvfuzz::WriteBytes(path, {data, size});
    CSongDocument document;
    if (!nvfuzz::OpenMidiFile(path, document).Usable())
        return 0;
    nvfuzz::CheckSong(document.Song());
    nvfuzz::RequireMidiFileRoundTrip(document.Song());
    nvfuzz::RequireScoreFileRoundTrip(document.Song(), document.Parts(nullptr), ScoreFileAppState());
    return 0;
}
