#pragma once

#include "audio/capture/Receiver.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

struct lame_global_struct;

inline constexpr const char* kEncoderInitFailed = "ERRORR in beInitStream.";
inline constexpr const char* kCantCreateMp3File = "Can't create MP3 file.";

// Encodes captured 44,100 Hz 16-bit stereo to MP3 (joint stereo, constant
// bit rate, MPEG-1, private, copyright and original bits set, no CRC, no
// VBR/Info header, no bit reservoir) into a temporary file of its own.
//
// Threads: the owner (UI thread) constructs it, creates the file and closes it;
// between those, Receive runs on the recorder's thread only, and the owner
// touches nothing until the recorder has stopped (which joins that thread).
// The received-byte count is atomic, for the owner to read at any time.
class mp3Writer : public IReceiver {
public:
    // Throws CCaptureError(kEncoderInitFailed). A resample rate of 0 keeps 44,100 Hz.
    explicit mp3Writer(int bitRate = 192, int resampleRate = 0);
    ~mp3Writer() override;
    mp3Writer(const mp3Writer&) = delete;
    mp3Writer& operator=(const mp3Writer&) = delete;

    // Opens a new, uniquely named file in the folder that only its owner may
    // read, locked while it is open; throws CCaptureError(kCantCreateMp3File).
    void CreateFile(const std::filesystem::path& folder);
    // Removes the files that writers left in the folder and no writer holds
    // open any more, in this process or another.
    static void RemoveLeftovers(const std::filesystem::path& folder);
    const std::filesystem::path& GetPath() const { return m_path; }

    void Receive(const std::uint8_t* bytes, std::size_t count) override;
    // Writes the encoder's last frames and closes the file; false when a write
    // failed at any point. Later calls do nothing.
    bool Close();
    std::uint64_t GetBytesReceived() const { return m_received.load(); }

private:
    void WriteOut(const unsigned char* data, int size);

    lame_global_struct* m_lame = nullptr;
    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    std::vector<short> m_samples;
    std::vector<unsigned char> m_out;
    std::atomic<std::uint64_t> m_received{0};
    bool m_writeFailed = false;
};
