// A track's plug-in slots with real plug-ins: chosen, saved in a score file,
// opened again and reloaded by the engine, and heard through its output.
#include "audio/PluginBanks.h"
#include "model/SongBuilder.h"
#include "audio/PluginProbeRunner.h"
#include "audio/VstManager.h"
#include "tests/fileio/ScoreFileTest.h"
#include "model/MidiTrack.h"
#include "model/TrackProperties.h"
#include "model/TrackScoreSettings.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The status goes in the lowest byte, key and velocity above it: NoteOn(60, 110) is 0x6E3C90.
// Nothing is masked, so both have to stay within 0 to 127.
constexpr std::uint32_t NoteOn(int key, int velocity) {
    return 0x90u | (static_cast<std::uint32_t>(key) << 8) | (static_cast<std::uint32_t>(velocity) << 16);
}

// Appends a hex dump to the expected dump, set off by a blank.
void AppendHex(std::string& dump, const std::string& hex) {
    dump += ' ';
    dump += hex;
}

// The engine over the open song, with the plug-in lists the test names and an
// output device the test plays.
class SongSlots : public nvtest::ScoreFileTest {
protected:
    SongSlots() { nvtest::EnsureCoreApplication(); }

    std::unique_ptr<CVstManager> MakeEngine(const std::vector<const char*>& instruments,
                                            const std::vector<const char*>& effects) {
        std::vector<std::unique_ptr<CTrackPluginSlots>> unused;
        CVstManager::Services services = nvtest::EngineServices(m_system, unused);
        // Reads m_song anew at each call, so the engine follows when SaveAndOpen swaps the song
        // and gets no slots while there is none. It captures the fixture, which must therefore
        // outlive the engine; the tests hold theirs in locals.
        services.tracks = [this] {
            std::vector<CTrackPluginSlots*> places;
            for (int i = 0; m_song != nullptr && i < m_song->GetTrackCount(); ++i)
                places.push_back(&CSongBuilder(*m_song).Track(i)->GetPluginSlots());
            return places;
        };
        services.probe = ProbeInChildren(QString::fromStdString(nvtest::BuildPath(NV_PLUGIN_PROBE_PROGRAM)));
        auto engine = std::make_unique<CVstManager>(std::move(services));
        for (const char* path : instruments)
            EXPECT_TRUE(engine->Plugins().AddScannedPlugin(QString::fromUtf8(path), 1)) << path;
        for (const char* path : effects)
            EXPECT_TRUE(engine->Plugins().AddScannedPlugin(QString::fromUtf8(path), 1)) << path;
        return engine;
    }

    // A song of the tempo track and one track, with fields written after the slots.
    std::unique_ptr<CMusicScore> MakeSong() {
        auto song = std::make_unique<CMusicScore>();
        nvtest::AddTrack(*song);
        midi::CMidiTrack& track = nvtest::AddTrack(*song);
        // These values are checked again after a save and a read: were the slot record read too
        // long or too short, the fields behind it would go wrong.
        track.Properties().SetName(QStringLiteral("Keys"));
        track.Properties().SetBankMode(2);
        track.Settings().SetTrackClef(3);
        track.Settings().SetShowBarLines(1);
        return song;
    }

    // Gives -1 when the path is not listed. SetPlugin takes -1 as emptying the slot, so callers
    // check the index first.
    static int IndexOf(const std::vector<VstPluginInfo>& list, const char* path) {
        const auto found = std::find_if(list.begin(), list.end(), [path](const VstPluginInfo& info) {
            return info.pathname == QString::fromUtf8(path);
        });
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }

    int Loudest(int blocks) { return m_system->LoudestOfNextBlocks(blocks); }

    // Saves the song as a score file and opens it again as the open song.
    void SaveAndOpen(CVstManager& engine) {
        // Afterwards the engine holds no plug-in and m_song is a new object, so references and
        // effect pointers got before are dead. The new song's slots have their banks but play
        // nothing until ReloadTrackPlugins. A failed assertion leaves this method, not the test,
        // with the old song still in place.
        m_ranges = {};
        ScoreFileParts parts = Parts();
        parts.pluginHost = &engine;
        const std::filesystem::path path = nvtest::TestFilePath(".jp");
        {
            midi::CJpFileWriter writer(*m_song, parts, m_appState);
            ASSERT_TRUE(writer.WriteFile(path, QStringLiteral("Notavera")).value);
        }
        // The song is cleared before the next one comes.
        engine.UnloadAllPlugins();
        auto read = std::make_unique<CMusicScore>();
        midi::CJpFileReader reader(*read, parts, m_appState);
        // The path has to be set before Resume sets the reader going, and the result and the song
        // are touched only once Wait is over.
        reader.SetPath(path);
        reader.Resume();
        reader.Wait(-1);
        ASSERT_EQ(reader.GetResult().status, fileio::ReadStatus::kRead);
        m_song = std::move(read);
    }

    // Track 1 is the one after the tempo track. The song is looked up on each call, so this stays
    // right after a swap, where a reference kept from before would not.
    CTrackPluginSlots& Slots() { return CSongBuilder(*m_song).Track(1)->GetPluginSlots(); }

    // JACK clients take their default server's name from this variable, so during a test they look
    // for one called nvnobody rather than the machine's usual one.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::unique_ptr<CMusicScore> m_song;
};

TEST_F(SongSlots, PluginsTheirProgramsAndParametersComeBackWithTheSong) {
    auto engine = MakeEngine({nvtest::kNekobi, nvtest::kKars}, {nvtest::kMaFreeverb, nvtest::kPingPongPan});
    m_song = MakeSong();
    const int kars = IndexOf(engine->InstrumentList(), nvtest::kKars);
    const int pingPong = IndexOf(engine->EffectList(), nvtest::kPingPongPan);
    ASSERT_GE(kars, 0);
    ASSERT_GE(pingPong, 0);
    ASSERT_EQ(engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100), 1);
    engine->StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(*engine));

    EXPECT_FALSE(Slots().SetPlugin(0, kars, *engine).has_value());
    EXPECT_FALSE(Slots().SetPlugin(2, pingPong, *engine).has_value());
    EXPECT_TRUE(engine->IsRunning()) << "a running engine runs again after the choice";
    CSmpEffect* instrument = Slots().GetSlotEffect(0, *engine);
    CSmpEffect* pan = Slots().GetSlotEffect(2, *engine);
    ASSERT_NE(instrument, nullptr);
    ASSERT_NE(pan, nullptr);
    ASSERT_GT(pan->GetAEffect()->numParams, 0);
    // A parameter moved away from where the plug-in starts.
    const float before = pan->GetAEffect()->getParameter(pan->GetAEffect(), 0);
    // Picks a value at least 0.25 away: 0.3 goes to 0.75, 0.5 to 0.25. A reload that left the
    // plug-in at its starting value would then be noticed.
    const float moved = before < 0.5f ? 0.75f : 0.25f;
    pan->GetAEffect()->setParameter(pan->GetAEffect(), 0, moved);
    // Read back rather than taken as moved, since a plug-in may round or clamp what it is given
    // and the comparison after the reload is exact.
    const float stored = pan->GetAEffect()->getParameter(pan->GetAEffect(), 0);
    const int programs = instrument->GetAEffect()->numPrograms;
    const int program = programs > 1 ? 1 : 0;
    ASSERT_TRUE(engine->SetPluginProgram(instrument, program));
    // The call above gets the effect and not the slot, so the number to be saved is set in the
    // slot by hand.
    Slots().GetSlot(0).program = program;

    SaveAndOpen(*engine);
    EXPECT_EQ(engine->Host().GetPluginCount(), 0);
    EXPECT_EQ(Slots().GetSlotEffect(0, *engine), nullptr) << "a song just read loads nothing";
    EXPECT_FALSE(Slots().GetBank(2).empty()) << "the effect's bank came with the song";

    EXPECT_TRUE(engine->ReloadTrackPlugins().empty());
    EXPECT_TRUE(engine->IsRunning());
    instrument = Slots().GetSlotEffect(0, *engine);
    pan = Slots().GetSlotEffect(2, *engine);
    ASSERT_NE(instrument, nullptr);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(instrument->GetPath(), nvtest::kKars);
    EXPECT_EQ(pan->GetPath(), nvtest::kPingPongPan);
    EXPECT_EQ(Slots().GetSlot(0).listIndex, kars);
    EXPECT_EQ(Slots().GetSlot(2).listIndex, pingPong);
    EXPECT_EQ(instrument->Dispatcher(vst2::effGetProgram), program);
    EXPECT_EQ(pan->GetAEffect()->getParameter(pan->GetAEffect(), 0), stored) << "the saved bank was applied";

    // Heard through the output.
    Loudest(5);
    EXPECT_EQ(engine->RouteTrackMessage(NoteOn(60, 110), 1, 0, {}), midi::CPluginRouter::kHandled);
    EXPECT_GT(Loudest(40), 0);
    engine->StopEngine();
}

TEST_F(SongSlots, APluginMissingFromTheListsEmptiesItsSlotAndASaveWritesItsRecordBack) {
    std::string saved;
    {
        auto engine = MakeEngine({nvtest::kKars}, {nvtest::kMaFreeverb, nvtest::kPingPongPan});
        m_song = MakeSong();
        Slots().SetPlugin(0, 0, *engine);
        // Index 1 of the effects is the ping-pong plug-in. It goes into two slots, so a later
        // reload without it has to report the same path twice.
        Slots().SetPlugin(2, 1, *engine);
        Slots().SetPlugin(3, 1, *engine);
        // The record the song file holds.
        std::ostringstream os;
        midi::FileContext context;
        context.pluginHost = engine.get();
        Slots().WriteToFile(os, context);
        saved = os.str();
        SaveAndOpen(*engine);
    }
    // Where the effect is no longer installed.
    auto engine = MakeEngine({nvtest::kKars}, {nvtest::kMaFreeverb});
    const std::vector<QString> missing = engine->ReloadTrackPlugins();
    const QString pingPong = QString::fromUtf8(nvtest::kPingPongPan);
    EXPECT_EQ(missing, (std::vector<QString>{pingPong, pingPong})) << "one path for each slot";
    EXPECT_NE(Slots().GetSlotEffect(0, *engine), nullptr);
    for (int slot : {2, 3})
        EXPECT_EQ(Slots().GetSlot(slot), PluginSlot()) << slot;
    midi::CMidiTrack& track = *CSongBuilder(*m_song).Track(1);
    EXPECT_EQ(track.GetName(), QStringLiteral("Keys"));
    EXPECT_EQ(track.Properties().GetBankMode(), 2);
    EXPECT_EQ(track.Settings().GetTrackClef(), 3);
    EXPECT_EQ(track.Settings().GetShowBarLines(), 1);

    std::ostringstream os;
    midi::FileContext context;
    context.pluginHost = engine.get();
    // The slots look empty by now, yet the record has to match byte for byte, so what the song
    // held for the missing plug-in must have been kept apart from the slot fields.
    Slots().WriteToFile(os, context);
    EXPECT_EQ(nvtest::ToHex(os.str()), nvtest::ToHex(saved))
        << "the next save keeps the missing plug-in's slots as the song held them";
}

// The slot record of a slot that plays Kars: its fields, then the plug-in's bank.
TEST_F(SongSlots, ALoadedSlotsRecordCarriesThePluginsBank) {
    auto engine = MakeEngine({nvtest::kKars}, {});
    m_song = MakeSong();
    ASSERT_FALSE(Slots().SetPlugin(0, 0, *engine).has_value());
    CSmpEffect* kars = Slots().GetSlotEffect(0, *engine);
    ASSERT_NE(kars, nullptr);
    // Made from the live plug-in, which the test leaves unchanged until WriteToFile runs, so the
    // record must hold the same bytes.
    std::ostringstream bank;
    ASSERT_TRUE(MakePluginBank(*kars).SaveToStream(bank));

    midi::FileContext context;
    context.pluginHost = engine.get();
    std::ostringstream os;
    Slots().WriteToFile(os, context);
    const std::string path = nvtest::kKars;
    // Four bytes for the number of slots, 5, then three four-byte numbers of slot 0, lowest byte
    // first. The second is its loaded index, 0 for the one plug-in loaded here; the empty slots
    // below have -1 there, written FF FF FF FF.
    std::string expected = nvtest::ToHex(nvtest::Hex("05 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"));
    // The length counts the closing zero byte: a path of 30 characters has 1F 00 00 00. Only the
    // lowest byte is filled in here, which holds while the path is shorter than 255 characters.
    AppendHex(expected, nvtest::ToHex(std::string{static_cast<char>(path.size() + 1), 0, 0, 0} + path + '\0'));
    AppendHex(expected, nvtest::ToHex(bank.str()));
    // An empty slot takes 17 bytes: three numbers, the length 1 and the zero byte that ends an
    // empty path. No bank follows it.
    for (int i = 0; i < 4; ++i)
        AppendHex(expected, nvtest::ToHex(nvtest::Hex("00 00 00 00 FF FF FF FF FF FF FF FF 01 00 00 00 00")));
    EXPECT_EQ(nvtest::ToHex(os.str()), expected);
}

// A plug-in of which no bank can be made (a chunk of no bytes): its slot's bank
// is the empty record, written once, and the slots after it read back.
TEST_F(SongSlots, ASlotWhosePluginMakesNoBankCarriesTheEmptyRecordOnce) {
    const std::string path = nvtest::FixturePlugin("nvbk_empty_chunk");
    auto engine = MakeEngine({}, {path.c_str()});
    m_song = MakeSong();
    ASSERT_FALSE(Slots().SetPlugin(1, 0, *engine).has_value());
    ASSERT_NE(Slots().GetSlotEffect(1, *engine), nullptr);
    const int loaded = Slots().GetSlot(1).loadedIndex;
    ASSERT_GE(loaded, 0);

    midi::FileContext context;
    context.pluginHost = engine.get();
    std::ostringstream os;
    Slots().WriteToFile(os, context);
    const std::string emptySlot = nvtest::ToHex(nvtest::Hex("00 00 00 00 FF FF FF FF FF FF FF FF 01 00 00 00 00"));
    std::string expected = nvtest::ToHex(nvtest::Hex("05 00 00 00")) + " " + emptySlot;
    AppendHex(expected, nvtest::ToHex(std::string{0, 0, 0, 0, static_cast<char>(loaded), 0, 0, 0, 0, 0, 0, 0}));
    AppendHex(expected, nvtest::ToHex(std::string{static_cast<char>(path.size() + 1), 0, 0, 0} + path + '\0'));
    // The empty bank is four zero bytes. Written twice, it would push slots 2 to 4 out of place,
    // both here and on reading.
    AppendHex(expected, nvtest::ToHex(nvtest::Hex("00 00 00 00")));
    for (int i = 0; i < 3; ++i)
        AppendHex(expected, emptySlot);
    EXPECT_EQ(nvtest::ToHex(os.str()), expected);

    std::istringstream is(os.str());
    CTrackPluginSlots read;
    read.ReadFromFile(is, context);
    // good() is also false once end of file is met, so the reader must not have asked for a byte
    // past the last slot.
    EXPECT_TRUE(is.good());
    EXPECT_EQ(read.GetSlot(1).path, QString::fromStdString(path));
    EXPECT_TRUE(read.GetBank(1).empty());
    EXPECT_FALSE(read.GetSlot(4).IsInUse());
    engine->UnloadAllPlugins();
}

// Track copies and undo steps keep slots whose plug-in the engine may unload.
TEST_F(SongSlots, ACopiedSlotPlaysTheSamePluginAndNamesNoneOnceItIsUnloaded) {
    auto engine = MakeEngine({nvtest::kKars}, {});
    m_song = MakeSong();
    ASSERT_EQ(engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100), 1);
    Slots().SetPlugin(0, 0, *engine);
    midi::CMidiTrack copy(m_song.get());
    copy.CopyFrom(*m_song->GetTrack(1), false);
    // The same pointer, not a second instance: the copy shares the loaded plug-in and holds no
    // bank data.
    EXPECT_EQ(copy.GetPluginSlots().GetSlotEffect(0, *engine), Slots().GetSlotEffect(0, *engine));
    for (int slot = 0; slot < CTrackPluginSlots::kSlotCount; ++slot)
        EXPECT_TRUE(copy.GetPluginSlots().GetBank(slot).empty());

    // The choice is undone after the plug-in went: the copy comes back into the song.
    Slots().SetPlugin(0, -1, *engine);
    EXPECT_EQ(engine->Host().GetPluginCount(), 0);
    EXPECT_EQ(copy.GetPluginSlots().GetSlotEffect(0, *engine), nullptr);
    CSongBuilder(*m_song).Track(1)->CopyFrom(copy, false);
    // The slot copied back may still carry the number of a plug-in that is gone. Rebinding comes
    // before the queues are rebuilt and the engine starts, and the loaded index ends at -1, as
    // checked below.
    engine->RebindTrackSlots();
    engine->RebuildTrackQueues();
    engine->StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(*engine));
    // With no instrument on the track the message is left to the device; with one loaded, the same
    // call answers kHandled.
    EXPECT_EQ(engine->RouteTrackMessage(NoteOn(60, 110), 1, 0, {}), midi::CPluginRouter::kToDevice);
    EXPECT_EQ(Loudest(20), 0);
    EXPECT_EQ(Slots().GetSlot(0).loadedIndex, -1);
    engine->StopEngine();
}

} // namespace
