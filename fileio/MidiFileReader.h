#pragma once

#include "model/FileOperater.h"
#include "platform/WorkerThread.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>

class CMusicScore;

namespace midi {

// Reads the style data a style file keeps after its tracks; the accompaniment
// engine installs it for style files.
class CStyleChunkReader {
public:
    virtual ~CStyleChunkReader() = default;
    virtual int ReadCasm(std::istream& is, CMusicScore& song) = 0;
};

// Reads a standard MIDI file (formats 0, 1 and 2, ticks-per-quarter timing) into a
// song, on a thread of its own while the caller waits behind a progress window.
// Fine resolutions are scaled down to what the editor works with.
class CMidiFileReader : public CThread, public CFileOperater {
public:
    // The progress of the read, 0 to 500, as tracks are read.
    using ProgressSink = std::function<void(int)>;

    CMidiFileReader();
    ~CMidiFileReader() override;

    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    // The song to fill; without one the reader makes its own.
    void SetSong(CMusicScore* song) { m_song = song; }
    CMusicScore* GetSong() const { return m_song; }
    void SetProgress(ProgressSink progress) { m_progress = std::move(progress); }
    void SetStyleChunkReader(CStyleChunkReader* reader) { m_styleReader = reader; }

    // 1 when the file was read, 0 after a failure was reported to the user.
    int ReadFile();
    int GetResult() const { return m_result; }

protected:
    int Run() override;

private:
    using Bytes = std::span<const std::uint8_t>;

    void CheckHeader(Bytes file) const;
    void ReadFormat(Bytes file);
    int ReadTrackCount(Bytes file);
    void ReadDivision(Bytes file);
    void ReadTracks(Bytes file, int count);
    // Reads one track's events from the chunk data; returns the bytes used.
    std::size_t ReadTrackChunk(int index, Bytes data);
    void ReadCasmChunk(Bytes file);
    static int RescaledTicksPerQuarter(int ticksPerQuarter);

    std::filesystem::path m_path;
    CMusicScore* m_song = nullptr;
    std::unique_ptr<CMusicScore> m_ownSong;
    ProgressSink m_progress;
    CStyleChunkReader* m_styleReader = nullptr;
    int m_result = 0;
};

} // namespace midi
