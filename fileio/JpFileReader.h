#pragma once

#include "fileio/ReadResult.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/ScoreFileParts.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "platform/WorkerThread.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMusicScore;

namespace midi {

class CMidiTrack;

// Reads a score file (".jp", ".jpx") into a fresh song on a thread of its own while
// the caller waits behind a progress window: the header, the bar grid with the
// view state, every track chunk with its settings part, then the sections that the
// page layout, the application state, the instrument groups and the accompaniment
// engine own. A track that cannot be read is left as far as it got and the
// others are still read; every failure is reported once, in the result.
//
// The read runs on the reader's thread, which owns the reader, the song and the
// parts until the read ends; it touches no application state and asks nothing.
// What the file holds of the application state is kept for the caller
// (GetAppState). Whether a file of a newer version is read at all is the caller's
// question (ReadFileVersion, NewerVersionQuestion), asked before the read.
class CJpFileReader : public CThread, public CFileOperater {
public:
    // The progress of the read, 0 to 500, as tracks are read.
    using ProgressSink = std::function<void(int)>;

    // The song and the parts are new ones that the caller takes over after a
    // usable read. What the file does not hold of the application state keeps the
    // given values.
    CJpFileReader(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState);
    ~CJpFileReader() override;

    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    void SetProgress(ProgressSink progress) { m_progress = std::move(progress); }

    fileio::ReadResult ReadFile();
    // The result of the read that Run made.
    const fileio::ReadResult& GetResult() const { return m_result; }
    // What the file holds of the application state, once read.
    const ScoreFileAppState& GetAppState() const { return m_appState; }
    // The context of the read: the file's format version and product variant.
    const FileContext& GetContext() const { return m_context; }

    // The format version the file stores, unadjusted; 0 with the failure to show
    // when the file cannot be opened or is no score file.
    struct StoredVersion {
        int version = 0;
        std::optional<platform::MessageBoxRequest> failure;
    };
    static StoredVersion ReadFileVersion(const std::filesystem::path& path);
    // What a read that failed outside the tracks tells the user.
    static platform::MessageBoxRequest FailureMessage();
    // Whether to go on reading a file of a version newer than this program's
    // (after FileContext::FromStoredVersion): a Yes/No question.
    static platform::MessageBoxRequest NewerVersionQuestion(int version);

protected:
    int Run() override;

private:
    struct TrackChunk {
        std::size_t body = 0; // just behind the tag
        std::size_t end = 0;  // where the next chunk or the sections begin
        bool sized = false;   // whether the chunk's length is sound
    };

    static bool CheckHeader(const std::string& file);
    void ReadFormat(std::istream& is);
    int ReadTrackCount(std::istream& is);
    void ReadDivision(std::istream& is);
    void ReadVersion(std::istream& is);
    void ReadManaChunk(std::istream& is);
    // 0 when a track failed; the other tracks are read all the same.
    int ReadTracks(std::istream& is, int count);
    std::vector<TrackChunk> FindTrackChunks(std::size_t from, int count) const;
    void ReadTrackEvents(std::istream& is, int index);
    // `chunkStart` is where the track's stream begins in the file.
    void ReadTrackVariables(std::istream& is, int index, std::size_t chunkStart);
    void ReadTrackSymbols(std::istream& is, CMidiTrack& track, int count);
    // Positions the track's stream behind its settings tag; false when the chunk has none.
    bool FindTrackVariables(std::istream& is, std::size_t chunkStart);
    int ReadVisibleTracks(std::istream& is);
    void ReadSections(std::istream& is);
    // Where the tag lies at `expected` or, failing that, first after `from`; npos when nowhere.
    std::size_t FindTag(const char* tag, std::size_t expected, std::size_t from, std::size_t end) const;

    CMusicScore& m_song;
    ScoreFileParts m_parts;
    ScoreFileAppState m_appState;
    FileContext m_context;
    std::filesystem::path m_path;
    ProgressSink m_progress;
    std::string m_file;
    // Where the bar-grid chunk ends by its length; npos when the length is damaged.
    std::size_t m_manaEnd = std::string::npos;
    fileio::ReadResult m_result;
};

} // namespace midi
