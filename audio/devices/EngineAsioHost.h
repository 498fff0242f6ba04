#pragma once

#include "audio/devices/AsioHost.h"

#include <array>
#include <atomic>
#include <vector>

class CDeviceRenderer;

// The audio engine's ASIO host: each buffer switch converts the first two
// enabled input channels to floats and has the block rendered at once on
// the driver's thread (or queued, when the driver does not ask for it now);
// the rendered block comes back through DeliverOutput and goes into the
// first two enabled output channels. Without a renderer the input plays
// through. Channels are enabled by name, as a pair: the named channel and
// the one after it.
//
// Threads: loading, channel choice, SilenceOutputs and the renderer are the
// user-interface thread's, while the host is stopped. BufferSwitchTimeInfo
// runs on the driver's (JACK's) thread, DeliverOutput and WriteOutputs on
// the thread that rendered (the same, for a render at once); they alone
// touch the float buffers and the output pair while the host runs.
class CSpecAsioHost : public CAsioHost {
public:
    // One flag per entry of the buffer table.
    static constexpr int kEnableFlags = 2 * asio::kMaxChannels;
    // The one entry of a side with fewer than two channels.
    static constexpr const char* kNoChannels = "无通道";

    explicit CSpecAsioHost(std::string clientName = "Notavera-ASIO");
    ~CSpecAsioHost() override;

    bool LoadDriver(const QString& name, int bufferSize) override;
    asio::Time* BufferSwitchTimeInfo(asio::Time* time, int half, int processNow) override;
    long BufferSizeChange(long frames) override;
    long ResyncRequest() override { return 1; }

    // Where buffer switches have their blocks rendered; null plays the input
    // through. Not owned.
    void SetRenderer(CDeviceRenderer* renderer) { m_renderer = renderer; }
    // The rendered block: stored as the output pair and written out.
    void DeliverOutput(const float* left, const float* right, int frames);
    // The output pair into the current half of the first two enabled outputs.
    void WriteOutputs();
    // Silence into both halves of every output channel.
    void SilenceOutputs();
    bool ResizeFloatBuffers(int frames);
    int GetFloatCapacity() const { return m_floatCapacity; }
    int GetCurrentHalf() const { return m_currentHalf.load(); }

    // One channel's half converted into a float buffer, by its sample type;
    // false for a type the engine does not handle.
    bool ConvertInputChannel(int buffer, float* out);
    // Silence into one half of one output channel.
    void SilenceOutputHalf(int buffer, int half);

    // The stereo pairs of a side, "first+second" by channel name, a last odd
    // channel left out; kNoChannels alone for a side with fewer than two.
    std::vector<QString> ChannelPairs(bool input) const;
    // The name of a side's channel; empty outside it.
    QString ChannelName(bool input, int channel) const;
    // Enables on each side the channel of that name (case ignored) and the one
    // after it, disabling the others; an empty name enables the whole side,
    // one matching none disables it. False with no driver loaded.
    bool SelectChannels(const QString& inputName, const QString& outputName);
    bool IsChannelEnabled(int buffer) const;

protected:
    bool IsChannelActive(int buffer) const override { return IsChannelEnabled(buffer); }

private:
    void SelectSide(int first, int count, const QString& name);
    // The frames a switch carries: the buffer size, within what the floats hold.
    int SwitchFrames() const;

    std::atomic<CDeviceRenderer*> m_renderer{nullptr};
    int m_floatCapacity = 0;
    std::vector<float> m_floatInputs[2];
    std::vector<float> m_zeros;
    std::array<const float*, 2> m_outputPair{};
    int m_outputFrames = 0;
    std::atomic<int> m_currentHalf{0};
    std::array<std::atomic<bool>, kEnableFlags> m_enabled{};
};
