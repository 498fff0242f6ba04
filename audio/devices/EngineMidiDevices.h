#pragma once

#include "playback/MidiDevice.h"

#include <atomic>

class CDeviceRenderer;

// The MIDI output that plug-ins' own MIDI events go to (each MIDI event as a
// short message, each system-exclusive event as a long one). Nothing opens
// it, so every such send is refused and the events are dropped; a MIDI device
// setting that opened it would let them out.
class CSpecMidiOutDevice : public CMidiOutDevice {
public:
    using CMidiOutDevice::CMidiOutDevice;
};

// A MIDI input that plays what it receives live through the loaded plug-in
// chains, and with the thru flag set also through the engine's MIDI output.
// The engine makes none of it yet.
//
// Threads: opened and closed on the user-interface thread; OnShortData runs on
// the input's dispatch thread.
class CSpecMidiInDevice : public CMidiInDevice {
public:
    // Not owned: both outlive the device.
    CSpecMidiInDevice(std::shared_ptr<mmsys::CMidiInputSources> inputs, CMidiOutDevice& thru,
                      CDeviceRenderer& renderer);
    ~CSpecMidiInDevice() override;

    void OnShortData(CMidiDeviceMsg& message) override;
    void SetThru(bool thru) { m_thru = thru; }
    bool IsThru() const { return m_thru.load(); }

private:
    CMidiOutDevice& m_thruDevice;
    CDeviceRenderer& m_renderer;
    std::atomic<bool> m_thru{false};
};
