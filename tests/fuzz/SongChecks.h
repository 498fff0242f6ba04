#pragma once

#include "fileio/ReadResult.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/SongContent.h"

#include <filesystem>

class CMusicScore;
class CPluginHost;
class CSongDocument;

// The song files as the program reads and writes them, and the invariants every
// song read must keep: each track's events in tick order, every note-on with its
// note-off, and a write and a second read giving the same song.
namespace nvfuzz {

struct ScoreFileRead {
    fileio::ReadResult result;
    ScoreFileAppState appState;
};

// Reads a score file into the fresh content as the window layer does, up to the
// preparation of a usable song; a file of a newer version is read on, as after
// the user's Yes. The slots' plug-ins are found in the host's lists (none
// without a host).
ScoreFileRead ReadScoreFile(const std::filesystem::path& path, SongContent& content,
                            CPluginHost* pluginHost = nullptr);
// Opens a standard MIDI file into the document as the window layer does: read,
// prepared, analysed on the bar grid of an imported song and finished with the
// key chosen; nothing of it when the read is not usable.
fileio::ReadResult OpenMidiFile(const std::filesystem::path& path, CSongDocument& document);

// Aborts unless each track's events are in tick order, from tick 0 on, and
// every note-on that is not a symbol's is followed by a note-off of its key.
void CheckSong(const CMusicScore& song);
// Aborts unless the songs hold the same tracks with the same events and symbol counts.
void RequireSameSong(const CMusicScore& first, const CMusicScore& second);

// Saves the song as a score file, reads it back whole and requires the same
// song, and the same bytes when that song is saved again; the reads find the
// slots' plug-ins through the parts' host.
void RequireScoreFileRoundTrip(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState);
// Exports the song as a standard MIDI file, reads it back whole and requires
// the same song.
void RequireMidiFileRoundTrip(CMusicScore& song);

} // namespace nvfuzz
