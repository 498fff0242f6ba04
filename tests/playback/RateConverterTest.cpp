// The sample-rate converter between a JACK server's rate and a stream's.
#include "playback/RateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTone = 1000.0;

// One second of a 1 kHz tone at the rate, a sine on the left and a cosine on the right.
std::vector<float> Tone(std::uint32_t rate) {
    std::vector<float> samples;
    for (std::uint32_t i = 0; i < rate; ++i) {
        const double phase = 2.0 * kPi * kTone * i / rate;
        samples.push_back(static_cast<float>(0.5 * std::sin(phase)));
        samples.push_back(static_cast<float>(0.5 * std::cos(phase)));
    }
    return samples;
}

// Converts the frames in calls of the sizes, round and round, checking that no
// call gives more than the converter said it could.
std::vector<float> ConvertInCalls(mmsys::CRateConverter& converter, const std::vector<float>& in,
                                  const std::vector<std::size_t>& sizes) {
    std::vector<float> out;
    std::size_t done = 0;
    const std::size_t frames = in.size() / 2;
    for (std::size_t call = 0; done < frames; ++call) {
        const std::size_t size = std::min(sizes[call % sizes.size()], frames - done);
        const std::size_t before = out.size();
        converter.Convert(in.data() + 2 * done, size, out);
        EXPECT_LE((out.size() - before) / 2, converter.MostOutputFrames(size)) << "a call of " << size << " frames";
        done += size;
    }
    return out;
}

struct Rates {
    std::uint32_t from;
    std::uint32_t to;
};

class RateConversion : public ::testing::TestWithParam<Rates> {};

TEST_P(RateConversion, TheToneComesOutAtTheNewRateWhateverTheCallsSizes) {
    const Rates rates = GetParam();
    const std::vector<float> in = Tone(rates.from);

    mmsys::CRateConverter whole(2, rates.from, rates.to);
    const std::vector<float> atOnce = ConvertInCalls(whole, in, {in.size() / 2});
    mmsys::CRateConverter pieces(2, rates.from, rates.to);
    EXPECT_EQ(ConvertInCalls(pieces, in, {1, 7, 256, 1000, 3}), atOnce) << "calls follow each other seamlessly";

    // A second at the new rate; the last input frame waits for the next call.
    const std::size_t frames = atOnce.size() / 2;
    EXPECT_GE(frames + 2, rates.to);
    EXPECT_LE(frames, rates.to);
    double worst = 0.0;
    for (std::size_t k = 0; k < frames; ++k) {
        const double phase = 2.0 * kPi * kTone * k / rates.to;
        worst = std::max(worst, std::abs(atOnce[2 * k] - 0.5 * std::sin(phase)));
        worst = std::max(worst, std::abs(atOnce[2 * k + 1] - 0.5 * std::cos(phase)));
    }
    // What lies between two input frames is drawn straight: close for a tone
    // well below half the slower rate.
    EXPECT_LT(worst, 0.01);
    if (rates.from == rates.to)
        EXPECT_EQ(atOnce, std::vector<float>(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(atOnce.size())))
            << "equal rates leave the frames as they are";

    whole.Restart();
    EXPECT_EQ(ConvertInCalls(whole, in, {in.size() / 2}), atOnce) << "a restart forgets the last frame and position";
}

INSTANTIATE_TEST_SUITE_P(Rates, RateConversion,
                         ::testing::Values(Rates{44100, 44100}, Rates{48000, 44100}, Rates{44100, 48000},
                                           Rates{96000, 44100}, Rates{22050, 48000}),
                         [](const ::testing::TestParamInfo<Rates>& info) {
                             return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
                         });

} // namespace
