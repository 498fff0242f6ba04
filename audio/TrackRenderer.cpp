/*
 * Renders one block of the tracks and hands the mix to the output. BuildChainTable resolves each
 * track's slots into plug-in pointers ahead of time, and ProcessTracks walks that table beside the
 * event queues: a track with a chain plays its due events, another has them dropped. Each plug-in
 * leaves its result in its own output buffers, which feed the next effect or, at the end of a
 * chain, are summed by Mix.
 */
#include "audio/TrackRenderer.h"

#include "model/TrackPluginSlots.h"

#include <algorithm>

MixBuffer MakeMixBuffer() { return std::make_unique_for_overwrite<float[]>(CTrackRenderer::kMixFrames); }

CTrackRenderer::CTrackRenderer(CSmpVSTHost& host, CBlockOutput& output)
    : m_host(host), m_output(output), m_left(MakeMixBuffer()), m_right(MakeMixBuffer()) {}

void CTrackRenderer::RebuildTrackQueues(int trackCount) {
    // Destroys the old queues with the messages in them, so pointers got from GetQueue before this
    // are no longer valid.
    m_queues.clear();
    for (int i = 0; i < trackCount; ++i)
        m_queues.push_back(std::make_unique<TrackEventQueue>());
    PrepareChainQueues();
}

TrackEventQueue* CTrackRenderer::GetQueue(int track) const {
    return track >= 0 && track < GetQueueCount() ? m_queues[static_cast<std::size_t>(track)].get() : nullptr;
}

void CTrackRenderer::BuildChainTable(const std::vector<const CTrackPluginSlots*>& tracks) {
    m_chains.clear();
    for (std::size_t track = 1; track < tracks.size(); ++track) {
        const CTrackPluginSlots* trackSlots = tracks[track];
        if (trackSlots == nullptr || trackSlots->GetSlots().empty())
            continue;
        CSmpEffect* instrument = m_host.FindByHandle(trackSlots->GetSlot(0).effect.id);
        if (instrument == nullptr || !instrument->IsLoaded())
            continue;
        TrackChain chain;
        chain.track = static_cast<int>(track);
        chain.instrument = instrument;
        // Empty slots are closed up: with only slots 2 and 4 filled, the effects lie at 0 and 1
        // and effectCount is 2.
        for (int slot = 1; slot < CTrackPluginSlots::kSlotCount; ++slot) {
            CSmpEffect* effect = m_host.FindByHandle(trackSlots->GetSlot(slot).effect.id);
            if (effect != nullptr && effect->IsLoaded())
                chain.effects[static_cast<std::size_t>(chain.effectCount++)] = effect;
        }
        m_chains.push_back(chain);
    }
    // The number of queues only grows here: with 5 queues and 3 tracks all 5 stay, along with the
    // messages they hold.
    if (GetQueueCount() < static_cast<int>(tracks.size()))
        RebuildTrackQueues(static_cast<int>(tracks.size()));
    else
        PrepareChainQueues();
}

void CTrackRenderer::PrepareChainQueues() {
    for (const TrackChain& chain : m_chains) {
        if (TrackEventQueue* queue = GetQueue(chain.track))
            queue->Prepare();
    }
}

const vst2::VstEvents* CTrackRenderer::BuildTrackEvents(int blockFrames, midi::ClockTime start, int track) {
    if (m_queues.empty())
        return nullptr;
    return m_queues.at(static_cast<std::size_t>(track))->TakeBlock(start, blockFrames, m_host.GetSampleRate());
}

void CTrackRenderer::ProcessTracks(const float* const* buffers, int frames, int channels, midi::ClockTime start) {
    const int n = std::min({m_host.GetBlockSize(), frames, CSmpEffect::kOutputFrames});
    if (n <= 0)
        return;
    m_host.BeginBlock(midi::MonotonicNow().nanos);
    auto chain = m_chains.begin();
    // Relies on the chains being in rising track order, as BuildChainTable makes them. With 4
    // queues and chains on tracks 1 and 3, the events of 0 and 2 are dropped; a chain beyond the
    // last queue still runs, without events.
    for (int track = 0; track < GetQueueCount() || chain != m_chains.end(); ++track) {
        if (chain == m_chains.end() || chain->track != track) {
            if (TrackEventQueue* queue = GetQueue(track))
                queue->DropBlock(start, n, m_host.GetSampleRate());
            continue;
        }
        const vst2::VstEvents* events = track < GetQueueCount() ? BuildTrackEvents(n, start, track) : nullptr;
        m_host.ProcessPlugin(*chain->instrument, buffers, n, channels, events, true);
        CSmpEffect* last = chain->instrument;
        for (int i = 0; i < chain->effectCount; ++i) {
            CSmpEffect* effect = chain->effects[static_cast<std::size_t>(i)];
            // An effect reads the outputs of the plug-in before it, as many as that one has, and
            // is given no MIDI.
            m_host.ProcessPlugin(*effect, last->GetOutputBuffers(), n, last->GetOutputBufferCount(), nullptr, true);
            last = effect;
        }
        ++chain;
    }
    Mix(n);
    const float* const mix[] = {m_left.get(), m_right.get()};
    m_output.WriteOutputBlock(mix, n);
    m_host.EndBlock(n);
}

void CTrackRenderer::Mix(int frames) {
    // AddChainEnd adds to what is there, so the samples of the block before must be cleared first.
    std::fill_n(m_left.get(), frames, 0.0f);
    std::fill_n(m_right.get(), frames, 0.0f);
    float* const mix[] = {m_left.get(), m_right.get()};
    for (const TrackChain& chain : m_chains)
        AddChainEnd(*chain.End(), mix, frames, 1.0f);
}

void AddChainEnd(const CSmpEffect& end, float* const* mix, int frames, float gain) {
    // A plug-in with a single output reaches only the left buffer.
    for (int c = 0; c < 2 && c < end.GetOutputBufferCount(); ++c) {
        const float* source = end.GetOutputBuffer(c);
        float* target = mix[c];
        for (int i = 0; i < frames; ++i)
            target[i] += gain * source[i];
    }
}
