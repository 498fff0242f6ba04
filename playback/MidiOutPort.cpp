#include "playback/MidiOutPort.h"

#include "platform/MessageBox.h"
#include "platform/TextError.h"

#include <mutex>

namespace midi {

CMIDIOutPort::~CMIDIOutPort() { Close(); }

int CMIDIOutPort::Open(int deviceId, bool quiet) {
    Close();
    std::unique_ptr<CMidiOutputDevice> device = m_devices.Open(deviceId);
    if (device == nullptr) {
        if (!quiet)
            platform::CMessageBox::Show(QStringLiteral("打开设备时失败!请查看是否禁用了声卡中对应的播放设备!"),
                                        QStringLiteral("注意!"), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return 0;
    }
    std::unique_lock<std::shared_mutex> lock(m_deviceLock);
    m_device = std::move(device);
    m_openId = deviceId;
    return 1;
}

int CMIDIOutPort::OpenStoredDevice(bool quiet) {
    const int count = static_cast<int>(m_devices.GetNames().size());
    if (count == 0) {
        if (!quiet)
            platform::CMessageBox::Show(QStringLiteral("无MIDI输出设备!\n"), QString());
        return 0;
    }
    return Open(m_deviceIndex < count ? m_deviceIndex : 0, quiet);
}

void CMIDIOutPort::Close() {
    std::unique_lock<std::shared_mutex> lock(m_deviceLock);
    m_device.reset();
    m_openId = -1;
}

bool CMIDIOutPort::IsOpen() const {
    std::shared_lock<std::shared_mutex> lock(m_deviceLock);
    return m_device != nullptr;
}

int CMIDIOutPort::GetID() const {
    std::shared_lock<std::shared_mutex> lock(m_deviceLock);
    return m_openId;
}

void CMIDIOutPort::SendShortMsg(std::uint32_t message, int track, int noteOff) {
    if (track == -1)
        return;
    if (m_router != nullptr && m_router->RouteTrackMessage(message, track, noteOff) == CPluginRouter::kHandled)
        return;
    std::shared_lock<std::shared_mutex> lock(m_deviceLock);
    if (m_device != nullptr && !m_device->SendShort(message))
        throw platform::CTextError("MIDIOut发送消息出错!");
}

void CMIDIOutPort::SendLongMsg(const std::uint8_t* data, std::size_t length) {
    std::shared_lock<std::shared_mutex> lock(m_deviceLock);
    if (m_device != nullptr && !m_device->SendLong(data, length))
        throw platform::CTextError("MIDIOut设备头发送消息出错!");
}

} // namespace midi
