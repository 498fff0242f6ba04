// The title block and the page numbers on a page: where their items go, which
// come back onto the page, which are drawn and which a point finds.
#include "layout/PageNumber.h"
#include "layout/PageSize.h"
#include "layout/SongPages.h"
#include "layout/Title.h"
#include "layout/TrackName.h"
#include "model/SongBuilder.h"
#include "model/TextDraw.h"
#include "model/TextMeasure.h"
#include "tests/render/PainterHost.h"
#include "tests/support/Records.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::ExpectFont;

// Every margin 56 pixels.
const PageGeometry kA4Portrait{{0, 0, 793, 1122}, {56, 56, 56, 56}};
// The portrait page turned, with the same margins. Its print area is 1122 - 112 = 1010 wide
// against 681 in portrait, so a place that wrongly ignored the page width would show up in one of
// the two.
const PageGeometry kA4Landscape{{0, 0, 1122, 793}, {56, 56, 56, 56}};

// The texts drawn, without the glyphs drawn by code.
std::vector<QString> Texts(const gdi::CDcState& dc) {
    std::vector<QString> texts;
    for (const DrawCommand& command : dc.Commands()) {
        // A glyph drawn by code carries a code of 0 or more, so a negative code marks a plain
        // text. Without this test the tempo's note sign would add an entry to the expected lists.
        if (command.kind == DrawCommand::Kind::Text && command.code < 0)
            texts.push_back(command.text);
    }
    return texts;
}

// Looks at the code alone and not at the command's kind, so a single command with this code
// anywhere in the drawing is enough.
bool DrewGlyph(const gdi::CDcState& dc, int code) {
    return std::any_of(dc.Commands().begin(), dc.Commands().end(),
                       [code](const DrawCommand& command) { return command.code == code; });
}

// Gives each test a new song whose title block has its default texts and a second title. The
// helpers fetch the title from the song on each call, so what they return reflects changes made
// through the song builder as well as through the title itself.
class TitleLayout : public nvtest::PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        // The order matters: the song is made first, then its title gets the defaults, and the
        // second title is set last so that the defaults cannot replace it. The drawing test
        // expects this text second.
        CSongBuilder(m_song).NewSong();
        Title().SetDefaults(m_song);
        CSongBuilder(m_song).Title().SetText(CTitleTexts::kSecondTitle, QStringLiteral("—— 云南民歌"));
    }
    CTitle& Title() { return SongPages(m_song).GetTitle(); }
    CTextSymbol& Item(CTitle::ShownItem item) { return Title().GetShownItem(item); }
    platform::Rect Bounds(CTitle::ShownItem item) { return Item(item).GetBounds(m_scene, nullptr); }
    // The size comes from measuring the item's text, not from its place on the page. Expected
    // positions built on it therefore hold for whatever font the machine supplies.
    QSize Size(CTitle::ShownItem item) { return Item(item).MeasureText(); }
};

// Works out each item's corner from the page width and the measured text, then compares it with
// the bounds after a reset. The vertical places are the same on both pages, since they count from
// the top.
TEST_F(TitleLayout, TheItemsTakeTheirPlacesOnThePortraitAndLandscapePage) {
    for (const PageGeometry& page : {kA4Portrait, kA4Landscape}) {
        const int width = page.page.right;
        SCOPED_TRACE(width);
        // Places the items for this page, which also replaces the places left by the page before.
        // It must come before the bounds are read.
        Title().ResetLayout(m_scene, page);
        struct Case {
            CTitle::ShownItem item;
            int left;
            int top;
        };
        // The time signature's place depends on the width of the key, so this is measured ahead of
        // the table.
        const int keyWidth = Size(CTitle::kShownKey).width();
        // Centred items split the room left between the margins: a title 100 wide on the portrait
        // page starts at 56 + (793 - 100 - 112) / 2 = 56 + 290 = 346, the half pixel being
        // dropped. The two right-aligned items end 66 from the page edge, 10 inside the margin.
        // The time signature counts from the margin and not from the key's left of 64, so the gap
        // after the key is 12 and not 20.
        const Case cases[] = {
            {CTitle::kShownTitle, 56 + (width - Size(CTitle::kShownTitle).width() - 112) / 2, 56},
            {CTitle::kShownSecondTitle, 56 + (width - Size(CTitle::kShownSecondTitle).width() - 112) / 2, 92},
            {CTitle::kShownLyricist, width - Size(CTitle::kShownLyricist).width() - 66, 101},
            {CTitle::kShownComposer, width - Size(CTitle::kShownComposer).width() - 66, 133},
            {CTitle::kShownKey, 64, 101},
            {CTitle::kShownMeter, 56 + keyWidth + 20, 94},
            {CTitle::kShownTempo, 66, 126},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            const platform::Rect bounds = Bounds(c.item);
            EXPECT_EQ(bounds.left, c.left);
            EXPECT_EQ(bounds.top, c.top);
        }
        // The texts' own sizes; the tempo box 26 wider and 10 taller.
        for (const CTitle::ShownItem item :
             {CTitle::kShownTitle, CTitle::kShownSecondTitle, CTitle::kShownLyricist, CTitle::kShownComposer,
              CTitle::kShownKey}) {
            const platform::Rect bounds = Bounds(item);
            EXPECT_EQ(QSize(bounds.right - bounds.left, bounds.bottom - bounds.top), Size(item)) << item;
        }
        // The tempo marking is checked apart from the others because its bounds are larger than
        // its text, so the plain comparison of sizes above would fail for it.
        const platform::Rect tempo = Bounds(CTitle::kShownTempo);
        EXPECT_EQ(tempo.bottom - tempo.top, Size(CTitle::kShownTempo).height() + 10);
        EXPECT_EQ(tempo.right - tempo.left, Size(CTitle::kShownTempo).width() + 26);
    }
}

TEST_F(TitleLayout, TheCentredAndRightAlignedItemsFollowTheirTextsWidth) {
    // A longer title moves left by half its growth; a longer composer by all of it.
    Title().ResetLayout(m_scene, kA4Portrait);
    // Places and widths are taken before the texts change, as the growth can only be worked out
    // against the old values.
    const int titleLeft = Bounds(CTitle::kShownTitle).left;
    const int composerLeft = Bounds(CTitle::kShownComposer).left;
    const int titleWidth = Size(CTitle::kShownTitle).width();
    const int composerWidth = Size(CTitle::kShownComposer).width();
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kTitle, QStringLiteral("未命名未命名"));
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kComposer, QStringLiteral("XXX 作曲 XXX 作曲"));
    // The reset works out the places again from the new widths; the checks below compare these
    // with the places noted before.
    Title().ResetLayout(m_scene, kA4Portrait);
    const int titleGrowth = Size(CTitle::kShownTitle).width() - titleWidth;
    // If the title had not grown, the checks on its shift would pass without showing anything, so
    // the test stops here unless the growth is clear.
    ASSERT_GT(titleGrowth, 20);
    // 681 is the portrait width between the margins, 793 - 112.
    EXPECT_EQ(Bounds(CTitle::kShownTitle).left, 56 + (681 - titleWidth - titleGrowth) / 2);
    // One pixel of slack is needed because both divisions drop their half. A title 61 wide that
    // grows by 61 moves from 56 + 310 = 366 to 56 + 279 = 335, which is 31, while 61 / 2 gives 30.
    EXPECT_NEAR(Bounds(CTitle::kShownTitle).left, titleLeft - titleGrowth / 2, 1);
    // Right alignment involves no halving, so this shift is exact.
    EXPECT_EQ(Bounds(CTitle::kShownComposer).left,
              composerLeft - (Size(CTitle::kShownComposer).width() - composerWidth));
}

// An item is put back to its reset place when its centre is outside the page, and is otherwise
// left alone even if part of it hangs over the edge. The places noted after the reset serve as the
// expected ones.
TEST_F(TitleLayout, ItemsWhoseCentreLeftThePageComeBackTheOthersStay) {
    Title().ResetLayout(m_scene, kA4Portrait);
    const platform::Rect title = Bounds(CTitle::kShownTitle);
    const platform::Rect composer = Bounds(CTitle::kShownComposer);
    const platform::Rect key = Bounds(CTitle::kShownKey);
    // The title dragged past the bottom; the composer so far right that only
    // its left half is on the page; the key moved within the page.
    Item(CTitle::kShownTitle).SetBounds(m_scene, title.left, 1200, 0, 0, nullptr);
    // With the left at 793 - composerWidth / 2 + 2 the centre falls on 795, two pixels beyond the
    // page's right edge of 793. The halving is the same in both terms, so this holds for odd
    // widths too.
    const int composerWidth = composer.right - composer.left;
    Item(CTitle::kShownComposer).SetBounds(m_scene, 793 - composerWidth / 2 + 2, composer.top, 0, 0, nullptr);
    Item(CTitle::kShownKey).SetBounds(m_scene, 300, 500, 0, 0, nullptr);
    // Hiding the tempo before moving it away shows that the check does not skip hidden items.
    // Otherwise the marking would turn up off the page once it is shown again.
    Title().SetShowTempo(0);
    Item(CTitle::kShownTempo).SetBounds(m_scene, -500, -500, 0, 0, nullptr);

    Title().KeepItemsOnPage(m_scene, kA4Portrait);
    // Whole rectangles are compared, so the item must come back with its size as well as its
    // corner, although it was moved with a width and height of 0.
    EXPECT_EQ(Bounds(CTitle::kShownTitle), title);
    EXPECT_EQ(Bounds(CTitle::kShownComposer), composer) << "its centre was off the page";
    EXPECT_EQ(Bounds(CTitle::kShownKey).left, 300) << "still on the page";
    EXPECT_EQ(Bounds(CTitle::kShownTempo).left, 66) << "hidden items come back too";
    // The time signature stood on the page and stays.
    EXPECT_EQ(Bounds(CTitle::kShownMeter).left, 56 + (key.right - key.left) + 20);

    // A composer whose centre is just on the page stays where it is.
    Item(CTitle::kShownComposer).SetBounds(m_scene, 793 - composerWidth / 2 - 2, composer.top, 0, 0, nullptr);
    // Read back after the move, so the comparison is with where the composer really stands. Its
    // centre is now at 791, two pixels inside the edge, which makes the pair of cases close in on
    // the limit from both sides.
    const platform::Rect edge = Bounds(CTitle::kShownComposer);
    Title().KeepItemsOnPage(m_scene, kA4Portrait);
    EXPECT_EQ(Bounds(CTitle::kShownComposer), edge);
}

// The place for a returning time signature is worked out when it returns, not remembered from the
// reset.
TEST_F(TitleLayout, TheTimeSignatureComingBackStandsRightOfTheKeyAsItIsNow) {
    Title().ResetLayout(m_scene, kA4Portrait);
    // Gives the key a width of 164 - 64 = 100 that does not come from its text. The time signature
    // should then stand at 56 + 100 + 20 = 176, which shows that the key's present rectangle
    // counts.
    Title().GetKeyMark().SetPageRect({64, 101, 164, 121});
    Item(CTitle::kShownMeter).SetBounds(m_scene, 2000, 94, 0, 0, nullptr);
    Title().KeepItemsOnPage(m_scene, kA4Portrait);
    EXPECT_EQ(Bounds(CTitle::kShownMeter).left, 56 + 100 + 20);
    EXPECT_EQ(Bounds(CTitle::kShownMeter).top, 94);
}

// Draws the block under four settings of the switches and compares the texts in drawing order: the
// four labels first, then key, time signature and tempo as far as they are shown.
TEST_F(TitleLayout, TheBlockDrawsItsTextsAndTheMarksOnlyWhileShown) {
    Title().ResetLayout(m_scene, kA4Portrait);
    struct Case {
        int key, meter, tempo;
        std::vector<QString> texts;
        // Whether the glyph with code 233 is expected. It goes with the tempo, and needs its own
        // check because Texts leaves out glyphs drawn by code.
        bool sign;
    };
    const std::vector<QString> labels = {QStringLiteral("未命名"), QStringLiteral("—— 云南民歌"),
                                         QStringLiteral("XXX 作词"), QStringLiteral("XXX 作曲")};
    // Works on a copy of the labels, so what one case appends does not reach the next.
    const auto with = [&labels](std::vector<QString> more) {
        std::vector<QString> all = labels;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The key adds two texts, the time signature two and the tempo one, so with everything shown
    // there are 4 + 5 = 9. The last row sets the tempo switch to 2, which shows the marking just
    // as 1 does.
    const Case cases[] = {
        {1, 1, 1, with({"1=", "C", "4", "4", "120"}), true},
        {0, 1, 0, with({"4", "4"}), false},
        {1, 0, 0, with({"1=", "C"}), false},
        {0, 0, 2, with({"120"}), true},
    };
    for (const Case& c : cases) {
        Title().SetShowKey(c.key);
        Title().SetShowMeter(c.meter);
        Title().SetShowTempo(c.tempo);
        // A new drawing state for each case, so that the commands of the previous case are not
        // counted again.
        gdi::CDcState dc;
        Title().Draw(m_scene, dc);
        EXPECT_EQ(Texts(dc), c.texts) << c.key << c.meter << c.tempo;
        EXPECT_EQ(DrewGlyph(dc, 233), c.sign) << "the tempo's note sign";
    }
}

// Follows the two ways of asking for an item: ItemAt looks without touching the marks, while
// SelectItemAt moves the mark to what it finds. The steps build on one another, so their order
// must be kept.
TEST_F(TitleLayout, APointFindsTheFirstShownItemUnderIt) {
    Title().ResetLayout(m_scene, kA4Portrait);
    const platform::Rect tempo = Bounds(CTitle::kShownTempo);
    // Two pixels inside the corner, clear of the question whether the border itself belongs to the
    // item.
    const QPoint onTempo(tempo.left + 2, tempo.top + 2);
    const QPoint onTitle(Bounds(CTitle::kShownTitle).left + 1, Bounds(CTitle::kShownTitle).top + 1);
    // Both start at 0 so that the -1 expected later proves the call wrote to them.
    int track = 0;
    int index = 0;

    // Marks an item other than the one under the point; without it an unwanted change of the
    // selection by ItemAt would go unseen.
    Item(CTitle::kShownTitle).SetOwnMark(true);
    EXPECT_EQ(Title().ItemAt(m_scene, onTempo, track, index), &Item(CTitle::kShownTempo));
    EXPECT_EQ(track, -1);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(Item(CTitle::kShownTitle).HasOwnMark()) << "ItemAt leaves the selection";
    EXPECT_EQ(Title().GetSelectedItem(track, index), &Item(CTitle::kShownTitle));

    EXPECT_EQ(Title().SelectItemAt(m_scene, onTempo, track, index), &Item(CTitle::kShownTempo));
    EXPECT_FALSE(Item(CTitle::kShownTitle).HasOwnMark());
    EXPECT_TRUE(Item(CTitle::kShownTempo).HasOwnMark());
    EXPECT_EQ(Title().GetSelectedItem(track, index), &Item(CTitle::kShownTempo));

    // A hidden tempo marking is neither found nor selectable.
    Title().SetShowTempo(0);
    // The tempo still carries the mark from the selection above, but being hidden it no longer
    // counts as the selected item.
    EXPECT_EQ(Title().GetSelectedItem(track, index), nullptr);
    EXPECT_EQ(Title().ItemAt(m_scene, onTempo, track, index), nullptr);
    EXPECT_EQ(Title().SelectItemAt(m_scene, onTempo, track, index), nullptr);
    // A selection that finds nothing also clears the marks, including the one on the hidden tempo,
    // so showing the tempo again would not bring the old selection back.
    for (int item = 0; item < CTitle::kShownItemCount; ++item)
        EXPECT_FALSE(Item(static_cast<CTitle::ShownItem>(item)).HasOwnMark()) << item;
    EXPECT_EQ(track, -1);
    EXPECT_EQ(index, -1);

    EXPECT_EQ(Title().SelectItemAt(m_scene, onTitle, track, index), &Item(CTitle::kShownTitle));
    EXPECT_EQ(Title().ItemAt(m_scene, QPoint(-5, -5), track, index), nullptr);
    // Right and bottom edges lie outside.
    EXPECT_EQ(Title().ItemAt(m_scene, QPoint(tempo.right, tempo.top + 2), track, index), nullptr);
}

TEST_F(TitleLayout, TheTitleHeightIsTheLayoutRecordsAndEditingOpensTheDialogOnItsField) {
    // The height is written straight into the song's layout record and read through the title,
    // which must therefore not keep a value of its own.
    SongPages(m_song).GetPagesUndo().GetParams().nTitleHeight = 150;
    EXPECT_EQ(Title().GetTitleHeight(), 150);
    m_scene.titleDialogResult = 0;
    // The field has to be named before the dialog opens, as EditProperties takes no field itself.
    // The scene notes the field of each opening, and the single entry below means the dialog
    // opened once.
    Title().SetEditField(kComposerItem);
    EXPECT_EQ(Title().EditProperties(m_scene, nullptr), 1);
    EXPECT_EQ(m_scene.titleDialogFields, std::vector<int>{kComposerItem});
}

// Holds the page number settings and the label they are applied to. UpdatePageLabel carries the
// settings over to the label, so a changed setting shows there after the next update.
class PageNumberLayout : public nvtest::PainterTest {
protected:
    CPageNumber m_numbers;
    CLabelCtrl m_label{kOnPage, kNoRow};
};

TEST_F(PageNumberLayout, TheLabelStandsBelowTheBottomMarginByItsAlignment) {
    struct Case {
        std::int32_t align;
        const char* expect;
    };
    // Alignments the dialog never offers centre the number.
    const Case cases[] = {{0, "centred"}, {1, "left"}, {2, "right"}, {3, "centred"}, {-1, "centred"}};
    for (const PageGeometry& page : {kA4Portrait, kA4Landscape}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.align);
            m_numbers.SetPageNumberAlign(c.align);
            // The page index counts from 0 and is added to the first number, so index 2 with a
            // first number of 1 reads 3. The same label is used for all the cases, so each update
            // must replace the place of the one before.
            m_numbers.UpdatePageLabel(m_scene, m_label, 2, page);
            EXPECT_EQ(m_label.GetLabelText(), QStringLiteral("-3-"));
            EXPECT_EQ(m_label.GetPageRole(), kPageNumberItem);
            // Measured after the update, since the label has its text and font only then.
            const int w = m_label.MeasureText().width();
            const int width = page.page.right;
            // A number 21 wide on the portrait page starts at 56 when left, at 793 - 21 - 56 = 716
            // when right and at 56 + 660 / 2 = 386 when centred.
            const int left = std::string(c.expect) == "left"    ? 56
                             : std::string(c.expect) == "right" ? width - w - 56
                                                                 : 56 + (width - w - 112) / 2;
            const platform::Rect bounds = m_label.GetBounds(m_scene, nullptr);
            EXPECT_EQ(bounds.left, left);
            // The label starts 2 pixels into the bottom margin: at 1122 - 56 + 2 = 1068 in
            // portrait and at 739 in landscape.
            EXPECT_EQ(bounds.top, page.page.bottom - 56 + 2);
            EXPECT_EQ(bounds.right, left + w);
            EXPECT_EQ(bounds.bottom, bounds.top + m_label.MeasureText().height());
        }
    }
}

TEST_F(PageNumberLayout, TheLabelTakesCodeTextAndFont) {
    // GetFont hands out the font itself, so assigning to it changes the setting. This has to
    // precede the update that passes the font to the label.
    m_numbers.GetFont() = MakePlainFont(QStringLiteral("黑体"), 20, 1.0f);
    m_numbers.UpdatePageLabel(m_scene, m_label, 2, kA4Portrait);
    EXPECT_EQ(m_label.GetPageRole(), kPageNumberItem);
    EXPECT_EQ(m_label.GetLabelText(), QStringLiteral("-3-"));
    EXPECT_EQ(m_label.GetFaceName(), QStringLiteral("黑体"));
    ExpectFont(m_label.GetFont(), {"黑体", 20, 1.0f}, "label");
}

TEST_F(PageNumberLayout, TheNumberFollowsTheFormatAndTheFirstNumber) {
    m_numbers.SetPageNumberFormat(CPageNumber::kChinese);
    // With a first number of 5, page index 2 reads 5 + 2 = 7.
    m_numbers.SetFirstPageNumber(5);
    m_numbers.SetPageNumberAlign(CPageNumber::kLeft);
    m_numbers.UpdatePageLabel(m_scene, m_label, 2, kA4Portrait);
    EXPECT_EQ(m_label.GetLabelText(), QStringLiteral("第7页"));
    EXPECT_EQ(m_label.GetBounds(m_scene, nullptr).left, 56);
    EXPECT_EQ(m_label.GetFaceName(), QStringLiteral("宋体"));
}

class TrackNameLayout : public nvtest::PainterTest {};

// Checks the rectangle returned for a name against the row's left edge, the number of rows and the
// offsets, and that the label itself was moved there.
TEST_F(TrackNameLayout, TheNameStandsLeftOfTheRowAndEndsBelowItsBaseLineMovedByTheOffsets) {
    CTrackName names;
    CScoreFont font = names.GetFont();
    const QRect text = MeasureScoreText(nullptr, font, QStringLiteral("Piano"), 0);
    // The width the label's text is drawn in.
    const int w = QFontMetrics(ScoreTextFont(font)).horizontalAdvance(QStringLiteral("Piano"));
    const int h = text.height();
    const platform::Rect row{100, 200, 700, 260};
    struct Case {
        const char* what;
        int offsetX, offsetY, rows;
        int right, top;
    };
    // The gap to the row's left of 100 is 8 in a system with several rows and 5 for a lone row,
    // giving right edges of 92 and 95. The offsets are added afterwards: 100 - 8 + 10 = 102, and
    // 240 - 4 = 236 for the line the text's height ends on.
    const Case cases[] = {
        {"in a system of two", 0, 0, 2, 92, 240 - h},
        {"alone in its system", 0, 0, 1, 95, 240 - h},
        {"moved by the offsets", 10, -4, 3, 102, 236 - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        names.SetNameOffset(c.offsetX, c.offsetY);
        CLabelCtrl label(kOnPage, kNoRow);
        label.SetLabelText(QStringLiteral("Piano"));
        const platform::Rect placed = names.PlaceNameLabel(m_scene, label, row, 20, c.rows);
        // The rectangle is 6 wider than the drawn text and 5 taller than the measured one, with
        // the extra width on the left side of the right edge.
        EXPECT_EQ(placed, (platform::Rect{c.right - w - 6, c.top, c.right, c.top + h + 5}));
        EXPECT_EQ(label.GetBounds(m_scene, nullptr).left, placed.left);
        EXPECT_EQ(label.GetBounds(m_scene, nullptr).top, placed.top);
    }
}

TEST_F(TrackNameLayout, ANameIsMeasuredAgainInTheTrackNameFontItIsGiven) {
    CTrackName names;
    const QString name = QStringLiteral("Piano");
    const platform::Rect row{300, 200, 900, 260};
    // The drawn width as PlaceNameLabel puts the label's left: the row's left less
    // the gap of a lone row (5), the width and the label's margin (6).
    const auto placedWidth = [&](const CScoreFont& font) {
        names.GetFont() = font;
        CLabelCtrl label(kOnPage, kNoRow);
        label.SetFont(font);
        label.SetLabelText(name);
        const platform::Rect placed = names.PlaceNameLabel(m_scene, label, row, 20, 1);
        CScoreFont measured = font;
        const QSize own = MeasureScoreText(nullptr, measured, name, 0).size();
        EXPECT_EQ(label.MeasureText(), own) << "the label in the track-name font measures as it would itself";
        return row.left - 5 - placed.left - 6;
    };
    const LogFont small = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), 14);
    const LogFont large = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), 28);
    // Going back to the small font after the large one would expose a width kept from the earlier
    // measuring.
    for (const LogFont& description : {small, large, small}) {
        CScoreFont font(1.0f);
        font.Describe(description);
        CScoreFont drawn = font;
        const int width = QFontMetrics(ScoreTextFont(drawn)).horizontalAdvance(name);
        SCOPED_TRACE(description.height);
        EXPECT_EQ(placedWidth(font), width);
    }
}

} // namespace
