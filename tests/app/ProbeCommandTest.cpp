// The program as the plug-in scan starts it: `notavera --probe-plugin PATH`
// answers and ends before it makes any window.
#include "audio/PluginProbeRunner.h"
#include "platform/ChildProcess.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Whole milliseconds as an int, the one form that both the runner and the direct child start below
// take.
const int kLimitMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count());

TEST(ProbeCommand, TheProgramAnswersForEachKindOfLibrary) {
    struct Case {
        const char* path;
        PluginProbeResult expected;
    };
    const Case cases[] = {
        {"/usr/lib/vst/Kars-vst.so", kProbeInstrument},
        {"/usr/lib/vst/MaFreeverb-vst.so", kProbeEffect},
        {"/usr/lib/vst/lsp-plugins/lsp-plugins-vst2-1.2.5.so", kProbeNotAPlugin},
    };
    const CPluginProbeRunner runner(QString::fromStdString(nvtest::BuildPath(NV_PROGRAM)), kLimitMs);
    for (const Case& c : cases)
        EXPECT_EQ(runner.Probe(c.path), c.expected) << c.path;
}

TEST(ProbeCommand, TheProgramEndsAtOnceWithTheAnswerLast) {
    const platform::ChildOutput child =
        platform::RunChildForOutput({nvtest::BuildPath(NV_PROGRAM), kProbePluginArgument, "/usr/lib/vst/Kars-vst.so"}, kLimitMs, 1 << 16);
    // The exit code and the output tell something only about a child that ended by itself, so a
    // child still running at the limit stops the test here.
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_TRUE(child.output.starts_with("*** This is a 64 Bit Build! ***\n")) << child.output;
    // Other text comes ahead of the answer, so the answer is looked for at the end; the newline in
    // front demands that it stands on a line of its own.
    EXPECT_TRUE(child.output.ends_with("\nprobe-result: 1\n")) << child.output;
}

} // namespace
