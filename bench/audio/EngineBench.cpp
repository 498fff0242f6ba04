// The plug-in renderer's cost per block: 16 tracks through real plug-ins, and
// the engine's own share (events, chains, mixing) with the fixture instrument,
// whose audio call writes silence and its event marks. The second counts the
// allocations per block (bench/support/CountingNew.h).
#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"
#include "bench/support/CountingNew.h"
#include "model/TrackPluginSlots.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kBlock = 256;
constexpr double kRate = 44100.0;
// Goes into every time that At makes, so queued events and block starts are stamped with the same
// clock.
constexpr std::uint64_t kClock = 7;

// Reads the last frame of both channels through DoNotOptimize, so the compiler has to treat the
// rendered samples as used. It needs two buffers and at least one frame.
class CDiscardedOutput : public CBlockOutput {
public:
    void WriteOutputBlock(const float* const* buffers, int frames) override {
        benchmark::DoNotOptimize(buffers[0][frames - 1]);
        benchmark::DoNotOptimize(buffers[1][frames - 1]);
    }
};

// Sixteen tracks, each its instrument and optionally one effect.
class CEngineRig {
public:
    // There is one slot set more than there are tracks: index 0 stays empty, so the chain table
    // can be indexed by track numbers 1 to 16. A failed load doesn't stop the loop; it clears m_ok
    // for good, and the caller asks IsReady before rendering.
    CEngineRig(const std::string& instrument, const std::string& effect) : m_slots(kTracks + 1) {
        m_host.SetBlockSize(kBlock);
        for (int track = 1; track <= kTracks; ++track) {
            CTrackPluginSlots& trackSlots = m_slots[static_cast<std::size_t>(track)];
            trackSlots.GetSlot(0).effect = HandleOf(m_host.LoadPlugin(instrument));
            if (!effect.empty())
                trackSlots.GetSlot(1).effect = HandleOf(m_host.LoadPlugin(effect));
            m_ok = m_ok && trackSlots.GetSlot(0).effect.IsSet() &&
                   (effect.empty() || trackSlots.GetSlot(1).effect.IsSet());
        }
        // The table is built from pointers into m_slots, which is not resized afterwards.
        std::vector<const CTrackPluginSlots*> tracks;
        for (const CTrackPluginSlots& trackSlots : m_slots)
            tracks.push_back(&trackSlots);
        m_renderer.BuildChainTable(tracks);
    }
    bool IsReady() const { return m_ok; }

    // Queues `perTrack` events on every track, spread over the next block.
    void QueueEvents(int perTrack, bool notes) {
        // Events are due from m_frame on, so this comes before the RenderBlock that is to play
        // them. With eight per track they fall on frames 0, 32 and so on up to 224; the division
        // keeps every offset below kBlock.
        for (int track = 1; track <= kTracks; ++track) {
            TrackEventQueue& queue = *m_renderer.GetQueue(track);
            for (int i = 0; i < perTrack; ++i) {
                const std::uint32_t key = 48 + static_cast<std::uint32_t>((track * 5 + i) % 24);
                // Status in the low byte, then key, then velocity: the first event of track 1 has
                // key 53 and becomes 0x643590. With `notes` set, every second event is a note-off.
                const std::uint32_t message = notes && i % 2 == 1 ? 0x80 | key << 8 : 0x90 | key << 8 | 100u << 16;
                queue.SendAt(message, At(m_frame + i * kBlock / perTrack));
            }
        }
    }
    // Moves m_frame on only after rendering, so that the next QueueEvents call aims at the block
    // that follows.
    void RenderBlock() {
        m_renderer.ProcessTracks(nullptr, kBlock, 0, At(m_frame));
        m_frame += kBlock;
    }

private:
    // Converts from the total frame count each time, so truncation never adds up over blocks:
    // frame 256 gives 5804988 ns.
    static midi::ClockTime At(std::int64_t frame) {
        return {kClock, static_cast<std::int64_t>(static_cast<double>(frame) * 1e9 / kRate)};
    }

    CSmpVSTHost m_host;
    CDiscardedOutput m_output;
    // Constructed from the host and the output, which therefore have to be declared above it.
    CTrackRenderer m_renderer{m_host, m_output};
    std::vector<CTrackPluginSlots> m_slots;
    std::int64_t m_frame = 0;
    bool m_ok = true;
};

void BM_KarsIntoMaFreeverb(benchmark::State& state) {
    CEngineRig rig("/usr/lib/vst/Kars-vst.so", "/usr/lib/vst/MaFreeverb-vst.so");
    if (!rig.IsReady()) {
        state.SkipWithError("dpf-plugins-vst is not installed (scripts/deps.sh)");
        return;
    }
    int block = 0;
    for (auto _ : state) {
        // A note on every track every 32 blocks keeps the strings sounding.
        if (block++ % 32 == 0)
            rig.QueueEvents(1, false);
        rig.RenderBlock();
    }
}
BENCHMARK(BM_KarsIntoMaFreeverb)->Unit(benchmark::kMicrosecond);

void BM_EngineShare(benchmark::State& state) {
    CEngineRig rig(NV_BENCH_PLUGIN_DIR "/nvfx_synth.so", "");
    if (!rig.IsReady()) {
        state.SkipWithError("the fixture plug-in is missing");
        return;
    }
    std::size_t allocations = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        rig.QueueEvents(8, true);
        // Read after the events are queued: allocations made by QueueEvents are left out of the
        // count, although its time is still measured.
        const std::size_t before = nvbench::Allocations();
        rig.RenderBlock();
        allocations += nvbench::Allocations() - before;
        ++blocks;
    }
    state.counters["allocations_per_block"] = static_cast<double>(allocations) / static_cast<double>(blocks);
}
BENCHMARK(BM_EngineShare)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
