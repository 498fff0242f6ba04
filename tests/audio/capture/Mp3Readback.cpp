/*
 * Reads an MP3 file back through libmpg123 so that tests can look at both its sound and its frame
 * headers. ReadMp3 goes through the file twice with a new handle each time, first decoding samples
 * and then stepping from frame to frame, and finally looks at the raw bytes for a tag.
 * DominantFrequency works on the decoded samples alone.
 */
#include "tests/audio/capture/Mp3Readback.h"

#include <mpg123.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nvtest {

namespace {

// Owns one decoder handle and frees it at the end of the scope. The handle is null when libmpg123
// could not make one, which Open checks.
struct Handle {
    Handle() { handle = mpg123_new(nullptr, nullptr); }
    ~Handle() {
        if (handle != nullptr) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
    mpg123_handle* handle;
};

bool Open(Handle& h, const std::filesystem::path& path) {
    if (h.handle == nullptr)
        return false;
    // A tag frame must come out as a frame of its own, not vanish.
    mpg123_param(h.handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(h.handle, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME, 0.0);
    // Clears the accepted formats before allowing one rate and encoding, so the decoder delivers
    // 16-bit samples, as ReadMp3 assumes when it casts its buffer.
    mpg123_format_none(h.handle);
    mpg123_format(h.handle, 44100, MPG123_STEREO | MPG123_MONO, MPG123_ENC_SIGNED_16);
    return mpg123_open(h.handle, path.c_str()) == MPG123_OK;
}

bool IsTagFrame(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    // A file shorter than 64 bytes leaves zeros behind, so the tag's four bytes can be cut out at
    // offset 36 whatever the length.
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // MPEG-1 stereo: the tag follows the 4-byte header and 32 bytes of side information.
    const std::string tag = head.substr(36, 4);
    return tag == "Xing" || tag == "Info";
}

} // namespace

Mp3Readback ReadMp3(const std::filesystem::path& path) {
    mpg123_init();
    Mp3Readback result;
    {
        Handle h;
        if (!Open(h, path))
            return result;
        result.opened = true;
        unsigned char buffer[16384];
        std::size_t done = 0;
        int status = MPG123_OK;
        // A new format is reported as a status of its own and must not end the loop. Samples that
        // come with the final status are still added, since the insert follows the read.
        while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
            status = mpg123_read(h.handle, buffer, sizeof buffer, &done);
            const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
            result.samples.insert(result.samples.end(), samples, samples + done / 2);
        }
        int encoding = 0;
        mpg123_getformat(h.handle, &result.rate, &result.channels, &encoding);
    }
    {
        // The first handle has reached the end of the file, so the headers are read with a new
        // one.
        Handle h;
        Open(h, path);
        while (mpg123_framebyframe_next(h.handle) != MPG123_DONE) {
            mpg123_frameinfo info{};
            if (mpg123_info(h.handle, &info) != MPG123_OK)
                break;
            Mp3FrameInfo frame;
            frame.version = info.version;
            frame.layer = info.layer;
            frame.rate = info.rate;
            frame.mode = info.mode;
            frame.bitrate = info.bitrate;
            frame.cbr = info.vbr == MPG123_CBR;
            frame.crc = (info.flags & MPG123_CRC) != 0;
            frame.copyright = (info.flags & MPG123_COPYRIGHT) != 0;
            frame.privateBit = (info.flags & MPG123_PRIVATE) != 0;
            frame.original = (info.flags & MPG123_ORIGINAL) != 0;
            result.frames.push_back(frame);
        }
    }
    result.hasTagFrame = IsTagFrame(path);
    return result;
}

// One cycle has one rising crossing, so 440 crossings in 44100 frames give 440 Hz. The range must
// not be empty and the sound must be at 44100 Hz. The division uses the whole range even where the
// sound ends earlier, so a sound that is too short gives too low a value.
double DominantFrequency(const Mp3Readback& sound, std::size_t from, std::size_t to) {
    const auto channels = static_cast<std::size_t>(sound.channels);
    int rising = 0;
    for (std::size_t i = from + 1; i < to && i < sound.Frames(); ++i) {
        if (sound.samples[(i - 1) * channels] < 0 && sound.samples[i * channels] >= 0)
            ++rising;
    }
    return rising * 44100.0 / static_cast<double>(to - from);
}

} // namespace nvtest
