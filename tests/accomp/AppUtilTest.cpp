/*
 * Checks the names CAppUtil builds for sections, patterns and parts, and its scans of folders for
 * pattern and style files. The scan tests write small real files through the fixture, run the scan
 * on that folder and compare the returned count with what the output vector holds. Names come from
 * the text table of the current language, which is global, so the fixture sets it around each
 * test.
 */
#include "accomp/AppUtil.h"

#include "texts/LangTexts.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// The language outlives a test, and the part name test ends in English; setting it on both sides
// keeps the expected Chinese names independent of test order.
class AppUtil : public ::testing::Test {
protected:
    AppUtil() { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }
    ~AppUtil() override { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    // A fresh folder of the running test holding the files (paths relative to it).
    fs::path Folder(std::initializer_list<const char*> files) {
        const fs::path folder = nvtest::CScratchFolder::ForRunningTest("styles.", "");
        // Files left by an earlier run would be counted by the scans.
        fs::remove_all(folder);
        for (const char* file : files) {
            // The names are UTF-8 literals, some Chinese, so they are decoded explicitly rather
            // than by the platform's narrow encoding.
            const fs::path path = folder / fs::u8path(file);
            // An output stream creates no folders, and "piano/44拍.crd" needs one.
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
        return folder;
    }
    static QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }

    static std::vector<QString> Names(const std::vector<FoundFileItem>& files) {
        std::vector<QString> names;
        // Without a '/', lastIndexOf gives -1 and mid(0) keeps the whole path.
        for (const FoundFileItem& file : files)
            names.push_back(file.path.mid(file.path.lastIndexOf(QLatin1Char('/')) + 1));
        // Sorted, so that expectations don't depend on the order in which the scan met the files.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AppUtil, SectionAndPatternNames) {
    // Indexes count from 0 and names from 1: index 9 reads as 10.
    EXPECT_EQ(CAppUtil::MakeSectionName(0, 0), QStringLiteral("A段1"));
    EXPECT_EQ(CAppUtil::MakeSectionName(3, 1), QStringLiteral("前间奏2"));
    EXPECT_EQ(CAppUtil::MakeSectionName(4, 9), QStringLiteral("尾奏10"));
    // Kinds outside 0 to 4 give an empty name, not a fallback.
    EXPECT_EQ(CAppUtil::MakeSectionName(5, 0), QString());
    EXPECT_EQ(CAppUtil::MakeSectionName(-1, 0), QString());
    EXPECT_EQ(CAppUtil::MakePatternName(0, 0, true, 2, 0), QStringLiteral("A段1_min3 2小节[1]"));
    // A single bar drops the whole suffix, the bracketed number included.
    EXPECT_EQ(CAppUtil::MakePatternName(0, 0, true, 1, 0), QStringLiteral("A段1_min3"));
    EXPECT_EQ(CAppUtil::MakePatternName(2, 1, false, 4, 2), QStringLiteral("B段2_Maj3 4小节[3]"));
    EXPECT_EQ(CAppUtil::MakePatternName(5, 0, false, 2, 0), QString());
}

TEST_F(AppUtil, PartNamesAreTheProgramNamesShortened) {
    struct Case {
        int language;
        int program;
        int channel;
        const char16_t* name;
    };
    // Chinese names are cut after four characters and English ones after eight, with "..." added
    // only when something was cut: "Trombone" has exactly eight and stays whole. Channel 9 is the
    // drum part whatever its program.
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, 18, 11, u"摇滚风琴"},
        {CLangTexts::kSimplifiedChinese, 4, 11, u"柔和的钢..."},
        {CLangTexts::kSimplifiedChinese, 0, 10, u"大钢琴"},
        {CLangTexts::kSimplifiedChinese, 0, 9, u"鼓"},
        {CLangTexts::kSimplifiedChinese, 33, 9, u"鼓"},
        {CLangTexts::kEnglish, 57, 12, u"Trombone"},
        {CLangTexts::kEnglish, 0, 12, u"Acoustic..."},
        // Only the number before the first '-' goes.
        {CLangTexts::kEnglish, 103, 12, u"FX 8 (Sc..."},
        {CLangTexts::kEnglish, 40, 9, u"Drum"},
    };
    for (const Case& each : cases) {
        g_LangTexts().SetLanguage(each.language);
        EXPECT_EQ(CAppUtil::GetPartName(each.program, each.channel), QString::fromUtf16(each.name))
            << each.program << " on " << each.channel;
    }
}

TEST_F(AppUtil, PatternFilesAreChosenByMeterAndPartWords) {
    const fs::path folder = Folder({"44拍钢琴伴奏.crd", "34拍贝司.crd", "44Meter bass.crd", "68Meter rock.drm",
                                    "44拍鼓点.drm", "68拍钢琴.txt", "piano/44拍.crd", "x68Meter.crd"});
    // One vector serves all the scans, so each must replace the earlier results. The local alias
    // Names hides the fixture's function, hence this->Names below.
    std::vector<FoundFileItem> files;
    using Names = std::vector<QString>;
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 4, 4, files, false, 2), 2);
    // A folder named for the part matches the files below it.
    EXPECT_EQ(this->Names(files), (Names{QStringLiteral("44拍.crd"), QStringLiteral("44拍钢琴伴奏.crd")}));
    // "34拍贝司.crd" names the bass too, but its meter keeps it out.
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 4, 4, files, false, 1), 1);
    EXPECT_EQ(this->Names(files), (Names{QStringLiteral("44Meter bass.crd")}));
    // The only 3/4 file is for the bass, so part 2 finds nothing.
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 3, 4, files, false, 2), 0);
    // Part 0 takes every chord library of the meter.
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 4, 4, files, false, 0), 3);
    // An unknown part matches nothing, unlike part 0.
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 4, 4, files, false, 7), 0);
    // With the drum flag set the part number has no effect.
    for (const int part : {0, 3, 9}) {
        EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder), 6, 8, files, true, part), 1);
        EXPECT_EQ(this->Names(files), (Names{QStringLiteral("68Meter rock.drm")}));
    }
    EXPECT_EQ(CAppUtil::ScanPatternFiles(Text(folder / "missing"), 4, 4, files, true, 0), 0);
    // The drum file found last must be gone: a missing folder clears the results too.
    EXPECT_TRUE(files.empty());
}

// Stands in for the real reader: a file listed in the table gets its style name, any other reads
// as a failure with the header untouched.
class CTableStyleReader final : public midi::CStyleSummaryReader {
public:
    bool ReadStyleSummary(const fs::path& path, midi::StyleHeaderInfo& header) const override {
        const auto found = headers.find(path.filename().string());
        if (found == headers.end())
            return false;
        header.stylename = found->second;
        return true;
    }
    // Keyed by file name with extension, without the folder.
    std::map<std::string, QString> headers;
};

TEST_F(AppUtil, StyleFilesAreListedWithTheirHeadersOrTheDefaults) {
    const fs::path folder = Folder({"pop.sy", "broken.sty", "notes.txt", "lib.crd"});
    CTableStyleReader reader;
    reader.headers = {{"pop.sy", QStringLiteral("Pop")}};
    // Starts with three stale entries; a blank one left in would sort ahead of "broken.sty" and
    // fail the checks.
    std::vector<midi::StyleHeaderInfo> headers(3);
    // Asserted, since the lines below index two headers.
    ASSERT_EQ(CAppUtil::ScanStyleFiles(Text(folder), headers, reader), 2);
    std::sort(headers.begin(), headers.end(),
              [](const auto& a, const auto& b) { return a.filename < b.filename; });
    EXPECT_EQ(headers[0].filename, QStringLiteral("broken.sty"));
    // The reader refused this file, yet it is listed, with default name and author.
    EXPECT_EQ(headers[0].stylename, QStringLiteral("无风格名"));
    EXPECT_EQ(headers[0].author, QStringLiteral("NV"));
    EXPECT_EQ(headers[0].pathname, Text(folder / "broken.sty"));
    // The file holds one byte, shown as a whole kilobyte.
    EXPECT_EQ(headers[0].filesize, QStringLiteral("1KB"));
    EXPECT_EQ(headers[1].filename, QStringLiteral("pop.sy"));
    EXPECT_EQ(headers[1].stylename, QStringLiteral("Pop"));
}

} // namespace
