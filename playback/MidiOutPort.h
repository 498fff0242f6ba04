#pragma once

#include "model/MidiOutSink.h"
#include "playback/MidiOutputDevice.h"

#include <memory>
#include <shared_mutex>

namespace midi {

// Where a track's messages go when its instrument slot holds a plug-in: the audio
// engine implements it.
class CPluginRouter {
public:
    enum Route { kToDevice, kHandled };
    virtual ~CPluginRouter() = default;
    virtual Route RouteTrackMessage(std::uint32_t message, int track, int noteOff) = 0;
};

// The MIDI output that carries all playback: each short message goes to the
// plug-in engine when its track plays through a plug-in, else to the open device.
// Several threads send through it (the timer thread, the user-interface thread,
// the MIDI input thread); closing waits until no send is under way.
class CMIDIOutPort : public CMidiOutSink {
public:
    explicit CMIDIOutPort(CMidiOutputDeviceList& devices) : m_devices(devices) {}
    ~CMIDIOutPort() override;
    CMIDIOutPort(const CMIDIOutPort&) = delete;
    CMIDIOutPort& operator=(const CMIDIOutPort&) = delete;

    // Opens the device; reports a failure in a message box unless quiet. 1 when open.
    int Open(int deviceId, bool quiet = false);
    // Opens the stored device, or device 0 when that index is past the devices.
    int OpenStoredDevice(bool quiet = false);
    void Close();
    bool IsOpen() const;
    // The device the port has open; -1 when closed.
    int GetID() const;
    int GetDeviceIndex() const { return m_deviceIndex; }
    void SetDeviceIndex(int index) { m_deviceIndex = index; }

    void SendShortMsg(std::uint32_t message, int track, int noteOff) override;
    void SendLongMsg(const std::uint8_t* data, std::size_t length);

    void SetPluginRouter(CPluginRouter* router) { m_router = router; }
    CMidiOutputDeviceList& GetDevices() { return m_devices; }

private:
    CMidiOutputDeviceList& m_devices;
    mutable std::shared_mutex m_deviceLock;
    std::unique_ptr<CMidiOutputDevice> m_device;
    int m_openId = -1;
    int m_deviceIndex = 0;
    CPluginRouter* m_router = nullptr;
};

} // namespace midi
