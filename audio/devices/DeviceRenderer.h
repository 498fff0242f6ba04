#pragma once

#include <cstdint>

class CMidiDeviceMsg;

// What the engine's devices ask of the renderer that plays the plug-in chains;
// the audio engine implements it. A rendered block goes back to the output
// device before the render call returns (RenderNow) or on the work thread
// (QueueInput), as the engine hands it to the device that is active.
//
// Threads: RenderNow on the thread of the device that clocks the render (JACK's
// process thread, the wave layer's thread); QueueInput on a capture device's
// thread; the rest on any thread. At most one block renders at a time: a
// request that comes while one renders is refused, never waited for.
class CDeviceRenderer {
public:
    virtual ~CDeviceRenderer() = default;

    // Renders `frames` frames of the two input channels on the calling thread;
    // false, with nothing rendered, while another block renders. The stamp is
    // the input's time (microseconds for JACK, milliseconds for wave input).
    virtual bool RenderNow(const float* const input[2], int frames, std::uint32_t stamp) = 0;
    // Hands the two input channels to the work thread, which renders them;
    // false, the block dropped, while another block renders.
    virtual bool QueueInput(const float* const input[2], int frames, std::uint32_t stamp) = 0;
    virtual bool IsBusy() const = 0;
    // The most frames one render makes.
    virtual int BlockFrames() const = 0;
    // A message a MIDI input plays live to the loaded plug-in chains at once.
    virtual void PlayLive(const CMidiDeviceMsg& message) = 0;
};
