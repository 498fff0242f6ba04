#pragma once

#include "audio/TrackRenderer.h"
#include "audio/devices/DeviceRenderer.h"
#include "playback/MidiOutPort.h"

#include <atomic>
#include <memory>

class CEngineDeviceControl;
class COutputStage;
class CSmpVSTHost;
class CWorkThread;

// The engine's side of the devices' blocks: a device hands it a block to render
// (RenderNow on the device's thread, QueueInput to the work thread), and the
// rendered block, scaled by the output stage's master level and mute, goes
// back to the active output (WriteOutputBlock). The timed messages of a block
// are placed from the clock's time of its first frame. Renders pass only while
// the gate is open.
//
// Threads:
// - One audio thread renders at a time: JACK's process thread (inline), the
//   work thread (a captured block), the wave layer's thread (a returned output
//   block) or the PulseAudio output's notification thread (a half played); the
//   work thread's busy flag lets one through. It reads the output stage's
//   atomics and the clock, and writes the scratch buffers, which only it uses.
//   A render counts itself in and out so that closing the gate can wait for
//   those under way.
// - The user-interface thread opens and closes the gate, and sets the clock
//   while the gate is closed.
class CEngineRender final : public CDeviceRenderer, public CBlockOutput {
public:
    // Null stage: full level.
    CEngineRender(CSmpVSTHost& host, CWorkThread& work, std::shared_ptr<const COutputStage> stage,
                  CEngineDeviceControl& devices);

    // The clock the timed messages are due on; null puts every message on the
    // first frame of its block.
    void SetClock(midi::CTimeSource* clock) { m_clock = clock; }
    void OpenGate(bool open) { m_gate.store(open); }
    // Closes the gate and waits for the renders under way (a captured block
    // queued before, too); whether it was open.
    bool CloseGate();

    // CDeviceRenderer
    bool RenderNow(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool QueueInput(const float* const input[2], int frames, std::uint32_t stamp) override;
    bool IsBusy() const override;
    int BlockFrames() const override;
    void PlayLive(const CMidiDeviceMsg& message) override;

    // CBlockOutput: the rendered block, scaled, to the active output.
    void WriteOutputBlock(const float* const* buffers, int frames) override;

private:
    midi::ClockTime BlockStart();
    bool Render(const float* const input[2], int frames, bool now);

    CSmpVSTHost& m_host;
    CWorkThread& m_work;
    const std::shared_ptr<const COutputStage> m_stage;
    CEngineDeviceControl& m_devices;
    midi::CTimeSource* m_clock = nullptr;
    std::atomic<bool> m_gate{false};
    std::atomic<int> m_rendersUnderWay{0};
    // The audio thread's: the block scaled for its device.
    MixBuffer m_scaled[2] = {MakeMixBuffer(), MakeMixBuffer()};
};
