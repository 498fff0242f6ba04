#pragma once

#include "accomp/StyleSongHost.h"
#include "model/SongEdit.h"

#include <QString>

#include <filesystem>

class CMusicScore;

namespace midi {

class CChordManager;
class CSongAccompaniment;

// What the style manager's commands on the open document reach of the
// program above it: beside the engine's road for a style opened as a new
// song, the document's close with the save question, the live song and its
// edits, the install of the live song as the document of a path, and the
// accompaniment engine. The main frame installs one. User-interface thread only.
class CStyleDocumentHost : public CStyleSongHost {
public:
    enum class CloseResult { kClosed, kCancelled, kFailed };

    // The save question when the song has changes, playback stopped, then the
    // open document closed and a new, unmodified song in its place. Cancelled:
    // nothing changed. Failed: the close went wrong part way; nothing is shown,
    // the caller tells it.
    virtual CloseResult CloseDocument() = 0;
    // The live song. Edits of the open document go through EditSong; between
    // CloseDocument and InstallSongAsDocument it is filled as a file's read fills it.
    virtual CMusicScore& Song() = 0;
    // An edit of the live song: one undo step once committed.
    virtual CSongEdit EditSong(const QString& what) = 0;
    // The live song becomes the open document under the path as after opening
    // a file: the file path and window titles, the bar grid, the tracks and
    // their rows, the views; the undo history starts again with it, unmodified.
    virtual void InstallSongAsDocument(const std::filesystem::path& path) = 0;
    using CStyleSongHost::InstallSongAsDocument;
    // The open song's accompaniment record: it follows the document.
    virtual CSongAccompaniment& SongAccompaniment() = 0;
    // The score drawn again after the song changed.
    virtual void RefreshScore() = 0;
    // The engine that builds the open song's accompaniment.
    virtual CChordManager& Chords() = 0;
};

} // namespace midi
