/*
 * Passes device blocks to the work thread's renderer and sends the results to whichever output is
 * active. RenderNow and QueueInput both go through Render, which checks the gate, stamps the block
 * with the time from BlockStart and runs it inline or queues it. The rendered block comes back
 * through WriteOutputBlock, which applies the master level. CloseGate relies on the count kept by
 * Render, so a new path into the work thread must go through Render too.
 */
#include "audio/EngineRender.h"

#include "audio/EngineDeviceControl.h"
#include "audio/SmpVSTHost.h"
#include "audio/WorkThread.h"
#include "playback/mixer/OutputStage.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Bounds the wait for the work thread: 21 waits of 50 ms, so CloseGate returns after about 1.05 s
// even if the thread is still busy.
constexpr int kStopWaits = 21;
constexpr auto kStopWait = std::chrono::milliseconds(50);

float LevelOf(const COutputStage* stage, int channel) {
    if (stage == nullptr)
        return 1.0f;
    if (stage->IsMuted(COutputStage::kMaster))
        return 0.0f;
    return static_cast<float>(stage->GetLevel(COutputStage::kMaster, channel)) / COutputStage::kMaxLevel;
}

} // namespace

CEngineRender::CEngineRender(CSmpVSTHost& host, CWorkThread& work, std::shared_ptr<const COutputStage> stage,
                             CEngineDeviceControl& devices)
    : m_host(host), m_work(work), m_stage(std::move(stage)), m_devices(devices) {}

// The order matters: the gate shuts first so that no new render gets in, then the counted renders
// drain, and only then is the work thread polled, since a counted render may still have queued a
// block.
bool CEngineRender::CloseGate() {
    const bool wasOpen = m_gate.exchange(false);
    while (m_rendersUnderWay.load() != 0)
        std::this_thread::yield();
    // A captured block queued before the gate closed renders on the work thread.
    for (int wait = 0; wait < kStopWaits && m_work.IsBusy(); ++wait)
        std::this_thread::sleep_for(kStopWait);
    return wasOpen;
}

bool CEngineRender::IsBusy() const { return m_work.IsBusy(); }

int CEngineRender::BlockFrames() const { return m_host.GetBlockSize(); }

void CEngineRender::PlayLive(const CMidiDeviceMsg& message) { m_host.QueueIncomingMessage(message); }

void CEngineRender::WriteOutputBlock(const float* const* buffers, int frames) {
    const int n = std::min(frames, CTrackRenderer::kMixFrames);
    const float* scaled[2];
    for (int c = 0; c < 2; ++c) {
        const float level = LevelOf(m_stage.get(), c);
        float* out = m_scaled[static_cast<std::size_t>(c)].get();
        const float* in = buffers[c];
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * level;
        scaled[c] = out;
    }
    CEngineDevices& devices = m_devices.Devices();
    if (m_devices.Asio().IsStarted())
        m_devices.Asio().DeliverOutput(scaled[0], scaled[1], n);
    else if (devices.DSoundOut().IsOpen())
        devices.DSoundOut().WriteOutput(scaled[0], scaled[1], n);
    else
        devices.WaveOut().WriteOutput(scaled[0], scaled[1], n);
}

midi::ClockTime CEngineRender::BlockStart() {
    if (m_clock == nullptr)
        return {};
    const midi::ClockTime now = m_clock->ReadClock().now;
    if (!now.IsSet())
        return {};
    CSpecAsioHost& asio = m_devices.Asio();
    if (asio.IsStarted()) {
        // The cycle's first frame, moved onto the messages' clock by how long ago it began.
        const std::int64_t jackNow = static_cast<std::int64_t>(jack_get_time()) * 1000;
        // JACK's time is in microseconds, hence the factor 1000 above. A cycle that began 2 ms ago
        // gives now minus 2,000,000 ns.
        return {now.clock, now.nanos - (jackNow - asio.GetLastSwitchNanos())};
    }
    // The block plays after the blocks already queued.
    CSpecWaveOutDevice& waveOut = m_devices.Devices().WaveOut();
    // With 3 busy blocks of 441 frames, 1323 frames are ahead at 44100 Hz, so the block starts 30
    // ms from now. The count is widened to 64 bits before the multiplications.
    const std::int64_t queued = std::int64_t{waveOut.GetBusyCount()} * waveOut.GetFramesPerBlock();
    return {now.clock, now.nanos + queued * 1'000'000'000 / CEngineDeviceControl::kSampleRate};
}

bool CEngineRender::Render(const float* const input[2], int frames, bool now) {
    // Counted before the gate is read: the other way round, CloseGate could see a count of zero
    // while a render that had found the gate open was about to start.
    ++m_rendersUnderWay;
    bool rendered = false;
    if (m_gate.load()) {
        const midi::ClockTime start = BlockStart();
        rendered = now ? m_work.RunInline(input, frames, 2, start) == 1 : m_work.Queue(input, frames, 2, start) == 1;
    }
    --m_rendersUnderWay;
    return rendered;
}

bool CEngineRender::RenderNow(const float* const input[2], int frames, std::uint32_t /*stamp*/) {
    return Render(input, frames, true);
}

bool CEngineRender::QueueInput(const float* const input[2], int frames, std::uint32_t /*stamp*/) {
    return Render(input, frames, false);
}
