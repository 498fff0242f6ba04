/*
 * Renders one block: it takes the pending MIDI, runs every chain of plug-ins from its head along
 * its links and sums the chain ends into two buffers for the block output. BeginBlock and EndBlock
 * bracket the plug-in calls, and a request without frames returns before either.
 */
#include "audio/LoadOrderRenderer.h"

#include <algorithm>
#include <cmath>

CLoadOrderRenderer::CLoadOrderRenderer(CSmpVSTHost& host, CBlockOutput& output)
    : m_host(host), m_output(output), m_left(MakeMixBuffer()), m_right(MakeMixBuffer()) {}

void CLoadOrderRenderer::Render(const float* const* inputs, int frames, int channels, std::uint32_t timeBase,
                                bool replacing) {
    const int n = std::min({m_host.GetBlockSize(), frames, CSmpEffect::kOutputFrames});
    if (n <= 0)
        return;
    m_host.BeginBlock(midi::MonotonicNow().nanos);
    const vst2::VstEvents* events = m_host.GetPendingMidi().TakeEvents(n, timeBase);
    std::fill_n(m_left.get(), n, 0.0f);
    std::fill_n(m_right.get(), n, 0.0f);
    float* const mix[] = {m_left.get(), m_right.get()};
    const int loaded = m_host.GetPluginCount();
    // With four plug-ins the gain is 1/√4 = 0.5. With none it is 0, which avoids dividing by zero,
    // and a silent block still goes out.
    const float gain = loaded > 0 ? 1.0f / std::sqrt(static_cast<float>(loaded)) : 0.0f;
    for (int i = 0; i < loaded; ++i) {
        CSmpEffect* plugin = m_host.GetPlugin(i);
        // A linked plug-in is reached from its chain's head; taken here too, it would run twice in
        // a block.
        if (plugin->GetPrevious() != nullptr || !plugin->IsLoaded())
            continue;
        m_host.ProcessPlugin(*plugin, inputs, n, channels, events, replacing);
        for (CSmpEffect* next = plugin->GetNext(); next != nullptr; next = next->GetNext()) {
            m_host.ProcessPlugin(*next, plugin->GetOutputBuffers(), n, plugin->GetOutputBufferCount(), nullptr,
                                 replacing);
            plugin = next;
        }
        AddChainEnd(*plugin, mix, n, gain);
    }
    const float* const output[] = {m_left.get(), m_right.get()};
    m_output.WriteOutputBlock(output, n);
    m_host.EndBlock(n);
}
