/*
 * Turns the raw messages of one input device into receiver callbacks, stamped with the
 * milliseconds since the start. The device calls OnDeviceMessage, which drops anything that comes
 * while the port is not started or has no receiver, then sorts it into system-exclusive, valid
 * short or invalid short. System-exclusive bytes are copied into buffers the caller queued
 * beforehand. A recursive lock covers dispatch and the changes of state, receiver and buffers, but
 * calls that start, stop or destroy the device are made without taking it.
 */
#include "playback/MidiInPort.h"

#include "platform/TextError.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace midi {
namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;

// The bytes a short message of the status takes; 0 for a status that begins none.
std::size_t ShortMessageLength(std::uint8_t status) {
    // A data byte cannot begin a message, so running status is not accepted here.
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const int command = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        return command == 0xC0 || command == 0xD0 ? 2 : 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF6:
    case 0xF8:
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFD:
    case 0xFE:
    case 0xFF: return 1;
    // Covers 0xF0, 0xF4, 0xF5 and 0xF7. As no message has size 0, these fail the length check: a
    // lone 0xF7 is reported as a short message error.
    default: return 0;
    }
}

bool IsValidShortMessage(const std::uint8_t* data, std::size_t size) {
    // Reads data[0], so size must be at least 1; OnDeviceMessage drops empty messages beforehand.
    // For example, 0x90 0x3C 0x40 passes, while 0x90 0x3C is too short and 0x90 0x3C 0x80 has a
    // status byte where data belongs.
    return size == ShortMessageLength(data[0]) &&
           std::all_of(data + 1, data + size, [](std::uint8_t byte) { return byte < 0x80; });
}

// Status, data 1 and data 2 in the low three bytes.
std::uint32_t Pack(const std::uint8_t* data, std::size_t size) {
    std::uint32_t packed = 0;
    // An invalid message may have any length, so only its first three bytes are packed.
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 3); ++i)
        packed |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return packed;
}

} // namespace

CMIDIInPort::~CMIDIInPort() { Close(); }

CMIDIReceiver* CMIDIInPort::SetReceiver(CMIDIReceiver* receiver) {
    // Waits for a dispatch running on another thread, so the old receiver is not called once this
    // returns.
    std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
    return std::exchange(m_receiver, receiver);
}

int CMIDIInPort::Open(int deviceId) {
    Close();
    std::unique_ptr<CMidiInputDevice> device = m_devices.Open(deviceId, *this);
    if (device == nullptr)
        return 0;
    // The device is stored before the state changes, so an open port has a device for Start and
    // Stop to use.
    m_device = std::move(device);
    m_openId = deviceId;
    SetState(kOpen);
    return 1;
}

void CMIDIInPort::Start() {
    if (m_state != kOpen)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
        m_startTime = std::chrono::steady_clock::now();
        // Set before the device starts, because its first message may arrive before Start returns
        // and would otherwise be dropped.
        m_state = kStarted;
    }
    if (!m_device->Start()) {
        SetState(kOpen);
        // "MIDIIn录制开始时出错!": the device command shows it.
        constexpr int kStartFailedRow = 1431;
        throw platform::CTextError(g_LangTexts().Row(kStartFailedRow).toStdString());
    }
}

void CMIDIInPort::Stop() {
    if (m_state != kStarted)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
        m_state = kOpen;
        // The buffers go back to the caller without a callback; the port just forgets them.
        m_sysExBuffers.clear();
    }
    // Outside the lock: a device may wait for a delivery that waits for the lock.
    m_device->Stop();
}

void CMIDIInPort::Close() {
    // Takes a started port back to open; the check below then lets only an open port through, so
    // closing twice does nothing.
    Stop();
    if (m_state != kOpen)
        return;
    SetState(kClosed);
    m_device.reset();
    m_openId = -1;
}

void CMIDIInPort::AddSysExBuffer(std::uint8_t* buffer, std::size_t length) {
    if (buffer == nullptr || length == 0)
        throw platform::CTextError("MIDIIn添加缓冲出错!");
    std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
    // An open port accepts buffers before Start, so the first system-exclusive message can find
    // one waiting.
    if (m_state == kClosed)
        throw platform::CTextError("MIDIIn 加入缓冲错误!");
    m_sysExBuffers.push_back({buffer, length});
}

int CMIDIInPort::GetID() const {
    if (m_state == kClosed)
        throw CMIDIInException("The MIDI input device is not open.");
    return m_openId;
}

void CMIDIInPort::SetState(State state) {
    std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
    m_state = state;
}

void CMIDIInPort::OnDeviceMessage(const std::uint8_t* data, std::size_t size) {
    std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
    if (m_state != kStarted || m_receiver == nullptr || size == 0)
        return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_startTime);
    try {
        Dispatch(data, size, static_cast<std::uint32_t>(elapsed.count()));
    } catch (const std::exception&) {
        // The device's thread has nobody to report to: the message is lost, and
        // the input goes on.
    }
}

void CMIDIInPort::Dispatch(const std::uint8_t* data, std::size_t size, std::uint32_t timeStamp) {
    if (data[0] == kSysExStart) {
        DeliverSysEx(data, size, data[size - 1] == kSysExEnd, timeStamp);
    } else if (IsValidShortMessage(data, size)) {
        m_receiver->OnShortMsg(Pack(data, size), timeStamp);
    } else {
        m_receiver->OnShortMsgError(Pack(data, size), timeStamp);
    }
}

void CMIDIInPort::DeliverSysEx(const std::uint8_t* data, std::size_t size, bool complete, std::uint32_t timeStamp) {
    std::size_t done = 0;
    while (done < size && !m_sysExBuffers.empty() && m_receiver != nullptr) {
        // Copied and removed before the callback, so the receiver can queue the same buffer again
        // from inside it and the loop may fill it with the next bytes. The loop conditions are
        // tested anew each round because a callback may also stop the port or change the receiver.
        const SysExBuffer buffer = m_sysExBuffers.front();
        m_sysExBuffers.pop_front();
        const std::size_t count = std::min(buffer.length, size - done);
        std::memcpy(buffer.data, data + done, count);
        done += count;
        const auto byteCount = static_cast<std::uint32_t>(count);
        // The verdict covers the whole message: 10 bytes without an end byte, in 4-byte buffers,
        // give three errors of 4, 4 and 2 bytes. Bytes left when the buffers run out are dropped.
        if (complete)
            m_receiver->OnLongMsg(buffer.data, byteCount, timeStamp);
        else
            m_receiver->OnLongMsgError(buffer.data, byteCount, timeStamp);
    }
}

} // namespace midi
