#pragma once

#include "fileio/ScoreFileParts.h"
#include "model/FileOperater.h"

#include <QString>

#include <filesystem>
#include <iosfwd>

class CMusicScore;

namespace midi {

class CMidiTrack;

// Writes a song as the program's own score file (".jp"): the header, the bar grid
// with the view state, one chunk per track with its settings part, then the
// sections of the page layout, the title block, the application state, the
// instrument groups and the accompaniment. Records that grew over time are written
// as the application state's write version asks. Used once per save.
class CJpFileWriter : public CFileOperater {
public:
    CJpFileWriter(CMusicScore& song, const ScoreFileParts& parts) : m_song(song), m_parts(parts) {}

    // 1 when the file was written, 0 after the failure was shown with the caption;
    // the old file is kept then.
    int WriteFile(const std::filesystem::path& path, const QString& caption);
    // The save command's write: a name ending in ".jp860" writes version 860 to the
    // same name ending in ".jp", asking first when that file exists already.
    int SaveScoreFile(const std::filesystem::path& path, const QString& caption);
    // Whether the name asks for the older form.
    static bool IsOlderFormName(const std::filesystem::path& path);

    void WriteHeader(std::ostream& os) const;
    void WriteManaChunk(std::ostream& os) const;
    void WriteTrackChunk(std::ostream& os, const CMidiTrack& track) const;
    void WriteTrackVariables(std::ostream& os, const CMidiTrack& track) const;
    void WriteVisibleTracks(std::ostream& os) const;

private:
    void WriteSections(std::ostream& os) const;

    CMusicScore& m_song;
    ScoreFileParts m_parts;
};

} // namespace midi
