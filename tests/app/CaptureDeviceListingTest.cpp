/*
 * Lists made-up capture devices on a worker thread and rebuilds the mixers from their names on the
 * window's thread. The mixers are first set up with no names, so the recording lines found later
 * can come only from the listing. Both callbacks work on the test's own variables, and the wait
 * runs the event loop that the listing needs to start and to deliver.
 */
#include "app/CaptureDeviceListing.h"
#include "playback/mixer/Mixer.h"
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/OutputStageMixer.h"
#include "shell/AudioDevices.h"

#include "tests/app/FrameTestBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The mixer starts without recording lines and gains one per capture device
// once the devices are listed, on a worker that starts with the event loop.
TEST(CaptureDeviceListing, TheMixerGainsItsRecordingLinesOnceTheDevicesAreListed) {
    CAudioDevices devices;
    const auto stage = std::make_shared<COutputStage>();
    const auto initMixers = [&devices, stage](const std::vector<QString>& names) {
        return devices.InitMixers(std::make_unique<mixer::COutputStageMixer>(stage, names), stage);
    };
    static_cast<void>(initMixers({}));
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id listedOn;
    const std::vector<QString> captures = {QStringLiteral("Microphone (USB)"), QStringLiteral("Line In")};
    // Declared after what its callbacks capture by reference, so it is destroyed before any of
    // that.
    const CCaptureDeviceListing listing(
        [&] {
            listedOn = std::this_thread::get_id();
            return captures;
        },
        [&](const std::vector<QString>& names) {
            EXPECT_EQ(std::this_thread::get_id(), windowThread);
            EXPECT_TRUE(initMixers(names).box == std::nullopt);
        });
    EXPECT_FALSE(devices.Mixers().HasRecordingDevice()) << "nothing is listed before the event loop runs";
    ASSERT_NE(devices.SynthLine(), nullptr);

    ASSERT_TRUE(nvtest::WaitFor([&] { return devices.Mixers().HasRecordingDevice(); }));
    // Read only after the wait, when the worker has long stored its id and handed over the names.
    EXPECT_NE(listedOn, windowThread);
    const CMixerLines& lines = devices.Mixers().Recording().ControlledLines();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.At(0)->GetName(), captures[0]);
    EXPECT_EQ(lines.At(1)->GetName(), captures[1]);
    EXPECT_NE(devices.MasterLine(), nullptr);
    EXPECT_NE(devices.SynthLine(), nullptr);
}

} // namespace
