/*
 * Checks the title block, the page numbers and the track names in three ways: what a new object or
 * a reset gives, which bytes a section writes, and what reading those bytes restores. The title
 * tests share a fixture whose block is bound to the texts of a song, while blocks that read a
 * section back are bound to a separate set of texts. Most round trips compare the bytes of a
 * second write with those of the first, so a field that is written but not restored shows up as a
 * difference.
 */
#include "layout/PageNumber.h"
#include "layout/Title.h"
#include "layout/TrackName.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nvtest::ExpectFont;
using nvtest::FileRecord;
using nvtest::FontRecord;
using nvtest::Input;
using nvtest::ToHex;
using nvtest::Written;

// Takes the section by forwarding reference, so a const object, a changeable one and a temporary
// such as CTrackName() can all be written. Without a context the default one is used, and a reader
// of these bytes has to be given the same.
template <class Section>
std::string SectionOf(Section&& section, const midi::FileContext& context = {}) {
    return Written([&](std::ostream& os) { section.WriteToFile(os, context); });
}

// A section of words and a font: its bytes, and that they read back into a
// fresh object unchanged.
template <class Section>
void ExpectWordsAndFontSection(const Section& section, const char* words) {
    // The expected words are hex text, so their length in bytes comes from decoding them: 16 for
    // page numbers, 12 for track names. Everything after them must equal the font record exactly,
    // which also rules out extra bytes at the end.
    const std::string bytes = SectionOf(section);
    EXPECT_EQ(ToHex(bytes.substr(0, nvtest::Hex(words).size())), words);
    EXPECT_EQ(bytes.substr(nvtest::Hex(words).size()), FontRecord(section.GetFont()));
    // The section type needs a default constructor here. CTitle, which is built from texts and a
    // layout, has its own round trip test instead.
    Section read;
    std::istringstream is = Input(bytes);
    read.ReadFromFile(is, midi::FileContext());
    EXPECT_EQ(SectionOf(read), bytes);
}

class TitleBlock : public ::testing::Test {
protected:
    CLabelCtrl& Label(CTitleTexts::Item item) { return m_title.GetLabel(item); }

    // A bar grid with a meter from bar 0 and the given further changes.
    void SetGrid(int numerator, int denominator, const std::vector<MeterKeyEntry>& changes) {
        CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
        // The reset also drops the changes of an earlier call. Without that, a change to 4/4 at
        // bar 1 from one case would still decide the meter shown in the next.
        grid.ResetMeterKey(0, numerator, denominator);
        for (const MeterKeyEntry& change : changes)
            grid.SetMeterKey(change, 0);
        grid.UpdateMeasureCount(1, 8);
    }

    // The song and the layout come before the title block because it is built from both.
    CMusicScore m_song;
    LayoutParams m_layout;
    CTitle m_title{CPageRecordsDoor(m_song).TitleTexts(), m_layout};
    // The texts of a title block that reads a section back.
    CTitleTexts m_readTexts;
};

// Before SetDefaults only the key mark and the time signature carry their own item codes; the
// labels and the tempo still have the general kOnTick. The show flags are already on.
TEST_F(TitleBlock, NewTitleBlockBeforeItsDefaults) {
    EXPECT_EQ(m_title.GetShowKey(), 1);
    EXPECT_EQ(m_title.GetShowMeter(), 1);
    EXPECT_EQ(m_title.GetShowTempo(), 1);
    EXPECT_EQ(m_title.GetEditField(), 2);
    for (int item = 0; item < CTitleTexts::kItemCount; ++item) {
        EXPECT_EQ(Label(static_cast<CTitleTexts::Item>(item)).GetPageRole(), kOnTick) << item;
        EXPECT_EQ(Label(static_cast<CTitleTexts::Item>(item)).GetPlacement(), kNumberedRows) << item;
    }
    EXPECT_EQ(m_title.GetKeyMark().GetPageRole(), kKeyItem);
    EXPECT_EQ(m_title.GetMeter().GetPageRole(), kMeterItem);
    EXPECT_EQ(m_title.GetMeter().GetTitleFlag(), 0);
    EXPECT_EQ(m_title.GetTempo().GetPageRole(), kOnTick);
}

TEST_F(TitleBlock, DefaultsGiveTextsFontsAndCodes) {
    // Colour and direction are changed first so that SetDefaults has something to undo; the loop
    // below expects colour 0 on every label it lists.
    Label(CTitleTexts::kTitle).GetFont().SetTextColor(0x000000FF);
    Label(CTitleTexts::kTitle).GetFont().SetVertical(1);
    m_title.SetDefaults(m_song);

    struct Case {
        CTitleTexts::Item item;
        std::int32_t code;
        const char* text;
        nvtest::FontLooks font;
    };
    // SetDefaults gives the title, second title, lyricist and composer their own codes, while the
    // rights notice keeps kOnTick. An empty text is a real default here: the second title and the
    // rights notice start blank.
    const Case cases[] = {
        {CTitleTexts::kTitle, kTitleItem, "未命名", {"黑体", 21, 1.0f}},
        {CTitleTexts::kSecondTitle, kSecondTitleItem, "", {"宋体", 16, 1.0f}},
        {CTitleTexts::kLyricist, kLyricistItem, "XXX 作词", {"宋体", 16, 1.0f}},
        {CTitleTexts::kComposer, kComposerItem, "XXX 作曲", {"宋体", 16, 1.0f}},
        {CTitleTexts::kRightsNotice, kOnTick, "", {"宋体", 18, 1.0f}},
    };
    for (const Case& c : cases) {
        const CLabelCtrl& label = Label(c.item);
        EXPECT_EQ(label.GetPageRole(), c.code) << c.item;
        EXPECT_EQ(label.GetLabelText(), QString::fromUtf8(c.text)) << c.item;
        EXPECT_EQ(label.GetFaceName(), QString::fromUtf8(c.font.face)) << c.item;
        EXPECT_EQ(label.GetFont().GetTextColor(), 0u) << c.item;
        ExpectFont(label.GetFont(), c.font, std::to_string(c.item));
    }
    EXPECT_FALSE(Label(CTitleTexts::kRemark).GetLabelText().isEmpty());

    EXPECT_EQ(m_title.GetKeyMark().GetPageRole(), kKeyItem);
    ExpectFont(m_title.GetKeyMark().GetFont(), {"Notavera CHWJP4C", 18, 0.8f}, "key");
    EXPECT_EQ(m_title.GetMeter().GetPageRole(), kMeterItem);
    EXPECT_EQ(m_title.GetMeter().GetTitleFlag(), 1);
    ExpectFont(m_title.GetMeter().GetFont(), {"Notavera Staff", 60, 0.8f}, "meter");
    EXPECT_EQ(m_title.GetTempo().GetPageRole(), kTempoItem);
    ExpectFont(m_title.GetTempo().GetFont(), {"宋体", 16, 1.0f}, "tempo");
}

// The block shows the meter in force at bar index 1, not simply the one at bar 0. A 2/4 pickup bar
// followed by 4/4 at bar 1 gives 4/4, while a change to 6/8 at bar 4 leaves 3/4 in place.
TEST_F(TitleBlock, TimeSignatureShowsTheSongsFirstMeter) {
    const auto meter = [](int numerator, int denominator, int measure) {
        // The third value is 1 for a meter change. The key change in the table below has 0 there,
        // and its 4/4 does not replace the 2/4.
        return MeterKeyEntry{numerator, denominator, 1, 0, 0, 0, measure, 0};
    };
    struct Case {
        const char* what;
        int numerator, denominator;
        std::vector<MeterKeyEntry> changes;
        int shownNumerator, shownDenominator;
    };
    const Case cases[] = {
        {"one meter", 3, 4, {}, 3, 4},
        {"pickup bar before the meter", 2, 4, {meter(4, 4, 1)}, 4, 4},
        {"a later meter change", 3, 4, {meter(6, 8, 4)}, 3, 4},
        {"a key change", 2, 4, {MeterKeyEntry{4, 4, 0, 2, 0, 1, 3, 0}}, 2, 4},
    };
    for (const Case& c : cases) {
        SetGrid(c.numerator, c.denominator, c.changes);
        m_title.SetDefaults(m_song);
        EXPECT_EQ(m_title.GetMeter().GetNumerator(), c.shownNumerator) << c.what;
        EXPECT_EQ(m_title.GetMeter().GetDenominator(), c.shownDenominator) << c.what;
    }
}

TEST_F(TitleBlock, GridWithoutTheBarKeepsTheMeter) {
    // An odd meter is set first because an empty grid offers none to show: SetDefaults must leave
    // 5/8 alone instead of replacing it.
    m_title.GetMeter().SetMeter(5, 8);
    ASSERT_EQ(m_song.GetMeasureInfo().GetMeasureCount(), 0);
    m_title.SetDefaults(m_song);
    EXPECT_EQ(m_title.GetMeter().GetNumerator(), 5);
    EXPECT_EQ(m_title.GetMeter().GetDenominator(), 8);
}

TEST_F(TitleBlock, SectionHoldsTheWordsThenEveryItem) {
    m_title.SetDefaults(m_song);
    m_title.SetShowKey(0);
    m_title.SetShowTempo(2);
    m_title.SetEditField(5);
    const std::string bytes = SectionOf(m_title);
    // Four little-endian 32-bit words lead the section: show key 0, show meter still 1, show tempo
    // 2 and edit field 5.
    EXPECT_EQ(ToHex(bytes.substr(0, 16)), "00 00 00 00 01 00 00 00 02 00 00 00 05 00 00 00");
    std::string items;
    for (int item = 0; item < CTitleTexts::kItemCount; ++item)
        items += FileRecord(Label(static_cast<CTitleTexts::Item>(item)));
    // The order is part of the format: the labels in the order of their enum values, then key
    // mark, time signature and tempo. Nothing may follow the tempo, since the whole remainder is
    // compared.
    items += FileRecord(m_title.GetKeyMark()) + FileRecord(m_title.GetMeter()) + FileRecord(m_title.GetTempo());
    EXPECT_EQ(bytes.substr(16), items);
}

TEST_F(TitleBlock, SectionRoundTripsInEveryFormatVersion) {
    SetGrid(6, 8, {});
    m_title.SetDefaults(m_song);
    m_title.SetShowMeter(0);
    m_title.SetEditField(4);
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kSecondTitle, QStringLiteral("副标题"));
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kRightsNotice, QStringLiteral("(c) 2024"));
    m_title.GetTempo().SetPageRect({10, 20, 80, 50});
    for (int version : {1200, 950, 904, 837}) {
        // The same context serves for writing and reading, because the layout of the bytes can
        // depend on the version.
        const midi::FileContext context = nvtest::InVersion(version);
        const std::string bytes = SectionOf(m_title, context);
        CTitle read(m_readTexts, m_layout);
        std::istringstream is = Input(bytes);
        read.ReadFromFile(is, context);
        EXPECT_TRUE(is) << version;
        EXPECT_EQ(SectionOf(read, context), bytes) << version;
        EXPECT_EQ(read.GetShowMeter(), 0) << version;
        EXPECT_EQ(read.GetEditField(), 4) << version;
        // The text is checked in the reading block's own set of texts, so it must have come from
        // the section and not from the song.
        EXPECT_EQ(m_readTexts.GetText(CTitleTexts::kSecondTitle), QStringLiteral("副标题")) << version;
        EXPECT_EQ(read.GetMeter().GetNumerator(), 6) << version;
        EXPECT_EQ(read.GetTempo().GetPageRect(), (platform::Rect{10, 20, 80, 50})) << version;
    }
}

// All three sections come from the same block with a font height of 60. From version 837 on the
// stored font is kept; for 836 and below the reader puts in its own font of height 59. The face
// name is the same in both, so the height is what tells them apart.
TEST_F(TitleBlock, OldFilesGiveTheTimeSignatureTheNewFont) {
    m_title.SetDefaults(m_song);
    struct Case {
        int version;
        int height;
    };
    for (const Case& c : {Case{837, 60}, Case{836, 59}, Case{830, 59}}) {
        const midi::FileContext context = nvtest::InVersion(c.version);
        CTitle read(m_readTexts, m_layout);
        std::istringstream is = Input(SectionOf(m_title, context));
        read.ReadFromFile(is, context);
        EXPECT_EQ(read.GetMeter().GetFont().GetDescription().height, c.height) << c.version;
        EXPECT_EQ(read.GetMeter().GetFont().GetDescription().FaceName(), QStringLiteral("Notavera Staff"));
        EXPECT_EQ(read.GetMeter().GetTitleFlag(), 1) << c.version;
    }
}

TEST_F(TitleBlock, ShortSectionStopsAtTheFirstMissingItem) {
    m_title.SetDefaults(m_song);
    m_title.GetKeyMark().SetPageRect({1, 2, 3, 4});
    const std::string bytes = SectionOf(m_title);
    // Taking the last two records off the full size gives the offset just after the key mark. The
    // 20 further bytes let the time signature begin but not finish, so the stream fails inside it
    // and the tempo is never started.
    const std::size_t throughKey = bytes.size() - FileRecord(m_title.GetTempo()).size() -
                                   FileRecord(m_title.GetMeter()).size();

    CTitle read(m_readTexts, m_layout);
    // A name that no section holds marks the tempo, so any attempt to read that item would be
    // seen. What was read before the break, such as the title and the key mark's place, stays in
    // the block.
    read.GetTempo().SetName(QStringLiteral("Untouched"));
    std::istringstream is = Input(bytes.substr(0, throughKey + 20));
    read.ReadFromFile(is, midi::FileContext());
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(read.GetLabel(CTitleTexts::kTitle).GetLabelText(), QStringLiteral("未命名"));
    EXPECT_EQ(read.GetKeyMark().GetPageRect(), (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(read.GetTempo().GetName(), QStringLiteral("Untouched")) << "not reached";
    EXPECT_EQ(read.GetTempo().GetText(), QStringLiteral("120 ")) << "not reached";
}

// An undo snapshot's copy: the other block's places, fonts and show flags,
// with this song's own texts on the labels.
TEST_F(TitleBlock, CopyTakesTheItemsAndFlagsButKeepsTheSongsTexts) {
    m_title.SetDefaults(m_song);
    CTitleTexts otherTexts;
    otherTexts.SetText(CTitleTexts::kTitle, QStringLiteral("Other song"));
    CTitle other(otherTexts, m_layout);
    other.SetItemDefaults(m_song);
    // The flag, the place and the colour all differ from the defaults of the receiving block, so
    // each check below can pass only through the copy.
    other.SetShowKey(0);
    other.GetTempo().SetPageRect({10, 20, 30, 40});
    other.GetLabel(CTitleTexts::kTitle).GetFont().SetTextColor(0x123456);

    m_title.CopyFrom(other);

    EXPECT_EQ(m_title.GetShowKey(), 0);
    EXPECT_EQ(m_title.GetTempo().GetPageRect(), (platform::Rect{10, 20, 30, 40}));
    EXPECT_EQ(m_title.GetLabel(CTitleTexts::kTitle).GetFont().GetTextColor(), 0x123456u);
    // The label must show the receiving song's title and not "Other song": the copy brings the
    // looks of a label but leaves it tied to its own texts.
    EXPECT_EQ(m_title.GetLabel(CTitleTexts::kTitle).GetLabelText(), m_song.GetTitle().GetText(CTitleTexts::kTitle));
}

TEST_F(TitleBlock, DeselectAllClearsTheShownItems) {
    // The rights notice and the remark are not in this list, so the test says nothing about their
    // marks.
    std::vector<CSymbolBase*> shown = {&Label(CTitleTexts::kTitle), &Label(CTitleTexts::kSecondTitle),
                                       &Label(CTitleTexts::kLyricist), &Label(CTitleTexts::kComposer),
                                       &m_title.GetKeyMark(), &m_title.GetMeter(), &m_title.GetTempo()};
    for (CSymbolBase* item : shown)
        item->SetOwnMark(true);
    m_title.DeselectAll();
    for (const CSymbolBase* item : shown)
        EXPECT_FALSE(item->HasOwnMark()) << item->GetName().toStdString();
}

TEST(PageNumbers, DefaultsAndSection) {
    CPageNumber numbers;
    EXPECT_EQ(numbers.GetShowPageNumbers(), 1);
    EXPECT_EQ(numbers.GetFirstPageNumber(), 1);
    EXPECT_EQ(numbers.GetPageNumberAlign(), CPageNumber::kCentred);
    EXPECT_EQ(numbers.GetPageNumberFormat(), CPageNumber::kDashed);
    ExpectFont(numbers.GetFont(), {"宋体", 16, 1.0f}, "page numbers");
    // The words are show flag, first number, alignment and format, so centred is stored as 0 and
    // dashed as 1.
    ExpectWordsAndFontSection(numbers, "01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00");

    numbers.SetShowPageNumbers(0);
    // A negative first page is allowed and is stored in two's complement: -2 becomes FE FF FF FF.
    numbers.SetFirstPageNumber(-2);
    numbers.SetPageNumberAlign(CPageNumber::kRight);
    numbers.SetPageNumberFormat(CPageNumber::kChinese);
    numbers.GetFont() = MakePlainFont(QStringLiteral("黑体"), 20, 1.0f);
    ExpectWordsAndFontSection(numbers, "00 00 00 00 FE FF FF FF 02 00 00 00 02 00 00 00");
}

// Pages are counted from 0 and the first page number is added: page 2 with first number 5 reads 7,
// and page 1 with first number -3 reads -2.
TEST(PageNumbers, NumberTextOfAPage) {
    struct Case {
        std::int32_t format;
        std::int32_t first;
        int page;
        const char* text;
    };
    const Case cases[] = {
        {CPageNumber::kDashed, 1, 2, "-3-"}, {CPageNumber::kChinese, 5, 2, "第7页"}, {CPageNumber::kPlain, 1, 0, "1"},
        {CPageNumber::kPlain, -3, 1, "-2"},
        // Formats the dialog never offers read as the plain number.
        {3, 1, 0, "1"}, {-1, 1, 4, "5"},
    };
    CPageNumber numbers;
    for (const Case& c : cases) {
        numbers.SetPageNumberFormat(c.format);
        numbers.SetFirstPageNumber(c.first);
        EXPECT_EQ(numbers.GetPageText(c.page), QString::fromUtf8(c.text)) << c.format << " " << c.page;
    }
}

TEST(TrackNames, DefaultsResetAndSection) {
    CTrackName names;
    EXPECT_EQ(names.GetShowTrackNames(), 0);
    ExpectFont(names.GetFont(), {"宋体", 14, 1.0f}, "track names");
    ExpectWordsAndFontSection(names, "00 00 00 00 00 00 00 00 00 00 00 00");

    names.SetShowTrackNames(1);
    // Both offsets are signed words after the show flag: -5 is stored as FB FF FF FF and 12 as 0C
    // 00 00 00.
    names.SetNameOffset(-5, 12);
    names.GetFont() = MakePlainFont(QStringLiteral("黑体"), 20, 1.0f);
    ExpectWordsAndFontSection(names, "01 00 00 00 FB FF FF FF 0C 00 00 00");

    names.ResetDefaults();
    // Comparing with a new object's bytes covers the flag, both offsets and the font at once, so a
    // written field that ResetDefaults forgets would make this fail.
    EXPECT_EQ(SectionOf(names), SectionOf(CTrackName()));
}

} // namespace
