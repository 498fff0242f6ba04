// The plug-in scan's rules: the probes beside one another, then every library
// that gave no answer once more alone with a longer limit; what it still gets
// no answer from is reported, never listed. Through an injected probe that
// tells whether it runs alone, and through the probe's children with fixture
// libraries (a slow one, one that crashes, one that never answers).
#include "audio/PluginCatalog.h"
#include "audio/PluginProbeRunner.h"
#include "audio/PluginScan.h"
#include "audio/VstManager.h"
#include "platform/AppPaths.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TreePaths.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using nvtest::FixturePlugin;

const int kGenerousMs = static_cast<int>(std::chrono::milliseconds(nvtest::kEventWaitLimit).count());

PluginProbeFunction ScanChildProbe() {
    return ProbeInChildren(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)));
}

QStringList ScannedNames(const std::vector<VstPluginInfo>& list) {
    QStringList names;
    for (const VstPluginInfo& info : list)
        names << info.pluginname;
    return names;
}

// A probe that answers by the library's name:
//   "crowded.so": an instrument when no other probe runs beside it, else it
//     times out; its first try is made to meet the others: it waits for them;
//   "never.so" times out and "crash.so" crashes, whatever;
//   "text.so" is no plug-in; any other is an effect, met by "crowded.so".
// It notes every call's limit and whether another call ran beside it.
class CCrowdProbe {
public:
    static constexpr std::size_t kLibraries = 5;

    struct Call {
        std::string name;
        int limitMs;
        bool alone;
    };

    PluginProbeFunction Function() {
        return [this](const std::string& path, int limitMs, const std::atomic<bool>*) {
            return Probe(fs::path(path).filename().string(), limitMs);
        };
    }
    std::vector<Call> Calls() {
        const std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    PluginProbeResult Probe(const std::string& name, int limitMs) {
        std::unique_lock lock(m_lock);
        const std::size_t index = m_calls.size();
        // Any call running beside another is not alone, whichever came first.
        m_calls.push_back({name, limitMs, m_running.empty()});
        for (const std::size_t other : m_running)
            m_calls[other].alone = false;
        m_running.push_back(index);
        m_met = m_met || m_running.size() == kLibraries;
        m_changed.notify_all();
        // The first round starts every library at once: "crowded.so" meets
        // the others, and they wait for it, so that they surely overlap.
        if (index < kLibraries)
            m_changed.wait_for(lock, nvtest::kEventWaitLimit, [this] { return m_met; });
        // Let another start beside it, if one is to.
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
        PluginProbeResult result = kProbeEffect;
        if (name == "crowded.so")
            result = m_calls[index].alone ? kProbeInstrument : kProbeTimedOut;
        else if (name == "never.so")
            result = kProbeTimedOut;
        else if (name == "crash.so")
            result = kProbeCrashed;
        else if (name == "text.so")
            result = kProbeNotAPlugin;
        std::erase(m_running, index);
        return result;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    // The calls running now, by index.
    std::vector<std::size_t> m_running;
    // All of the first round have been running at once.
    bool m_met = false;
    std::vector<Call> m_calls;
};

// Longer than a test waits for anything: a probe of a library that hangs ends
// within a test only when it is cancelled.
const int kHangMs = 4 * kGenerousMs;

// The probe's children, counting the probes begun; the test waits for them.
class CCountedProbe {
public:
    PluginProbeFunction Function() {
        return [this, probe = ScanChildProbe()](const std::string& path, int limitMs,
                                                const std::atomic<bool>* cancel) {
            {
                const std::lock_guard lock(m_lock);
                ++m_begun;
            }
            m_changed.notify_all();
            return probe(path, limitMs, cancel);
        };
    }
    // Whether that many probes had begun within the tests' wait limit.
    bool WaitForBegun(std::size_t count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, nvtest::kEventWaitLimit, [&] { return m_begun >= count; });
    }
    std::size_t Begun() {
        const std::lock_guard lock(m_lock);
        return m_begun;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::size_t m_begun = 0;
};

class PluginScan : public ::testing::Test {
protected:
    // An engine's services whose scan probes in children, the first try short
    // and the try alone generous, with the test's folders file.
    CVstManager::Services EngineServices(std::vector<std::unique_ptr<CTrackPluginSlots>>& tracks) const {
        CVstManager::Services services =
            nvtest::EngineServices(std::make_shared<nvtest::CFakeWaveSystem>(), tracks);
        services.foldersPath = QString::fromStdString((m_scratch.Path() / "NvVst.nvvs").string());
        services.probe = ScanChildProbe();
        services.scanRules = {.limitMs = 500, .aloneLimitMs = kGenerousMs};
        return services;
    }
    // A folder with a file of each name given (contents do not matter to the
    // injected probe) or links to the libraries given.
    QString MakeFolder(const std::vector<std::pair<std::string, std::string>>& entries) {
        const fs::path folder = m_scratch.Path() / ("plugins" + std::to_string(m_folders++));
        fs::create_directories(folder);
        for (const auto& [name, target] : entries) {
            if (target.empty())
                std::ofstream(folder / name) << "not a library\n";
            else
                fs::create_symlink(target, folder / name);
        }
        return QString::fromStdString(folder.string());
    }

    nvtest::CScratchFolder m_scratch;
    int m_folders = 0;
};

TEST_F(PluginScan, ALibraryThatTimesOutBesideOthersIsAskedAgainAloneAndListed) {
    const QString folder = MakeFolder({{"a-effect.so", ""}, {"crash.so", ""}, {"crowded.so", ""}, {"never.so", ""},
                                       {"text.so", ""}});
    CCrowdProbe probe;
    const PluginScanRules rules{.threads = CCrowdProbe::kLibraries, .limitMs = 1000, .aloneLimitMs = 5000};
    std::mutex progressLock;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    const PluginLists lists =
        ScanPluginFolders({folder}, probe.Function(), rules, nullptr, [&](std::size_t done, std::size_t planned) {
            const std::lock_guard lock(progressLock);
            progress.emplace_back(done, planned);
        });

    EXPECT_EQ(ScannedNames(lists.instruments), QStringList{"crowded"});
    EXPECT_EQ(ScannedNames(lists.effects), QStringList{"a-effect"});
    EXPECT_EQ(lists.dropped, (std::vector<DroppedPlugin>{{folder + "/crash.so", kProbeCrashed},
                                                         {folder + "/never.so", kProbeTimedOut}}))
        << "in the order found; no word of what is no plug-in";

    // Five beside one another, then the three without an answer each alone.
    const std::vector<CCrowdProbe::Call> calls = probe.Calls();
    ASSERT_EQ(calls.size(), 8u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[i].limitMs, 1000) << calls[i].name;
        EXPECT_FALSE(calls[i].alone) << calls[i].name;
    }
    std::map<std::string, int> again;
    for (std::size_t i = 5; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].limitMs, 5000) << calls[i].name;
        EXPECT_TRUE(calls[i].alone) << calls[i].name;
        ++again[calls[i].name];
    }
    EXPECT_EQ(again, (std::map<std::string, int>{{"crash.so", 1}, {"crowded.so", 1}, {"never.so", 1}}));
    // Told from the probing threads, in any order: each end once, the second
    // tries planned once the first round has ended.
    std::sort(progress.begin(), progress.end());
    ASSERT_EQ(progress.size(), 8u);
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], (std::pair<std::size_t, std::size_t>{i + 1, i < 5 ? 5 : 8})) << i;
}

TEST_F(PluginScan, ACancelledScanAsksNothingMore) {
    const QString folder = MakeFolder({{"never.so", ""}, {"crash.so", ""}});
    std::atomic<bool> cancel{false};
    int calls = 0;
    const PluginLists lists = ScanPluginFolders(
        {folder},
        [&](const std::string&, int, const std::atomic<bool>*) {
            ++calls;
            cancel.store(true);
            return kProbeTimedOut;
        },
        {.threads = 1}, &cancel);
    EXPECT_EQ(calls, 1) << "neither the next library nor a second try";
    EXPECT_TRUE(lists.instruments.empty());
    EXPECT_TRUE(lists.dropped.empty()) << "the probe cut short is no library left out";
}

// Cancelled while the children of its probes hang, beside one another or alone,
// a scan has them killed and ends long before their limit, and leaves the
// libraries out without reporting them.
TEST_F(PluginScan, ACancelledScanKillsTheChildrenOfItsProbes) {
    struct Case {
        const char* what;
        PluginScanRules rules;
        // The probes begun when the scan is cancelled.
        std::size_t begun;
    };
    const Case cases[] = {
        {"beside one another", {.threads = 2, .limitMs = kHangMs, .aloneLimitMs = kHangMs}, 2},
        // Every first try times out at once; the first try alone hangs.
        {"alone", {.threads = 3, .limitMs = 1, .aloneLimitMs = kHangMs}, 4},
    };
    const QString folder = MakeFolder({{"a.so", FixturePlugin("nvpf_endless")},
                                       {"b.so", FixturePlugin("nvpf_endless")},
                                       {"c.so", FixturePlugin("nvpf_endless")}});
    for (const Case& c : cases) {
        CCountedProbe probe;
        std::atomic<bool> cancel{false};
        auto scan = std::async(std::launch::async,
                               [&] { return ScanPluginFolders({folder}, probe.Function(), c.rules, &cancel); });
        const bool begun = probe.WaitForBegun(c.begun);
        cancel.store(true);
        ASSERT_TRUE(begun) << c.what;
        ASSERT_EQ(scan.wait_for(nvtest::kEventWaitLimit), std::future_status::ready)
            << c.what << ": the scan waits for its children";
        const PluginLists lists = scan.get();
        EXPECT_EQ(probe.Begun(), c.begun) << c.what << ": nothing begun after the cancel";
        EXPECT_TRUE(lists.instruments.empty()) << c.what;
        EXPECT_TRUE(lists.effects.empty()) << c.what;
        EXPECT_TRUE(lists.dropped.empty()) << c.what << ": nothing reported left out";
    }
}

// Destroyed while its start-up scan waits for children that hang, the catalog
// has them killed and goes long before their limit; nothing of the cut scan
// reaches the list file or whoever offers the lists.
TEST_F(PluginScan, ACatalogDestroyedDuringItsListingGoesAtOnceAndWritesNothing) {
    const QString folder = MakeFolder({{"a.so", FixturePlugin("nvpf_endless")},
                                       {"b.so", FixturePlugin("nvpf_endless")},
                                       {"c.so", FixturePlugin("nvpf_endless")}});
    const fs::path listFile = m_scratch.Path() / "NvVstList.xml";
    CCountedProbe probe;
    int changed = 0;
    CPluginCatalog::Services services;
    services.probe = probe.Function();
    services.scanRules = {.threads = 2, .limitMs = kHangMs, .aloneLimitMs = kHangMs};
    services.foldersPath = QString::fromStdString((m_scratch.Path() / "NvVst.nvvs").string());
    services.listPath = QString::fromStdString(listFile.string());
    services.writePluginList = [&listFile](const PluginLists&) { return bool(std::ofstream(listFile) << "lists\n"); };
    services.listsChanged = [&changed] { ++changed; };
    auto catalog = std::make_unique<CPluginCatalog>(services);
    for (const QString& old : std::vector<QString>(catalog->GetPluginFolders()))
        catalog->RemovePluginFolder(old);
    catalog->AddPluginFolder(folder);
    catalog->StartPluginListing();
    ASSERT_TRUE(probe.WaitForBegun(2));

    const auto start = std::chrono::steady_clock::now();
    catalog.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, nvtest::kEventWaitLimit)
        << "the children's limit is " << kHangMs << " ms";
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.Begun(), 2u);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(fs::exists(listFile));
}

// The probe's children: a library slower than the first try's limit is listed
// after its try alone; one that crashes every time is reported.
TEST_F(PluginScan, ChildrenListASlowLibraryAndReportOneThatCrashes) {
    const QString folder = MakeFolder({{"a-text.so", ""},
                                       {"b-synth.so", FixturePlugin("nvfx_synth")},
                                       {"c-double.so", FixturePlugin("nvfx_double")},
                                       {"d-crash.so", FixturePlugin("nvpf_crash")},
                                       {"e-slow.so", FixturePlugin("nvpf_slow")}});
    // The slow library's entry point takes longer than the first try's limit.
    const PluginScanRules rules{.threads = 0, .limitMs = 500, .aloneLimitMs = kGenerousMs};
    const PluginLists lists = ScanPluginFolders({folder}, ScanChildProbe(), rules);
    EXPECT_EQ(ScannedNames(lists.instruments), (QStringList{"b-synth", "e-slow"}));
    EXPECT_EQ(ScannedNames(lists.effects), QStringList{"c-double"});
    EXPECT_EQ(lists.dropped, (std::vector<DroppedPlugin>{{folder + "/d-crash.so", kProbeCrashed}}));
}

TEST_F(PluginScan, ChildrenReportALibraryThatNeverAnswers) {
    const QString folder = MakeFolder({{"endless.so", FixturePlugin("nvpf_endless")}});
    const PluginLists lists = ScanPluginFolders({folder}, ScanChildProbe(), {.limitMs = 300, .aloneLimitMs = 1000});
    EXPECT_TRUE(lists.instruments.empty());
    EXPECT_TRUE(lists.effects.empty());
    EXPECT_EQ(lists.dropped, (std::vector<DroppedPlugin>{{folder + "/endless.so", kProbeTimedOut}}));
}

// The engine's start-up scan and a rescan run the same scan: the same lists and
// the same report, which the debug log names too.
TEST_F(PluginScan, TheEnginesRescanGivesTheStartUpsListsAndReport) {
    nvtest::CProgramFolderScope home;
    nvtest::CEnvironmentScope noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    const QString folder = MakeFolder({{"b-synth.so", FixturePlugin("nvfx_synth")},
                                       {"c-double.so", FixturePlugin("nvfx_double")},
                                       {"d-crash.so", FixturePlugin("nvpf_crash")},
                                       {"e-slow.so", FixturePlugin("nvpf_slow")}});
    std::vector<std::unique_ptr<CTrackPluginSlots>> tracks;
    CVstManager engine(EngineServices(tracks));
    for (const QString& old : std::vector<QString>(engine.Plugins().GetPluginFolders()))
        engine.Plugins().RemovePluginFolder(old);
    engine.Plugins().AddPluginFolder(folder);
    engine.Init();
    ASSERT_TRUE(nvtest::WaitFor([&] {
        QCoreApplication::processEvents();
        return !engine.Plugins().IsListingPlugins();
    }));
    const std::vector<DroppedPlugin> dropped{{folder + "/d-crash.so", kProbeCrashed}};
    EXPECT_EQ(ScannedNames(engine.InstrumentList()), (QStringList{"b-synth", "e-slow"}));
    EXPECT_EQ(ScannedNames(engine.EffectList()), QStringList{"c-double"});
    EXPECT_EQ(engine.Plugins().DroppedPlugins(), dropped);

    EXPECT_EQ(engine.Plugins().RemoveScannedPlugins(), 3);
    EXPECT_TRUE(engine.Plugins().DroppedPlugins().empty()) << "the report goes with the records";
    engine.Plugins().RescanPlugins();
    EXPECT_EQ(ScannedNames(engine.InstrumentList()), (QStringList{"b-synth", "e-slow"}));
    EXPECT_EQ(ScannedNames(engine.EffectList()), QStringList{"c-double"});
    EXPECT_EQ(engine.Plugins().DroppedPlugins(), dropped);

    std::ifstream log(platform::ProgramFolder() / "logo.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const std::string line = "plug-in scan: left out " + folder.toStdString() + "/d-crash.so: its probe crashed";
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "once for each scan: " << text;
    EXPECT_EQ(text.find("e-slow"), std::string::npos) << text;
}

// A single library asked by the engine follows the scan's rules too.
TEST_F(PluginScan, TheEngineAsksASingleLibraryAgainAlone) {
    nvtest::CEnvironmentScope noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::vector<std::unique_ptr<CTrackPluginSlots>> tracks;
    CVstManager engine(EngineServices(tracks));
    EXPECT_EQ(engine.Plugins().ProbePlugin(QString::fromStdString(FixturePlugin("nvpf_slow"))), kProbeInstrument);
    EXPECT_EQ(engine.Plugins().ProbePlugin(QString::fromStdString(FixturePlugin("nvpf_crash"))), kProbeCrashed);
    EXPECT_FALSE(engine.Plugins().AddScannedPlugin(QString::fromStdString(FixturePlugin("nvpf_crash")), 1));
}

} // namespace
