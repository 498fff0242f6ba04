// The MP3 encoder's speed: 60 seconds of 44,100 Hz stereo through mp3Writer in
// the recorder's 2-second buffers, on this one thread. "realtime_factor" is
// seconds of sound encoded per second of CPU time; a capture keeps up while it
// stays well above 1, and a 2-second buffer must be done long before the next.
#include "audio/capture/CaptureDevices.h"
#include "audio/capture/Mp3Writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr std::size_t kSeconds = 60;
constexpr std::size_t kBufferFrames = kCaptureBufferBytes / 4;

// Two seconds of something like music: three tones that move, and some noise,
// which costs the encoder more than a plain tone would.
std::vector<std::int16_t> MusicLikeBuffer(std::size_t index) {
    std::vector<std::int16_t> samples(kBufferFrames * 2);
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(index);
    for (std::size_t i = 0; i < kBufferFrames; ++i) {
        const double t = static_cast<double>(index * kBufferFrames + i) / 44100.0;
        noise = noise * 1664525u + 1013904223u;
        const double n = static_cast<double>(noise >> 16) / 65536.0 - 0.5;
        const double left = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * (330 + 20 * std::sin(t)) * t) +
                            0.1 * std::sin(2 * M_PI * 1760 * t) + 0.05 * n;
        const double right = 0.25 * std::sin(2 * M_PI * 277 * t) + 0.2 * std::sin(2 * M_PI * 440 * t) + 0.05 * n;
        samples[2 * i] = static_cast<std::int16_t>(left * 32767);
        samples[2 * i + 1] = static_cast<std::int16_t>(right * 32767);
    }
    return samples;
}

void BM_Mp3Encode60Seconds(benchmark::State& state) {
    std::vector<std::vector<std::int16_t>> buffers;
    for (std::size_t i = 0; i < kSeconds / 2; ++i)
        buffers.push_back(MusicLikeBuffer(i));
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (auto _ : state) {
        mp3Writer writer;
        writer.CreateFile(folder);
        for (const auto& buffer : buffers)
            writer.Receive(reinterpret_cast<const std::uint8_t*>(buffer.data()), kCaptureBufferBytes);
        writer.Close();
        state.PauseTiming();
        std::filesystem::remove(writer.GetPath());
        state.ResumeTiming();
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["seconds_per_buffer"] =
        benchmark::Counter(static_cast<double>(buffers.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mp3Encode60Seconds)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
