#pragma once

#include "model/MidiOutSink.h"
#include "playback/MidiOutputDevice.h"

#include <atomic>
#include <memory>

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
//
// Threads: the device opens and closes on the user-interface thread only; any
// thread sends (the timer thread, the user-interface thread, the MIDI input
// thread). A send never waits: it counts itself in, takes the device that is open
// at that moment and counts itself out. Close takes the device away first, so
// later sends drop their messages, then waits until the sends under way are done
// before it destroys the device. A closed port drops what it is sent; it never
// opens by itself.
class CMIDIOutPort : public CMidiOutSink {
public:
    explicit CMIDIOutPort(CMidiOutputDeviceList& devices) : m_devices(devices) {}
    ~CMIDIOutPort() override;
    CMIDIOutPort(const CMIDIOutPort&) = delete;
    CMIDIOutPort& operator=(const CMIDIOutPort&) = delete;

    // Opens the device (closing the one open first); 1 when open, 0 when the
    // device cannot be opened.
    int Open(int deviceId);
    void Close();
    bool IsOpen() const { return m_device.load() != nullptr; }
    // The device the port has open; -1 when closed.
    int GetID() const { return m_openId.load(); }
    int GetDeviceIndex() const { return m_deviceIndex; }
    void SetDeviceIndex(int index) { m_deviceIndex = index; }

    void SendShortMsg(std::uint32_t message, int track, int noteOff) override;
    void SendLongMsg(const std::uint8_t* data, std::size_t length);

    void SetPluginRouter(CPluginRouter* router) { m_router = router; }
    CMidiOutputDeviceList& GetDevices() { return m_devices; }

private:
    // Runs the send on the open device; true when there was none or it took the message.
    template <typename Send> bool OnDevice(Send send);

    CMidiOutputDeviceList& m_devices;
    // Owned: made from the list's unique_ptr at Open, destroyed at Close.
    std::atomic<CMidiOutputDevice*> m_device{nullptr};
    std::atomic<int> m_sendsUnderWay{0};
    std::atomic<int> m_openId{-1};
    int m_deviceIndex = 0;
    std::atomic<CPluginRouter*> m_router{nullptr};
};

} // namespace midi
