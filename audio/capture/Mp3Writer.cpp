/*
 * Turns captured PCM into an MP3 file through LAME, whose functions are looked up at run time in a
 * process-wide table. The constructor sets up the encoder, CreateFile opens the output, each
 * Receive encodes one buffer and appends what the encoder gives out, and Close flushes the rest. A
 * failed encode or write is kept in m_writeFailed and reported by Close. The files carry a lock
 * while open, by which RemoveLeftovers tells abandoned ones from those in use.
 */
#include "audio/capture/Mp3Writer.h"

#include "audio/capture/CaptureDevices.h"
#include "platform/LoadedLibrary.h"

#include <lame/lame.h>

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int kSampleRate = 44100;
// RemoveLeftovers picks files by this prefix and suffix, so after a change here files with the old
// names stay in the folder.
constexpr const char* kFilePrefix = "capture-";
constexpr const char* kFileSuffix = ".mp3.tmp";
// The encoder's worst case for one 2-second buffer (1.25 x samples + 7,200).
constexpr std::size_t kOutBytes = kCaptureBufferBytes / 4 * 5 / 4 + 7200;

// LAME, loaded when the first capture starts instead of with the program, which
// rarely records. Without it, or without one of the functions, no encoder starts.
class CLameLibrary {
public:
    // Loaded on the first call from any thread and kept for the rest of the run.
    static const CLameLibrary& Installed() {
        // Initialisation of a function-local static is thread-safe in C++, so concurrent first
        // calls load the library once; a failed load is not tried again.
        static const CLameLibrary library;
        return library;
    }
    bool IsLoaded() const { return m_library.IsOpen(); }

    decltype(&lame_init) init = nullptr;
    decltype(&lame_close) close = nullptr;
    decltype(&lame_init_params) initParams = nullptr;
    decltype(&lame_set_in_samplerate) setInSampleRate = nullptr;
    decltype(&lame_set_num_channels) setChannels = nullptr;
    decltype(&lame_set_out_samplerate) setOutSampleRate = nullptr;
    decltype(&lame_set_mode) setMode = nullptr;
    decltype(&lame_set_VBR) setVbr = nullptr;
    decltype(&lame_set_brate) setBitRate = nullptr;
    decltype(&lame_set_emphasis) setEmphasis = nullptr;
    decltype(&lame_set_extension) setExtension = nullptr;
    decltype(&lame_set_error_protection) setErrorProtection = nullptr;
    decltype(&lame_set_copyright) setCopyright = nullptr;
    decltype(&lame_set_original) setOriginal = nullptr;
    decltype(&lame_set_bWriteVbrTag) setWriteVbrTag = nullptr;
    decltype(&lame_set_disable_reservoir) setDisableReservoir = nullptr;
    decltype(&lame_set_strict_ISO) setStrictIso = nullptr;
    decltype(&lame_encode_buffer_interleaved) encodeInterleaved = nullptr;
    decltype(&lame_encode_flush) flush = nullptr;

private:
    CLameLibrary() {
        m_library.Open(NV_MP3LAME_SONAME);
        m_library.Resolve("lame_init", init);
        m_library.Resolve("lame_close", close);
        m_library.Resolve("lame_init_params", initParams);
        m_library.Resolve("lame_set_in_samplerate", setInSampleRate);
        m_library.Resolve("lame_set_num_channels", setChannels);
        m_library.Resolve("lame_set_out_samplerate", setOutSampleRate);
        m_library.Resolve("lame_set_mode", setMode);
        m_library.Resolve("lame_set_VBR", setVbr);
        m_library.Resolve("lame_set_brate", setBitRate);
        m_library.Resolve("lame_set_emphasis", setEmphasis);
        m_library.Resolve("lame_set_extension", setExtension);
        m_library.Resolve("lame_set_error_protection", setErrorProtection);
        m_library.Resolve("lame_set_copyright", setCopyright);
        m_library.Resolve("lame_set_original", setOriginal);
        m_library.Resolve("lame_set_bWriteVbrTag", setWriteVbrTag);
        m_library.Resolve("lame_set_disable_reservoir", setDisableReservoir);
        m_library.Resolve("lame_set_strict_ISO", setStrictIso);
        m_library.Resolve("lame_encode_buffer_interleaved", encodeInterleaved);
        m_library.Resolve("lame_encode_flush", flush);
        m_library.LogIfMissing("LAME");
    }

    platform::CLoadedLibrary m_library;
};

} // namespace

mp3Writer::mp3Writer(int bitRate, int resampleRate) : m_out(kOutBytes) {
    const CLameLibrary& lame = CLameLibrary::Installed();
    m_lame = lame.IsLoaded() ? lame.init() : nullptr;
    if (m_lame == nullptr)
        throw CCaptureError(kEncoderInitFailed);
    lame.setInSampleRate(m_lame, kSampleRate);
    lame.setChannels(m_lame, 2);
    lame.setOutSampleRate(m_lame, resampleRate == 0 ? kSampleRate : resampleRate);
    lame.setMode(m_lame, JOINT_STEREO);
    lame.setVbr(m_lame, vbr_off);
    lame.setBitRate(m_lame, bitRate);
    lame.setEmphasis(m_lame, 0);
    lame.setExtension(m_lame, 1); // the private bit
    lame.setErrorProtection(m_lame, 0);
    lame.setCopyright(m_lame, 1);
    lame.setOriginal(m_lame, 1);
    lame.setWriteVbrTag(m_lame, 0);
    lame.setDisableReservoir(m_lame, 1);
    lame.setStrictIso(m_lame, 0);
    if (lame.initParams(m_lame) < 0) {
        // The destructor does not run for a constructor that throws, so the encoder is released
        // here.
        lame.close(m_lame);
        throw CCaptureError(kEncoderInitFailed);
    }
}

mp3Writer::~mp3Writer() {
    // Before the encoder is released, because the flush in Close still uses it.
    Close();
    CLameLibrary::Installed().close(m_lame);
}

void mp3Writer::CreateFile(const std::filesystem::path& folder) {
    // Gives names such as capture-Ab12Cd.mp3.tmp: mkstemps replaces the six X and needs the suffix
    // length, 8 here, to find them.
    std::string pattern = (folder / (std::string(kFilePrefix) + "XXXXXX" + kFileSuffix)).string();
    // mkstemps creates the file new, readable and writable by its owner only,
    // and never follows a link planted under the name.
    const int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(kFileSuffix)));
    if (fd < 0)
        throw CCaptureError(kCantCreateMp3File);
    // The lock tells RemoveLeftovers that the file is in use; it goes with the file's closing.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // On success the stream owns the descriptor, and fclose closes both; on failure it is still
    // ours to close.
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        ::close(fd);
        std::filesystem::remove(pattern);
        throw CCaptureError(kCantCreateMp3File);
    }
    m_path = pattern;
}

void mp3Writer::RemoveLeftovers(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error_code overloads a missing or unreadable folder ends the loop instead of
    // throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix))
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // flock locks belong to the open file description, so this fresh open conflicts with a
        // writer's lock even in the same process; getting the lock means that no writer holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
        ::close(fd);
    }
}

void mp3Writer::Receive(const std::uint8_t* bytes, std::size_t count) {
    m_received += count;
    // Whole frames only; a 2-second buffer is always whole.
    const std::size_t frames = count / 4;
    // Two samples a frame, copied because the bytes need not be aligned for short. Of 10 bytes, 2
    // frames or 8 bytes are encoded and the last 2 are dropped, though counted in m_received.
    m_samples.resize(frames * 2);
    std::memcpy(m_samples.data(), bytes, frames * 4);
    // A full buffer has 352,800 / 4 = 88,200 frames, which gives 110,250 + 7,200 = 117,450 bytes,
    // the size m_out starts with; only a larger delivery makes it grow.
    const std::size_t needed = frames * 5 / 4 + 7200;
    if (m_out.size() < needed)
        m_out.resize(needed);
    // Returns the bytes produced, 0 while the encoder is still gathering a frame, or a negative
    // error code.
    const int size = CLameLibrary::Installed().encodeInterleaved(m_lame, m_samples.data(), static_cast<int>(frames),
                                                                 m_out.data(), static_cast<int>(m_out.size()));
    WriteOut(m_out.data(), size);
}

void mp3Writer::WriteOut(const unsigned char* data, int size) {
    if (size < 0) {
        m_writeFailed = true;
        return;
    }
    if (m_file != nullptr && size > 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), m_file) != static_cast<std::size_t>(size))
        m_writeFailed = true;
}

bool mp3Writer::Close() {
    // Reached on a second call, as from the destructor after an explicit Close, or when no file
    // was created; the stored result is returned.
    if (m_file == nullptr)
        return !m_writeFailed;
    // The encoder holds up to a frame and a half that only the flush writes.
    WriteOut(m_out.data(), CLameLibrary::Installed().flush(m_lame, m_out.data(), static_cast<int>(m_out.size())));
    // fclose writes out what stdio still buffers, so a full disk may show only here; it also
    // releases the lock.
    if (std::fclose(m_file) != 0)
        m_writeFailed = true;
    m_file = nullptr;
    return !m_writeFailed;
}
