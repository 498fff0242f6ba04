#pragma once

#include "fileio/ReadResult.h"
#include "model/FileOperater.h"
#include "model/StyleChunkReader.h"
#include "platform/WorkerThread.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CMusicScore;

namespace midi {

// Reads a standard MIDI file (formats 0, 1 and 2, ticks-per-quarter timing) into a
// fresh song, on a thread of its own while the caller waits behind a progress
// window. Fine resolutions are scaled down to what the editor works with. The
// reader's thread owns the song until the read ends; failures come back in the
// result.
class CMidiFileReader : public CThread, public CFileOperater {
public:
    // The progress of the read, 0 to 500, as tracks are read.
    using ProgressSink = std::function<void(int)>;

    // The song is a new one that the caller takes over after a usable read.
    explicit CMidiFileReader(CMusicScore& song);
    ~CMidiFileReader() override;

    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    void SetProgress(ProgressSink progress) { m_progress = std::move(progress); }
    void SetStyleChunkReader(CStyleChunkReader* reader) { m_styleReader = reader; }

    fileio::ReadResult ReadFile();
    // The result of the read that Run made.
    const fileio::ReadResult& GetResult() const { return m_result; }
    // What a read that failed on the way tells the user.
    static platform::MessageBoxRequest FailureMessage();

protected:
    int Run() override;

private:
    using Bytes = std::span<const std::uint8_t>;

    // Whether the file starts as a standard MIDI file does.
    static bool HasHeader(Bytes file);
    void ReadFormat(Bytes file);
    int ReadTrackCount(Bytes file);
    void ReadDivision(Bytes file);
    // Reads the tracks; returns where the chunk after the last track starts.
    std::size_t ReadTracks(Bytes file, int count);
    // Reads one track's events from the data, which starts at the offset in the
    // file and is the whole chunk or, past a damaged chunk length, the rest of
    // the file; returns the bytes used.
    std::size_t ReadTrackChunk(int index, Bytes data, std::size_t offset, bool wholeChunk);
    // Hands the bytes after the tracks to the style-chunk reader, if one is set.
    void ReadCasmChunk(Bytes rest);
    static int RescaledTicksPerQuarter(int ticksPerQuarter);

    std::filesystem::path m_path;
    CMusicScore& m_song;
    ProgressSink m_progress;
    CStyleChunkReader* m_styleReader = nullptr;
    // Warnings of a read that goes on.
    std::vector<platform::MessageBoxRequest> m_warnings;
    // The first byte at which the file was found damaged.
    std::optional<std::size_t> m_damagedAt;
    fileio::ReadResult m_result;
};

} // namespace midi
