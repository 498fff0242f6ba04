#include "audio/devices/EngineDSoundDevices.h"

#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/SampleTypes.h"

#include <algorithm>

CSpecDSoundOutDevice::~CSpecDSoundOutDevice() {
    // The notification thread renders through this object: it ends first.
    StopClock();
    Close();
}

void CSpecDSoundOutDevice::PrimeBuffer() {
    const std::uint32_t bytes = GetHalfSize() & ~1u;
    m_conversion.assign(bytes / 2, 0);
    std::uint32_t frames = bytes / 4;
    WriteHalf(0, m_conversion.data(), frames);
    frames = bytes / 4;
    WriteHalf(1, m_conversion.data(), frames);
    SetPosition(0);
}

void CSpecDSoundOutDevice::WriteOutput(const float* left, const float* right, int frames) {
    if (IsRunning() != 1 || m_conversion.empty() || frames <= 0)
        return;
    const int halfFrames = static_cast<int>(m_conversion.size() / 2);
    const int n = std::min(frames, halfFrames);
    for (int i = 0; i < n; ++i) {
        m_conversion[static_cast<std::size_t>(2 * i)] = asio::FloatToPcm16(left[i]);
        m_conversion[static_cast<std::size_t>(2 * i + 1)] = asio::FloatToPcm16(right[i]);
    }
    // A short block leaves silence, not the previous block's end, in the rest of the half.
    std::fill(m_conversion.begin() + 2 * n, m_conversion.end(), std::int16_t{0});
    std::uint32_t written = static_cast<std::uint32_t>(halfFrames);
    WriteHalf(1 - IsInSecondHalf(), m_conversion.data(), written);
}

void CSpecDSoundOutDevice::OnHalfReady(int half) {
    m_readyHalf.store(half);
    const std::lock_guard<std::mutex> lock(m_clockLock);
    if (m_renderer == nullptr)
        return;
    const int frames = std::min(GetHalfFrames(), static_cast<int>(m_silence.size()));
    const float* const silence[2] = {m_silence.data(), m_silence.data()};
    // A refused render leaves silence, not the half played before, which the loop would repeat.
    if (!m_renderer->RenderNow(silence, frames, 0))
        WriteOutput(m_silence.data(), m_silence.data(), frames);
}

void CSpecDSoundOutDevice::StartClock(CDeviceRenderer& renderer) {
    const std::lock_guard<std::mutex> lock(m_clockLock);
    m_silence.assign(static_cast<std::size_t>(GetHalfFrames()), 0.0f);
    m_renderer = &renderer;
}

void CSpecDSoundOutDevice::StopClock() {
    const std::lock_guard<std::mutex> lock(m_clockLock);
    m_renderer = nullptr;
}

CSpecDSoundInDevice::~CSpecDSoundInDevice() {
    // The notification thread reaches OnHalfReady: it ends first.
    Close();
}

void CSpecDSoundInDevice::OnOpened() {
    const std::size_t frames = GetHalfSize() / 4;
    m_samples.assign(frames * 2, 0);
    for (std::vector<float>& channel : m_floats)
        channel.assign(frames, 0.0f);
    m_halvesSeen = 0;
}

void CSpecDSoundInDevice::OnHalfReady(int half) {
    m_readyHalf.store(half);
    CDeviceRenderer* renderer = m_renderer.load();
    mmsys::WaveFormat format;
    if (renderer == nullptr || GetFormat(format) != 1)
        return;
    // The half's start in milliseconds since the capture began.
    const std::uint64_t halfFrames = m_floats[0].size();
    const auto stamp = static_cast<std::uint32_t>(m_halvesSeen * halfFrames * 1000 / std::max(1u, format.samplesPerSec));
    ++m_halvesSeen;
    // A busy renderer is never waited for: the half is dropped.
    if (renderer->IsBusy() || format.bitsPerSample != 16 || format.channels != 2)
        return;
    std::uint32_t frames = static_cast<std::uint32_t>(m_floats[0].size());
    if (ReadHalf(half, m_samples.data(), frames) != 1 || frames == 0)
        return;
    for (std::uint32_t i = 0; i < frames; ++i) {
        m_floats[0][i] = asio::Pcm16ToFloat(m_samples[2 * i]);
        m_floats[1][i] = asio::Pcm16ToFloat(m_samples[2 * i + 1]);
    }
    // The work thread reads the channel pointers after this returns: they are kept here.
    m_channels[0] = m_floats[0].data();
    m_channels[1] = m_floats[1].data();
    renderer->QueueInput(m_channels, static_cast<int>(frames), stamp);
}
