#include "AudioRig.h"
#include "audio/PluginProbeRunner.h"
#include "platform/ChildProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using nvtest::FixturePlugin;

// Children that answer get the tests' generous limit: a sanitized child on a busy
// machine may start slowly.
CPluginProbeRunner Runner(
    int limitMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count())) {
    return CPluginProbeRunner(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)), limitMs);
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Whether the library is still mapped into this process.
bool IsMapped(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

struct ProbeCase {
    std::string path;
    PluginProbeResult expected;
    // Only a child may ask it.
    bool crashes;
};

// The libraries built to be probed, and an ordinary effect.
std::vector<ProbeCase> FixtureCases() {
    return {
        {FixturePlugin("nvpf_no_entry"), kProbeNotAPlugin, false},
        {FixturePlugin("nvpf_wrong_magic"), kProbeNotAPlugin, false},
        {FixturePlugin("nvpf_crash"), kProbeCrashed, true},
        {FixturePlugin("nvpf_synth_inputs"), kProbeInstrument, false},
        {FixturePlugin("nvpf_shell"), kProbeEffect, false},
        {FixturePlugin("nvfx_double"), kProbeEffect, false},
    };
}

// The probe's answer for Debian's plug-ins, each asked in a child of its own.
TEST(PluginProbe, TellsInstrumentsFromEffectsAmongInstalledPlugIns) {
    struct Case {
        const char* path;
        PluginProbeResult expected;
    };
    const Case cases[] = {
        {nvtest::kKars, kProbeInstrument},         {nvtest::kNekobi, kProbeInstrument},
        {nvtest::kMaFreeverb, kProbeEffect},       {nvtest::kPingPongPan, kProbeEffect},
        {nvtest::kDragonflyRoom, kProbeEffect},    {nvtest::kLspDelayMono, kProbeEffect},
        {nvtest::kLspCore, kProbeNotAPlugin},
    };
    const CPluginProbeRunner runner = Runner();
    for (const Case& c : cases)
        EXPECT_EQ(runner.Probe(c.path), c.expected) << c.path;
}

TEST(PluginProbe, RefusesWhatIsNoPlugInAndOutlivesWhatCrashes) {
    const std::filesystem::path text = nvtest::TestFilePath(".so");
    std::ofstream(text) << "not a library\n";
    std::vector<ProbeCase> cases = FixtureCases();
    cases.push_back({text.string(), kProbeNotAPlugin, false});
    cases.push_back({"/nonexistent/plug-in.so", kProbeNotAPlugin, false});
    const CPluginProbeRunner runner = Runner();
    for (const ProbeCase& c : cases)
        EXPECT_EQ(runner.Probe(c.path), c.expected) << c.path;
    std::filesystem::remove(text);
}

TEST(PluginProbe, GivesUpOnALibraryThatNeverAnswers) {
    // A short limit, so that the test does not wait the program's ten seconds.
    EXPECT_EQ(Runner(1500).Probe(FixturePlugin("nvpf_endless")), kProbeTimedOut);
    EXPECT_EQ(Runner().Probe(FixturePlugin("nvpf_endless"), 1500), kProbeTimedOut) << "the limit given";
    EXPECT_EQ(Runner().Probe(FixturePlugin("nvfx_synth")), kProbeInstrument) << "the runner goes on after a kill";
}

// A probe cancelled has its child killed and answers as for a library left
// out, not as one that timed out (which a scan would report); a cancel flag
// never set changes nothing.
TEST(PluginProbe, ACancelledProbeAnswersNoPlugIn) {
    const int generousMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count());
    const std::atomic<bool> cancelled{true};
    const std::atomic<bool> going{false};
    // A limit longer than the test would wait: only the cancel ends the child.
    EXPECT_EQ(Runner().Probe(FixturePlugin("nvpf_endless"), 4 * generousMs, &cancelled), kProbeNotAPlugin);
    EXPECT_EQ(Runner().Probe(FixturePlugin("nvfx_synth"), generousMs, &going), kProbeInstrument);
}

// A child that gives no answer line has crashed, whatever its exit code; one
// that cannot be started asked nothing.
TEST(PluginProbe, TellsNoAnswerFromAnAnswerOfNoPlugIn) {
    const int limitMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count());
    struct Case {
        const char* program;
        PluginProbeResult expected;
    };
    const Case cases[] = {
        {"/bin/true", kProbeCrashed},
        {"/bin/false", kProbeCrashed},
        {"/nonexistent/program", kProbeNotStarted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPluginProbeRunner(QString::fromUtf8(c.program), limitMs).Probe(FixturePlugin("nvfx_synth")),
                  c.expected)
            << c.program;
    EXPECT_EQ(Runner().Probe(FixturePlugin("nvpf_no_entry")), kProbeNotAPlugin) << "an answer";
    for (const PluginProbeResult result : {kProbeTimedOut, kProbeCrashed, kProbeNotStarted})
        EXPECT_TRUE(IsUnanswered(result)) << result;
    for (const PluginProbeResult result : {kProbeNotAPlugin, kProbeInstrument, kProbeEffect})
        EXPECT_FALSE(IsUnanswered(result)) << result;
}

// The scan asks from workers, several at once.
TEST(PluginProbe, RunsFromSeveralThreadsAtOnce) {
    const CPluginProbeRunner runner = Runner();
    const std::string paths[] = {FixturePlugin("nvfx_synth"), FixturePlugin("nvfx_double"),
                                 FixturePlugin("nvpf_crash")};
    const PluginProbeResult expected[] = {kProbeInstrument, kProbeEffect, kProbeCrashed};
    PluginProbeResult results[3] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] { results[i] = runner.Probe(paths[i]); });
    for (std::thread& worker : workers)
        worker.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(results[i], expected[i]) << paths[i];
}

// What the child writes: the banner with this build's sizes, the plug-in's
// callbacks (the version asked, the idle line once), the close without an open,
// and the answer last.
TEST(PluginProbe, ChildTracesTheProbeAndAnswersLast) {
    const platform::ChildOutput child = platform::RunChildForOutput(
        {nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM), kProbePluginArgument, FixturePlugin("nvpf_synth_inputs")},
        static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count()), 1 << 20);
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.exitCode, 0);
    const std::string& out = child.output;
    EXPECT_EQ(out.find("*** This is a 64 Bit Build! ***\n"
                       "VstIntPtr = 8 Bytes, VstInt32 = 4 Bytes, Pointer = 8 Bytes, AEffect = 192 Bytes\n\n"),
              0u)
        << out;
    EXPECT_EQ(Count(out, "PLUG> HostCallback (opcode 1)\n index = 0, value = "), 1) << out;
    EXPECT_EQ(Count(out, "(Future idle calls will not be displayed!)\n"), 1) << out;
    EXPECT_EQ(Count(out, "PLUG> HostCallback (opcode 3)\n"), 1) << out;
    EXPECT_EQ(Count(out, "fixture> dispatcher opcode 1\n"), 1) << out;
    EXPECT_EQ(Count(out, "fixture> dispatcher opcode "), 1) << "only the close: " << out;
    EXPECT_EQ(FindProbeAnswer(QByteArray::fromStdString(out)), kProbeInstrument);
    EXPECT_TRUE(out.ends_with("probe-result: 1\n")) << out;
}

TEST(PluginProbe, ReadsOnlyAnAnswerOnTheLastLine) {
    struct Case {
        const char* output;
        PluginProbeResult expected;
    };
    const Case cases[] = {
        {"trace\nprobe-result: 1\n", kProbeInstrument},
        {"probe-result: 2", kProbeEffect},
        {"probe-result: 0\n", kProbeNotAPlugin},
        {"probe-result: 3\n", kProbeNotAPlugin},
        {"probe-result: 12\n", kProbeNotAPlugin},
        {"probe-result: 1\nlater words\n", kProbeNotAPlugin},
        {"", kProbeNotAPlugin},
        {"probe-result:\n", kProbeNotAPlugin},
    };
    // No answer line counts as no plug-in there.
    for (const Case& c : cases)
        EXPECT_EQ(FindProbeAnswer(QByteArray(c.output)).value_or(kProbeNotAPlugin), c.expected) << c.output;
    // An answer line, or none.
    EXPECT_EQ(FindProbeAnswer(QByteArray("probe-result: 3\n")), kProbeNotAPlugin);
    EXPECT_EQ(FindProbeAnswer(QByteArray("trace\nprobe-result: 2\n")), kProbeEffect);
    for (const char* output : {"", "trace only\n", "probe-result: 1\nlater words\n"})
        EXPECT_EQ(FindProbeAnswer(QByteArray(output)), std::nullopt) << output;
}

// In this process: the library goes on every path, whatever the answer.
TEST(PluginProbe, FreesTheLibraryOnEveryPath) {
    for (const ProbeCase& c : FixtureCases()) {
        if (c.crashes)
            continue;
        ASSERT_FALSE(IsMapped(c.path)) << c.path;
        CPluginProbe probe;
        testing::internal::CaptureStdout();
        const PluginProbeResult result = probe.Probe(c.path);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.expected) << c.path;
        EXPECT_FALSE(IsMapped(c.path)) << c.path;
    }
}

TEST(PluginProbe, CallbackAnswersTheVersionAndReportsIdleOnce) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeHostCallback(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    EXPECT_EQ(ProbeHostCallback(nullptr, vst2::audioMasterCurrentId, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(ProbeHostCallback(nullptr, vst2::audioMasterIdle, 0, 0, nullptr, 0.0f), 0);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_NE(first.find("PLUG> HostCallback (opcode 1)\n index = 0, value = "), std::string::npos) << first;
    EXPECT_NE(first.find(", opt = 0.000000\n"), std::string::npos) << first;
    // Whether the idle line came here depends on the tests before; after one
    // idle call in the process there is none.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeHostCallback(nullptr, vst2::audioMasterIdle, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PluginProbe, DumpsAPlugInsProperties) {
    CSmpVSTHost host;
    CSmpEffect* kars = host.LoadPlugin(nvtest::kKars);
    ASSERT_NE(kars, nullptr);
    testing::internal::CaptureStdout();
    DumpPluginProperties(*kars->GetAEffect());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("HOST> Gathering properties...\nName = Kars\nVendor = "), 0u) << out;
    EXPECT_NE(out.find("\nProduct = Kars\n\nnumPrograms = "), std::string::npos) << out;
    EXPECT_NE(out.find("\nnumParams = 3\nnumInputs = 0\nnumOutputs = 1\n\n"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "\nParam "), 3) << out;
    EXPECT_NE(out.find("Param 000: "), std::string::npos) << out;
    EXPECT_NE(out.find("Can do receiveVstEvents... yes\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Can do receiveVstMidiEvent... yes\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Can do midiProgramNames... "), std::string::npos) << out;
}

TEST(PluginProbe, ProcessingTestRunsTheReplacingCallFiveTimes) {
    CSmpVSTHost host;
    CSmpEffect* effect = host.LoadPlugin(FixturePlugin("nvfx_double"));
    ASSERT_NE(effect, nullptr);
    testing::internal::CaptureStdout();
    RunPluginProcessingTest(*effect->GetAEffect());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "HOST> Resume effect...\n" + std::string() +
                       "HOST> Process Replacing...\nHOST> Process Replacing...\nHOST> Process Replacing...\n"
                       "HOST> Process Replacing...\nHOST> Process Replacing...\nHOST> Suspend effect...\n");
}

} // namespace
