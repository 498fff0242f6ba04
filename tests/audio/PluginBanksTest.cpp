/*
 * Saves the state of loaded plug-ins as banks, disturbs the plug-ins, and checks that applying the
 * banks restores them. State goes through a bank file or a song stream, and is held either as
 * programs with parameters or as one chunk, as the plug-in's flags say. Real plug-ins cover the
 * ordinary round trips, while small fixtures cover the limits: long names, values out of range,
 * missing programs and an empty chunk. The outcome is checked together with the plug-in's bank
 * path, which changes only when a bank was really saved or loaded.
 */
#include "AudioRig.h"
#include "audio/PluginBanks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nvtest::FixturePlugin;

// A folder of its own for each test's files.
class PluginBanks : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = nvtest::CScratchFolder::ForRunningTest("", ".d");
        // Clears what an interrupted run may have left, so a check that a file does not exist
        // can't be misled by an old one.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string File(const char* name) const { return (m_folder / name).string(); }

    CSmpEffect& Load(const std::string& path) {
        CSmpEffect* plugin = m_host.LoadPlugin(path);
        EXPECT_NE(plugin, nullptr) << path;
        // EXPECT_NE lets the code run on, and the ASSERT macros can't be used in a function that
        // returns a value. The exception ends the test before a null pointer is dereferenced.
        if (plugin == nullptr)
            throw std::runtime_error("no plug-in");
        return *plugin;
    }

    // Asks the plug-in itself, so the values are those of its current program and not what a bank
    // claims.
    static std::vector<float> Params(CSmpEffect& plugin) {
        std::vector<float> values;
        vst2::AEffect* effect = plugin.GetAEffect();
        for (int param = 0; param < effect->numParams; ++param)
            values.push_back(effect->getParameter(effect, param));
        return values;
    }
    static void SetParam(CSmpEffect& plugin, int param, float value) {
        plugin.GetAEffect()->setParameter(plugin.GetAEffect(), param, value);
    }

    std::filesystem::path m_folder;
    CSmpVSTHost m_host;
};

// Nekobi keeps its state in programs: a bank file and the song's record both
// bring changed parameters back.
TEST_F(PluginBanks, NekobiProgramBankThroughAFileAndThroughTheSong) {
    CSmpEffect& nekobi = Load(nvtest::kNekobi);
    // Confirms that the plug-in doesn't use chunks, since otherwise the test would exercise the
    // other kind of bank.
    ASSERT_EQ(nekobi.GetAEffect()->flags & vst2::effFlagsProgramChunks, 0);
    const std::vector<float> saved = Params(nekobi);
    ASSERT_GE(saved.size(), 2u);

    const std::string path = File("nekobi.fxb");
    ASSERT_EQ(SaveBankFile(nekobi, path), BankOutcome::kDone);
    EXPECT_EQ(nekobi.GetBankPath(), path);
    const CFxBank file(path);
    ASSERT_FALSE(file.IsEmpty());
    EXPECT_EQ(file.GetPluginId(), nekobi.GetAEffect()->uniqueID);
    EXPECT_EQ(file.GetProgramCount(), std::max(0, nekobi.GetAEffect()->numPrograms));
    EXPECT_EQ(file.GetParamCount(0), nekobi.GetAEffect()->numParams);

    std::ostringstream song(std::ios::binary);
    // The song record has to be written here, while the plug-in still has the saved values. The
    // marker after it shows later whether loading stopped at the record's end.
    ASSERT_EQ(SaveBankToStream(song, nekobi), BankOutcome::kDone);
    song << "NEXT";

    // Moves the parameter to the far end of its range, so it changes whatever it was: 0.7 becomes
    // 0 and 0.3 becomes 1.
    SetParam(nekobi, 0, saved[0] > 0.5f ? 0.0f : 1.0f);
    SetParam(nekobi, 1, saved[1] > 0.5f ? 0.0f : 1.0f);
    ASSERT_NE(Params(nekobi), saved);
    EXPECT_EQ(LoadBankFile(nekobi, path), BankOutcome::kDone);
    EXPECT_EQ(Params(nekobi), saved);

    // Disturbs the plug-in again, because loading the file has just restored it and the record
    // would otherwise have nothing to prove.
    SetParam(nekobi, 0, saved[0] > 0.5f ? 0.0f : 1.0f);
    std::istringstream is(song.str(), std::ios::binary);
    CFxBank record;
    // Reading the record and applying it are separate steps. The bank can be read from the song
    // first and given to a plug-in afterwards.
    ASSERT_EQ(LoadBankFromStream(is, record), 1);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(is), {}), "NEXT");
    EXPECT_EQ(ApplyBank(nekobi, record), BankOutcome::kDone);
    EXPECT_EQ(Params(nekobi), saved);
}

// Dragonfly keeps its state in a chunk.
TEST_F(PluginBanks, DragonflyChunkBankBringsAChangedParameterBack) {
    CSmpEffect& reverb = Load(nvtest::kDragonflyRoom);
    const std::string path = File("room.fxb");
    const float before = Params(reverb).at(1);
    ASSERT_EQ(SaveBankFile(reverb, path), BankOutcome::kDone);
    EXPECT_TRUE(CFxBank(path).IsChunk());
    SetParam(reverb, 1, before > 0.5f ? 0.1f : 0.9f);
    ASSERT_NE(Params(reverb).at(1), before);
    EXPECT_EQ(LoadBankFile(reverb, path), BankOutcome::kDone);
    // The chunk is in the plug-in's own format, so the value is compared with a tolerance and not
    // for equality as with the program bank.
    EXPECT_NEAR(Params(reverb).at(1), before, 1e-4);
}

TEST_F(PluginBanks, AnotherPlugInsBankChangesNothing) {
    CSmpEffect& kars = Load(nvtest::kKars);
    CSmpEffect& reverb = Load(nvtest::kMaFreeverb);
    const std::vector<float> before = Params(reverb);
    const CFxBank karsBank = MakePluginBank(kars);
    ASSERT_FALSE(karsBank.IsEmpty());
    // The ID in the bank must match that of the plug-in. The refusal has to come before any
    // parameter is set, as the unchanged values confirm.
    EXPECT_EQ(ApplyBank(reverb, karsBank), BankOutcome::kOtherId);
    EXPECT_EQ(Params(reverb), before);

    const std::string path = File("kars.fxb");
    ASSERT_EQ(karsBank.SaveToFile(path), 1);
    EXPECT_EQ(LoadBankFile(reverb, path), BankOutcome::kOtherId);
    EXPECT_EQ(reverb.GetBankPath(), "") << "a bank not taken is not the plug-in's bank file";
}

// Names at most 27 bytes, values clamped to 0..1, the current program kept.
TEST_F(PluginBanks, ProgramBankKeepsNamesAndClampedValues) {
    CSmpEffect& plugin = Load(FixturePlugin("nvbk_programs"));
    // Making a bank has to visit the other programs to read them. Starting from program 2 shows
    // that the one selected before is selected again afterwards.
    plugin.Dispatcher(vst2::effSetProgram, 0, 2);
    const CFxBank bank = MakePluginBank(plugin);
    ASSERT_EQ(bank.GetProgramCount(), 3);
    EXPECT_EQ(plugin.Dispatcher(vst2::effGetProgram), 2);
    EXPECT_EQ(bank.GetProgramName(0), "Program 0 of the fixture, a");
    EXPECT_EQ(bank.GetPluginVersion(), 3);
    EXPECT_EQ(bank.GetParam(0, 1), 0.25f);
    EXPECT_EQ(bank.GetParam(1, 3), 1.0f);
    EXPECT_EQ(bank.GetParam(2, 0), 0.0f);
    // This fixture uses its vendor version to count calls that name a program or parameter it
    // lacks. The 3 stored as the bank's version therefore comes from elsewhere.
    EXPECT_EQ(plugin.Dispatcher(vst2::effGetVendorVersion), 0);
}

// A bank of more programs and parameters than the plug-in has gives only what
// the plug-in has; a program short of parameters gives 0 for the rest.
TEST_F(PluginBanks, BankBeyondThePlugInsCountsIsCutToThem) {
    CSmpEffect& plugin = Load(FixturePlugin("nvbk_programs"));
    // The plug-in has 3 programs of 4 parameters, so programs 3 and 4 and parameters 4 and 5 of
    // this bank have no place in it.
    CFxBank bank = CFxBank::MakePrograms(5, 6);
    // Without the plug-in's own ID the bank would be refused as another plug-in's, and the cutting
    // would never be reached.
    bank.SetPluginId(plugin.GetAEffect()->uniqueID);
    for (int program = 0; program < 5; ++program) {
        bank.SetProgramName(program, "Bank " + std::to_string(program));
        for (int param = 0; param < 6; ++param)
            bank.SetParam(program, param, 0.5f);
    }
    plugin.Dispatcher(vst2::effSetProgram, 0, 1);
    EXPECT_EQ(ApplyBank(plugin, bank), BankOutcome::kDone);
    EXPECT_EQ(plugin.Dispatcher(vst2::effGetVendorVersion), 0) << "no call named what the plug-in lacks";
    EXPECT_EQ(plugin.Dispatcher(vst2::effGetProgram), 1);
    char name[256] = {};
    plugin.Dispatcher(vst2::effGetProgramName, 0, 0, name);
    // The name is read from the current program, so this shows both that program 1 is selected
    // again and that it received its own entry from the bank.
    EXPECT_STREQ(name, "Bank 1");
    EXPECT_EQ(Params(plugin), std::vector<float>(4, 0.5f));
}

TEST_F(PluginBanks, ChunkOfNoBytesIsAMemoryError) {
    CSmpEffect& plugin = Load(FixturePlugin("nvbk_empty_chunk"));
    EXPECT_TRUE(MakePluginBank(plugin).IsEmpty());
    EXPECT_EQ(SaveBankFile(plugin, File("none.fxb")), BankOutcome::kMemoryError);
    EXPECT_FALSE(std::filesystem::exists(File("none.fxb")));
    // The song's record stays readable: empty, and what follows reads right.
    std::ostringstream song(std::ios::binary);
    // The failure is reported, yet a record is still written. If nothing were written, the loader
    // would take "NEXT" as a length and lose its place in the song.
    EXPECT_EQ(SaveBankToStream(song, plugin), BankOutcome::kMemoryError);
    song << "NEXT";
    std::istringstream is(song.str(), std::ios::binary);
    CFxBank record;
    EXPECT_EQ(LoadBankFromStream(is, record), 0);
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(is), {}), "NEXT");
    // Applying an empty bank is not an error: it has its own outcome, which tells a song without
    // saved state from one with a bad bank.
    EXPECT_EQ(ApplyBank(plugin, record), BankOutcome::kNothing);
}

TEST_F(PluginBanks, ProgramFileChosenAsABankCannotBeLoaded) {
    CSmpEffect& plugin = Load(FixturePlugin("nvbk_programs"));
    // A program file: "CcnK", then "FxCk" where a bank has its format.
    CFxBank bank = MakePluginBank(plugin);
    const std::string bankPath = File("fixture.fxb");
    ASSERT_EQ(bank.SaveToFile(bankPath), 1);
    std::ifstream in(bankPath, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string programPath = File("one.fxp");
    // Cutting off the bank's header leaves the first program's header at the start of the file. It
    // begins with "CcnK" as well, so only its format code gives it away.
    std::ofstream(programPath, std::ios::binary) << bytes.substr(CFxBank::kBankHeaderBytes);
    EXPECT_EQ(LoadBankFile(plugin, programPath), BankOutcome::kNotABank);
    EXPECT_EQ(plugin.GetBankPath(), "");
}

TEST_F(PluginBanks, FailedSaveIsReported) {
    CSmpEffect& plugin = Load(FixturePlugin("nvbk_programs"));
    // The folder does not exist, so the file can't be opened for writing. The path must stay
    // unset, or the plug-in would name a bank file that was never made.
    EXPECT_EQ(SaveBankFile(plugin, File("no-such-folder/bank.fxb")), BankOutcome::kSaveError);
    EXPECT_EQ(plugin.GetBankPath(), "");
}

} // namespace
