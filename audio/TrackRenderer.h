#pragma once

#include "audio/SmpVSTHost.h"
#include "audio/TrackEventQueue.h"
#include "playback/PlayClock.h"

#include <array>
#include <memory>
#include <vector>

class CTrackPluginSlots;

// Where a rendered block goes: two channels of 32-bit float samples.
class CBlockOutput {
public:
    virtual ~CBlockOutput() = default;
    virtual void WriteOutputBlock(const float* const* buffers, int frames) = 0;
};

// Adds the first two outputs of a chain's last plug-in into the two mix buffers
// at the gain; a plug-in without outputs adds nothing.
void AddChainEnd(const CSmpEffect& end, float* const* mix, int frames, float gain);

// One track's plug-ins in the order they play: the instrument, then the effects
// of the filled slots in slot order.
struct TrackChain {
    static constexpr int kMaxEffects = 4;
    int track = 0;
    CSmpEffect* instrument = nullptr;
    std::array<CSmpEffect*, kMaxEffects> effects{};
    int effectCount = 0;

    // The plug-in whose outputs the track sounds through.
    CSmpEffect* End() const { return effectCount > 0 ? effects[static_cast<std::size_t>(effectCount - 1)] : instrument; }
};

// A mix buffer of CTrackRenderer::kMixFrames samples. Each block writes the
// samples it uses before reading them, so the buffer starts unset: its pages
// are not touched (nor faulted in) when the engine is made at start-up.
using MixBuffer = std::unique_ptr<float[]>;
MixBuffer MakeMixBuffer();

// Renders the tracks that play through plug-ins, one block at a time: each
// track's due events go to its instrument, its effects run in slot order, and
// the chains' ends are summed sample by sample at gain 1 (the output clips).
// Track 0, the tempo track, never renders; what its queue holds is dropped with
// that of every track without an instrument.
//
// Threads: the user-interface thread rebuilds the queues and the chain table
// while the engine is stopped, so that no render runs and no message is sent
// meanwhile (the table points at the host's plug-ins: it is built again after
// every change of a track's plug-ins, before the engine starts again); the senders reach a track's queue through GetQueue (see
// TrackEventQueue for who sends how); ProcessTracks runs on one audio thread at
// a time (the work thread, or the device's own thread for an inline block),
// which neither allocates nor waits: it takes each plug-in's lock, which only
// the renderer takes while the engine runs.
class CTrackRenderer {
public:
    // The mix buffers' length; a block is never longer than a plug-in's output.
    static constexpr int kMixFrames = 32000;

    CTrackRenderer(CSmpVSTHost& host, CBlockOutput& output);

    // One empty queue per track of the song; those of the chain table's tracks are prepared.
    void RebuildTrackQueues(int trackCount);
    int GetQueueCount() const { return static_cast<int>(m_queues.size()); }
    // Null for a track beyond the queues.
    TrackEventQueue* GetQueue(int track) const;

    // The chains of the song's tracks (indexed by track, null for a track without
    // slots): every track from 1 on whose instrument slot holds a loaded plug-in.
    void BuildChainTable(const std::vector<const CTrackPluginSlots*>& tracks);
    const std::vector<TrackChain>& GetChainTable() const { return m_chains; }

    // One block: `buffers` are the `channels` captured input channels (none
    // without a capture), `frames` the frames the device has room for (only the
    // host's block size of them render) and `start` the instant the block's
    // first frame sounds, on the clock the messages are timed by (no clock: every
    // message due falls on the first frame).
    void ProcessTracks(const float* const* buffers, int frames, int channels, midi::ClockTime start);
    // The list of the track's events due in the block; null when none is.
    // Raises std::out_of_range for a track beyond the queues.
    const vst2::VstEvents* BuildTrackEvents(int blockFrames, midi::ClockTime start, int track);

private:
    void Mix(int frames);
    void PrepareChainQueues();

    CSmpVSTHost& m_host;
    CBlockOutput& m_output;
    std::vector<std::unique_ptr<TrackEventQueue>> m_queues;
    std::vector<TrackChain> m_chains;
    MixBuffer m_left;
    MixBuffer m_right;
};
