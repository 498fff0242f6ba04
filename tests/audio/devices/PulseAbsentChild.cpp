// A child process of the PulseAudio suite: the "DS: " layer over a PulseAudio
// library of the name given as the first argument, which the suite names so
// that no folder of the library path holds it. It prints what the layer and
// the engine answered, one "name=value" line each, for the suite to check.
#include "audio/VstManager.h"
#include "playback/DSound.h"
#include "tests/audio/EngineServices.h"

#include <QCoreApplication>

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " LIBRARY\n";
        return 2;
    }
    QCoreApplication application(argc, argv);
    const auto dll = std::make_shared<CDSoundDll>(argv[1]);
    std::cout << "loaded=" << dll->IsLoaded() << "\n";
    std::cout << "connected=" << (dll->Context() != nullptr) << "\n";
    std::cout << "outputs=" << CDSoundOutputList(*dll).GetCount() << "\n";
    std::cout << "captures=" << CDSoundInputList(*dll).GetCount() << "\n";
    std::cout << "monitor=" << !FindDefaultMonitor(*dll).empty() << "\n";
    CDSoundOutDevice output(dll);
    std::cout << "output open=" << output.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441) << "\n";
    CDSoundInDevice input(dll);
    std::cout << "capture open="
              << input.OpenByName(QStringLiteral("Monitor of NvNull"), CDSoundDevice::kCaptureFlags, 441) << "\n";
    std::uint32_t frames = 1;
    std::int16_t sample[2] = {};
    std::cout << "write=" << output.WriteHalf(0, sample, frames) << "\n";
    std::cout << "start=" << output.Start() << "\n";

    std::vector<std::unique_ptr<CTrackPluginSlots>> tracks;
    CVstManager::Services services = nvtest::EngineServices(std::make_shared<nvtest::CFakeWaveSystem>(), tracks);
    services.dsound = dll;
    CVstManager engine(std::move(services));
    std::cout << "engine output=" << engine.DeviceControl().OpenOutputDevice(QStringLiteral("DS: NvNull"), 441) << "\n";
    std::cout << "engine capture=" << engine.DeviceControl().OpenInputDevice(QStringLiteral("DS: Monitor of NvNull"), 441) << "\n";
    return 0;
}
