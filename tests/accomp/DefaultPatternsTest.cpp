// The pattern libraries the program ships: written in the build from its own
// table, read back through the library readers, and installed into a styles
// folder where the pattern browsers' scans find them.
#include "accomp/AppUtil.h"
#include "accomp/PatternLibrary.h"
#include "accomp/StyleFileIo.h"
#include "accomp/library/DefaultPatternFiles.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// The name goes to the path as UTF-16, so that names with Chinese characters reach the file system
// whole, whatever narrow encoding the platform uses.
fs::path Shipped(const QString& name) { return fs::path(QDir(QString::fromStdString(nvtest::BuildPath(NV_DEFAULT_PATTERNS))).filePath(name).toStdU16String()); }

// Reads a shipped drum library and hands back its patterns. The check is an EXPECT because a
// function returning a value cannot hold a gtest ASSERT, so after a failed read the caller goes on
// with whatever the list holds.
midi::DrumPatternList Drums(const QString& name) {
    midi::DrumPatternList list;
    EXPECT_EQ(midi::ReadDrumLibrary(Shipped(name), list, true, true).value, 1) << name.toStdString();
    return list;
}

midi::ChordPatternList Chords(const QString& name) {
    midi::ChordPatternList list;
    EXPECT_EQ(midi::ReadChordLibrary(Shipped(name), list, true, true).value, 1) << name.toStdString();
    return list;
}

// Whether every note on has its note off later, and the events stay in time order.
bool NotesArePaired(const midi::CChordBase& pattern) {
    // Counts the notes sounding for each key, starting from 0. Two note ons of key 36 raise the
    // count to 2 and need two note offs; a note off with nothing sounding takes it to -1 and fails
    // at once.
    std::map<int, int> open;
    int last = 0;
    for (const midi::PatternEvent& event : pattern.ArrDatas) {
        // Events on the same tick pass; only a step back in time fails. As last starts at 0, a
        // negative first tick fails too.
        if (event.nTicks < last)
            return false;
        last = event.nTicks;
        if (event.nType == midi::PatternEvent::kNoteOn)
            ++open[event.nData1];
        else if (event.nType == midi::PatternEvent::kNoteOff && --open[event.nData1] < 0)
            return false;
    }
    // A key still above 0 is a note left hanging. A pattern without events passes here, so a
    // caller that needs events has to check for them itself.
    return std::all_of(open.begin(), open.end(), [](const auto& key) { return key.second == 0; });
}

// The bar's length at 96 ticks a quarter note.
int BarTicks(const midi::CChordBase& pattern) { return pattern.header.nBeatsPerBar * 384 / pattern.header.nBeatUnit; }

TEST(DefaultPatterns, DrumLibrariesHoldGroovesAndFillsOfTheirMeter) {
    struct Case {
        const char16_t* file;
        int beats;
    } const cases[] = {{u"44拍鼓点.drm", 4}, {u"34拍鼓点.drm", 3}};
    // A set, because grooves share names with one another or with DefDrum.drm only as far as the
    // names go: the comparison at the end is of distinct names, not of pattern counts.
    std::set<QString> meterNames;
    for (const Case& c : cases) {
        const midi::DrumPatternList list = Drums(QString::fromUtf16(c.file));
        std::set<int> kinds;
        for (const midi::CDrum& pattern : list) {
            SCOPED_TRACE(pattern.strName.toStdString());
            EXPECT_EQ(pattern.header.nBeatsPerBar, c.beats);
            EXPECT_EQ(pattern.header.nBeatUnit, 4);
            EXPECT_TRUE(NotesArePaired(pattern));
            for (const midi::PatternEvent& event : pattern.ArrDatas) {
                // Keys 35 to 81 are the General MIDI percussion range. The bounds are put on each
                // event of the pattern, note offs included.
                EXPECT_GE(event.nData1, 35);
                EXPECT_LE(event.nData1, 81);
                // A note off may fall on the bar line itself, so the limit is inclusive: 4 * 384 /
                // 4 = 384 ticks in 4/4 and 3 * 384 / 4 = 288 in 3/4.
                EXPECT_LE(event.nTicks, BarTicks(pattern));
            }
            kinds.insert(pattern.header.nSectionKind);
            meterNames.insert(pattern.strName);
        }
        // Comparing whole sets asks for both kinds to be present and for no other kind to appear.
        EXPECT_EQ(kinds, (std::set<int>{midi::kSectionMainA, midi::kSectionFill})) << "grooves and fills";
    }
    // The settings' default library holds them all.
    std::set<QString> defaults;
    for (const midi::CDrum& pattern : Drums(QStringLiteral("DefDrum.drm")))
        defaults.insert(pattern.strName);
    EXPECT_EQ(defaults, meterNames);
}

TEST(DefaultPatterns, ChordLibrariesPairAMajorAndAMinorVersionUnderOneName) {
    struct Case {
        const char16_t* file;
        int beats;
    } const cases[] = {{u"44拍贝司.crd", 4}, {u"44拍钢琴.crd", 4}, {u"34拍钢琴.crd", 3}};
    // A multiset, because a major and a minor version share one name: each pair adds its name
    // twice, and the default library must hold the same names equally often.
    std::multiset<QString> meterNames;
    for (const Case& c : cases) {
        const midi::ChordPatternList list = Chords(QString::fromUtf16(c.file));
        // The loop below reads list[i + 1] for each even i, so an odd size has to end the test
        // before it runs past the end.
        ASSERT_EQ(list.size() % 2, 0u);
        for (std::size_t i = 0; i < list.size(); i += 2) {
            SCOPED_TRACE(list[i].strName.toStdString());
            EXPECT_EQ(list[i].strName, list[i + 1].strName);
            // The pair's order is fixed: the major version, mode 0, stands first and the minor
            // one, mode 3, right after it.
            EXPECT_EQ(list[i].header.nMode, 0);
            EXPECT_EQ(list[i + 1].header.nMode, 3);
            EXPECT_NE(list[i].ArrDatas, list[i + 1].ArrDatas) << "the minor version sounds minor";
            for (const midi::CChord& pattern : {list[i], list[i + 1]}) {
                EXPECT_EQ(pattern.header.nBeatsPerBar, c.beats);
                EXPECT_TRUE(NotesArePaired(pattern));
                meterNames.insert(pattern.strName);
            }
        }
    }
    std::multiset<QString> defaults;
    for (const midi::CChord& pattern : Chords(QStringLiteral("DefChord.crd")))
        defaults.insert(pattern.strName);
    EXPECT_EQ(defaults, meterNames);
}

TEST(DefaultPatterns, InstalledLibrariesAreFoundByTheBrowsersScansAndTheUsersFilesStay) {
    const fs::path folder = nvtest::TestFilePath(".styles");
    // InstallMissing leaves files that are already there, so copies from an earlier run would stay
    // in place and hide a failed install.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const QString styles = QString::fromStdString(folder.string());
    // The user's file takes the name of a shipped library, which makes it the one file the install
    // has to pass over.
    QFile own(QDir(styles).filePath(QStringLiteral("DefDrum.drm")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    // Closing writes the buffered bytes out before the install looks at the folder and before the
    // file is read back.
    own.close();

    // The result lists the names that could not be installed. A file skipped because the user has
    // one of that name is not among them.
    EXPECT_TRUE(default_patterns::InstallMissing(styles).isEmpty());
    EXPECT_EQ(nvtest::LoadFile(folder / "DefDrum.drm"), (nvtest::ByteVector{'m', 'i', 'n', 'e'}));
    // u8path reads the literal as UTF-8, so the Chinese file name does not depend on the
    // platform's narrow encoding.
    EXPECT_EQ(nvtest::LoadFile(folder / fs::u8path("44拍钢琴.crd")), nvtest::LoadFile(Shipped(QStringLiteral("44拍钢琴.crd"))));
    EXPECT_EQ(nvtest::LoadFile(folder / "DefStyle.sy"), nvtest::LoadFile(Shipped(QStringLiteral("DefStyle.sy"))));

    // The numerator goes with a denominator of 4 to the scan. Among the chord libraries the part
    // decides: in 4/4, part 1 finds the bass file and part 2 the piano file.
    struct Case {
        int numerator;
        bool drums;
        int part;
        const char16_t* found;
    } const cases[] = {{4, true, 0, u"44拍鼓点.drm"}, {3, true, 0, u"34拍鼓点.drm"}, {4, false, 1, u"44拍贝司.crd"},
                       {4, false, 2, u"44拍钢琴.crd"}, {3, false, 2, u"34拍钢琴.crd"}};
    for (const Case& c : cases) {
        std::vector<FoundFileItem> files;
        // An ASSERT, since files[0] is read on the next line and must not be reached after a
        // failed scan.
        ASSERT_EQ(CAppUtil::ScanPatternFiles(styles, c.numerator, 4, files, c.drums, c.part), 1);
        // Only the end of the path is compared, because the styles folder stands in front of the
        // name.
        EXPECT_TRUE(files[0].path.endsWith(QString::fromUtf16(c.found))) << files[0].path.toStdString();
    }
}

TEST(DefaultPatterns, InstallReportsAFolderItCannotWrite) {
    // The parent folder is removed as well, so the target does not exist and no file can be
    // created in it; the result must then equal the full list of shipped names.
    const fs::path missing = nvtest::TestFilePath(".none") / "styles";
    fs::remove_all(missing.parent_path());
    EXPECT_EQ(default_patterns::InstallMissing(QString::fromStdString(missing.string())), default_patterns::FileNames());
}

// The program's own styles: every group of every part filled, a major and a
// minor version of each variation, two A and two B mains, a four-bar intro and
// a two-bar ending, all of the style's meter.
TEST(DefaultPatterns, OwnStylesReadBackWithEveryGroupFilled) {
    struct Case {
        const char* file;
        int beats;
    } const cases[] = {{"DefStyle.sy", 4}, {"DefStyle34.sy", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        midi::StyleFileIo reader;
        midi::StyleMeterSet set;
        midi::StylePartSettings settings{};
        ASSERT_EQ(reader.ReadOwnStyleGroups(Shipped(QString::fromLatin1(c.file)), set, settings).value, 1);
        midi::StyleHeaderInfo header;
        ASSERT_EQ(reader.ReadOwnStyleSummary(Shipped(QString::fromLatin1(c.file)), header).value, 1);
        EXPECT_EQ(header.beatsper, c.beats);
        EXPECT_EQ(header.styversion, 200);
        EXPECT_EQ(settings[1], midi::DefaultPartSetting(1));
        // Bars of each group, indexed by its section kind: main A 2, fill 1, main B 2, intro 4,
        // ending 2. A group added to the set needs an entry here, or the index below runs past the
        // array.
        const int expectedBars[] = {2, 1, 2, 4, 2};
        for (std::size_t kind = 0; kind < set.groups.size(); ++kind) {
            const midi::StyleSectionGroup& group = set.groups[kind];
            // Both mains have two variations, the fill two in 4/4 but one in 3/4, intro and ending
            // one. Each variation counts twice below for its major and minor version, so a main
            // holds 4 patterns and an intro 2.
            const std::size_t variations = kind == 0 || kind == 2 ? 2 : kind == 1 && c.beats == 4 ? 2 : 1;
            // The sizes are asserted for drums and parts alike before the loops below index the
            // lists by the same count.
            ASSERT_EQ(group.drums.size(), 2 * variations) << kind;
            for (int part = 1; part <= 6; ++part)
                ASSERT_EQ(group.PartList(part).size(), 2 * variations) << kind << " " << part;
            // Part 0 is the drums, kept in a list of their own type; parts 1 to 6 come from
            // PartList. The null list for part 0 is not dereferenced, as the choice below takes
            // the drums instead.
            for (int part = 0; part <= 6; ++part) {
                const std::vector<midi::CChord>* list = part == 0 ? nullptr : &group.PartList(part);
                for (std::size_t i = 0; i < 2 * variations; ++i) {
                    // The cast gives both branches the common base type, so one reference can
                    // stand for a drum or a chord pattern of the group.
                    const midi::CChordBase& pattern = part == 0 ? static_cast<const midi::CChordBase&>(group.drums[i])
                                                                : (*list)[i];
                    EXPECT_EQ(pattern.header.nMode, i % 2 == 0 ? 0 : 3);
                    EXPECT_EQ(pattern.header.nBars, expectedBars[kind]);
                    EXPECT_EQ(pattern.header.nBeatsPerBar, c.beats);
                    EXPECT_EQ(pattern.header.nSectionKind, static_cast<int>(kind));
                    EXPECT_TRUE(NotesArePaired(pattern));
                    // Guards the back() on the next line, since an empty pattern would have passed
                    // the pairing check.
                    ASSERT_FALSE(pattern.ArrDatas.empty());
                    // The pairing check has shown the events to be in time order, so the last one
                    // is the latest. It must lie before the pattern's end: 2 * 384 = 768 ticks for
                    // a 4/4 main, 2 * 288 = 576 in 3/4.
                    EXPECT_LT(pattern.ArrDatas.back().nTicks, expectedBars[kind] * BarTicks(pattern));
                }
            }
        }
    }
}

} // namespace
