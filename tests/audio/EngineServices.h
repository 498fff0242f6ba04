#pragma once

#include "audio/VstManager.h"
#include "playback/MidiOutputDevice.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"

#include <memory>
#include <vector>

namespace nvtest {

// The engine's services for a test: the test's wave system, a loopback MIDI
// list and the test's tracks.
inline CVstManager::Services EngineServices(std::shared_ptr<CFakeWaveSystem> system,
                                            std::vector<std::unique_ptr<CTrackPluginSlots>>& tracks) {
    CVstManager::Services services;
    services.waves = std::move(system);
    services.midiOutputs = std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>());
    services.tracks = [&tracks] {
        std::vector<CTrackPluginSlots*> list;
        for (auto& track : tracks)
            list.push_back(track.get());
        return list;
    };
    return services;
}

// Handles events until the device jobs the engine was asked for are done and
// their outcomes applied; whether they were within the tests' wait limit.
inline bool WaitForDevices(CVstManager& engine) {
    return WaitFor([&engine] { return !engine.DeviceControl().IsDeviceWorkPending(); });
}

} // namespace nvtest
