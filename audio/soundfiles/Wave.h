#pragma once

#include "audio/soundfiles/WaveFormat.h"
#include "model/FileOperater.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

namespace audio {

// A block of PCM frames of one frame size.
class CWaveBuffer {
public:
    CWaveBuffer() = default;
    virtual ~CWaveBuffer() = default;
    CWaveBuffer(const CWaveBuffer&) = default;
    CWaveBuffer& operator=(const CWaveBuffer&) = default;

    // A block of that many frames of that size, its old contents gone.
    void Resize(std::size_t frames, std::size_t frameSize);
    // An empty buffer first takes the given shape; then its block is zeroed and
    // as many of the given frames as it holds are copied in (frames of its own size).
    void CopyFrom(const void* data, std::size_t frames, std::size_t frameSize);
    // Takes the block as its own: whole frames of the buffer's frame size.
    void Adopt(std::vector<std::uint8_t> block);

    std::uint8_t* GetData() { return m_data.data(); }
    const std::uint8_t* GetData() const { return m_data.data(); }
    std::size_t GetFrameCount() const { return m_frames; }
    std::size_t GetFrameSize() const { return m_frameSize; }
    std::size_t GetByteCount() const { return m_data.size(); }

private:
    std::size_t m_frameSize = 0;
    std::vector<std::uint8_t> m_data;
    std::size_t m_frames = 0;
};

// What a load or save that failed tells the user: the text and the box's caption.
struct WaveFileFailure {
    QString text;
    QString caption;
};

// An in-memory sound image: a wave format and its PCM frames, read from and
// written to the canonical 44-byte RIFF WAVE layout (a 16-byte "fmt " chunk
// directly followed by "data"). A new image is PCM with every other field 0.
class CWave : public midi::CFileOperater {
public:
    CWave();
    virtual ~CWave() = default;
    CWave(const CWave&) = default;
    CWave& operator=(const CWave&) = default;

    // PCM of that shape; the frames are reset to none of the new block alignment.
    void SetFormat(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample);
    WaveFormat GetFormat() const { return m_format; }
    // Copies that many frames of the format's block alignment.
    void SetData(const void* frames, std::size_t frameCount);
    // Takes the block as the image's frames.
    void SetData(std::vector<std::uint8_t> block);
    const CWaveBuffer& GetBuffer() const { return m_buffer; }

    // Throws platform::CTextError with kInvalidFileType or kInvalidFileData.
    void Read(std::istream& is);
    // Nothing when the file was read, or a read error (the image partly filled);
    // the failure when the file cannot be opened.
    std::optional<WaveFileFailure> Load(const std::filesystem::path& path);
    void Write(std::ostream& os) const;
    std::optional<WaveFileFailure> Save(const std::filesystem::path& path) const;

    static constexpr const char* kInvalidFileType = "无效的文件类型！";
    static constexpr const char* kInvalidFileData = "无效的文件数据！";
    static constexpr const char* kLoadFailed = "装载文件失败!";
    static constexpr const char* kWriteFailed = "写文件时出错!";
    static constexpr const char* kErrorCaption = "错误";

    // The bytes of the headers before the frames.
    static constexpr std::size_t kHeaderBytes = 44;

private:
    CWaveBuffer m_buffer;
    WaveFormat m_format;
};

} // namespace audio
