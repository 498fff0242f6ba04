// The MusicXML import into a new song; the song imported is saved as a score file.
#include "fileio/XmlDataFile.h"
#include "model/MusicScore.h"
#include "symbols/ImportSlurBuilder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SongChecks.h"

NV_FUZZ_READER(musicxml) {
    const std::filesystem::path path = nvfuzz::ScratchPath("input.xml");
    nvfuzz::WriteBytes(path, {data, size});
    // The slur builder and the note input outlive the import call, which is handed both; the
    // default velocity lambda ignores its argument and gives 100 for every value.
    CImportSlurBuilder slurs;
    const MusicXmlNoteInput input{3, [](int) { return 100; }};
    CXmlDataFile xml;
    ImportedSong imported = xml.ImportMusicXml(path, CMusicScore().GetPPQ(), SongOptions{}, input, slurs);
    // A null song is how a failed import shows, and it passes only if the report holds at least
    // one message.
    if (imported.song == nullptr) {
        nvfuzz::Require(!imported.report.messages.empty(), "an import failed without a message");
        return 0;
    }
    nvfuzz::CheckSong(*imported.song);
    SongContent content;
    // The song was checked before this move, as imported.song is null afterwards; from here on
    // content owns song and groups, and its parts are taken from there.
    content.song = std::move(imported.song);
    content.groups = std::move(*imported.groups);
    nvfuzz::RequireScoreFileRoundTrip(*content.song, content.Parts(nullptr), ScoreFileAppState());
    return 0;
}
