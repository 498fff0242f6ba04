#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mmsys {

// Converts interleaved frames from one sample rate to another, a call's frames
// following the previous call's: each output frame lies between its two
// neighbouring input frames, weighted by how near it is to each. Before the
// first input frame there is silence; equal rates give the input unchanged.
// The positions are counted in whole numbers, so a long run does not drift.
class CRateConverter {
public:
    CRateConverter(std::size_t channels, std::uint32_t from, std::uint32_t to);

    // Appends to `out` the output frames that the input frames complete.
    void Convert(const float* in, std::size_t frames, std::vector<float>& out);
    // The most output frames one call with that many input frames appends.
    std::size_t MostOutputFrames(std::size_t inputFrames) const;
    // Starts over, as before the first call.
    void Restart();

private:
    const std::size_t m_channels;
    const std::uint64_t m_from;
    const std::uint64_t m_to;
    // Where the next output frame lies, in input frames times the output rate,
    // counted from the last input frame of the previous call.
    std::uint64_t m_position;
    std::vector<float> m_last;
};

} // namespace mmsys
