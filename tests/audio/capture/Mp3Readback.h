#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace nvtest {

// One MP3 frame header as libmpg123 reads it.
struct Mp3FrameInfo {
    int version = -1; // 0 for MPEG-1
    int layer = 0;
    long rate = 0;
    int mode = -1; // 1 joint stereo
    int bitrate = 0;
    bool cbr = false;
    bool crc = false;
    bool copyright = false;
    bool privateBit = false;
    bool original = false;
};

// An MP3 file read back by libmpg123.
struct Mp3Readback {
    bool opened = false;
    long rate = 0;
    int channels = 0;
    // The decoded 16-bit samples, interleaved.
    std::vector<std::int16_t> samples;
    std::vector<Mp3FrameInfo> frames;
    // Whether the first frame is a Xing or Info tag frame.
    bool hasTagFrame = false;

    std::size_t Frames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
};

Mp3Readback ReadMp3(const std::filesystem::path& path);

// The frequency of the left channel between two frames, from its rising zero
// crossings.
double DominantFrequency(const Mp3Readback& sound, std::size_t from, std::size_t to);

} // namespace nvtest
