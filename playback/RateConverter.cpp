/*
 * Resamples by linear interpolation, with the position kept in units of 1/m_to of an input frame,
 * so each output frame advances it by m_from. Convert carries the position and the last input
 * frame over to the next call, and Restart resets both.
 */
#include "playback/RateConverter.h"

#include <algorithm>

namespace mmsys {

CRateConverter::CRateConverter(std::size_t channels, std::uint32_t from, std::uint32_t to)
    : m_channels(channels), m_from(from), m_to(to), m_position(to), m_last(channels, 0.0f) {}

void CRateConverter::Restart() {
    m_position = m_to;
    std::fill(m_last.begin(), m_last.end(), 0.0f);
}

std::size_t CRateConverter::MostOutputFrames(std::size_t inputFrames) const {
    // Rounded up, plus one to spare: 100 frames from 44100 to 48000 give 109 + 1 = 110.
    return static_cast<std::size_t>((inputFrames * m_to + m_from - 1) / m_from) + 1;
}

void CRateConverter::Convert(const float* in, std::size_t frames, std::vector<float>& out) {
    // Input frame 0 is the previous call's last, frame j the call's (j - 1)th.
    const auto sample = [this, in](std::size_t frame, std::size_t channel) {
        return frame == 0 ? m_last[channel] : in[(frame - 1) * m_channels + channel];
    };
    // An output frame needs the input frame after it, so one lying exactly on the last input frame
    // waits for the next call.
    const std::uint64_t end = frames * m_to;
    for (; m_position < end; m_position += m_from) {
        const std::size_t frame = static_cast<std::size_t>(m_position / m_to);
        const float weight = static_cast<float>(m_position % m_to) / static_cast<float>(m_to);
        for (std::size_t c = 0; c < m_channels; ++c)
            out.push_back(sample(frame, c) + (sample(frame + 1, c) - sample(frame, c)) * weight);
    }
    if (frames == 0)
        return;
    // The loop ended at or past end, so this unsigned subtraction cannot wrap.
    m_position -= end;
    std::copy(in + (frames - 1) * m_channels, in + frames * m_channels, m_last.begin());
}

} // namespace mmsys
