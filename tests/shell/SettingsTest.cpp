/*
 * Checks how the application settings are located, loaded, bounded, saved and reset, using real
 * files in a test folder. Most tests put text on disk, either raw, through CProfileFile or with
 * SaveSettings, then call LoadSettings and read the result from the one UserSettings object that
 * Global holds. Because that object lives as long as the process, the fixture holds a guard for it
 * beside the folder scope. Round-trip tests overwrite the value in memory between saving and
 * loading, so that a match can only come from the file. Parameterised suites repeat one body for
 * number ranges, run counts and score types.
 */
#include "platform/PathUtils.h"
#include "accomp/library/DefaultPatternFiles.h"
#include "model/InstrumentGroups.h"
#include "platform/ProfileFile.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"
#include "shell/SongDocument.h"
#include "symbols/catalogue/DefaultCatalogueFiles.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Section names are spelled as they stand in the file. The raw texts in the tests repeat them, so
// a changed spelling here would write to a section the loader does not read.
const QString kGlobal = QStringLiteral("GLOBAL_SETING");
const QString kVelocity = QStringLiteral("VELOCITY_SETING");

// A program folder and an application state of the test's own.
class Settings : public ::testing::Test {
protected:
    // Bound to the process-wide instance, so a change made through it would outlast the test
    // without m_state.
    Global& global = Global::Instance();

    // Worked out anew on each call from the current product variant. A test that changed the
    // variant would get the other file.
    std::filesystem::path SettingsFile() const {
        return GetSettingsPath(global.Settings().ProductVariant()).toStdString();
    }
    // The settings file holding the lines under their sections.
    void StoreFile(const std::string& text) const {
        // An output stream creates no folders, so the parent has to exist before the file is
        // opened.
        std::filesystem::create_directories(SettingsFile().parent_path());
        // Binary mode keeps each CR LF as given on every platform. The temporary stream closes at
        // the end of the statement, so the text is complete on disk before a load.
        std::ofstream(SettingsFile(), std::ios::binary) << text;
    }
    // Reads the raw bytes, line ends included, so that tests can compare exact text and positions.
    std::string FileText() const {
        const nvtest::ByteVector bytes = nvtest::LoadFile(SettingsFile());
        return std::string(bytes.begin(), bytes.end());
    }
    // Stores one number in the checked structure form and loads the settings.
    const UserSettings& LoadWith(const QString& section, const char* key, std::int32_t value) {
        platform::CProfileFile profile(SettingsFile());
        profile.WriteInt(section, QString::fromLatin1(key), value);
        EXPECT_TRUE(profile.Save());
        EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
        // This is a reference to the live settings, not a copy: the next load changes what it
        // shows, so callers read the field at once.
        return global.Settings().User();
    }
    // The slash is added here, so the relative part starts without one. A folder given with a
    // trailing slash can be joined to a file name.
    QString AppFile(const char* relative) const { return GetAppDir() + QLatin1Char('/') + QString::fromUtf8(relative); }

private:
    // Members are built in this order and destroyed in reverse, so the state guard ends while the
    // program folder scope still exists.
    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_state;
};

// Each product variant has a settings file and a symbol catalogue of its own.
TEST(SettingsPaths, FollowTheProductVariant) {
    const QString config = GetAppDir() + QStringLiteral("/config/");
    EXPECT_EQ(GetSettingsPath(0), config + QStringLiteral("NvSetting.ini"));
    EXPECT_EQ(GetDefaultSymbolsPath(0), config + QStringLiteral("NvDefault.smbl"));
    EXPECT_EQ(GetSettingsPath(1), config + QStringLiteral("SfwSetting.ini"));
    EXPECT_EQ(GetDefaultSymbolsPath(1), config + QStringLiteral("SfwDefault.smbl"));
    // A variant other than 0 or 1 gives an empty path here and does not fall back to the files of
    // variant 0.
    EXPECT_EQ(GetSettingsPath(2), QString());
    EXPECT_EQ(GetDefaultSymbolsPath(-1), QString());
    EXPECT_EQ(GetInitialSymbolsPath(0), config + QStringLiteral("NvDefault0.smbl"));
    EXPECT_EQ(GetInitialSymbolsPath(1), config + QStringLiteral("SfwDefault0.smbl"));
    EXPECT_EQ(GetInitialSymbolsPath(2), QString());
}

TEST_F(Settings, WithoutAFileEveryKeyTakesItsDefaultAndTheFoldersAreMade) {
    // Removing the whole folder takes away the settings file and the subfolders, so the folders
    // found at the end were made by LoadSettings.
    std::filesystem::remove_all(GetAppDir().toStdString());
    EXPECT_EQ(global.Settings().LoadSettings().value, 1);
    const UserSettings& s = global.Settings().User();
    EXPECT_EQ(s.projectDir, GetAppDir());
    EXPECT_EQ(s.styleFile, AppFile("styles/DefStyle.sy"));
    EXPECT_EQ(s.chordFile, AppFile("styles/DefChord.crd"));
    EXPECT_EQ(s.drumFile, AppFile("styles/DefDrum.drm"));
    EXPECT_EQ(s.instrumentScriptFile, AppFile("scripts/yamaha kb291.txt"));
    EXPECT_EQ(s.webVersionTag, QStringLiteral("snv1200x"));
    // Only the closing slash is fixed by this check, so the address before it may change without
    // breaking the test.
    EXPECT_TRUE(s.webScoreDomain.endsWith(QLatin1Char('/')));
    EXPECT_EQ(s.measureLimit, 300);
    EXPECT_EQ(s.startView, 1);
    EXPECT_EQ(s.showNewVersion, 0) << "the program looks for new versions only when asked to";
    EXPECT_EQ(s.scoreType, 3);
    EXPECT_EQ(s.velocityMode, 1);
    EXPECT_EQ(s.synthAudioDriver, 0) << "automatic";
    EXPECT_EQ(s.lookAheadMs, 10);
    EXPECT_EQ(s.lookAheadCycles, 0) << "none stored";
    EXPECT_EQ(s.askWithoutOutput, 1);
    // Seventeen entries, index 0 to 16. Entry 4, with 96, is the default that the velocity test
    // expects back after a bad checksum.
    const CAppSettings::VelocityTable expected = {100, 120, 100, 116, 96,  100, 100, 100, 100,
                                                  100, 100, 100, 100, 100, 100, 100, 100};
    EXPECT_EQ(s.velocityTable, expected);
    EXPECT_EQ(s.pagePlayLine, (UserSettings::LineStyle{0x008080FF, 4, 180}));
    EXPECT_EQ(s.inputLine.color, 0x000000E1u);
    for (const char* folder : {"scripts", "webfiles", "styles", "bk", "datas", "config"})
        EXPECT_TRUE(std::filesystem::is_directory(GetAppDir().toStdString() + "/" + folder)) << folder;
}

// A print without a window reads the settings and must leave the program's
// folders as they were; the main frame installs the shipped files itself.
TEST_F(Settings, LoadingInstallsNoShippedFilesWhichTheInstallPutsInPlace) {
    std::filesystem::remove_all(GetAppDir().toStdString());
    // Looks at the disk anew on each call, so the same lambda serves before and after the install.
    const auto shipped = [this] {
        std::vector<QString> present;
        for (const QString& name : default_catalogue::FileNames())
            if (QFileInfo::exists(AppFile("config/") + name))
                present.push_back(name);
        for (const QString& name : default_patterns::FileNames())
            if (QFileInfo::exists(AppFile("styles/") + name))
                present.push_back(name);
        return present;
    };
    ASSERT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_TRUE(shipped().empty());
    // Runs after LoadSettings, which has made the config and styles folders again.
    global.Settings().InstallDefaultFiles();
    // Each listed name adds at most one entry, so equal counts mean that no file is absent.
    EXPECT_EQ(shipped().size(),
              static_cast<std::size_t>(default_catalogue::FileNames().size() + default_patterns::FileNames().size()));
}

// The stored text is four bytes in hexadecimal, lowest first, then their sum modulo 256.
// F4010000F5 holds 0x01F4, which is 500, and F4 + 01 gives the closing F5.
struct NumberCase {
    const char* name;
    const char* key;
    const char* stored;
    // A pointer to member lets one test body check a different field for each key.
    std::int32_t UserSettings::*field;
    std::int32_t expected;
};

class StoredNumber : public Settings, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StoredNumber, IsReadWithItsDefaultAndRange) {
    const NumberCase& c = GetParam();
    // The text is written raw because CProfileFile would supply a matching checksum, and the
    // damaged and lower-case forms could not be tested.
    StoreFile(std::string("[GLOBAL_SETING]\r\n") + c.key + "=" + c.stored + "\r\n");
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().User().*c.field, c.expected);
}

// A sound number outside its range moves to the nearest limit: C8000000C8 is 200 and becomes 300,
// 2800000028 is 40 and becomes 15. FFFFFFFFFC is -1, its four FF bytes adding up to 1020, or FC
// modulo 256, and becomes 0. A wrong sum or a short text gives the key's default instead, as 2C01
// gives 180. None of these cases makes the load report a box.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredNumber,
    ::testing::Values(NumberCase{"LimitKept", "MEASURE_LIMIT", "F4010000F5", &UserSettings::measureLimit, 500},
                      NumberCase{"LimitRaised", "MEASURE_LIMIT", "C8000000C8", &UserSettings::measureLimit, 300},
                      NumberCase{"LimitBadChecksum", "MEASURE_LIMIT", "2C0100002E", &UserSettings::measureLimit, 300},
                      NumberCase{"LowerCaseDigits", "PIANO_ROLL_POS", "2c0100002d", &UserSettings::pianoRollPos, 300},
                      NumberCase{"DamagedTakesDefault", "PIANO_ROLL_POS", "2C01", &UserSettings::pianoRollPos, 180},
                      NumberCase{"RefreshNeverZero", "PLAYPAGE_LINE_REFRESH", "0000000000",
                                 &UserSettings::playLineRefresh, 1},
                      NumberCase{"RefreshAtMost15", "PLAYPAGE_LINE_REFRESH", "2800000028",
                                 &UserSettings::playLineRefresh, 15},
                      NumberCase{"ScoreTypeInRange", "SCORE_TYPE", "0900000009", &UserSettings::scoreType, 3},
                      NumberCase{"StartViewInRange", "EDITING_VIEW_STATE", "0000000000", &UserSettings::startView, 1},
                      NumberCase{"PluginCheckInRange", "VST_AUTO_CHECK", "0500000005",
                                 &UserSettings::pluginAutoCheck, 2},
                      NumberCase{"SynthDriverChosen", "SYNTH_AUDIO_DRIVER", "0200000002",
                                 &UserSettings::synthAudioDriver, 2},
                      NumberCase{"SynthDriverInRange", "SYNTH_AUDIO_DRIVER", "0900000009",
                                 &UserSettings::synthAudioDriver, 3},
                      NumberCase{"LookAheadAtLeastOneMs", "JACK_LOOKAHEAD_MS", "0000000000",
                                 &UserSettings::lookAheadMs, 1},
                      NumberCase{"StoredLookAheadCyclesKept", "JACK_LOOKAHEAD_CYCLES", "0400000004",
                                 &UserSettings::lookAheadCycles, 4},
                      NumberCase{"LookAheadCyclesNeverBelowNone", "JACK_LOOKAHEAD_CYCLES", "FFFFFFFFFC",
                                 &UserSettings::lookAheadCycles, 0},
                      NumberCase{"AskWithoutOutputIsYesOrNo", "ASK_WITHOUT_OUTPUT", "0900000009",
                                 &UserSettings::askWithoutOutput, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Until the user chooses a language, none is stored: each start follows the
// system's language.
TEST_F(Settings, LanguageDefaultsToTheSystemsAndAStoredOneStands) {
    // Has to stay in scope while the texts resolve the automatic language, which this locale turns
    // into 1.
    const nvtest::CLocaleScope locale("zh_TW.UTF-8");
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().User().language, CLangTexts::kAutomatic);
    CLangTexts texts;
    texts.SetLanguage(global.Settings().User().language);
    EXPECT_EQ(texts.GetLanguage(), 1);
    // The automatic choice is saved by leaving the key out. The text is checked before LoadWith
    // adds the key.
    global.Settings().SaveSettings();
    EXPECT_EQ(FileText().find("LANG_DATA"), std::string::npos);
    EXPECT_EQ(LoadWith(kGlobal, "LANG_DATA", 2).language, 2);
}

// The second load starts with 1 in memory, so getting 0 shows that the stored value replaces it.
TEST_F(Settings, AStoredVersionCheckStands) {
    EXPECT_EQ(LoadWith(kGlobal, "SHOW_NEW_VERSION", 1).showNewVersion, 1);
    EXPECT_EQ(LoadWith(kGlobal, "SHOW_NEW_VERSION", 0).showNewVersion, 0);
}

TEST_F(Settings, EmptyTextsFallBackAsEachKeyDoes) {
    // These keys are present but empty, which differs from absent for the script: an absent key
    // gives the default script, an empty one stays empty.
    StoreFile("[PATH_SETTING]\r\nPROJECT_DIR=\r\nVUZOVEV_SCRIPT_FILE=\r\nWBSVER_TYPE=\r\nWBSCORE_DOM=\r\n"
              "STYLE_FILE=/songs/my.sy\r\n");
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    const UserSettings& s = global.Settings().User();
    EXPECT_EQ(s.projectDir, GetAppDir());
    EXPECT_TRUE(s.instrumentScriptFile.isEmpty()) << "an empty script name means no script";
    EXPECT_EQ(s.webVersionTag, QStringLiteral("snv1200x"));
    EXPECT_FALSE(s.webScoreDomain.isEmpty());
    EXPECT_EQ(s.styleFile, QStringLiteral("/songs/my.sy"));
}

TEST_F(Settings, VelocitiesAreSingleBytesKeptInTheMidiRange) {
    UserSettings& s = global.Settings().User();
    s.velocityTable[3] = 116;
    global.Settings().SaveSettings();
    // 116 is 74 in hexadecimal, and the checksum of a single byte is the byte itself, hence 7474.
    EXPECT_NE(FileText().find("BEAT_VELOCITY_3=7474\r\n"), std::string::npos);

    platform::CProfileFile profile(SettingsFile());
    // WriteByte stores 0 and 200 with matching checksums, so it is the range that changes them to
    // 1 and 127.
    profile.WriteByte(kVelocity, QStringLiteral("BEAT_VELOCITY_1"), 0);
    profile.WriteByte(kVelocity, QStringLiteral("BEAT_VELOCITY_2"), 200);
    // Written as plain text to get a sum that does not match: byte 74 with 75. The load must give
    // 96 and not the readable 116.
    profile.WriteString(kVelocity, QStringLiteral("BEAT_VELOCITY_4"), QStringLiteral("7475"));
    ASSERT_TRUE(profile.Save());
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().User().velocityTable[1], 1) << "velocity 0 would make a note-off";
    EXPECT_EQ(global.Settings().User().velocityTable[2], 127);
    EXPECT_EQ(global.Settings().User().velocityTable[3], 116);
    EXPECT_EQ(global.Settings().User().velocityTable[4], 96) << "a bad checksum gives the default";
}

TEST_F(Settings, FileWrittenReadsBackAndIsWrittenAgainByteForByte) {
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    UserSettings& s = global.Settings().User();
    s.projectDir = QStringLiteral("/home/user/曲谱");
    s.language = 2;
    s.dialogColor = 0x00123456;
    s.measureLimit = 800;
    s.accompanimentIntro = 1;
    s.velocityMode = 0;
    s.scoreType = 1;
    s.runCount = 18;
    global.Work().SetEditingView(Global::kPageView);
    // A copy is needed because s refers to the live settings, which are cleared further down.
    const UserSettings written = s;
    global.Settings().SaveSettings();
    const std::string first = FileText();
    EXPECT_EQ(first.find("[PATH_SETTING]\r\nPROJECT_DIR="), 0U);
    EXPECT_NE(first.find("UCNT_DATA=1200000012\r\n"), std::string::npos);
    // 0x00123456 is stored lowest byte first as 56 34 12 00, and 56 + 34 + 12 gives 9C.
    EXPECT_NE(first.find("DLG_COLOR=563412009C\r\n"), std::string::npos);
    EXPECT_NE(first.find("PLAYPAGE_LINE_CLR=FF808000FF\r\n"), std::string::npos);
    // Fixes the order of keys and sections as well as the values, so moving a key in the writer
    // fails here.
    EXPECT_NE(first.find("ACC_AUTO_PRE=0100000001\r\nSCORE_TYPE=0100000001\r\n[VELOCITY_SETING]\r\n"
                         "SAME_VELOCITY_DATA=0000000000\r\nBEAT_VELOCITY_0=6464\r\n"),
              std::string::npos);

    // Clears the memory so that the comparison below can only succeed with values read from the
    // file.
    s = UserSettings{};
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    UserSettings expected = written;
    expected.startView = Global::kPageView; // the view shown was stored
    EXPECT_EQ(global.Settings().User(), expected);

    // With the old file gone, the second save has to build the whole text from memory, with
    // nothing left to carry over.
    std::filesystem::remove(SettingsFile());
    global.Settings().SaveSettings();
    EXPECT_EQ(FileText(), first);
}

TEST_F(Settings, TheDefaultScriptIsReadAtStartAndACleanedScriptStaysGone) {
    // The script goes where the default name points, so the load finds it without any stored key.
    std::ofstream(AppFile("scripts/yamaha kb291.txt").toStdString())
        << "[cubase parse file]\n[parser version 0001]\n[creators first name]A\n[creators last name]B\n"
           "[device manufacturer]Maker\n[device name]Keyboard\n[script name]KB\n[script version]1\n"
           "[g1]Pianos\n[p1, 1, 0, 0]Grand\n";
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    ASSERT_TRUE(global.Settings().InstrumentScript().IsLoaded());
    EXPECT_EQ(global.Settings().InstrumentScript().Header(ScriptHeader::ScriptName), QStringLiteral("KB"));

    // Drops the file name along with the patches. Saving the empty name is what keeps the next
    // load from taking the default script, which is still on disk.
    global.Settings().ClearPatchList();
    EXPECT_TRUE(global.Settings().User().instrumentScriptFile.isEmpty());
    global.Settings().SaveSettings();
    // A script that cannot be found returns 0 and leaves the stored choice alone.
    EXPECT_EQ(global.Settings().ReadInstrumentScript(QStringLiteral("/nonexistent/script.txt")).value, 0);
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_FALSE(global.Settings().InstrumentScript().IsLoaded());
    EXPECT_TRUE(global.Settings().User().instrumentScriptFile.isEmpty());
}

// A default script shorter than a header is read at start like any other.
TEST_F(Settings, AShortDefaultScriptIsReadAtStart) {
    std::ofstream(AppFile("scripts/yamaha kb291.txt").toStdString()) << "[g1]Pianos\n[p1, 1, 0, 0]Grand\n";
    const platform::Reported<int> loaded = global.Settings().LoadSettings();
    EXPECT_EQ(loaded.value, 1);
    EXPECT_FALSE(loaded.box.has_value());
    EXPECT_TRUE(global.Settings().InstrumentScript().IsLoaded());
    // The group line and the patch line make two entries.
    EXPECT_EQ(global.Settings().InstrumentScript().Patches().size(), 2u);
}

// The scroll line's value is the one saved, so the page line's 90 is lost and both come back as
// 200.
TEST_F(Settings, OneKeyHoldsTheOpacityOfBothPlayLines) {
    global.Settings().User().pagePlayLine.opacity = 90;
    global.Settings().User().scrollPlayLine.opacity = 200;
    global.Settings().SaveSettings();
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().User().pagePlayLine.opacity, 200);
    EXPECT_EQ(global.Settings().User().scrollPlayLine.opacity, 200);
}

struct RunCountCase {
    std::int32_t before;
    std::int32_t after;
};

class RunCounter : public Settings, public ::testing::WithParamInterface<RunCountCase> {};

TEST_P(RunCounter, CountsTheRunAndRestartsOutOfRange) {
    global.Settings().User().runCount = GetParam().before;
    global.Settings().SaveSettingsOnExit();
    // Zeroed so that the count checked below comes from the file that the exit save wrote.
    global.Settings().User().runCount = 0;
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().User().runCount, GetParam().after);
}

// 100000 is the last count that still goes up. The stored 100001 restarts at 1, and so does a
// negative count, where -5 does not become -4.
INSTANTIATE_TEST_SUITE_P(Counts, RunCounter,
                         ::testing::Values(RunCountCase{0, 1}, RunCountCase{100000, 100001},
                                           RunCountCase{100001, 1}, RunCountCase{-5, 1}));

TEST_F(Settings, AnUnwritableFolderLeavesTheSettingsInMemory) {
    // Saving does not make the config folder again as loading does, so no file appears and the
    // value stays only in memory.
    std::filesystem::remove_all(SettingsFile().parent_path());
    global.Settings().User().smartKey = 0;
    global.Settings().SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(global.Settings().User().smartKey, 0);
}

// Beside the layout and colours, the older form write version goes back to 0, while smartKey keeps
// the value set here.
TEST_F(Settings, InitDefaultsResetsTheLayoutAndColoursOnly) {
    NotationLayout layout;
    layout.slurFlatness = 0.4f;
    global.Drawing().SetNotationLayout(layout);
    global.Settings().User().dialogColor = 1;
    global.Settings().User().smartKey = 0;
    global.Song().SetOlderFormWriteVersion(860);
    global.InitDefaults();
    EXPECT_EQ(global.Drawing().GetNotationLayout(), NotationLayout{});
    EXPECT_EQ(global.Settings().User().dialogColor, 0x00CDB9ADu);
    EXPECT_EQ(global.Settings().SecondDialogColor(), 0x00F0F0F0u);
    EXPECT_EQ(global.Settings().User().smartKey, 0);
    EXPECT_EQ(global.Song().OlderFormWriteVersion(), 0);
    EXPECT_EQ(global.Settings().StylesFolder(), AppFile("styles/"));
    EXPECT_EQ(global.Quantization().GetQuantiseOptions(), (CTrackQuantization::QuantiseOptions{1, 0, 1, 0, 0, 0}));
}

struct ScoreTypeCase {
    int type;
    int oneGroupAfter;
};

class ScoreTypeChoice : public Settings, public ::testing::WithParamInterface<ScoreTypeCase> {};

// Numbered notation alone makes the tracks one group when none is defined; the
// other types leave the option as it was. The choice is in the file at once.
TEST_P(ScoreTypeChoice, IsStoredAtOnceAndOnlyNumberedNotationGroupsAllTracks) {
    const ScoreTypeCase& c = GetParam();
    CSongDocument document;
    // The document is a local that the global state points to until the last line detaches it. The
    // checks between are EXPECT, not ASSERT, because an early return would skip that line.
    global.Song().SetDocument(&document);
    document.Groups().SetOneGroupFlag(0);
    global.Settings().SetScoreType(c.type);
    global.Settings().ApplyScoreType(c.type, global.Song().Document());
    EXPECT_FALSE(document.IsModified()) << "the type it had";
    // Selects a type that differs from the case's own, 1 for type 3 and 3 for the others, so that
    // the next ApplyScoreType is a real change.
    global.Settings().SetScoreType(c.type == 3 ? 1 : 3);

    global.Settings().ApplyScoreType(c.type, global.Song().Document());

    EXPECT_TRUE(document.IsModified()) << "the score file keeps the type";
    EXPECT_EQ(document.Groups().GetOneGroupFlag(), c.oneGroupAfter);
    // Puts a value in memory that no case uses, so the type read back proves that ApplyScoreType
    // had already saved it.
    global.Settings().SetScoreType(-1);
    EXPECT_FALSE(global.Settings().LoadSettings().box.has_value());
    EXPECT_EQ(global.Settings().ScoreType(), c.type);
    global.Song().SetDocument(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Types, ScoreTypeChoice,
                         ::testing::Values(ScoreTypeCase{0, 1}, ScoreTypeCase{1, 0}, ScoreTypeCase{2, 0},
                                           ScoreTypeCase{3, 0}));

} // namespace
