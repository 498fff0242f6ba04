/*
 * Tests how a track's five or more plug-in slots are stored, restored, chosen and reloaded, with a
 * fake engine in place of a real one. The fake appends each request to one text log, so a test can
 * compare the exact order of stops, loads, saves and starts with a string. Byte records built by
 * hand serve as input for reads and as the expected result of writes. A read restores the slot
 * fields and keeps the banks but loads nothing; a later reload matches the saved paths against the
 * engine's lists and applies program and bank. The fixture joins slots and engine through a file
 * context, whose host pointer some tests set to null.
 */
#include "model/TrackPluginSlots.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

using midi::CFileOperater;
using nvtest::ByteVector;
using nvtest::Concat;
using nvtest::Hex;

// Slots never look inside a loaded plug-in: distinct addresses stand for two.
int g_pluginStandIns[3];
// The address is compared and used as a map key, but must not be dereferenced, since an int lies
// behind it.
CSmpEffect* const kSynthPlugin = reinterpret_cast<CSmpEffect*>(&g_pluginStandIns[0]);
CSmpEffect* const kReverbPlugin = reinterpret_cast<CSmpEffect*>(&g_pluginStandIns[1]);
const PluginHandle kSynth{1};
const PluginHandle kReverb{2};

// An audio engine with fixed plug-in lists that records what the slots ask of it.
class CFakeHost : public CPluginHost {
public:
    // Returned by reference, so a test that changes the vector changes what the slots find on
    // their next search.
    const std::vector<VstPluginInfo>& InstrumentList() const override { return instruments; }
    const std::vector<VstPluginInfo>& EffectList() const override { return effects; }
    bool IsRunning() const override { return running; }
    void StopEngine() override {
        running = false;
        calls += "stop ";
    }
    void StartEngine() override {
        running = true;
        calls += "start ";
    }
    // Writes a length and then the bytes. A plug-in without a bank still gets a zero length before
    // the false return, because a reader expects the length field whether or not a bank follows.
    bool SaveBankToStream(std::ostream& os, CSmpEffect& plugin) override {
        // The log word depends on the engine state, so a save made before the engine has stopped
        // breaks the expected string.
        calls += running ? "save-while-running " : "save ";
        const auto found = banks.find(&plugin);
        if (found == banks.end()) {
            CFileOperater::WriteLittleEndian32(os, 0);
            return false;
        }
        CFileOperater::WriteLittleEndian32(os, static_cast<std::uint32_t>(found->second.size()));
        CFileOperater::WriteBytes(os, found->second.data(), found->second.size());
        return true;
    }
    int LoadBankFromStream(std::istream& is, PluginBankImage& bank) override {
        // The mirror of the save: 02 00 00 00 AA BB gives a bank of two bytes. A length larger
        // than the remaining data must leave the stream failed, which turns the result into 0.
        const std::uint32_t length = CFileOperater::ReadLittleEndian32(is);
        bank = CFileOperater::ReadNewBlock(is, length);
        return is ? 1 : 0;
    }
    CSmpEffect* ResolvePlugin(PluginHandle plugin) const override {
        // An unknown handle gives null instead of an error, which lets a slot hold the handle of a
        // plug-in that is gone.
        const auto found = loaded.find(plugin.id);
        return found == loaded.end() ? nullptr : found->second;
    }
    // Succeeds for paths listed in loadable. Otherwise it clears the handle, sets the index to -1
    // and returns the refusal, which may be empty: a load can fail without any message.
    std::optional<PluginMessage> LoadEffect(const QString& path, PluginHandle& plugin, int& loadedIndex) override {
        calls += (running ? "load-while-running " : "load ") + path.toStdString() + " ";
        const auto found = loadable.find(path);
        if (found == loadable.end()) {
            plugin = {};
            loadedIndex = -1;
            return refusal;
        }
        plugin = found->second;
        // Three addresses are shared out by handle: 1 takes the first, 3 the third, and 4 wraps
        // round to the first again, the same address as the synth's.
        loaded[plugin.id] = reinterpret_cast<CSmpEffect*>(&g_pluginStandIns[(plugin.id - 1) % 3]);
        // The index is the last place after the insertion. Into an empty map the first plug-in
        // gets 0; with another one still loaded it would get 1.
        loadedIndex = static_cast<int>(loaded.size()) - 1;
        return std::nullopt;
    }
    int UnloadEffect(PluginSlot& slot) override {
        calls += "unload ";
        // A handle that is not loaded returns 0 and leaves the slot as it was. On success the
        // handle alone is cleared; path, program and indices are left for the slots to settle.
        if (loaded.erase(slot.effect.id) == 0)
            return 0;
        slot.effect = {};
        return 1;
    }
    void RebindTrackSlots() override { calls += "rebind "; }
    int RebuildTrackQueues() override {
        calls += "queues ";
        return 1;
    }
    // The request is logged even for a null plug-in, so a needless call would show up in the log.
    bool SetPluginProgram(CSmpEffect* plugin, int program) override {
        calls += "program " + std::to_string(program) + " ";
        return plugin != nullptr;
    }
    void ApplyBank(CSmpEffect* /*plugin*/, const PluginBankImage& bank) override {
        calls += "bank " + nvtest::ToHex(bank) + " ";
    }
    // Whatever is not the synth is called Hall, null included. A slot without a plug-in that still
    // asked the engine would therefore show Hall instead of an empty name.
    QString GetProgramName(CSmpEffect* plugin) override {
        return plugin == kSynthPlugin ? QStringLiteral("Lead") : QStringLiteral("Hall");
    }

    std::vector<VstPluginInfo> instruments;
    std::vector<VstPluginInfo> effects;
    bool running = false;
    std::string calls;
    // The bank each loaded plug-in gives; a plug-in without one cannot make a bank.
    std::map<const CSmpEffect*, PluginBankImage> banks;
    // The libraries that load, with the handle each gets.
    std::map<QString, PluginHandle> loadable;
    // Both handles resolve from the start, so slots can be filled by hand without a load. Tests
    // that check loading clear this map first.
    std::map<std::uint64_t, CSmpEffect*> loaded{{kSynth.id, kSynthPlugin}, {kReverb.id, kReverbPlugin}};
    std::optional<PluginMessage> refusal;
};

VstPluginInfo Plugin(const char* path) {
    VstPluginInfo plugin;
    plugin.pathname = QString::fromUtf8(path);
    return plugin;
}

// A path as the slot record stores it: LE32 count with the zero byte, then the text.
ByteVector PathRecord(const std::string& path) {
    // The count is put into a single byte, so the helper suits paths of up to 254 bytes. For
    // "Gone.dll" it is 8 + 1 = 9, followed by eight characters and the zero.
    ByteVector bytes = {static_cast<std::uint8_t>(path.size() + 1), 0, 0, 0};
    for (const char c : path)
        bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
    return bytes;
}

// Program 0, loaded index -1, list index -1, then a path of count 1 that is just the zero byte: 17
// bytes. No bank length follows, because a loaded index of -1 means the record has no bank chunk.
const ByteVector kEmptySlot = Hex("00 00 00 00 FF FF FF FF FF FF FF FF 01 00 00 00 00");

class TrackPluginSlots : public ::testing::Test {
protected:
    // The order of the lists matters, since expected list indices count from it: Piano 0, SynthPro
    // 1, Synth 2, Organ 3, Kars-vst 4, and among the effects Reverb 0, Synth 1. Synth appears in
    // both lists so that a search in the wrong one gives a different index.
    void SetUp() override {
        m_host.instruments = {Plugin("C:\\VST\\Piano.dll"), Plugin("C:\\VST\\SynthPro.dll"),
                              Plugin("C:\\VST\\Synth.dll"), Plugin("/usr/lib/vst/Organ.so"),
                              Plugin("/usr/lib/vst/Kars-vst.so")};
        m_host.effects = {Plugin("C:\\FX\\Reverb.dll"), Plugin("C:\\FX\\Synth.dll")};
        m_context.pluginHost = &m_host;
    }

    // Goes through the fixture's context, so the host pointer set at the time of the call decides
    // whether banks can be asked for.
    ByteVector Written(const CTrackPluginSlots& places) const {
        std::ostringstream os;
        places.WriteToFile(os, m_context);
        return nvtest::BytesOf(os);
    }

    // Slot 0 plays a synth with a bank, slot 1 a reverb that cannot make one, and
    // slot 2 is chosen but not loaded although it claims a loaded index.
    void FillSlots(CTrackPluginSlots& places) {
        m_host.banks[kSynthPlugin] = Hex("AA BB");
        // The fields are handle, program, loaded index, list index and path. The record holds the
        // last four in this order; the handle is not stored.
        places.GetSlot(0) = {kSynth, 5, 0, 2, QStringLiteral("C:\\VST\\Synth.dll")};
        places.GetSlot(1) = {kReverb, 0, 1, 0, QStringLiteral("C:\\FX\\Reverb.dll")};
        places.GetSlot(2) = {{}, 0, 2, 1, QStringLiteral("C:\\FX\\Synth.dll")};
    }

    CFakeHost m_host;
    // Reads and writes reach the engine through their context.
    midi::FileContext m_context;
};

TEST_F(TrackPluginSlots, NewSlotsAreEmptyAndWriteTheEmptyRecord) {
    // Empty slots have no bank to ask for, so writing them has to work without an engine.
    m_context.pluginHost = nullptr;
    const CTrackPluginSlots places;
    EXPECT_EQ(places.GetTrackIndex(), -1);
    ASSERT_EQ(places.GetSlots().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(places.GetSlot(i).IsInUse());
        EXPECT_TRUE(places.GetBank(i).empty());
    }
    EXPECT_THROW(places.GetSlot(5), std::out_of_range);
    EXPECT_EQ(nvtest::ToHex(Written(places)),
              nvtest::ToHex(Concat({Hex("05 00 00 00"), kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot})));
}

TEST_F(TrackPluginSlots, PluginsAreFoundByTheFileTitleOfTheSavedPath) {
    // Slot 0 searches the instruments, 1 to 4 the effects. The expected value is an index into
    // that list, or -1 when nothing matches or the slot number lies outside 0 to 4.
    struct Case {
        const char* path;
        int slot;
        int expected;
    };
    const Case cases[] = {
        {"D:\\Old\\Piano.dll", 0, 0},
        {"D:\\Old\\Synth.dll", 0, 2},  // SynthPro comes first but its title is another
        {"C:\\VST\\Synth", 0, -1},     // no extension: an empty title matches nothing
        {"C:\\V.S\\Synth", 0, -1},     // the only full stop lies in a folder name
        {"", 0, -1},
        {"Pro.dll", 0, -1},            // a part of a title is not the title
        {"synth.dll", 0, -1},          // case counts
        {"C:\\VST\\Kars-vst.dll", 0, 4}, // a song saved on Windows finds the library here
        {"/opt/vst/Organ.so", 0, 3},
        {"Organ.so", 0, 3},
        {"D:\\Old\\Synth.dll", 1, 1},  // effects for places 1 to 4
        {"D:\\Old\\Synth.dll", 4, 1},
        {"D:\\Old\\Piano.dll", 2, -1},
        {"C:\\FX\\Reverb.dll", 5, -1},
        {"C:\\FX\\Reverb.dll", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QString::fromUtf8(c.path), c.slot, &m_host), c.expected)
            << c.path << " in slot " << c.slot;

    // An empty list and a missing host both give -1. Piano is listed at index 0, so the second
    // result comes from the null host alone.
    m_host.effects.clear();
    EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QStringLiteral("C:\\FX\\Reverb.dll"), 1, &m_host), -1);
    EXPECT_EQ(CTrackPluginSlots::FindPluginByTitle(QStringLiteral("C:\\VST\\Piano.dll"), 0, nullptr), -1);
}

TEST_F(TrackPluginSlots, WritingBanksStopsARunningEngineAndKeepsTheRecordReadable) {
    CTrackPluginSlots places;
    FillSlots(places);
    // Each of the first three slots has a loaded index of 0 or more, so each carries a bank
    // length, zero where there is no bank. The two empty slots have -1 and end after the path.
    // Leaving out a zero length would shift every later field by four bytes.
    const ByteVector expected = Concat({Hex("05 00 00 00"),
                                        Hex("05 00 00 00 00 00 00 00 02 00 00 00"), PathRecord("C:\\VST\\Synth.dll"),
                                        Hex("02 00 00 00 AA BB"),
                                        Hex("00 00 00 00 01 00 00 00 00 00 00 00"), PathRecord("C:\\FX\\Reverb.dll"),
                                        Hex("00 00 00 00"),
                                        Hex("00 00 00 00 02 00 00 00 01 00 00 00"), PathRecord("C:\\FX\\Synth.dll"),
                                        Hex("00 00 00 00"), kEmptySlot, kEmptySlot});

    m_host.running = true;
    EXPECT_EQ(nvtest::ToHex(Written(places)), nvtest::ToHex(expected));
    // Two saves for three slots with a loaded index: slot 2 has no plug-in behind it, so its zero
    // length is written without asking the engine. One stop and one start enclose both saves.
    EXPECT_EQ(m_host.calls, "stop save save start ");
    EXPECT_TRUE(m_host.running);

    m_host.running = false;
    m_host.calls.clear();
    EXPECT_EQ(nvtest::ToHex(Written(places)), nvtest::ToHex(expected));
    // An engine that was already stopped is neither stopped again nor started afterwards.
    EXPECT_EQ(m_host.calls, "save save ");
    EXPECT_FALSE(m_host.running);
}

TEST_F(TrackPluginSlots, ReadingRestoresTheSlotsWithoutLoadingAndKeepsTheBanks) {
    CTrackPluginSlots written;
    FillSlots(written);
    std::istringstream is = nvtest::InputOf(Written(written));
    CTrackPluginSlots places;
    // The track index is not part of the record, so the read must leave this 3 in place.
    places.SetTrackIndex(3);
    places.ReadFromFile(is, m_context);
    ASSERT_FALSE(is.fail());
    // Reaching the end exactly shows that the reader took each bank length that was written and no
    // byte more.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());

    EXPECT_EQ(places.GetTrackIndex(), 3);
    for (int i = 0; i < 5; ++i) {
        PluginSlot expected = written.GetSlot(i);
        // A handle is valid for loaded plug-ins in the running engine and is not in the record, so
        // it is unset after a read while all other fields match.
        expected.effect = {};
        EXPECT_EQ(places.GetSlot(i), expected) << i;
    }
    EXPECT_EQ(places.GetBank(0), Hex("AA BB"));
    EXPECT_TRUE(places.GetBank(1).empty()) << "an empty chunk is an empty bank";
    EXPECT_TRUE(places.GetBank(2).empty());
}

TEST_F(TrackPluginSlots, ABankIsKeptWhetherOrNotItsPluginIsListedAndSkippedWithoutAHost) {
    // Two slots instead of five, each with a bank, and a trailing 2A that belongs to whatever
    // follows. Gone is in neither list, while Synth is found by its title.
    const ByteVector record = Concat({Hex("02 00 00 00"),
                                      Hex("03 00 00 00 00 00 00 00 04 00 00 00"), PathRecord("C:\\Old\\Gone.dll"),
                                      Hex("03 00 00 00 01 02 03"),
                                      Hex("00 00 00 00 01 00 00 00 00 00 00 00"), PathRecord("D:\\Old\\Synth.dll"),
                                      Hex("02 00 00 00 CC DD"),
                                      Hex("2A 00 00 00")}); // the track's next field
    for (bool withHost : {true, false}) {
        SCOPED_TRACE(withHost);
        m_context.pluginHost = withHost ? &m_host : nullptr;
        std::istringstream is = nvtest::InputOf(record);
        CTrackPluginSlots places;
        places.ReadFromFile(is, m_context);

        ASSERT_EQ(places.GetSlots().size(), 5u) << "the missing slots are empty";
        EXPECT_FALSE(places.GetSlot(2).IsInUse());
        // The lists may not be in yet when a song is read: Gone keeps its bank too.
        EXPECT_EQ(places.GetSlot(0), (PluginSlot{{}, 3, withHost ? 0 : -1, 4, QStringLiteral("C:\\Old\\Gone.dll")}));
        // Without a host the bank is dropped and the loaded index becomes -1, so the slot no
        // longer claims a bank chunk that it does not have.
        EXPECT_EQ(places.GetBank(0), withHost ? Hex("01 02 03") : ByteVector());
        EXPECT_EQ(places.GetSlot(1).loadedIndex, withHost ? 1 : -1);
        EXPECT_EQ(places.GetBank(1), withHost ? Hex("CC DD") : ByteVector());
        std::int32_t next = 0;
        CFileOperater::ReadInt32(is, next);
        // 2A is 42. Reading it correctly shows that the three and two bank bytes were stepped over
        // even when nobody kept them.
        EXPECT_EQ(next, 42);
    }
}

TEST_F(TrackPluginSlots, ARecordOfMoreThanFiveSlotsKeepsEveryBank) {
    const ByteVector record = Concat({Hex("06 00 00 00"), kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot,
                                      Hex("00 00 00 00 00 00 00 00 00 00 00 00"), PathRecord("C:\\FX\\Reverb.dll"),
                                      Hex("02 00 00 00 EE FF")});
    std::istringstream is = nvtest::InputOf(record);
    CTrackPluginSlots places;
    places.ReadFromFile(is, m_context);
    ASSERT_FALSE(is.fail());
    // Five is the least number of slots, not the limit: a sixth in the record is kept together
    // with its bank.
    ASSERT_EQ(places.GetSlots().size(), 6u);
    EXPECT_EQ(places.GetBank(5), Hex("EE FF"));
}

TEST_F(TrackPluginSlots, ADamagedRecordFailsTheStream) {
    // Each record claims more than it holds: 2147483647 slots with four bytes left, a path of
    // 65535 bytes with none left, and a bank of 16777215 bytes with one left. The reader has to
    // fail the stream rather than return a partly filled result as good.
    const ByteVector damaged[] = {
        Hex("FF FF FF 7F 00 00 00 00"),                                                 // slot count
        Concat({Hex("01 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"), Hex("FF FF 00 00")}), // path count
        Concat({Hex("01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"), PathRecord("Gone.dll"),
                Hex("FF FF FF 00 01")}),                                                // bank chunk length
    };
    for (const ByteVector& bytes : damaged) {
        std::istringstream is = nvtest::InputOf(bytes);
        CTrackPluginSlots places;
        places.ReadFromFile(is, m_context);
        EXPECT_TRUE(is.fail()) << nvtest::ToHex(bytes);
    }
}

TEST_F(TrackPluginSlots, ATrackCopySharesTheLoadedPluginsButNotTheBanks) {
    CMusicScore song;
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    CTrackPluginSlots written;
    FillSlots(written);
    std::istringstream is = nvtest::InputOf(Written(written));
    track.GetPluginSlots().ReadFromFile(is, m_context);
    // The read left the handle unset, so it is set by hand; otherwise the copy would have no
    // loaded plug-in to share.
    track.GetPluginSlots().GetSlot(0).effect = kSynth;
    // Makes sure that the source has a bank, or the empty banks of the copy would prove nothing.
    ASSERT_EQ(track.GetPluginSlots().GetBank(0), Hex("AA BB"));

    midi::CMidiTrack copy(&song);
    copy.CopyFrom(track, false);
    const CTrackPluginSlots& places = copy.GetPluginSlots();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(places.GetSlot(i), track.GetPluginSlots().GetSlot(i)) << i;
        EXPECT_TRUE(places.GetBank(i).empty()) << i;
    }
    EXPECT_EQ(places.GetSlot(0).effect, kSynth);
}

} // namespace

namespace {

// What a choice in a slot asks of the engine, in order, and what the slot holds after.
TEST_F(TrackPluginSlots, ChoosingAPluginStopsOnlyARunningEngineAroundTheChange) {
    // Both paths may give handle 3, because each case below starts with a cleared map and loads at
    // most one of them.
    m_host.loadable = {{QStringLiteral("C:\\VST\\Synth.dll"), PluginHandle{3}},
                       {QStringLiteral("C:\\FX\\Reverb.dll"), PluginHandle{3}}};
    struct Case {
        const char* name;
        int slot;
        // The slot before: loaded with the synth, or empty.
        bool loadedBefore;
        bool running;
        int listIndex;
        const char* calls;
        PluginSlot after;
    };
    const QString synth = QStringLiteral("C:\\VST\\Synth.dll");
    const QString piano = QStringLiteral("C:\\VST\\Piano.dll");
    // Emptying an idle slot asks nothing of the engine. Emptying a loaded one rebinds but does not
    // rebuild the queues, whereas a choice does both, even when the load fails. Unloading comes
    // before loading, so the replacement gets loaded index 0 and not 1. Program 4 of the old
    // plug-in goes back to 0.
    const Case cases[] = {
        {"emptying an empty slot", 0, false, true, -1, "", {{}, 0, -1, -1, {}}},
        {"choosing while stopped", 0, false, false, 2, "load C:\\VST\\Synth.dll rebind queues ",
         {PluginHandle{3}, 0, 0, 2, synth}},
        {"choosing while running", 0, false, true, 2, "stop load C:\\VST\\Synth.dll rebind queues start ",
         {PluginHandle{3}, 0, 0, 2, synth}},
        {"an effect slot takes the effect list", 1, false, false, 0, "load C:\\FX\\Reverb.dll rebind queues ",
         {PluginHandle{3}, 0, 0, 0, QStringLiteral("C:\\FX\\Reverb.dll")}},
        {"emptying a loaded slot keeps its path", 0, true, true, -1, "stop unload rebind start ",
         {{}, 0, -1, -1, piano}},
        {"replacing a loaded plug-in", 0, true, true, 2, "stop unload load C:\\VST\\Synth.dll rebind queues start ",
         {PluginHandle{3}, 0, 0, 2, synth}},
        {"a library that does not load leaves the slot chosen", 0, false, false, 0,
         "load C:\\VST\\Piano.dll rebind queues ", {{}, 0, -1, 0, piano}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrackPluginSlots places;
        m_host.loaded.clear();
        if (c.loadedBefore)
            m_host.loaded[kSynth.id] = kSynthPlugin;
        if (c.loadedBefore)
            places.GetSlot(c.slot) = {kSynth, 4, 0, 0, piano};
        m_host.running = c.running;
        m_host.calls.clear();
        EXPECT_FALSE(places.SetPlugin(c.slot, c.listIndex, m_host).has_value());
        EXPECT_EQ(m_host.calls, c.calls);
        EXPECT_EQ(m_host.running, c.running) << "the engine runs after as it ran before";
        const PluginSlot& place = places.GetSlot(c.slot);
        EXPECT_EQ(place.effect.id, c.after.effect.id);
        EXPECT_EQ(place.program, c.after.program);
        EXPECT_EQ(place.listIndex, c.after.listIndex);
        EXPECT_EQ(place.path, c.after.path);
        // Without a handle the loaded index counts as -1, whatever number the slot still holds.
        EXPECT_EQ(place.effect.IsSet() ? place.loadedIndex : -1, c.after.loadedIndex);
    }
}

TEST_F(TrackPluginSlots, AChoiceOutOfRangeRaisesAndTheEngineRunsAgain) {
    CTrackPluginSlots places;
    m_host.running = true;
    // Five instruments are listed, so 4 is the last valid choice. An exception must not leave the
    // engine stopped, hence the checks of the running flag after the throws.
    EXPECT_THROW(places.SetPlugin(0, 5, m_host), std::out_of_range);
    EXPECT_TRUE(m_host.running);
    EXPECT_THROW(places.SetPlugin(5, 0, m_host), std::out_of_range);
    EXPECT_THROW(places.SetPlugin(1, 2, m_host), std::out_of_range) << "two effects are listed";
    EXPECT_TRUE(m_host.running);

    m_host.refusal = PluginMessage{QStringLiteral("refused"), QStringLiteral("caption")};
    // SynthPro is listed at index 1 but is not loadable, so the engine refuses it and its message
    // comes back as the return value.
    const std::optional<PluginMessage> message = places.SetPlugin(0, 1, m_host);
    EXPECT_EQ(message, m_host.refusal) << "the engine's message reaches the caller";
}

TEST_F(TrackPluginSlots, ReloadingLoadsWhatTheListsHoldAndKeepsTheRecordsOfWhatTheyLack) {
    m_host.loaded.clear();
    m_host.loadable = {{QStringLiteral("C:\\VST\\Synth.dll"), PluginHandle{3}},
                       {QStringLiteral("C:\\FX\\Echo.dll"), PluginHandle{4}}};
    // Slot 0 is listed under another folder and with list index 9, which is out of date. Echo has
    // a loaded index of -1 and so no bank chunk; Delay has 0 and a bank of three bytes. Both kinds
    // of record must survive a save while their plug-in is absent.
    const ByteVector record = Concat({Hex("05 00 00 00"),
                                      Hex("03 00 00 00 00 00 00 00 09 00 00 00"), PathRecord("D:\\Old\\Synth.dll"),
                                      Hex("02 00 00 00 AA BB"),
                                      Hex("00 00 00 00 FF FF FF FF 00 00 00 00"), PathRecord("C:\\Gone\\Echo.dll"),
                                      Hex("04 00 00 00 00 00 00 00 01 00 00 00"), PathRecord("C:\\Gone\\Delay.dll"),
                                      Hex("03 00 00 00 CC DD EE"),
                                      kEmptySlot, kEmptySlot});
    std::istringstream is = nvtest::InputOf(record);
    CTrackPluginSlots places;
    places.ReadFromFile(is, m_context);
    ASSERT_FALSE(is.fail());

    // Where Echo and Delay are not installed.
    const std::vector<VstPluginInfo> effects = std::exchange(m_host.effects, {});
    EXPECT_EQ(places.ReloadPlugins(m_host),
              (std::vector<QString>{QStringLiteral("C:\\Gone\\Echo.dll"), QStringLiteral("C:\\Gone\\Delay.dll")}))
        << "one saved path per missing slot";
    // The queues are rebuilt before program and bank are applied, and the program comes before the
    // bank. Both values are those read from the record. Delay's bank does not appear, since there
    // is no plug-in to give it to.
    EXPECT_EQ(m_host.calls, "load C:\\VST\\Synth.dll queues program 3 bank AA BB ");
    EXPECT_EQ(places.GetSlot(0).listIndex, 2) << "the index in today's list";
    EXPECT_EQ(places.GetSlot(0).path, QStringLiteral("C:\\VST\\Synth.dll"));
    ASSERT_NE(m_host.ResolvePlugin(PluginHandle{3}), nullptr);
    EXPECT_EQ(places.GetSlotEffect(0, m_host), m_host.ResolvePlugin(PluginHandle{3}));
    // Such a slot equals a new one in every field, so only KeepsUnlistedPlugin tells it apart from
    // a slot that is really empty.
    for (int slot : {1, 2}) {
        EXPECT_EQ(places.GetSlot(slot), PluginSlot()) << "nothing plays in slot " << slot;
        EXPECT_TRUE(places.KeepsUnlistedPlugin(slot)) << slot;
    }
    // The save writes the missing plug-ins' records and bank as the file held
    // them, after slot 0 as it plays now (its bank the host's, here empty).
    const auto after = [](const ByteVector& bytes, std::size_t from) {
        return nvtest::ToHex(ByteVector(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()));
    };
    // Slot count, three fields and path: 4 + 12 + 21 = 37 bytes. The comparison works because the
    // old and the new path are equally long. From there the written bank is a bare zero length of
    // 4 bytes, while the record has 4 + 2, so the rest starts at 41 and at 43.
    const std::size_t slot0 = 4 + 12 + PathRecord("C:\\VST\\Synth.dll").size();
    EXPECT_EQ(after(Written(places), slot0 + 4), after(record, slot0 + 6));

    // Once Echo is installed, a reload finds it in its kept record; a choice of
    // the user's replaces the other.
    m_host.effects = {VstPluginInfo{QStringLiteral("C:\\FX\\Echo.dll"), QStringLiteral("Echo")}};
    m_host.calls.clear();
    // The kept record still holds the path, so a later reload can search for its title again.
    // Delay is reported once more, as it is still not listed.
    EXPECT_EQ(places.ReloadPlugins(m_host), std::vector<QString>{QStringLiteral("C:\\Gone\\Delay.dll")});
    EXPECT_EQ(places.GetSlot(1).path, QStringLiteral("C:\\FX\\Echo.dll"));
    EXPECT_EQ(places.GetSlotEffect(1, m_host), m_host.ResolvePlugin(PluginHandle{4}));
    EXPECT_FALSE(places.KeepsUnlistedPlugin(1));
    // The slot already looks empty, yet the explicit choice of nothing must also discard the kept
    // record, or the next save would bring Delay back.
    places.SetPlugin(2, -1, m_host);
    EXPECT_FALSE(places.KeepsUnlistedPlugin(2));
    EXPECT_EQ(nvtest::ToHex(Written(places)).find(nvtest::ToHex(PathRecord("C:\\Gone\\Delay.dll"))), std::string::npos)
        << "an emptied slot names its old plug-in no more";
    m_host.effects = effects;
}

TEST_F(TrackPluginSlots, ASlotsEffectAndProgramNameComeFromTheEngine) {
    CTrackPluginSlots places;
    // Both the handle and the loaded index decide. Slot 0 has both; slot 1 has a handle that
    // resolves but index -1; slot 2 has index 1 but handle 77, which the engine does not know.
    // Slot 3 is untouched and gives null too, while slot 5 does not exist and raises.
    places.GetSlot(0) = {kSynth, 0, 0, 2, QStringLiteral("C:\\VST\\Synth.dll")};
    places.GetSlot(1) = {kReverb, 0, -1, 0, QStringLiteral("C:\\FX\\Reverb.dll")};
    places.GetSlot(2) = {PluginHandle{77}, 0, 1, 0, QStringLiteral("C:\\FX\\Reverb.dll")};
    EXPECT_EQ(places.GetSlotEffect(0, m_host), kSynthPlugin);
    EXPECT_EQ(places.GetSlotProgramName(0, m_host), QStringLiteral("Lead"));
    EXPECT_EQ(places.GetSlotEffect(1, m_host), nullptr) << "a negative loaded index names none";
    EXPECT_EQ(places.GetSlotProgramName(1, m_host), QString());
    EXPECT_EQ(places.GetSlotEffect(2, m_host), nullptr) << "a plug-in no longer loaded names none";
    EXPECT_EQ(places.GetSlotEffect(3, m_host), nullptr);
    EXPECT_THROW(places.GetSlotEffect(5, m_host), std::out_of_range);
}

} // namespace
