// The style of every time signature of a song: the style list made from the
// style-header list, the styles loaded from files written here into a styles
// folder of the test's own, and what the configuration window reads of them.
#include "accomp/ChordManager.h"
#include "accomp/SongAccompaniment.h"
#include "accomp/StyleLoading.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "platform/gui/UiPoster.h"
#include "texts/LangTexts.h"
#include "tests/accomp/PreviewRecorders.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using midi::CChord;
using midi::CDrum;
using midi::StyleMeterSet;

// The style-header list of the test: headers by time signature.
class CHeaderTable final : public midi::CStyleHeaderList {
public:
    // A time signature with no entry in the table gets an empty one from operator[], so the answer
    // is 0 and the caller's vector is emptied rather than left with headers from an earlier call.
    int ReadHeadersForMeter(int numerator, int denominator, std::vector<midi::StyleHeaderInfo>& headers) override {
        headers = table[{numerator, denominator}];
        return static_cast<int>(headers.size());
    }
    std::map<std::pair<int, int>, std::vector<midi::StyleHeaderInfo>> table;
};

// The bar count goes into the header only; the events are the same single note whatever the
// length. The casts limit the arguments: bars must fit a signed byte and key an unsigned one.
template <class Pattern>
Pattern OneBar(int bars, int key) {
    Pattern pattern;
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 90, 0, 0, 0});
    pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, 96});
    return pattern;
}

// A style whose every group holds one variation of the bars given, and whose
// parts play the program given.
StyleMeterSet MadeStyle(int introBars, int endingBars, int program) {
    StyleMeterSet set;
    for (int kind = 0; kind < StyleMeterSet::kGroupCount; ++kind) {
        // MadeStyle(4, 3, 7) gives an intro of 4 bars, an ending of 3 and 1 bar for the other
        // groups. Different lengths let a test tell from a bar count which section, or which of
        // two styles, it came from.
        const int bars = kind == midi::kSectionIntro ? introBars : kind == midi::kSectionEnding ? endingBars : 1;
        midi::StyleSectionGroup& group = set.groups[static_cast<std::size_t>(kind)];
        group.drums.push_back(OneBar<CDrum>(bars, 36));
        group.PartList(1).push_back(OneBar<CChord>(bars, 40));
    }
    // One program for all the parts works as a tag: a test loads two styles with different
    // programs and sees from the number whose settings the engine took over.
    for (midi::StyleChannelSetting& setting : set.partSettings)
        setting.program = program;
    return set;
}

// Holds a song, an engine working on it and a scratch folder for one test. A test shapes the bar
// grid with Meters, puts files down with Write, names them in the song's list with Styles and then
// loads. Results are read from the song's record and from the engine's settings.
class StyleLoading : public ::testing::Test {
protected:
    StyleLoading() {
        // The language is global, not part of the engine, and the expected texts such as [4小节] are
        // Chinese, so it is set for each test instead of relying on what ran before.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        fs::create_directories(m_styles / "sub");
        m_engine.SetSongHost(&m_host);
        m_engine.Styles().SetStylesFolder(m_styles);
        CSongBuilder(Song()).NewSong();
        CSongBuilder(Song()).SetPPQ(96);
        // Tests that do not call Meters count on this single 4/4: it is why LoadStyle gives
        // exactly one set in the failing-style cases.
        Grid().ResetMeterKey(0, 4, 4);
    }
    ~StyleLoading() override {
        // The overload that takes an error code reports a failed removal instead of throwing, and
        // an exception leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    CMusicScore& Song() { return m_host.song; }
    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    midi::CSongAccompaniment& Record() { return m_host.accompaniment; }
    // The bar grid: the first meter from bar 0, the second from the bar given.
    void Meters(std::pair<int, int> first, std::pair<int, int> second, int fromBar, int bars) {
        Grid().ResetMeterKey(0, first.first, first.second);
        MeterKeyEntry change;
        change.numerator = second.first;
        change.denominator = second.second;
        change.bMeter = 1;
        // The change is given by bar, and its tick follows from the bars before it: with 4/4 at 96
        // ticks a quarter a bar is 384 ticks, so a change at bar 4 lies at tick 1536. That is why
        // the ticks are updated once the key is in.
        change.nMeasureStart = fromBar;
        Grid().SetMeterKey(change, 0);
        Grid().UpdateMeterKeyTicks();
        Grid().UpdateMeasureCount(0, bars);
    }
    // The style written under the name (relative to the folder, or where the path says).
    fs::path Write(const fs::path& where, const StyleMeterSet& set, int numerator = 4) {
        midi::StyleFileIo writer;
        midi::StyleHeaderInfo header;
        header.beatsper = numerator;
        // The style name is the file name without folder and extension, so "Case.SY" is stored as
        // "Case", which the header test reads back.
        header.stylename = QString::fromStdString(where.stem().string());
        // An absolute path is taken as it is, which lets a test place a good style outside the
        // styles folder.
        const fs::path path = where.is_absolute() ? where : m_styles / where;
        EXPECT_EQ(writer.WriteOwnStyle(path, set, header, 200, set.partSettings).value, 1);
        return path;
    }
    void Styles(std::vector<std::pair<std::pair<int, int>, QString>> entries) {
        // Replaces the list instead of adding to it, so a loop over cases has just its own entry
        // in every round.
        Record().GetStyleMeterFiles().clear();
        for (const auto& [meter, name] : entries)
            Record().GetStyleMeterFiles().push_back({meter.first, meter.second, name, QString()});
    }
    static QString Q(const std::string& text) { return QString::fromStdString(text); }

    fs::path m_root = nvtest::CScratchFolder::ForRunningTest("", "");
    // Members are initialised in the order they are declared, so this must stay below m_root, from
    // which it is built.
    fs::path m_styles = m_root / "styles";
    platform::CUiPoster m_poster;
    nvtest::CTickedSink m_sink;
    nvtest::CSongPartHost m_host;
    // Declared last, so the engine is built after the sink and the poster it is given, and is
    // destroyed before them and before the host whose address it received.
    midi::CChordManager m_engine{m_sink, m_poster};
};

// A time signature without headers still gets an entry, with an empty name, so the list has one
// entry for each of the two meters of the song.
TEST_F(StyleLoading, EachTimeSignatureGetsTheFirstListedStyleOrNone) {
    Meters({4, 4}, {3, 4}, 4, 12);
    CHeaderTable headers;
    midi::StyleHeaderInfo waltz;
    waltz.pathname = Q((m_styles / "sub" / "waltz.sy").string());
    midi::StyleHeaderInfo other;
    other.pathname = Q((m_styles / "other.sy").string());
    // The list order decides, not the alphabet: "other.sy" would sort first, but "sub/waltz.sy" is
    // expected.
    headers.table[{3, 4}] = {waltz, other};
    const std::vector<midi::MeterStyleRef> expected = {{4, 4, QString(), QString()},
                                                       {3, 4, QStringLiteral("sub/waltz.sy"), QString()}};
    EXPECT_EQ(m_engine.Styles().MakeStyleMeterFiles(headers), expected) << "names are kept relative to the styles folder";
    EXPECT_TRUE(Record().GetStyleMeterFiles().empty()) << "the song's own list is left alone";
    // The folder as the settings give it, with a closing separator.
    m_engine.Styles().SetStylesFolder(Q(m_styles.string() + "/").toStdString());
    EXPECT_EQ(m_engine.Styles().MakeStyleMeterFiles(headers), expected);
    // A path below the folder gives its relative name, after ".." steps are resolved:
    // styles/sub/../b.sy becomes b.sy. A path outside it gives the bare file name, and a name that
    // is already relative comes back unchanged.
    const struct {
        std::string path;
        QString name;
    } names[] = {{(m_styles / "a.sy").string(), QStringLiteral("a.sy")},
                 {(m_styles / "sub" / ".." / "b.sy").string(), QStringLiteral("b.sy")},
                 {(m_root / "c.sy").string(), QStringLiteral("c.sy")},
                 {"d.sy", QStringLiteral("d.sy")}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(midi::StyleNameInFolder(m_styles.string() + "/", Q(path)), name) << path;
}

TEST_F(StyleLoading, FourFourAndThreeFourGiveTwoSetsAndAThreeFourBarFindsTheSecond) {
    Meters({4, 4}, {3, 4}, 4, 12);
    Write("pop.sy", MadeStyle(2, 2, 5));
    Write("waltz.sy", MadeStyle(4, 3, 7), 3);
    Styles({{{4, 4}, QStringLiteral("pop.sy")}, {{3, 4}, QStringLiteral("waltz.sy")}});
    // An assertion that stops the test, because the lines below index two sets and would read past
    // the end if fewer had been made.
    ASSERT_EQ(m_engine.Styles().LoadStyle().value, 2);
    const std::vector<StyleMeterSet>& sets = Record().GetMeterSets();
    EXPECT_EQ(sets[0].name, QStringLiteral("pop.sy"));
    EXPECT_EQ(sets[1].name, QStringLiteral("waltz.sy"));
    EXPECT_EQ(sets[1].numerator, 3);
    // Addresses are compared, so the answer has to be the stored set itself and not an equal copy.
    // Bar 5 lies past the change at bar 4, bar 0 before it.
    EXPECT_EQ(m_engine.Styles().FindMeterSetOfBar(5), &sets[1]);
    EXPECT_EQ(m_engine.Styles().FindMeterSetOfBar(0), &sets[0]);
    EXPECT_EQ(Record().nEndingBars, 3) << "the ending of the last set";
    EXPECT_EQ(m_engine.Settings().PartSettings[1].program, 5) << "without a pickup bar the first set's settings";
    EXPECT_EQ(m_engine.Styles().GetMeterSetLevel(3, 4), 200);
}

TEST_F(StyleLoading, APickupBarTakesTheSecondSetsSettings) {
    Meters({1, 4}, {4, 4}, 1, 8);
    // Guards the point of the test: a 1/4 bar ahead of the 4/4 must count as a pickup, since
    // otherwise the first set's program 11 would be the right answer and not 22.
    ASSERT_TRUE(Grid().HasPickupMeasure());
    Write("pickup.sy", MadeStyle(1, 1, 11), 1);
    Write("pop.sy", MadeStyle(1, 1, 22));
    Styles({{{1, 4}, QStringLiteral("pickup.sy")}, {{4, 4}, QStringLiteral("pop.sy")}});
    ASSERT_EQ(m_engine.Styles().LoadStyle().value, 2);
    for (const midi::StyleChannelSetting& setting : m_engine.Settings().PartSettings)
        EXPECT_EQ(setting.program, 22);
}

// A set is made for the time signature whether or not its file can be read, so the load answers 1
// in every case. What differs is the content: patterns and program 9 from the file, or empty
// groups and the default programs.
TEST_F(StyleLoading, AStyleThatDoesNotLoadGivesAnEmptySetWithTheDefaultSettings) {
    // A file outside the styles folder, which a name must not reach.
    const fs::path outside = Write(m_root / "outside.sy", MadeStyle(1, 1, 9));
    Write("sub/ok.sy", MadeStyle(1, 2, 9));
    {
        // The inner block closes the stream, so the bytes are in the file before the load opens
        // it.
        std::ofstream damaged(m_styles / "damaged.sy", std::ios::binary);
        damaged << "NVSX" << std::string(7, '\x01');
    }
    // Only a style that is there and cannot be read is told, for the window to show.
    struct Case {
        QString name;
        bool loads;
        bool told;
    };
    // outside.sy is a complete style written by the same helper, so the three names leading to it
    // are refused for where they lead and not for what the file holds. "sub" exists but is a
    // folder, which counts as not there and tells nothing.
    const Case cases[] = {
        {QStringLiteral("sub/ok.sy"), true, false},
        {QStringLiteral("missing.sy"), false, false},
        {QString(), false, false},
        {QStringLiteral("../outside.sy"), false, false},
        {QStringLiteral("sub/../../outside.sy"), false, false},
        {Q(outside.string()), false, false},
        {QStringLiteral("/etc/passwd"), false, false},
        {QStringLiteral("damaged.sy"), false, true},
        {QStringLiteral("sub"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Styles({{{4, 4}, c.name}});
        // A program no style here uses, planted so that a load which leaves the engine's settings
        // alone cannot pass. The first case also leaves 9 programs and 2 ending bars behind, which
        // the next one must replace with the defaults and 0.
        m_engine.Settings().PartSettings[2].program = 99;
        const platform::Reported<int> loaded = m_engine.Styles().LoadStyle();
        ASSERT_EQ(loaded.value, 1);
        EXPECT_EQ(loaded.box.has_value(), c.told);
        const StyleMeterSet& set = Record().GetMeterSets().front();
        EXPECT_EQ(set.groups[midi::kSectionMainA].drums.size(), c.loads ? 1u : 0u);
        EXPECT_EQ(Record().nEndingBars, c.loads ? 2 : 0);
        for (int part = 0; part < midi::kPartCount; ++part) {
            const int program = set.partSettings[static_cast<std::size_t>(part)].program;
            EXPECT_EQ(program, c.loads ? 9 : midi::DefaultPartProgram(part));
            EXPECT_EQ(m_engine.Settings().PartSettings[static_cast<std::size_t>(part)].program, program);
        }
    }
}

TEST_F(StyleLoading, TheHeaderReaderTakesTheSixKindsInAnyCase) {
    const fs::path written = Write("Case.SY", MadeStyle(1, 1, 0));
    struct Case {
        std::string name;
        bool taken;
        bool read;
    };
    // Only Case.SY is on disk, so the other accepted names are taken but not read. The last
    // extension counts, which rules out "x.sy.bak", and a bare "sy" has no extension at all.
    const Case cases[] = {
        {"Case.SY", true, true},     {"x.sty", true, false}, {"x.STY", true, false}, {"x.syx", true, false},
        {"x.Prs", true, false},      {"x.sst", true, false}, {"x.bcs", true, false}, {"x.mid", false, false},
        {"x.sy.bak", false, false},  {"sy", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(midi::IsStyleFileName(c.name), c.taken);
        midi::StyleHeaderInfo header;
        header.pathname = QStringLiteral("untouched");
        EXPECT_EQ(m_engine.Styles().ReadStyleSummary(m_styles / c.name, header), c.read);
        // The path in the header is replaced as soon as the name is accepted, even when the file
        // then cannot be read. A refused name leaves the header's path as the caller had it.
        EXPECT_EQ(header.pathname == QStringLiteral("untouched"), !c.taken);
        if (c.read) {
            EXPECT_EQ(header.stylename, QStringLiteral("Case"));
            EXPECT_EQ(header.filesize, midi::StyleFileSizeText(written));
        }
    }
    EXPECT_EQ(midi::StyleFileSizeText(m_styles / "none.sy"), QStringLiteral("0KB"));
}

TEST_F(StyleLoading, TheSizeTextRoundsUpToWholeKilobytes) {
    const std::pair<std::size_t, QString> cases[] = {
        {0, QStringLiteral("0KB")}, {1, QStringLiteral("1KB")}, {1024, QStringLiteral("1KB")},
        {1025, QStringLiteral("2KB")}};
    for (const auto& [size, text] : cases) {
        // The unnamed stream is closed at the end of this statement, so the full size is on disk
        // when the next line asks for it. Opening it again cuts the file to nothing first, so
        // sizes do not add up over the cases.
        std::ofstream(m_styles / "sized.sy", std::ios::binary) << std::string(size, 'x');
        EXPECT_EQ(midi::StyleFileSizeText(m_styles / "sized.sy"), text) << size;
    }
}

TEST_F(StyleLoading, ThePreviewStyleTakesTheLastEntrysTimeSignature) {
    Write("waltz.sy", MadeStyle(4, 1, 3), 3);
    StyleMeterSet current;
    EXPECT_EQ(m_engine.Styles().LoadStyleForEachMeter(QStringLiteral("waltz.sy"), {}, current).value, 0) << "no style entry";
    // The names in these entries stay empty: the style comes from the first argument, and the list
    // supplies the time signature, here 3/4 from its last entry.
    const std::vector<midi::MeterStyleRef> styles = {{4, 4, QString(), QString()}, {3, 4, QString(), QString()}};
    EXPECT_EQ(m_engine.Styles().LoadStyleForEachMeter(QStringLiteral("waltz.sy"), styles, current).value, 1);
    EXPECT_EQ(current.numerator, 3);
    EXPECT_EQ(current.name, QStringLiteral("waltz.sy"));
    EXPECT_EQ(current.groups[midi::kSectionIntro].drums.size(), 1u);
    // A failed load leaves the patterns shown.
    EXPECT_EQ(m_engine.Styles().LoadStyleForEachMeter(QStringLiteral("../waltz.sy"), styles, current).value, 0);
    // The refused name leads out of the styles folder. The single intro pattern from the earlier
    // load is still there, so the set is not emptied before the load is known to succeed.
    EXPECT_EQ(current.groups[midi::kSectionIntro].drums.size(), 1u);
}

TEST_F(StyleLoading, AnIntroVariationSetsTheIntroBarsOnlyWhenTheGroupHoldsIt) {
    StyleMeterSet set = MadeStyle(4, 1, 0);
    // The second variation goes into the drums and into part 1 alike, so both lists of the group
    // have an entry at index 1.
    set.groups[midi::kSectionIntro].drums.push_back(OneBar<CDrum>(2, 36));
    set.groups[midi::kSectionIntro].PartList(1).push_back(OneBar<CChord>(2, 40));
    const struct {
        int variation, bars, introBars, introVariation;
    } cases[] = {{0, 4, 4, 0}, {1, 2, 2, 1}, {2, 0, 2, 1}, {-1, 0, 2, 1}};
    // The cases share the engine and must run in this order. Variation 1 leaves 2 bars; asking for
    // 2 or -1 then answers 0, while the record still says 2 bars and variation 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variation);
        EXPECT_EQ(m_engine.Styles().SetIntroVariation(set, c.variation), c.bars);
        EXPECT_EQ(Record().nIntroBars, c.introBars);
        EXPECT_EQ(m_engine.Settings().nIntroVariation, c.introVariation);
    }
}

TEST_F(StyleLoading, TheTitleInfoListsTheStylesOnlyWithAPlan) {
    Styles({{{4, 4}, QStringLiteral("pop.sy")}, {{3, 4}, QStringLiteral("sub/waltz.sy")}});
    EXPECT_EQ(m_engine.Styles().FormatStyleFilesInfo(1200), QStringLiteral("  [ 文件版本V12.00 ;   ] "));
    // One empty plan entry is enough to have the names listed. Before it the text leaves them out,
    // although the song's list already holds two.
    Record().GetSectionPlan().push_back({});
    // The version is shown in whole hundreds: 950 gives V9.00, just as 1200 gives V12.00.
    EXPECT_EQ(m_engine.Styles().FormatStyleFilesInfo(950), QStringLiteral("  [ 文件版本V9.00 ; pop.sy ; sub/waltz.sy ;  ] "));
    EXPECT_EQ(m_engine.Styles().GetStyleMeterFileName(1), QStringLiteral("sub/waltz.sy"));
    EXPECT_EQ(m_engine.Styles().GetStyleMeterFileName(2), QString());
    EXPECT_EQ(m_engine.Styles().GetStyleMeterFileName(-1), QString());
}

TEST_F(StyleLoading, SectionBarsAndLevelsWithoutASetAreEmptyOrTheDefault) {
    const StyleMeterSet set = MadeStyle(4, 2, 0);
    EXPECT_EQ(midi::CMeterStyles::FormatSectionBars(&set, midi::kSectionIntro, 0), QStringLiteral("[4小节]"));
    EXPECT_EQ(midi::CMeterStyles::FormatSectionBars(&set, midi::kSectionEnding, 0), QStringLiteral("[2小节]"));
    EXPECT_EQ(midi::CMeterStyles::FormatSectionBars(nullptr, midi::kSectionIntro, 0), QString());
    EXPECT_EQ(m_engine.Styles().GetMeterSetLevel(4, 4), 200) << "no set loaded";
    StyleMeterSet reset = set;
    // This puts back the default program of each part, such as 33 for part 1, unlike
    // StyleMeterSet::Reset, which sets them all to 0.
    midi::CMeterStyles::ResetMeterSetPartSettings(reset);
    for (int part = 0; part < midi::kPartCount; ++part)
        EXPECT_EQ(reset.partSettings[static_cast<std::size_t>(part)], midi::DefaultPartSetting(part));
}

} // namespace
