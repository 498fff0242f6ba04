#pragma once

#include "playback/PlaybackFault.h"

#include <exception>

namespace midi {

// Opens a port on its stored device, or on the first when the stored one is gone.
template <class Port> PlaybackFault OpenStoredDevice(Port& port, PlaybackFault noDevice, PlaybackFault failed) {
    try {
        const int count = static_cast<int>(port.GetDevices().GetNames().size());
        if (count == 0)
            return noDevice;
        const int stored = port.GetDeviceIndex();
        return port.Open(stored < count ? stored : 0) == 1 ? PlaybackFault::kNone : failed;
    } catch (const std::exception&) {
        return failed;
    }
}

} // namespace midi
