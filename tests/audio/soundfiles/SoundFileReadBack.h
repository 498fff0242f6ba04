/*
 * Reads a sound file into 16-bit samples through libsndfile; a file that does not open comes back
 * with opened false and no samples.
 */
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace nvtest {

// A WAV file as libsndfile, a reader independent of ours, sees it.
struct ReadBackSound {
    bool opened = false;
    SF_INFO info{};
    std::vector<std::int16_t> samples;
};

inline ReadBackSound ReadBackWithSndfile(const std::filesystem::path& path) {
    ReadBackSound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (file == nullptr)
        return sound;
    sound.opened = true;
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    // Cuts the list to the samples really read, so a short file does not end in zeros.
    sound.samples.resize(static_cast<std::size_t>(
        sf_read_short(file, sound.samples.data(), static_cast<sf_count_t>(sound.samples.size()))));
    sf_close(file);
    return sound;
}

} // namespace nvtest
