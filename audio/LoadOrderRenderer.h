#pragma once

#include "audio/SmpVSTHost.h"
#include "audio/TrackRenderer.h"

// Renders the loaded plug-ins without tracks: every chain of plug-ins linked in
// load order (see CSmpEffect::LinkAfter) from its first one, which takes the
// host's incoming MIDI (see CPendingMidi), to its last; the chains' ends are mixed
// at the gain 1/√(plug-ins loaded). Replacing or accumulating audio calls, as
// asked. The track renderer is what plays songs; this one is for plug-ins
// played live from an input of the engine's own.
//
// Threads: as CTrackRenderer: Render on one audio thread at a time, while the
// user-interface thread changes neither the loaded plug-ins nor their links.
class CLoadOrderRenderer {
public:
    CLoadOrderRenderer(CSmpVSTHost& host, CBlockOutput& output);

    void Render(const float* const* inputs, int frames, int channels, std::uint32_t timeBase, bool replacing);

private:
    CSmpVSTHost& m_host;
    CBlockOutput& m_output;
    MixBuffer m_left;
    MixBuffer m_right;
};
