// The audio engine's plug-in folders, their scan into the plug-in lists and the
// word that they changed, and its operations on single loaded plug-ins.
#include "audio/PluginFolders.h"
#include "audio/PluginProbeRunner.h"
#include "audio/VstManager.h"
#include "playback/MidiOutputDevice.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TreePaths.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Puts the low byte first whatever the host's own byte order, as the folders file wants its
// numbers. 1'000'000'000 is 0x3B9ACA00 and becomes the bytes 00 CA 9A 3B.
std::string Le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The length counts the bytes handed in, a closing zero included if the caller put one there. The
// three bytes of "/a\0" give 03 00 00 00 2F 61 00. Callers pass an explicit size to std::string,
// since a plain literal would stop at its first zero.
std::string Entry(const std::string& text) { return Le32(static_cast<std::uint32_t>(text.size())) + text; }

PluginProbeFunction ChildProbe() {
    return ProbeInChildren(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)));
}

// Keeps the list's order and its repeats, so a comparison with the result checks both.
QStringList Names(const std::vector<VstPluginInfo>& list) {
    QStringList names;
    for (const VstPluginInfo& info : list)
        names << info.pluginname;
    return names;
}

// Each test gets a fresh fixture, and with it an empty folder, no tracks and a count of zero.
// Engines are locals of the test bodies and so go before these members do. They must, because the
// listsChanged callback holds this fixture.
class EnginePlugins : public ::testing::Test {
protected:
    // The path is static in QSettings and holds for settings objects made afterwards, so it is set
    // before a test makes its engine. m_scratch already exists when this body runs.
    EnginePlugins() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((Root() / "settings").string()));
    }
    fs::path Root() const { return m_scratch.Path(); }
    QString FoldersPath() const { return QString::fromStdString((Root() / "NvVst.nvvs").string()); }
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before an engine reads it. Each call replaces what was there before.
    void WriteFolders(const std::string& bytes) const { std::ofstream(FoldersPath().toStdString(), std::ios::binary) << bytes; }

    CVstManager::Services EngineServices() {
        CVstManager::Services services = nvtest::EngineServices(m_system, m_tracks);
        services.foldersPath = FoldersPath();
        // Nothing exists at this path until a test writes it.
        services.listPath = QString::fromStdString((Root() / "NvVstList.xml").string());
        services.probe = ChildProbe();
        services.listsChanged = [this] { ++m_listsChanged; };
        // The channel is one above the track index, so that a test can tell the two apart.
        services.trackChannel = [](int track) { return track + 1; };
        return services;
    }
    // The engine reads the folders file while it is made, so WriteFolders has to come first.
    // Without a file the engine takes the default folders, and a scan would then search the
    // machine's own plug-ins.
    std::unique_ptr<CVstManager> Make() { return std::make_unique<CVstManager>(EngineServices()); }
    void AddTracks(int count) {
        for (int i = 0; i < count; ++i) {
            m_tracks.push_back(std::make_unique<CTrackPluginSlots>());
            // The track is already in the vector here, hence the minus one. A second call goes on
            // counting where the first one stopped.
            m_tracks.back()->SetTrackIndex(static_cast<int>(m_tracks.size()) - 1);
        }
    }
    // Neither index is checked here, so AddTracks must have made the track. The reference lets
    // LoadEffect write its handle and index straight into the slot.
    PluginSlot& Slot(int track, int slot) { return m_tracks[static_cast<std::size_t>(track)]->GetSlot(slot); }

    // A folder of links to Debian's plug-ins and things that are not plug-ins:
    //   a.so (a text file), b-kars.so, c-freeverb.so, sub/d-pingpong.so,
    //   sub/loop (a link back to the folder), x.so.bak, Y.SO (Nekobi).
    QString MakeTree() {
        const fs::path tree = Root() / "tree";
        fs::create_directories(tree / "sub");
        // Looks like a library by its name alone. A folder scan finds it, but the probe refuses
        // it, so it is counted among the paths and missing from the lists.
        std::ofstream(tree / "a.so") << "not a library\n";
        fs::create_symlink(nvtest::kKars, tree / "b-kars.so");
        fs::create_symlink(nvtest::kMaFreeverb, tree / "c-freeverb.so");
        fs::create_symlink(nvtest::kPingPongPan, tree / "sub" / "d-pingpong.so");
        // Makes the same files reachable by a second path, and without end for a walk that simply
        // follows links.
        fs::create_directory_symlink(tree, tree / "sub" / "loop");
        fs::create_symlink(nvtest::kKars, tree / "x.so.bak");
        // The extension in capitals checks that it is matched in any case.
        fs::create_symlink(nvtest::kNekobi, tree / "Y.SO");
        return QString::fromStdString(tree.string());
    }

    // Declared first, so it is made before the other members and goes after them.
    nvtest::CScratchFolder m_scratch;
    // JACK clients take the name of their default server from this variable, so an engine that a
    // test starts does not join the server usually running on the machine.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    // Held by pointer, so a track and its slots keep their address when the vector grows.
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    // How often the engine told that its lists changed.
    int m_listsChanged = 0;
};

// The folders file's forms, read as the engine reads it when it is made.
TEST_F(EnginePlugins, FoldersFileGivesItsFoldersOrTheDefaultOnes) {
    // The file holds paths in the ANSI code page, and an entry's length counts those encoded
    // bytes, not the characters.
    const std::string chinese = platform::ToAnsi(u"/音色/插件", platform::kDefaultAnsiCodePage);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<QString> expected;
    };
    // Asked in the same environment as the engines below, so the expectation holds whatever
    // plug-in paths the machine has set.
    const std::vector<QString> defaults = DefaultPluginFolders();
    // Only a wrong magic gives the default folders here. A file with the right magic but no count
    // gives an empty list. In the 10^9 case 14 bytes follow the count, room for three lengths of
    // four bytes, so three entries come out and the last is empty. A truncated entry likewise
    // stays in the list as an empty path.
    const std::vector<Case> cases = {
        {"no folders", "NVVS" + Le32(0), {}},
        {"another magic", "NVVX" + Le32(1) + Entry(std::string("/a\0", 3)), defaults},
        {"too short for a count", "NVVS", {}},
        {"two folders", "NVVS" + Le32(2) + Entry(std::string("/a\0", 3)) + Entry(std::string("/bb\0", 4)),
         {"/a", "/bb"}},
        {"an entry without its zero", "NVVS" + Le32(1) + Entry("/c"), {"/c"}},
        {"a CP936 path", "NVVS" + Le32(1) + Entry(chinese + '\0'), {QStringLiteral("/音色/插件")}},
        // 10^9 entries claimed by a file that holds two: no more than its bytes can hold.
        {"a count of 10^9", "NVVS" + Le32(1'000'000'000) + Entry(std::string("/a\0", 3)) + Entry(std::string("/b\0", 3)),
         {"/a", "/b", ""}},
        {"a truncated entry", "NVVS" + Le32(2) + Entry(std::string("/a\0", 3)) + Le32(40) + "/tr", {"/a", ""}},
    };
    for (const Case& c : cases) {
        // Written anew for each case, with a new engine to read it, since an engine already made
        // would keep its folders.
        WriteFolders(c.bytes);
        EXPECT_EQ(Make()->Plugins().GetPluginFolders(), c.expected) << c.what;
    }
    fs::remove(FoldersPath().toStdString());
    EXPECT_EQ(Make()->Plugins().GetPluginFolders(), defaults) << "a missing file";
}

TEST_F(EnginePlugins, FoldersRoundTripThroughTheFileWithTheirZeroCounted) {
    // Starts from an empty list, so that the default folders do not end up in the saved file.
    WriteFolders("NVVS" + Le32(0));
    auto engine = Make();
    EXPECT_TRUE(engine->Plugins().AddPluginFolder(QStringLiteral("/usr/lib/vst")));
    EXPECT_TRUE(engine->Plugins().AddPluginFolder(QStringLiteral("/音色")));
    EXPECT_FALSE(engine->Plugins().AddPluginFolder(QStringLiteral("/USR/LIB/VST"))) << "compared in any case";
    ASSERT_TRUE(engine->Plugins().SavePluginFolders());
    std::ifstream in(FoldersPath().toStdString(), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. The iterators
    // take every byte, zeros included.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string chinese = platform::ToAnsi(u"/音色", platform::kDefaultAnsiCodePage);
    // "/usr/lib/vst" has 12 characters and its length is written as 13. The count of two shows
    // that the refused third folder was not stored.
    EXPECT_EQ(bytes, "NVVS" + Le32(2) + Entry(std::string("/usr/lib/vst\0", 13)) + Entry(chinese + '\0'));
    EXPECT_EQ(Make()->Plugins().GetPluginFolders(), engine->Plugins().GetPluginFolders());

    EXPECT_EQ(engine->Plugins().RemovePluginFolder(QStringLiteral("/Usr/Lib/VST")), 1);
    // An unknown folder gives 1 as well, so the result does not tell whether anything was removed.
    EXPECT_EQ(engine->Plugins().RemovePluginFolder(QStringLiteral("/nowhere")), 1);
    EXPECT_EQ(engine->Plugins().GetPluginFolders(), std::vector<QString>{QStringLiteral("/音色")});
}

TEST_F(EnginePlugins, DefaultFoldersComeFromTheVstPathsElseTheUsualPlaces) {
    {
        nvtest::CEnvironmentScope vst("VST_PATH", "/one:/two");
        nvtest::CEnvironmentScope lxvst("LXVST_PATH", "/three");
        // A variable may name several folders, parted by colons, and those of VST_PATH come before
        // those of LXVST_PATH.
        EXPECT_EQ(DefaultPluginFolders(), (std::vector<QString>{"/one", "/two", "/three"}));
    }
    nvtest::CEnvironmentScope vst("VST_PATH", "");
    nvtest::CEnvironmentScope lxvst("LXVST_PATH", "");
    const QString home = QDir::homePath();
    // The user's own folders come first, then /usr/local, then /usr, each with vst ahead of lxvst.
    EXPECT_EQ(DefaultPluginFolders(),
              (std::vector<QString>{home + "/.vst", home + "/.lxvst", "/usr/local/lib/vst", "/usr/local/lib/lxvst",
                                    "/usr/lib/vst", "/usr/lib/lxvst"}));
}

TEST_F(EnginePlugins, ScanFindsLibrariesOnceEachAndFilesThemByKind) {
    const QString tree = MakeTree();
    WriteFolders("NVVS" + Le32(0));
    auto engine = Make();
    std::vector<QString> paths;
    // The last argument is how many levels of sub-folders to enter. At 0 that leaves a.so,
    // b-kars.so, c-freeverb.so and Y.SO; x.so.bak does not count, for its name ends otherwise.
    EXPECT_EQ(engine->Plugins().ScanFolder(tree, paths, 0), 4) << "without the sub-folder";
    paths.clear();
    EXPECT_EQ(engine->Plugins().ScanFolder(tree, paths, 1), 5);
    // The order is that of names compared in any case, which puts "sub" before "Y.SO". Paths stay
    // as they were found and are not replaced by the targets of the links.
    EXPECT_EQ(paths, (std::vector<QString>{tree + "/a.so", tree + "/b-kars.so", tree + "/c-freeverb.so",
                                           tree + "/sub/d-pingpong.so", tree + "/Y.SO"}));

    EXPECT_EQ(engine->Plugins().RescanPlugins(), 1) << "no folders: nothing";
    EXPECT_TRUE(engine->InstrumentList().empty());
    engine->Plugins().AddPluginFolder(tree);
    // The same tree again through its link. One scan must still file each plug-in once.
    engine->Plugins().AddPluginFolder(tree + "/sub/loop");
    EXPECT_EQ(engine->Plugins().RescanPlugins(), 1);
    // Five files were found and four are listed, as a.so is neither instrument nor effect.
    EXPECT_EQ(Names(engine->InstrumentList()), (QStringList{"b-kars", "Y"}));
    EXPECT_EQ(Names(engine->EffectList()), (QStringList{"c-freeverb", "d-pingpong"}));
    EXPECT_EQ(engine->InstrumentList()[1].pathname, tree + "/Y.SO");
    EXPECT_EQ(engine->InstrumentList()[1].plugintype, VstPluginInfo::kInstrument);
    EXPECT_EQ(engine->EffectList()[0].plugintype, VstPluginInfo::kEffect);

    // The scan without folders counts too, while the plain ScanFolder calls told nothing.
    EXPECT_EQ(m_listsChanged, 2) << "each scan tells that the lists changed";

    EXPECT_EQ(engine->Plugins().RescanPlugins(), 1);
    // Repeats are dropped within one scan only. A caller that wants fresh lists has to remove the
    // scanned records first.
    EXPECT_EQ(Names(engine->InstrumentList()), (QStringList{"b-kars", "Y", "b-kars", "Y"})) << "appended again";
    // Folder and extension play no part in the match, and the first of equal names wins: index 0,
    // although index 2 has the name too. The second argument picks the list, 0 for instruments and
    // 1 for effects.
    EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QStringLiteral("/elsewhere/b-kars.dll"), 0, engine.get()), 0);
    EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QStringLiteral("/x/d-pingpong.so"), 1, engine.get()), 1);
    EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QStringLiteral("/x/nothing.so"), 1, engine.get()), -1);
    EXPECT_FALSE(engine->Plugins().AddScannedPlugin(tree + "/a.so", 0));
    EXPECT_TRUE(engine->Plugins().AddScannedPlugin(tree + "/b-kars.so", 0));
    EXPECT_EQ(m_listsChanged, 3) << "a single library filed tells no one";
    // Two scans filed four records each.
    EXPECT_EQ(engine->Plugins().RemoveScannedPlugins(), 8);
    EXPECT_EQ(Names(engine->InstrumentList()), (QStringList{"b-kars"})) << "the record not from a scan stays";
    EXPECT_TRUE(engine->EffectList().empty());
}

// Init lists the plug-ins on a worker after it has started the engine.
TEST_F(EnginePlugins, InitScansOrReadsTheListFileOnAWorker) {
    const QString tree = MakeTree();
    WriteFolders("NVVS" + Le32(1) + Entry(tree.toStdString() + '\0'));
    {
        auto engine = Make();
        engine->Init();
        EXPECT_TRUE(engine->IsRunning());
        // No event loop runs in the test, so events waiting for this thread are delivered by hand
        // between the checks.
        ASSERT_TRUE(nvtest::WaitFor([&] {
            QCoreApplication::processEvents();
            return !engine->Plugins().IsListingPlugins();
        }));
        EXPECT_EQ(Names(engine->InstrumentList()), (QStringList{"b-kars", "Y"}));
        EXPECT_EQ(m_listsChanged, 1) << "told once the worker's lists are in";
    }
    // Only the presence of the file can matter here, since the reader set below never opens it.
    std::ofstream((Root() / "NvVstList.xml").string()) << "<list/>";
    CVstManager::Services services = EngineServices();
    // Declared before the engine that refers to it, so it outlives that engine.
    int reads = 0;
    // With the automatic check off and a list file present, the engine reads its list instead of
    // scanning.
    services.autoCheck = [] { return false; };
    services.readPluginList = [&reads](PluginLists& lists) {
        ++reads;
        FilePlugin(QStringLiteral("/listed/Listed.so"), kProbeEffect, 1, lists);
    };
    CVstManager engine(std::move(services));
    engine.Init();
    ASSERT_TRUE(nvtest::WaitFor([&] {
        QCoreApplication::processEvents();
        return !engine.Plugins().IsListingPlugins();
    }));
    EXPECT_EQ(reads, 1);
    // The folders file still names the tree, so a scan would have listed its two instruments.
    EXPECT_TRUE(engine.InstrumentList().empty());
    EXPECT_EQ(Names(engine.EffectList()), (QStringList{"Listed"}));
    // One call from each of the two engines, as they share the fixture's counter.
    EXPECT_EQ(m_listsChanged, 2);
}

// An engine that goes while its worker still probes waits for it.
TEST_F(EnginePlugins, EngineThatGoesStopsItsScan) {
    WriteFolders("NVVS" + Le32(1) + Entry(std::string("/usr/lib/vst\0", 13)));
    auto engine = Make();
    engine->Init();
    engine.reset();
    // A notice still queued by the worker would be delivered here and would reach the counter.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_listsChanged, 0) << "the lists of a gone engine are dropped";
}

TEST_F(EnginePlugins, LoadingUnloadingAndRebindingKeepSlotsRight) {
    WriteFolders("NVVS" + Le32(0));
    AddTracks(3);
    auto engine = Make();
    const QString synth = QString::fromStdString(nvtest::FixturePlugin("nvfx_synth"));
    for (int track = 0; track < 3; ++track) {
        PluginSlot& slot = Slot(track, 0);
        // No value means only that there is no message to show. A load that fails may return the
        // same, as further down, so success has to be read from the handle and the index.
        EXPECT_FALSE(engine->LoadEffect(synth, slot.effect, slot.loadedIndex).has_value());
        EXPECT_EQ(slot.loadedIndex, track) << "the same library again is another plug-in";
    }
    EXPECT_NE(Slot(0, 0).effect, Slot(1, 0).effect);
    // Kept to show later that this same plug-in has moved from index 1 to index 0.
    CSmpEffect* second = engine->ResolvePlugin(Slot(1, 0).effect);
    const PluginSlot copy = Slot(0, 0);
    EXPECT_EQ(engine->UnloadEffect(Slot(0, 0)), 1);
    EXPECT_FALSE(Slot(0, 0).effect.IsSet());
    EXPECT_EQ(engine->ResolvePlugin(copy.effect), nullptr) << "a copy of the slot names no plug-in once it is unloaded";
    EXPECT_EQ(engine->UnloadEffect(Slot(0, 0)), 0) << "nothing left to unload";
    // Set by hand, to show that rebinding clears the program of a slot that has lost its plug-in.
    Slot(0, 0).program = 5;
    engine->RebindTrackSlots();
    EXPECT_EQ(Slot(0, 0).loadedIndex, -1);
    EXPECT_EQ(Slot(0, 0).program, 0);
    // Unloading index 0 moved the later plug-ins down by one, so 1 becomes 0 and 2 becomes 1.
    // Until RebindTrackSlots runs, the slots may still hold the old indexes.
    EXPECT_EQ(Slot(1, 0).loadedIndex, 0);
    EXPECT_EQ(Slot(2, 0).loadedIndex, 1);
    EXPECT_EQ(engine->Host().GetPlugin(0), second);

    // Values that no failed load may leave behind, so the checks below see that both are
    // overwritten.
    PluginHandle plugin{99};
    int index = 7;
    EXPECT_FALSE(engine->LoadEffect(QStringLiteral("/nowhere/none.so"), plugin, index).has_value());
    EXPECT_FALSE(plugin.IsSet());
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(engine->LoadEffect(QString::fromStdString(nvtest::FixturePlugin("nvpf_wrong_magic")), plugin, index).has_value());
    EXPECT_EQ(index, -1) << "a structure without the magic";

    engine->UnloadAllPlugins();
    EXPECT_EQ(engine->Host().GetPluginCount(), 0);
    EXPECT_FALSE(Slot(1, 0).effect.IsSet()) << "no slot keeps an unloaded plug-in";
    EXPECT_FALSE(engine->LoadEffect(synth, Slot(1, 0).effect, Slot(1, 0).loadedIndex).has_value());
    engine->UnloadAllPlugins();
    EXPECT_EQ(engine->Host().GetPluginCount(), 0) << "one loaded plug-in is unloaded too";
}

TEST_F(EnginePlugins, ShellsAreRefusedUnlessOneOfTheirPlugInsIsNamed) {
    WriteFolders("NVVS" + Le32(0));
    auto engine = Make();
    const QString shell = QString::fromStdString(nvtest::FixturePlugin("nvpf_shell"));
    PluginHandle plugin;
    // Starts at a valid index, so that the -1 below must come from the refused load.
    int index = 0;
    const std::optional<EngineMessage> message = engine->LoadEffect(shell, plugin, index);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, QStringLiteral("获取插件ID位置."));
    EXPECT_EQ(message->caption, QStringLiteral("提示"));
    EXPECT_FALSE(plugin.IsSet());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(engine->Host().GetPluginCount(), 0);
    std::optional<EngineMessage> refusal;
    // An ID of 0 names no plug-in of the shell, and the load is refused as above.
    EXPECT_FALSE(engine->LoadPlugin(shell, index, 0, &refusal));
    EXPECT_TRUE(refusal.has_value());
    EXPECT_TRUE(engine->LoadPlugin(shell, index, 0x4E764944, &refusal));
    // The variable still held the earlier refusal, so a load that succeeds must clear it.
    EXPECT_FALSE(refusal.has_value());
    EXPECT_EQ(engine->Host().GetPlugin(index)->GetAEffect()->uniqueID, 0x4E764944) << "the plug-in of the ID named";
}

TEST_F(EnginePlugins, ProgramListsNameEveryProgramOrOfferNone) {
    WriteFolders("NVVS" + Le32(0));
    auto engine = Make();
    int named = -1;
    int indexed = -1;
    int kars = -1;
    ASSERT_TRUE(engine->LoadPlugin(QString::fromStdString(nvtest::FixturePlugin("nvpg_named")), named, 0));
    ASSERT_TRUE(engine->LoadPlugin(QString::fromStdString(nvtest::FixturePlugin("nvpg_indexed")), indexed, 0));
    ASSERT_TRUE(engine->LoadPlugin(QString::fromLatin1(nvtest::kKars), kars, 0));
    // Moves away from program 0, so that a listing which switches programs and forgets to switch
    // back would show.
    ASSERT_TRUE(engine->SetEffectProgram(named, 12));

    // Forty names, "Preset 0" to "Preset 39", save for index 7, where the general name "Program 7"
    // is expected.
    std::vector<QString> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(i == 7 ? QStringLiteral("Program 7") : QStringLiteral("Preset %1").arg(i));
    EXPECT_EQ(engine->ListPrograms(named), expected);
    EXPECT_EQ(engine->Host().GetPlugin(named)->Dispatcher(vst2::effGetProgram), 12) << "its program put back";

    CSmpEffect& indexedPlugin = *engine->Host().GetPlugin(indexed);
    const std::vector<QString> indexedNames = engine->ListPrograms(indexed);
    ASSERT_EQ(indexedNames.size(), 40u);
    EXPECT_EQ(indexedNames[39], QStringLiteral("Indexed 39"));
    // This answer serves as the sign of a program switch, so the names must have been read by
    // index alone.
    EXPECT_EQ(indexedPlugin.Dispatcher(vst2::effGetVendorVersion), 0) << "never switched";

    for (const int index : {kars, 99})
        EXPECT_TRUE(engine->ListPrograms(index).empty()) << index;
    // For an index without a plug-in, program 0 is accepted and any other is refused.
    EXPECT_TRUE(engine->SetEffectProgram(99, 0));
    EXPECT_FALSE(engine->SetEffectProgram(99, 1));
    // The plug-in has 40 programs, so 39 is the last valid number.
    EXPECT_FALSE(engine->SetPluginProgram(&indexedPlugin, 40)) << "a program it does not have";
    EXPECT_TRUE(engine->SetPluginProgram(&indexedPlugin, 39));
}

// What the test panel asks of loaded plug-ins.
TEST_F(EnginePlugins, TestPanelNamesShowsAndAsksLoadedPlugIns) {
    WriteFolders("NVVS" + Le32(0));
    AddTracks(2);
    CVstManager::Services services = EngineServices();
    // The windows and the factory refer to these counters, so they are declared before the engine
    // and outlive it.
    int made = 0;
    int gone = 0;
    int shown = 0;
    // Stands in for the real editor window. RunModal returns at once, so the test does not block,
    // and the destructor shows when the engine lets a window go.
    struct Window : CEffectEditorWindow {
        Window(int& goneCount, int& shownCount) : m_gone(goneCount), m_shown(shownCount) {}
        ~Window() override { ++m_gone; }
        void RunModal(CSmpEffect& /*plugin*/, int /*loadedIndex*/) override { ++m_shown; }
        int& m_gone;
        int& m_shown;
    };
    services.makeEditorWindow = [&] {
        ++made;
        return std::make_unique<Window>(gone, shown);
    };
    auto engine = std::make_unique<CVstManager>(std::move(services));
    const std::string named = nvtest::FixturePlugin("nvpg_named");
    const std::string indexed = nvtest::FixturePlugin("nvpg_indexed");
    // Both go on the second track and the first stays empty, so plug-in indexes 0 and 1 do not
    // follow the track numbers.
    ASSERT_FALSE(engine->LoadEffect(QString::fromStdString(named), Slot(1, 0).effect, Slot(1, 0).loadedIndex).has_value());
    ASSERT_FALSE(engine->LoadEffect(QString::fromStdString(indexed), Slot(1, 1).effect, Slot(1, 1).loadedIndex).has_value());

    EXPECT_EQ(engine->TestOps().GetEffectDisplayName(0), QStringLiteral("NvPrograms")) << "the product, never cleared";
    EXPECT_EQ(engine->TestOps().GetEffectDisplayName(1), QStringLiteral("NvVendor"));
    EXPECT_EQ(engine->TestOps().GetEffectDisplayName(2), QString());

    struct Language {
        std::int32_t language;
        const char* caption;
        const char* line;
    };
    // Simplified Chinese last: the language the other tests expect.
    for (const Language& l : {Language{CLangTexts::kEnglish, "Loaded plug-ins", "%1:%2  [address: 0x%3]\r\n"},
                              Language{CLangTexts::kSimplifiedChinese, "当前调用的插件", "%1:%2  [地址: 0x%3]\r\n"}}) {
        g_LangTexts().SetLanguage(l.language);
        const EngineMessage loaded = engine->TestOps().ShowLoadedPlugins();
        EXPECT_EQ(loaded.caption, QString::fromUtf8(l.caption));
        // Built from the plug-ins as they are loaded, since addresses differ from run to run.
        // Numbers shown start at 1, and the address has 16 hexadecimal digits in capitals.
        QString expected;
        for (int i = 0; i < 2; ++i) {
            const CSmpEffect& plugin = *engine->Host().GetPlugin(i);
            expected += QString::fromUtf8(l.line)
                            .arg(i + 1)
                            .arg(QString::fromStdString(plugin.GetPath()))
                            .arg(QString::asprintf("%016llX", static_cast<unsigned long long>(
                                                                  reinterpret_cast<std::uintptr_t>(plugin.GetAEffect()))));
        }
        EXPECT_EQ(loaded.text, expected) << l.language;
    }

    // Two tracks make 1 the last index, and the fixture's trackChannel turns it into channel 2.
    EXPECT_EQ(engine->TestOps().QueryTrackKeyNames(), QStringLiteral("Key 0 ch 2")) << "the last track's channel";

    engine->TestOps().ShowEffectEditor(0);
    engine->TestOps().ShowEffectEditor(1);
    EXPECT_EQ(engine->TestOps().GetTestPluginIndex(), 1);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(gone, 1) << "the first window goes when the second is made";
    EXPECT_TRUE(engine->TestOps().SetTestPluginProgram(3));
    engine->RunIdleOnce();
    // Only two slots are loaded, so empty slots have their entry as well.
    EXPECT_EQ(engine->TestOps().ListSlotPaths().size(), 10u);
    engine.reset();
    EXPECT_EQ(gone, 2) << "the engine owns its last window";
}

// The profile group "Load" names plug-ins with their masks, programs, banks and chains.
TEST_F(EnginePlugins, ProfileLoaderLoadsAndChainsWhatItNames) {
    WriteFolders("NVVS" + Le32(0));
    auto engine = Make();
    QSettings profile(QString::fromStdString((Root() / "profile.ini").string()), QSettings::IniFormat);
    profile.beginGroup(QStringLiteral("Load"));
    // Far more than the three entries that follow. The number claimed must not become the number
    // loaded.
    profile.setValue(QStringLiteral("NumLoaded"), 1'000'000'000);
    profile.setValue(QStringLiteral("FX0_File"), QString::fromStdString(nvtest::FixturePlugin("nvfx_synth")));
    profile.setValue(QStringLiteral("FX0_Channels"), 0x0003);
    profile.setValue(QStringLiteral("FX1_File"), QString::fromStdString(nvtest::FixturePlugin("nvpg_named")));
    profile.setValue(QStringLiteral("FX1_Program"), 9);
    profile.setValue(QStringLiteral("FX1_ChainTo"), 0);
    // Cannot be loaded, so it is left out of the result and does not undo the two before it.
    profile.setValue(QStringLiteral("FX2_File"), QStringLiteral("/nowhere/none.so"));
    // Leaves the group, so the loader gets the settings at their root.
    profile.endGroup();
    EXPECT_EQ(engine->TestOps().LoadProfilePlugins(profile), 2);
    ASSERT_EQ(engine->Host().GetPluginCount(), 2);
    CSmpEffect& first = *engine->Host().GetPlugin(0);
    CSmpEffect& second = *engine->Host().GetPlugin(1);
    EXPECT_EQ(first.GetChannelMask(), 0x0003);
    // The profile gives no mask for FX1, so it has all 16 bits set.
    EXPECT_EQ(second.GetChannelMask(), 0xFFFF);
    EXPECT_EQ(second.GetProfileNumber(), 1);
    EXPECT_EQ(second.Dispatcher(vst2::effGetProgram), 9);
    // A single ChainTo entry sets the link in both directions.
    EXPECT_EQ(second.GetPrevious(), &first);
    EXPECT_EQ(first.GetNext(), &second);
}

} // namespace
