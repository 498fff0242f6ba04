/*
 * Each buffer switch notes the current half, gathers two float inputs and passes them to the
 * renderer; the result returns through DeliverOutput, which stores the pair that WriteOutputs
 * converts to each channel's sample type. SwitchFrames bounds every conversion by the float
 * capacity, so ResizeFloatBuffers must succeed before any sound passes. The flags set by
 * SelectChannels decide which entries of the buffer table a switch uses, inputs first and outputs
 * after them.
 */
#include "audio/devices/EngineAsioHost.h"

#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/SampleTypes.h"

#include <algorithm>
#include <new>

CSpecAsioHost::CSpecAsioHost(std::string clientName) : CAsioHost(std::move(clientName)) {
    for (std::atomic<bool>& flag : m_enabled)
        flag = true;
}

CSpecAsioHost::~CSpecAsioHost() {
    // The cycle calls into this class: it ends before the float buffers go.
    UnloadDriver();
}

bool CSpecAsioHost::LoadDriver(const QString& name, int bufferSize) {
    if (!CAsioHost::LoadDriver(name, bufferSize))
        return false;
    // Sized from GetBufferSize(), not from the size asked for; a failure unloads the driver again,
    // so that false leaves none loaded.
    if (ResizeFloatBuffers(GetBufferSize()))
        return true;
    UnloadDriver();
    return false;
}

long CSpecAsioHost::BufferSizeChange(long frames) {
    return ResizeFloatBuffers(static_cast<int>(frames)) ? 1 : 0;
}

bool CSpecAsioHost::ResizeFloatBuffers(int frames) {
    // The buffers only grow: after 512 frames, a change to 256 returns here and keeps the capacity
    // at 512.
    if (m_floatCapacity >= frames)
        return true;
    try {
        for (std::vector<float>& buffer : m_floatInputs)
            buffer.assign(static_cast<std::size_t>(frames), 0.0f);
        m_zeros.assign(static_cast<std::size_t>(frames), 0.0f);
    } catch (const std::bad_alloc&) {
        for (std::vector<float>& buffer : m_floatInputs)
            std::vector<float>().swap(buffer);
        // With no capacity SwitchFrames gives 0, so later conversions touch no samples.
        m_floatCapacity = 0;
        return false;
    }
    m_floatCapacity = frames;
    return true;
}

int CSpecAsioHost::SwitchFrames() const {
    return std::min(GetBufferSize(), m_floatCapacity);
}

bool CSpecAsioHost::ConvertInputChannel(int buffer, float* out) {
    void* half = GetHalf(buffer, m_currentHalf.load());
    return half != nullptr &&
           asio::ConvertToFloat(GetChannelInfo(buffer).type, half, out, static_cast<std::size_t>(SwitchFrames()));
}

asio::Time* CSpecAsioHost::BufferSwitchTimeInfo(asio::Time* time, int half, int processNow) {
    m_currentHalf = half;
    const int frames = SwitchFrames();
    std::size_t taken = 0;
    // Disabled channels are passed over without using up a slot: with only inputs 2 and 3 enabled,
    // they fill float buffers 0 and 1.
    for (int buffer = 0; buffer < CountInputBuffers() && taken < 2; ++buffer) {
        if (!IsChannelEnabled(buffer))
            continue;
        // A channel of a type not handled keeps its float buffer as it was.
        ConvertInputChannel(buffer, m_floatInputs[taken].data());
        ++taken;
    }
    for (; taken < 2; ++taken)
        std::fill_n(m_floatInputs[taken].begin(), frames, 0.0f);
    // The inputs stand as the output pair until a rendered block replaces them, which is what
    // plays them through when there is no renderer.
    m_outputPair = {m_floatInputs[0].data(), m_floatInputs[1].data()};
    m_outputFrames = frames;
    CDeviceRenderer* renderer = m_renderer.load();
    if (renderer == nullptr) {
        WriteOutputs();
        return time;
    }
    // Nanoseconds to microseconds, so 5,000,000 becomes 5,000; the 32-bit stamp wraps after about
    // 71 minutes.
    const auto stamp = static_cast<std::uint32_t>(time->systemNanos / 1000);
    const float* const input[2] = {m_floatInputs[0].data(), m_floatInputs[1].data()};
    if (processNow != 1) {
        renderer->QueueInput(input, frames, stamp);
        return time;
    }
    // A refused block leaves silence, not the half played before.
    if (!renderer->RenderNow(input, frames, stamp))
        DeliverOutput(m_zeros.data(), m_zeros.data(), frames);
    return time;
}

void CSpecAsioHost::DeliverOutput(const float* left, const float* right, int frames) {
    m_outputPair = {left, right};
    m_outputFrames = frames;
    WriteOutputs();
}

void CSpecAsioHost::WriteOutputs() {
    const int frames = SwitchFrames();
    const int given = std::clamp(m_outputFrames, 0, frames);
    // Read at the time of writing: a block from the work thread goes into the half current when it
    // arrives.
    const int half = m_currentHalf.load();
    std::size_t written = 0;
    for (int buffer = CountInputBuffers(); buffer < CountBuffers() && written < 2; ++buffer) {
        if (!IsChannelEnabled(buffer))
            continue;
        const int type = GetChannelInfo(buffer).type;
        auto* out = static_cast<std::uint8_t*>(GetHalf(buffer, half));
        // A short block is topped up with silence: with 512 frames and 400 given, 112 zeros follow
        // from byte 400 times the sample size.
        if (asio::ConvertFromFloat(type, m_outputPair[written], out, static_cast<std::size_t>(given)))
            asio::ConvertFromFloat(type, m_zeros.data(), out + static_cast<std::size_t>(given) * asio::SampleBytes(type),
                                   static_cast<std::size_t>(frames - given));
        ++written;
    }
}

void CSpecAsioHost::SilenceOutputHalf(int buffer, int half) {
    if (void* out = GetHalf(buffer, half))
        asio::ConvertFromFloat(GetChannelInfo(buffer).type, m_zeros.data(), out,
                               static_cast<std::size_t>(SwitchFrames()));
}

void CSpecAsioHost::SilenceOutputs() {
    for (int buffer = CountInputBuffers(); buffer < CountBuffers(); ++buffer) {
        SilenceOutputHalf(buffer, 0);
        SilenceOutputHalf(buffer, 1);
    }
}

QString CSpecAsioHost::ChannelName(bool input, int channel) const {
    const int count = input ? CountInputBuffers() : CountOutputBuffers();
    if (channel < 0 || channel >= count)
        return {};
    // Outputs follow the inputs in the table: with two inputs, output channel 1 is entry 3.
    return QString::fromStdString(GetChannelInfo(input ? channel : CountInputBuffers() + channel).name);
}

std::vector<QString> CSpecAsioHost::ChannelPairs(bool input) const {
    const int count = input ? CountInputBuffers() : CountOutputBuffers();
    if (count < 2)
        return {QString::fromUtf8(kNoChannels)};
    std::vector<QString> pairs;
    for (int channel = 0; channel + 1 < count; channel += 2)
        pairs.push_back(ChannelName(input, channel) + QLatin1Char('+') + ChannelName(input, channel + 1));
    return pairs;
}

void CSpecAsioHost::SelectSide(int first, int count, const QString& name) {
    int chosen = -1;
    if (!name.isEmpty()) {
        for (int buffer = first; buffer < first + count && chosen < 0; ++buffer) {
            if (QString::fromStdString(GetChannelInfo(buffer).name).compare(name, Qt::CaseInsensitive) == 0)
                chosen = buffer;
        }
    }
    // A match at buffer 2 enables 2 and 3; the loop's bounds keep a side's last channel from
    // enabling the other side's first. Without a match, chosen is -1, and the test for chosen >= 0
    // keeps -1 + 1 from enabling buffer 0.
    for (int buffer = first; buffer < first + count; ++buffer)
        m_enabled[static_cast<std::size_t>(buffer)] = name.isEmpty() || buffer == chosen || (chosen >= 0 && buffer == chosen + 1);
}

bool CSpecAsioHost::SelectChannels(const QString& inputName, const QString& outputName) {
    if (!IsLoaded())
        return false;
    SelectSide(0, CountInputBuffers(), inputName);
    SelectSide(CountInputBuffers(), CountOutputBuffers(), outputName);
    return true;
}

bool CSpecAsioHost::IsChannelEnabled(int buffer) const {
    return buffer >= 0 && buffer < kEnableFlags && m_enabled[static_cast<std::size_t>(buffer)].load();
}
