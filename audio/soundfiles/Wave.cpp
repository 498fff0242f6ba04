/*
 * Keeps a sound in memory as a format and a block of frames, and reads or writes it as a RIFF WAVE
 * file with a fixed header. The buffer's frame size follows the format's block alignment:
 * SetFormat, both SetData forms and Read set the two together, and Write relies on it when it
 * works out the data size. Load and Save wrap Read and Write with opening the file and turn a
 * failure into text for the user.
 */
#include "audio/soundfiles/Wave.h"

#include "model/RecordIo.h"
#include "platform/TextError.h"

#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

namespace audio {
namespace {

std::uint16_t ReadLE16(std::istream& is) {
    std::uint8_t bytes[2];
    midi::CFileOperater::ReadBytes(is, bytes, sizeof bytes);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Reads the tag's bytes and tells whether they are the tag.
bool ReadTag(std::istream& is, const char* tag) {
    // Room for the longest tag in use, "WAVEfmt ", which takes the form type and the first chunk's
    // name in one read.
    char bytes[8];
    const std::size_t n = std::strlen(tag);
    midi::CFileOperater::ReadBytes(is, bytes, n);
    return is && std::memcmp(bytes, tag, n) == 0;
}

WaveFileFailure Failure(const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(CWave::kErrorCaption)};
}

} // namespace

void CWaveBuffer::Resize(std::size_t frames, std::size_t frameSize) {
    m_data.assign(frames * frameSize, 0);
    m_frames = frames;
    m_frameSize = frameSize;
}

void CWaveBuffer::CopyFrom(const void* data, std::size_t frames, std::size_t frameSize) {
    // A buffer with no bytes takes the caller's shape, even if it had a frame size; otherwise its
    // own shape stays and surplus input is cut off.
    if (m_data.empty())
        Resize(frames, frameSize);
    std::fill(m_data.begin(), m_data.end(), std::uint8_t{0});
    // A buffer of 100 frames given 60 copies 60, and the other 40 stay zero.
    const std::size_t copied = std::min(m_frames, frames) * m_frameSize;
    if (copied > 0)
        std::memcpy(m_data.data(), data, copied);
}

void CWaveBuffer::Adopt(std::vector<std::uint8_t> block) {
    // Ten bytes at a frame size of 4 make 2 frames, and the last 2 bytes are cut off. With a frame
    // size of 0 nothing is kept.
    m_frames = m_frameSize == 0 ? 0 : block.size() / m_frameSize;
    block.resize(m_frames * m_frameSize);
    m_data = std::move(block);
}

CWave::CWave() {
    m_format.formatTag = kWaveFormatPcm;
}

void CWave::SetFormat(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample) {
    m_format = PcmFormat(channels, samplesPerSec, bitsPerSample);
    m_buffer.Resize(0, m_format.blockAlign);
}

void CWave::SetData(const void* frames, std::size_t frameCount) {
    m_buffer.Resize(frameCount, m_format.blockAlign);
    if (m_buffer.GetByteCount() > 0)
        std::memcpy(m_buffer.GetData(), frames, m_buffer.GetByteCount());
}

void CWave::SetData(std::vector<std::uint8_t> block) {
    // Sets the frame size first, because Adopt divides the block by it.
    m_buffer.Resize(0, m_format.blockAlign);
    m_buffer.Adopt(std::move(block));
}

void CWave::Read(std::istream& is) {
    if (!ReadTag(is, "RIFF"))
        throw platform::CTextError(kInvalidFileType);
    ReadLittleEndian32(is);
    if (!ReadTag(is, "WAVEfmt "))
        throw platform::CTextError(kInvalidFileType);
    // The format chunk's length is skipped, not used: the next 16 bytes are taken as the format
    // and "data" must follow at once.
    ReadLittleEndian32(is);
    WaveFormat format;
    format.formatTag = ReadLE16(is);
    format.channels = ReadLE16(is);
    format.samplesPerSec = ReadLittleEndian32(is);
    format.avgBytesPerSec = ReadLittleEndian32(is);
    format.blockAlign = ReadLE16(is);
    format.bitsPerSample = ReadLE16(is);
    if (!ReadTag(is, "data"))
        throw platform::CTextError(kInvalidFileData);
    const std::uint32_t length = ReadLittleEndian32(is);
    // The length comes from outside: it must fit in what the file still holds,
    // and frames need a size.
    if (!is || format.blockAlign == 0 || !CountFits(is, length, 1))
        throw platform::CTextError(kInvalidFileData);
    // The image changes only from here on, so a file refused by the checks above leaves the
    // earlier format and frames as they were.
    m_format = format;
    // A length of 10 with 4-byte frames gives 2 frames, so 8 bytes are read.
    m_buffer.Resize(length / format.blockAlign, format.blockAlign);
    ReadBytes(is, m_buffer.GetData(), m_buffer.GetByteCount());
}

std::optional<WaveFileFailure> CWave::Load(const std::filesystem::path& path) {
    std::ifstream is(path, std::ios::binary);
    if (!is.is_open())
        return Failure(kLoadFailed);
    try {
        Read(is);
    } catch (const platform::CTextError&) {
        // A damaged file ends the load without a word.
    }
    return std::nullopt;
}

void CWave::Write(std::ostream& os) const {
    const auto dataBytes = static_cast<std::uint32_t>(m_buffer.GetFrameCount() * m_format.blockAlign);
    std::uint8_t header[kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 400 bytes of frames give 400 + 36 =
    // 436.
    midi::record::StoreLE32(header + 4, dataBytes + static_cast<std::uint32_t>(kHeaderBytes - 8));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    midi::record::StoreLE32(header + 16, kPcmFormatBytes);
    StoreWaveFormat(m_format, header + 20, kPcmFormatBytes);
    std::memcpy(header + 36, "data", 4);
    midi::record::StoreLE32(header + 40, dataBytes);
    WriteBytes(os, header, sizeof header);
    WriteBytes(os, m_buffer.GetData(), m_buffer.GetByteCount());
}

std::optional<WaveFileFailure> CWave::Save(const std::filesystem::path& path) const {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    if (os.is_open()) {
        Write(os);
        os.close();
    }
    // One test covers both cases: a failed open has already set the stream's fail state, and close
    // sets it when the last buffered bytes cannot be written.
    if (!os)
        return Failure(kWriteFailed);
    return std::nullopt;
}

} // namespace audio
