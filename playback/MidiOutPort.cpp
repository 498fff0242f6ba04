#include "playback/MidiOutPort.h"

#include "platform/TextError.h"

#include <thread>

namespace midi {

CMIDIOutPort::~CMIDIOutPort() { Close(); }

int CMIDIOutPort::Open(int deviceId) {
    Close();
    std::unique_ptr<CMidiOutputDevice> device = m_devices.Open(deviceId);
    if (device == nullptr)
        return 0;
    m_openId = deviceId;
    m_device = device.release();
    return 1;
}

void CMIDIOutPort::Close() {
    // Sequentially consistent with the count of a send: either the send sees no
    // device, or this sees the send under way and waits for it.
    std::unique_ptr<CMidiOutputDevice> device(m_device.exchange(nullptr));
    while (m_sendsUnderWay.load() != 0)
        std::this_thread::yield();
    m_openId = -1;
}

template <typename Send> bool CMIDIOutPort::OnDevice(Send send) {
    m_sendsUnderWay.fetch_add(1);
    bool taken = true;
    try {
        if (CMidiOutputDevice* device = m_device.load())
            taken = send(*device);
    } catch (...) {
        m_sendsUnderWay.fetch_sub(1);
        throw;
    }
    m_sendsUnderWay.fetch_sub(1);
    return taken;
}

void CMIDIOutPort::SendShortMsg(std::uint32_t message, int track, int noteOff) {
    if (track == -1)
        return;
    CPluginRouter* router = m_router.load();
    if (router != nullptr && router->RouteTrackMessage(message, track, noteOff) == CPluginRouter::kHandled)
        return;
    if (!OnDevice([message](CMidiOutputDevice& device) { return device.SendShort(message); }))
        throw platform::CTextError("MIDIOut发送消息出错!");
}

void CMIDIOutPort::SendLongMsg(const std::uint8_t* data, std::size_t length) {
    if (!OnDevice([data, length](CMidiOutputDevice& device) { return device.SendLong(data, length); }))
        throw platform::CTextError("MIDIOut设备头发送消息出错!");
}

} // namespace midi
