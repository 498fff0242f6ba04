#pragma once

#include "model/FileOperater.h"
#include "model/PlayRange.h"
#include "platform/Reported.h"

#include <QString>

#include <filesystem>
#include <iosfwd>
#include <vector>

class CMusicScore;

namespace midi {

class CMidiTrack;

// Writes a song as a standard MIDI file: every track as its own chunk, or the
// whole song as one format-0 track. Only the MIDI events are written. With two or
// more play ranges, each track is written in the order they play. Used once per
// export.
class CMidiFileWriter : public CFileOperater {
public:
    // Without play ranges the tracks are written as they stand.
    explicit CMidiFileWriter(CMusicScore& song, const CPlayRanges* ranges = nullptr);

    // Whether the file was written; a failure keeps the old file and gives the
    // box for the user, with the caption.
    platform::Reported<bool> WriteSong(const std::filesystem::path& path, const QString& caption);
    platform::Reported<bool> WriteSingleTrack(const std::filesystem::path& path, const QString& caption);

    void WriteHeader(std::ostream& os, bool multiTrack) const;
    void WriteTrackChunk(std::ostream& os, const CMidiTrack& track);

private:
    CMusicScore& m_song;
    // The order the tracks are written in; empty to write them as they stand.
    std::vector<PlayRange> m_order;
};

} // namespace midi
