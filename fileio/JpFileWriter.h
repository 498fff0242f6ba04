#pragma once

#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "model/FileContext.h"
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
// as the version being written asks. Used once per save.
class CJpFileWriter : public CFileOperater {
public:
    // The app state holds what the file stores of the application state.
    CJpFileWriter(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState)
        : m_song(song), m_parts(parts), m_appState(appState) {}

    // Writes the current format version. 1 when the file was written, 0 after the
    // failure was shown with the caption; the old file is kept then.
    int WriteFile(const std::filesystem::path& path, const QString& caption);
    // The save command's write: a name ending in ".jp860" writes version 860 to the
    // same name ending in ".jp", asking first when that file exists already.
    int SaveScoreFile(const std::filesystem::path& path, const QString& caption);
    // Whether the name asks for the older form.
    static bool IsOlderFormName(const std::filesystem::path& path);

private:
    int WriteFileInVersion(const std::filesystem::path& path, const QString& caption, std::uint16_t version);
    void WriteHeader(std::ostream& os, const FileContext& context) const;
    void WriteManaChunk(std::ostream& os, const FileContext& context) const;
    void WriteTrackChunk(std::ostream& os, const CMidiTrack& track, const FileContext& context) const;
    void WriteTrackVariables(std::ostream& os, const CMidiTrack& track, const FileContext& context) const;
    void WriteVisibleTracks(std::ostream& os) const;
    void WriteSections(std::ostream& os, const FileContext& context) const;

    CMusicScore& m_song;
    ScoreFileParts m_parts;
    ScoreFileAppState m_appState;
};

} // namespace midi
