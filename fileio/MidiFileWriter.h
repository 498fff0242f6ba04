#pragma once

#include "model/FileOperater.h"

#include <QString>

#include <filesystem>
#include <iosfwd>

class CMusicScore;

namespace midi {

class CMidiPlayer;
class CMidiTrack;

// Writes a song as a standard MIDI file: every track as its own chunk, or the
// whole song as one format-0 track. Only the MIDI events are written. With two or
// more play ranges in the player, each track is written in the order they play.
// Used once per export.
class CMidiFileWriter : public CFileOperater {
public:
    // The player is optional; without one the tracks are written as they stand.
    explicit CMidiFileWriter(CMusicScore& song, CMidiPlayer* player = nullptr) : m_song(song), m_player(player) {}

    // A failure is shown to the user with the caption; the old file is kept then.
    bool WriteSong(const std::filesystem::path& path, const QString& caption);
    bool WriteSingleTrack(const std::filesystem::path& path, const QString& caption);

    void WriteHeader(std::ostream& os, bool multiTrack) const;
    void WriteTrackChunk(std::ostream& os, CMidiTrack& track);

private:
    CMusicScore& m_song;
    CMidiPlayer* m_player;
};

} // namespace midi
