#pragma once

#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "platform/Reported.h"

#include <QString>

#include <filesystem>
#include <iosfwd>
#include <optional>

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

    // Writes the current format version; whether the file was written. A failure
    // keeps the old file and gives the box for the user, with the caption.
    platform::Reported<bool> WriteFile(const std::filesystem::path& path, const QString& caption);
    // The save command's write, to the target path of the name: a name ending in
    // ".jp860" writes version 860. It asks nothing: the caller asks the replace
    // question first.
    platform::Reported<bool> SaveScoreFile(const std::filesystem::path& path, const QString& caption);
    // Whether the name asks for the older form.
    static bool IsOlderFormName(const std::filesystem::path& path);
    // The file a save to the name writes: for the older form the same name ending
    // in ".jp", else the name itself.
    static std::filesystem::path TargetPath(const std::filesystem::path& path);
    // The older form goes to a name the user did not choose, so a file there is
    // replaced only when the user answers Yes to this question (with the caption);
    // none when the save replaces nothing the user did not choose.
    static std::optional<platform::MessageBoxRequest> ReplaceQuestion(const std::filesystem::path& path,
                                                                      const QString& caption);

private:
    platform::Reported<bool> WriteFileInVersion(const std::filesystem::path& path, const QString& caption,
                                                std::uint16_t version);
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
