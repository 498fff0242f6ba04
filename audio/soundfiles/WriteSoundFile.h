#pragma once

#include "audio/soundfiles/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace audio {

// The engine's WAV recording: 16-bit PCM appended to a RIFF WAVE file whose
// "fmt " chunk holds the 18-byte format record and whose "data" chunk stays open
// until Close writes both chunk sizes.
//
// Threads: the user-interface thread opens and closes the file and sets the
// recording flag; the wave devices' callback threads call Write. Every member
// is guarded by m_lock, so a write never meets a file half closed.
class CWriteSoundFile {
public:
    CWriteSoundFile() = default;
    CWriteSoundFile(const CWriteSoundFile&) = delete;
    CWriteSoundFile& operator=(const CWriteSoundFile&) = delete;
    virtual ~CWriteSoundFile();

    // Creates (or replaces) the file and writes the headers up to the open
    // "data" chunk. A file still open is closed first, so that it keeps its
    // sizes. False when the file cannot be created: the writer stays closed.
    bool Open(const std::filesystem::path& path, const WaveFormat& format);
    // Appends raw sample bytes while recording to an open file; dropped otherwise.
    void Write(std::size_t byteCount, const void* bytes);
    // Writes one buffer record and frees it.
    void WriteRecord(std::vector<std::uint8_t> record);
    // Closes the chunks (their sizes written) and the file; nothing when closed.
    // The recording flag stays as it is.
    void Close();
    // Close, then ends the event loop of the calling thread.
    void CloseAndQuit();

    void SetRecording(bool recording);
    bool IsRecording() const;
    bool IsOpen() const;

private:
    void CloseLocked();

    mutable std::mutex m_lock;
    bool m_recording = false;
    std::FILE* m_file = nullptr;
    // Where the "data" chunk's size field lies, and the bytes the chunk holds.
    long m_dataSizeOffset = 0;
    std::uint64_t m_dataBytes = 0;
};

// The engine's recording file: "SOUND.WAV" in the program folder.
std::filesystem::path SoundFilePath();

} // namespace audio
