#pragma once

#include "playback/MidiInputDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

namespace midi {

// Takes what a MIDI input port receives, on the port's device thread.
class CMIDIReceiver {
public:
    virtual ~CMIDIReceiver() = default;
    // A system-exclusive message arrived in a buffer the port was given.
    virtual void OnLongMsg(const std::uint8_t* data, std::uint32_t byteCount, std::uint32_t timeStamp) = 0;
    // A short message arrived: status | data 1 << 8 | data 2 << 16.
    virtual void OnShortMsg(std::uint32_t message, std::uint32_t timeStamp) = 0;
    // An incomplete system-exclusive message arrived.
    virtual void OnLongMsgError(const std::uint8_t* data, std::uint32_t byteCount, std::uint32_t timeStamp) = 0;
    // An invalid short message arrived.
    virtual void OnShortMsgError(std::uint32_t message, std::uint32_t timeStamp) = 0;
};

// An error of the input port that carries the system's text.
class CMIDIInException : public std::exception {
public:
    explicit CMIDIInException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// One MIDI input device and the receiver its messages go to: closed, open, or
// started (receiving). Messages reach the receiver only while the port is
// started, with their time in milliseconds since the start. System-exclusive
// messages need buffers of the caller (AddSysExBuffer): each fills the oldest
// buffer, and one without a buffer is dropped; Stop hands every buffer back.
// Errors are thrown as the program's texts.
class CMIDIInPort : private CMidiInputHandler {
public:
    explicit CMIDIInPort(CMidiInputDeviceList& devices) : m_devices(devices) {}
    ~CMIDIInPort() override;
    CMIDIInPort(const CMIDIInPort&) = delete;
    CMIDIInPort& operator=(const CMIDIInPort&) = delete;

    // Returns the previous receiver; the port calls the new one only from now on.
    CMIDIReceiver* SetReceiver(CMIDIReceiver* receiver);
    // Closes first; 1 when open, 0 when the device cannot be opened.
    int Open(int deviceId);
    void Start();
    void Stop();
    void Close();
    bool IsOpen() const { return m_state != kClosed; }
    bool IsStarted() const { return m_state == kStarted; }
    // The buffer must stay valid until it comes back through the receiver or the
    // port stops.
    void AddSysExBuffer(std::uint8_t* buffer, std::size_t length);
    // The device the port has open.
    int GetID() const;
    int GetDeviceIndex() const { return m_deviceIndex; }
    void SetDeviceIndex(int index) { m_deviceIndex = index; }
    CMidiInputDeviceList& GetDevices() { return m_devices; }

private:
    enum State : int { kClosed, kOpen, kStarted };
    struct SysExBuffer {
        std::uint8_t* data;
        std::size_t length;
    };

    void OnDeviceMessage(const std::uint8_t* data, std::size_t size) override;
    void Dispatch(const std::uint8_t* data, std::size_t size, std::uint32_t timeStamp);
    void DeliverSysEx(const std::uint8_t* data, std::size_t size, bool complete, std::uint32_t timeStamp);
    void SetState(State state);

    CMidiInputDeviceList& m_devices;
    std::unique_ptr<CMidiInputDevice> m_device;
    int m_openId = -1;
    int m_deviceIndex = 0;
    // Held while a message is dispatched and while the receiver, the state or the
    // buffers change, so that none of them changes under a dispatch. Re-entrant:
    // a receiver may hand a buffer back from inside OnLongMsg.
    std::recursive_mutex m_dispatchLock;
    CMIDIReceiver* m_receiver = nullptr;
    std::atomic<int> m_state{kClosed};
    std::chrono::steady_clock::time_point m_startTime;
    std::deque<SysExBuffer> m_sysExBuffers;
};

} // namespace midi
