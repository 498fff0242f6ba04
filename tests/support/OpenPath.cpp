/*
 * Reads a MIDI file into separate content and moves it into the document only once the reader
 * finds the result usable, so a failed read returns null and leaves the caller's document
 * untouched.
 */
#include "tests/support/OpenPath.h"

#include "fileio/MidiFileReader.h"
#include "model/MeasureInfo.h"
#include "model/SongBuilder.h"

namespace nvtest {

std::shared_ptr<const midi::CSongSnapshot> OpenMidiFile(const std::filesystem::path& path, CSongDocument& document,
                                                        int measureLimit) {
    SongContent content;
    SongOptions options = content.song->GetOptions();
    options.measureLimit = measureLimit;
    content.song->SetOptions(options);
    CSongBuilder(*content.song).MeasureInfo().ResetWidths(0);
    midi::CMidiFileReader reader(*content.song);
    reader.SetStyleChunkReader(&content.casm);
    reader.SetPath(path);
    if (!reader.ReadFile().Usable())
        return nullptr;
    // The content is moved away here, so the later steps reach the song through the document.
    document.Replace(std::move(content));
    document.PrepareReadMidiSong();
    CSongBuilder(document.Song()).MeasureInfo().AnalyzeAndPlace();
    document.FinishReadMidiSong(true);
    document.StartHistory();
    return midi::CSongSnapshot::Take(document.Song(), {});
}

} // namespace nvtest
