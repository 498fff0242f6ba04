// The score-file reader (".jp", every version, both product variants) on a fresh
// song; read a second time with a plug-in host whose lists name the slots'
// paths, so that the slots' bank records are read as well.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ListedPluginHost.h"
#include "tests/fuzz/SongChecks.h"

NV_FUZZ_READER(score_file) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.jp");
    nvfuzz::WriteBytes(path, {data, size});
    SongContent plain;
    const nvfuzz::ScoreFileRead plainRead = nvfuzz::ReadScoreFile(path, plain);
    if (!plainRead.result.Usable())
        return 0;
    nvfuzz::CheckSong(*plain.song);
    nvfuzz::RequireScoreFileRoundTrip(*plain.song, plain.Parts(nullptr), plainRead.appState);

    nvfuzz::CListedPluginHost host;
    host.ListSlotPaths(*plain.song);
    SongContent content;
    const nvfuzz::ScoreFileRead read = nvfuzz::ReadScoreFile(path, content, &host);
    if (!read.result.Usable())
        return 0;
    nvfuzz::CheckSong(*content.song);
    nvfuzz::RequireScoreFileRoundTrip(*content.song, content.Parts(&host), read.appState);
    return 0;
}
