/*
 * Records blocks of sound to a WAVE file whose length is unknown until the end. Open writes a
 * header with both sizes 0 and remembers where the data size stands; Write appends and counts
 * bytes while recording is on; closing pads the data and goes back to fill in the sizes. One lock
 * guards the file, the counters and the recording flag, so blocks may arrive on one thread while
 * another opens, closes or switches recording.
 */
#include "audio/soundfiles/WriteSoundFile.h"

#include "model/RecordIo.h"
#include "platform/AppPaths.h"

#include <QThread>

#include <cstring>
#include <limits>

namespace audio {
namespace {

// RIFF chunk header: tag and 32-bit little-endian size.
constexpr std::size_t kChunkHeaderBytes = 8;

void PutChunkHeader(std::vector<std::uint8_t>& out, const char (&tag)[5], std::uint32_t size) {
    // Kept as an offset, because the resize may move the vector's storage.
    const std::size_t at = out.size();
    out.resize(at + kChunkHeaderBytes);
    std::memcpy(out.data() + at, tag, 4);
    midi::record::StoreLE32(out.data() + at + 4, size);
}

void PatchLE32(std::FILE* file, long offset, std::uint32_t value) {
    std::uint8_t bytes[4];
    midi::record::StoreLE32(bytes, value);
    // This moves the file position, so it is used only once the last sound byte has been written.
    if (std::fseek(file, offset, SEEK_SET) == 0)
        std::fwrite(bytes, 1, sizeof bytes, file);
}

} // namespace

CWriteSoundFile::~CWriteSoundFile() {
    Close();
}

bool CWriteSoundFile::Open(const std::filesystem::path& path, const WaveFormat& format) {
    std::lock_guard lock(m_lock);
    // A file still open is finished first, even if opening the new one then fails.
    CloseLocked();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;

    // "RIFF" and "data" sizes stay 0 until Close.
    const int formatBytes = kWaveFormatBytes + format.extraSize;
    std::vector<std::uint8_t> header;
    PutChunkHeader(header, "RIFF", 0);
    header.insert(header.end(), {'W', 'A', 'V', 'E'});
    PutChunkHeader(header, "fmt ", static_cast<std::uint32_t>(formatBytes));
    const std::size_t formatAt = header.size();
    // The extra bytes themselves are not ours to know: zeros.
    header.resize(formatAt + static_cast<std::size_t>(formatBytes) + (formatBytes & 1));
    StoreWaveFormat(format, header.data() + formatAt, kWaveFormatBytes);
    PutChunkHeader(header, "data", 0);

    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
        std::fclose(file);
        return false;
    }
    m_file = file;
    // The data size is the header's last 4 bytes. With no extra format bytes the header is 46
    // bytes long and the offset is 42.
    m_dataSizeOffset = static_cast<long>(header.size() - 4);
    m_dataBytes = 0;
    return true;
}

void CWriteSoundFile::Write(std::size_t byteCount, const void* bytes) {
    std::lock_guard lock(m_lock);
    if (!m_recording || m_file == nullptr || bytes == nullptr || byteCount == 0)
        return;
    // The RIFF size (the file less 8 bytes, a pad byte included) must fit in 32
    // bits; bytes past that are dropped.
    const std::uint64_t fileBytes = static_cast<std::uint64_t>(m_dataSizeOffset) + 4 + m_dataBytes + byteCount + 1;
    if (fileBytes - kChunkHeaderBytes > std::numeric_limits<std::uint32_t>::max())
        return;
    // Adds what was really written, so after a short write the sizes still match the file.
    m_dataBytes += std::fwrite(bytes, 1, byteCount, m_file);
}

void CWriteSoundFile::WriteRecord(std::vector<std::uint8_t> record) {
    Write(record.size(), record.data());
}

void CWriteSoundFile::Close() {
    std::lock_guard lock(m_lock);
    CloseLocked();
}

void CWriteSoundFile::CloseAndQuit() {
    Close();
    // Ends the event loop of the thread that makes the call, so it has to run on the thread meant
    // to finish.
    QThread::currentThread()->quit();
}

void CWriteSoundFile::CloseLocked() {
    // Callers hold m_lock. With no file open this does nothing, so closing twice is harmless.
    if (m_file == nullptr)
        return;
    // An odd chunk is padded to a word, as RIFF readers expect.
    if (m_dataBytes % 2 != 0)
        std::fputc(0, m_file);
    const auto dataBytes = static_cast<std::uint32_t>(m_dataBytes);
    // With an offset of 42 and 5 data bytes, the end is 42 + 4 + 6 = 52: the RIFF size becomes 44,
    // pad included, while the data size stays 5.
    const long end = m_dataSizeOffset + 4 + static_cast<long>(dataBytes + dataBytes % 2);
    PatchLE32(m_file, 4, static_cast<std::uint32_t>(end - static_cast<long>(kChunkHeaderBytes)));
    PatchLE32(m_file, m_dataSizeOffset, dataBytes);
    std::fclose(m_file);
    m_file = nullptr;
}

void CWriteSoundFile::SetRecording(bool recording) {
    std::lock_guard lock(m_lock);
    // Switching off leaves the file open, and later blocks join on without a gap. Closing does not
    // reset the flag, so it also holds for the next file.
    m_recording = recording;
}

bool CWriteSoundFile::IsRecording() const {
    std::lock_guard lock(m_lock);
    return m_recording;
}

bool CWriteSoundFile::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_file != nullptr;
}

std::filesystem::path SoundFilePath() {
    return platform::ProgramFolder() / "SOUND.WAV";
}

} // namespace audio
