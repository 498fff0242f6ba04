#pragma once

#include <QString>

#include <memory>

class CMusicScore;

namespace midi {

// What the accompaniment engine reaches of the main frame when a style opens
// as a song: the open document replaced as opening a file replaces it. The
// main frame installs one. User-interface thread only.
class CStyleSongHost {
public:
    virtual ~CStyleSongHost() = default;

    // The save prompt of a song with changes; false when the user cancelled.
    virtual bool MayCloseDocument() = 0;
    // The song takes the place of the open document as a new, unsaved song
    // named after the file it was made from (its path), with an undo history
    // of its own.
    virtual void InstallSongAsDocument(std::unique_ptr<CMusicScore> song, const QString& source) = 0;
};

} // namespace midi
