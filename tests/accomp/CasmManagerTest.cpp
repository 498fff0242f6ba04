// Standard styles and fixed images loaded for the engine: the style read as a
// song on the reader's thread, turned into the fixed form, the list form and
// a meter set; every refused file told, the meter set then left as it was.
#include "accomp/CasmManager.h"
#include "accomp/StyleLoading.h"
#include "fileio/StyleSongReader.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StandardStyleFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace {

using midi::CCasmManager;
using midi::StyleMeterSet;
namespace fs = std::filesystem;

class CasmManagerTest : public ::testing::Test {
protected:
    fs::path WriteStyle(const nvtest::StandardStyleSpec& spec, const char* name = "Latin/Dance/Samba.sty") {
        const fs::path path = m_folder.Path() / name;
        fs::create_directories(path.parent_path());
        const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(spec);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The keys of a pattern's note-ons.
    static std::vector<int> Keys(const midi::CChordBase& pattern) {
        std::vector<int> keys;
        for (const midi::PatternEvent& e : pattern.ArrDatas) {
            if (e.nType == midi::PatternEvent::kNoteOn)
                keys.push_back(e.nData1);
        }
        return keys;
    }

    // Every progress window the manager makes: the positions it showed, and
    // whether it is still there.
    struct Window {
        std::vector<int> positions;
        bool open = true;
    };
    class CRecordedProgress final : public midi::CLoadProgress {
    public:
        explicit CRecordedProgress(Window& window) : m_window(window) {}
        ~CRecordedProgress() override { m_window.open = false; }
        void SetPos(int position) override { m_window.positions.push_back(position); }

    private:
        Window& m_window;
    };
    void RecordProgressWindows() {
        m_manager.SetProgressWindows([this] {
            m_windows.push_back(std::make_unique<Window>());
            return std::make_unique<CRecordedProgress>(*m_windows.back());
        });
    }

    nvtest::CScratchFolder m_folder;
    fileio::CMidiStyleSongReader m_reader;
    CCasmManager m_manager{m_reader};
    std::vector<std::unique_ptr<Window>> m_windows;
};

// Each list of a group takes the first part of its channel in each section:
// the last table of that destination in the file.
TEST_F(CasmManagerTest, StandardStyleIntoMeterSet) {
    struct Case {
        int division;
        const char* tag;
        int version;
    };
    for (const Case& c : {Case{96, "SFF1", 300}, Case{480, "SFF2", 301}}) {
        SCOPED_TRACE(c.tag);
        const fs::path path = WriteStyle(nvtest::SharedStyle(c.division, c.tag));
        StyleMeterSet set;
        const auto loaded = m_manager.LoadStandardStyleMeterSet(path, set);
        ASSERT_EQ(loaded.value, 1);
        EXPECT_FALSE(loaded.box);
        EXPECT_EQ(set.numerator, 4);
        EXPECT_EQ(set.denominator, 4);
        EXPECT_EQ(set.version, c.version);
        EXPECT_EQ(set.name, QStringLiteral("舞曲"));

        const midi::StyleSectionGroup& mains = set.groups[midi::kSectionMainA];
        EXPECT_EQ(mains.kind, midi::kSectionMainA);
        // Main A's bass list: the piano table filed last for channel 10 (source
        // 11), with the notes of the section's 8 bars, of which 4 play.
        ASSERT_EQ(mains.PartList(1).size(), 2U);
        EXPECT_EQ(mains.PartList(1)[0].ChannelTable.bytes[0], 11);
        EXPECT_EQ(Keys(mains.PartList(1)[0]), std::vector<int>(8, 60));
        EXPECT_EQ(mains.PartList(1)[0].header.nBars, 4);
        // Main B's own table of channel 10.
        EXPECT_EQ(Keys(mains.PartList(1)[1]), (std::vector<int>{39, 40}));
        EXPECT_EQ(mains.PartList(1)[1].header.nBars, 2);
        // Main B has no drum table: an empty pattern stands for it.
        ASSERT_EQ(mains.drums.size(), 2U);
        EXPECT_EQ(Keys(mains.drums[0]), std::vector<int>(8, 36));
        EXPECT_TRUE(mains.drums[1].ArrDatas.empty());
        // Intro A keeps its 8 bars.
        const midi::StyleSectionGroup& intros = set.groups[midi::kSectionIntro];
        ASSERT_EQ(intros.PartList(1).size(), 3U);
        EXPECT_EQ(intros.PartList(1)[0].header.nBars, 8);
        EXPECT_EQ(Keys(intros.PartList(1)[0]).size(), 8U);
        EXPECT_EQ(set.groups[midi::kSectionFill].PartList(1).size(), 5U);
        EXPECT_EQ(set.groups[midi::kSectionEnding].PartList(1).size(), 3U);
        EXPECT_EQ(set.partSettings[1].program, 33);
        EXPECT_EQ(set.partSettings[2].program, 4);
        EXPECT_EQ(m_manager.LastHeader().funcs, 8);
    }
}

TEST_F(CasmManagerTest, RefusedStyleLeavesTheMeterSet) {
    nvtest::StandardStyleSpec cut = nvtest::SharedStyle();
    cut.trailer.resize(cut.trailer.size() - 7);
    StyleMeterSet set;
    set.name = QStringLiteral("kept");
    auto loaded = m_manager.LoadStandardStyleMeterSet(WriteStyle(cut), set);
    EXPECT_EQ(loaded.value, 0);
    EXPECT_EQ(loaded.box, (platform::MessageBoxRequest{g_LangTexts().Row(1505), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)}));
    EXPECT_EQ(set.name, QStringLiteral("kept"));

    loaded = m_manager.LoadStandardStyleMeterSet(m_folder.Path() / "missing.sty", set);
    EXPECT_EQ(loaded.value, 0);
    EXPECT_TRUE(loaded.box);
    EXPECT_EQ(set.name, QStringLiteral("kept"));
}

// A fixed image written from the style loads into the same meter set.
TEST_F(CasmManagerTest, FixedImageLoadsAsTheStyle) {
    const fs::path path = WriteStyle(nvtest::SharedStyle());
    CMusicScore song;
    midi::StyleFileImage image;
    ASSERT_EQ(m_manager.LoadStandardStyleImage(path, song, image).value, 1);
    const fs::path fixed = m_folder.Path() / "Samba.syx";
    ASSERT_EQ(midi::CCasmStyle::WriteImage(fixed, image).value, 1);
    StyleMeterSet fromStandard;
    ASSERT_EQ(m_manager.LoadStandardStyleMeterSet(path, fromStandard).value, 1);
    StyleMeterSet fromFixed;
    ASSERT_EQ(CCasmManager::LoadFixedStyleMeterSet(fixed, fromFixed).value, 1);
    for (std::size_t g = 0; g < fromFixed.groups.size(); ++g) {
        for (int part = 1; part <= 6; ++part) {
            const auto& a = fromFixed.groups[g].PartList(part);
            const auto& b = fromStandard.groups[g].PartList(part);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                EXPECT_EQ(a[i].ArrDatas, b[i].ArrDatas);
        }
    }
    EXPECT_EQ(fromFixed.partSettings, fromStandard.partSettings);

    StyleMeterSet kept;
    kept.name = QStringLiteral("kept");
    const fs::path other = m_folder.Path() / "other.syx";
    std::ofstream(other, std::ios::binary) << "XXXX";
    const auto refused = CCasmManager::LoadFixedStyleMeterSet(other, kept);
    EXPECT_EQ(refused.value, 0);
    EXPECT_TRUE(refused.box);
    EXPECT_EQ(kept.name, QStringLiteral("kept"));
}

// The loader reads each kind's header and body; without the manager the
// standard kinds read as failures.
TEST_F(CasmManagerTest, LoaderReadsEveryKind) {
    const fs::path standard = WriteStyle(nvtest::SharedStyle(96, "SFF2"), "Ballroom/Waltz.prs");
    midi::CStyleFileLoader loader(&m_manager);
    midi::StyleHeaderInfo header;
    ASSERT_TRUE(loader.ReadStyleSummary(standard, header));
    EXPECT_EQ(header.styversion, 301);
    EXPECT_EQ(header.funcs, 8);
    EXPECT_EQ(header.stylename, QStringLiteral("舞厅音乐"));
    EXPECT_EQ(header.filename, QStringLiteral("Waltz"));
    EXPECT_EQ(header.pathname, QString::fromStdString(standard.string()));
    StyleMeterSet set;
    ASSERT_TRUE(loader.LoadStyleMeterSet(standard, set).value);
    EXPECT_EQ(set.version, 301);
    EXPECT_FALSE(set.groups[0].PartList(1).empty());

    midi::StyleFileImage image;
    CMusicScore song;
    ASSERT_EQ(m_manager.LoadStandardStyleImage(standard, song, image).value, 1);
    image.header.styversion = 311;
    const fs::path fixed = m_folder.Path() / "Waltz.syx";
    ASSERT_EQ(midi::CCasmStyle::WriteImage(fixed, image).value, 1);
    midi::StyleHeaderInfo fixedHeader;
    ASSERT_TRUE(loader.ReadStyleSummary(fixed, fixedHeader));
    EXPECT_EQ(fixedHeader.styversion, 311);
    StyleMeterSet fixedSet;
    EXPECT_TRUE(loader.LoadStyleMeterSet(fixed, fixedSet).value);
    EXPECT_EQ(fixedSet.version, 311);

    midi::CStyleFileLoader alone;
    midi::StyleHeaderInfo none;
    EXPECT_FALSE(alone.ReadStyleSummary(standard, none));
    StyleMeterSet untouched;
    EXPECT_FALSE(alone.LoadStyleMeterSet(standard, untouched).value);
    EXPECT_TRUE(alone.LoadStyleMeterSet(fixed, untouched).value);

    // A damaged standard style is refused with the reader's reason, to be
    // shown; the set stays as it was.
    nvtest::StandardStyleSpec cut = nvtest::SharedStyle();
    cut.trailer.resize(40);
    const fs::path damaged = WriteStyle(cut, "Ballroom/Cut.sty");
    const QString name = set.name;
    const auto refused = loader.LoadStyleMeterSet(damaged, set);
    EXPECT_FALSE(refused.value);
    EXPECT_EQ(refused.box, (platform::MessageBoxRequest{g_LangTexts().Row(1505),
                                                        g_LangTexts().Row(CLangTexts::kWarningCaptionRow)}));
    EXPECT_EQ(set.name, name);
}

// The loads of the engine and the song loads with progress show one window
// for the whole read, at 10, 700, 860 and 1000, gone when they return; the
// header scan and the plain song load show none, and a refused file's window
// stops where the read failed.
TEST_F(CasmManagerTest, ProgressWindowOverEachLoadThatShowsOne) {
    RecordProgressWindows();
    const fs::path path = WriteStyle(nvtest::SharedStyle());
    nvtest::StandardStyleSpec cutSpec = nvtest::SharedStyle();
    cutSpec.trailer.resize(cutSpec.trailer.size() - 7);
    const fs::path cut = WriteStyle(cutSpec, "Cut.sty");
    const std::vector<int> whole = {10, 700, 860, 1000};
    const std::vector<int> refused = {10, 700};
    auto song = std::make_unique<CMusicScore>();
    midi::StyleFileImage image;
    midi::StyleSectionLists lists;
    midi::StyleHeaderInfo header;
    StyleMeterSet set;
    const struct {
        const char* load;
        std::function<int()> run;
        std::vector<std::vector<int>> windows;
    } cases[] = {
        {"meter set", [&] { return m_manager.LoadStandardStyleMeterSet(path, set).value; }, {whole}},
        {"image", [&] { return m_manager.LoadStandardStyleImage(path, *song, image).value; }, {whole}},
        {"lists", [&] { return m_manager.LoadStandardStyleLists(path, *song, lists).value; }, {whole}},
        {"song with progress", [&] { return m_manager.LoadSongWithProgress(path, *song).value; }, {whole}},
        {"song", [&] { return m_manager.LoadSong(path, *song).value; }, {}},
        {"summary", [&] { return m_manager.ReadStandardStyleSummary(path, header).value; }, {}},
        {"refused", [&] { return 1 - m_manager.LoadStandardStyleMeterSet(cut, set).value; }, {refused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        m_windows.clear();
        song = std::make_unique<CMusicScore>();
        EXPECT_EQ(c.run(), 1);
        std::vector<std::vector<int>> shown;
        for (const auto& window : m_windows) {
            EXPECT_FALSE(window->open);
            shown.push_back(window->positions);
        }
        EXPECT_EQ(shown, c.windows);
    }
}

// The manager's copy of a song holds tracks of its own: the live song's stay
// its own, and the copy's reach the manager's song.
TEST_F(CasmManagerTest, CopyOfTheLiveSongOwnsItsTracks) {
    CMusicScore live;
    CSongBuilder(live).NewSong();
    ASSERT_EQ(m_manager.CopyLiveSong(live), live.GetTrackCount());
    for (int t = 0; t < live.GetTrackCount(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_NE(m_manager.Song().GetTrack(t), live.GetTrack(t));
        EXPECT_EQ(m_manager.Song().GetTrack(t)->GetSong(), &m_manager.Song());
        EXPECT_EQ(live.GetTrack(t)->GetSong(), &live);
        EXPECT_EQ(m_manager.Song().GetTrack(t)->GetEventCount(), live.GetTrack(t)->GetEventCount());
    }
}

TEST_F(CasmManagerTest, RoutesAndPatterns) {
    midi::StyleHeaderInfo header;
    ASSERT_EQ(m_manager.ReadStandardStyleSummary(WriteStyle(nvtest::SharedStyle()), header).value, 1);
    const midi::CasmSection* mainA = m_manager.CasmReader().FindSection(QStringLiteral("Main A"));
    ASSERT_NE(mainA, nullptr);
    EXPECT_EQ(CCasmManager::DescribeChannelRoutes(*mainA),
              QStringLiteral("Tr=9,Ch=9;Tr=10,Ch=10;Tr=11,Ch=10;Tr=10,Ch=10;Tr=12,Ch=3;"));
    int destination = 0;
    int major = 0;
    EXPECT_TRUE(m_manager.FindChannelRoute(11, destination, major, QStringLiteral("Main A")));
    EXPECT_EQ(destination, 10);
    EXPECT_EQ(major, 1);

    // Parts of channels below 8 each become a pattern; an empty array one empty pattern.
    std::vector<midi::StyleChannelPart> parts(2);
    parts[0].entry.bytes[0] = 2;
    parts[0].barCount = 2;
    parts[0].events = {{midi::PatternEvent::kNoteOn, 50, 90, 0, 0, 0}};
    parts[1].entry.bytes[0] = 3;
    parts[1].events = {{midi::PatternEvent::kNoteOn, 52, 90, 0, 0, 0}};
    std::vector<midi::CChord> list;
    EXPECT_EQ(CCasmManager::ChannelArrayToPatterns(parts, list, 4), 1);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].header.nBars, 2);
    EXPECT_EQ(Keys(list[1]), std::vector<int>{52});
    parts[0].entry.bytes[0] = 9;
    list.clear();
    CCasmManager::ChannelArrayToPatterns(parts, list, 4);
    EXPECT_EQ(list.size(), 1U);
    list.clear();
    EXPECT_EQ(CCasmManager::ChannelArrayToPatterns({}, list, 3), 0);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_TRUE(list[0].ArrDatas.empty());
    EXPECT_EQ(list[0].header.nBars, 3);
}

} // namespace
