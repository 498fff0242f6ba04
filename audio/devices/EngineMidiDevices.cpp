/*
 * Hands each short message to the base class first, then to the thru output if the flag is set,
 * and last to the renderer, all on the calling thread.
 */
#include "audio/devices/EngineMidiDevices.h"

#include "audio/devices/DeviceRenderer.h"

CSpecMidiInDevice::CSpecMidiInDevice(std::shared_ptr<mmsys::CMidiInputSources> inputs, CMidiOutDevice& thru,
                                     CDeviceRenderer& renderer)
    : CMidiInDevice(std::move(inputs)), m_thruDevice(thru), m_renderer(renderer) {}

CSpecMidiInDevice::~CSpecMidiInDevice() {
    // No message may reach the handler of a device half destroyed.
    Close();
}

void CSpecMidiInDevice::OnShortData(CMidiDeviceMsg& message) {
    CMidiInDevice::OnShortData(message);
    // Read for each message, so SetThru can change it while the input is open.
    if (m_thru.load())
        m_thruDevice.SendMsg(message, true);
    m_renderer.PlayLive(message);
}
