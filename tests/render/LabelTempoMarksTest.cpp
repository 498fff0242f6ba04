// The text label and the tempo mark: where they place themselves and how they
// draw, on the page and hung on a tick.
#include "model/TempoMap.h"
#include "model/SongBuilder.h"
#include "model/TextMeasure.h"
#include "render/NotationPainter.h"
#include "symbols/LabelCtrl.h"
#include "symbols/TempoCtrl.h"
#include "tests/render/PainterHost.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::CommandsOfKind;
using nvtest::kSelectionBlue;

// Places labels and tempo marks in a scene, draws them on a recording surface and checks the
// recorded texts, colours and positions. A mark on the page takes its rectangle from its measured
// text, while a label on a tick finds its place from the tick and a stored offset. Draw goes
// through the painter's bracket and flushes once; DrawInRect puts the symbol into a rectangle
// given by the caller and picks colours by other rules. The text and the font's direction have to
// be set before SetBounds, because placing measures them.
class LabelTempoMarks : public nvtest::PainterTest {
protected:
    // A label on the page at (x, y) with the text in the default label font.
    CLabelCtrl PageLabel(const QString& text, int x, int y) {
        CLabelCtrl label(kOnPage, kNoRow);
        label.SetLabelText(text);
        // The zero right and bottom are harmless, because a label on the page takes its size from
        // the text set just before.
        label.SetBounds(m_scene, x, y, 0, 0, nullptr);
        return label;
    }
};

TEST_F(LabelTempoMarks, APageLabelTakesTheSizeOfItsText) {
    CLabelCtrl label(kTitleItem, kNoRow);
    label.SetLabelText(QStringLiteral("小河淌水"));
    const QRect text = MeasureScoreText(nullptr, label.GetFont(), label.GetLabelText(), 0);
    // The corner is cut to whole pixels, 40.7 to 40 and 30.2 to 30, and the far corner at 1000 is
    // ignored in favour of the text's size.
    label.SetBounds(m_scene, 40.7, 30.2, 1000, 1000, nullptr);
    EXPECT_EQ(label.GetPageRect(), (platform::Rect{40, 30, 40 + text.width(), 30 + text.height()}));
    EXPECT_EQ(label.GetWidth(), text.width());
    EXPECT_EQ(label.GetHeight(), text.height());
    EXPECT_FALSE(label.GetFont().IsRealised());
}

TEST_F(LabelTempoMarks, ALabelDrawsItsTextAtItsBoundsInItsColourOrBlueWhenSelected) {
    struct Case {
        const char* what;
        int selected;
        int printable;
        std::uint32_t colour;
    };
    // Draw changes the colour for selection but not for a label hidden in print. DrawInRect,
    // tested further down, does grey such a label.
    for (const Case& c : {Case{"plain", 0, 1, 0x00123456u}, Case{"selected", 1, 1, kSelectionBlue},
                          Case{"hidden in print, still in its own colour", 0, 0, 0x00123456u}}) {
        SCOPED_TRACE(c.what);
        CLabelCtrl label = PageLabel(QStringLiteral("Andante"), 120, 80);
        label.SetColor(0x00123456);
        label.SetSelected(m_scene, c.selected != 0);
        label.SetPrintable(c.printable);
        gdi::CDcState dc;
        label.Draw(m_scene, dc, nullptr);
        const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, QStringLiteral("Andante"));
        EXPECT_EQ(texts[0].pos, QPoint(120, 80)) << "the text's top at the bounds' top";
        EXPECT_EQ(texts[0].colour, c.colour);
        EXPECT_EQ(texts[0].escapement, 0);
        EXPECT_TRUE(CommandsOfKind(dc, DrawCommand::Kind::Line).empty()) << "no handles";
        EXPECT_EQ(dc.FlushCount(), 1) << "inside the painter's bracket";
        EXPECT_EQ(Painter().BracketDepth(), 0);
        EXPECT_FALSE(label.GetFont().IsRealised());
    }
}

TEST_F(LabelTempoMarks, ALabelInAVerticalFontDrawsTurnedAtTheRightOfItsBounds) {
    CLabelCtrl label(kOnPage, kNoRow);
    // Set before the bounds are placed, so that the rectangle is measured for the turned text and
    // comes out taller than wide.
    label.GetFont().SetVertical(1);
    label.SetLabelText(QStringLiteral("竖排"));
    label.SetBounds(m_scene, 50, 60, 0, 0, nullptr);
    const platform::Rect bounds = label.GetBounds(m_scene, nullptr);
    EXPECT_GT(bounds.bottom - bounds.top, bounds.right - bounds.left) << "a turned text is taller than wide";
    gdi::CDcState dc;
    label.Draw(m_scene, dc, nullptr);
    const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Escapement counts tenths of a degree counterclockwise, so -900 is a quarter turn clockwise
    // and the text runs down the page.
    EXPECT_EQ(texts[0].escapement, -900);
    // Text turned this way extends to the left of its starting point, so it has to start at the
    // right edge, one pixel inside, to fill its bounds.
    EXPECT_EQ(texts[0].pos, QPoint(bounds.right - 1, 60));
}

TEST_F(LabelTempoMarks, ALabelDrawnIntoARectangleTakesTheStateColour) {
    // Placed at the page's corner so that the expected position can come from nothing but the
    // rectangle passed to DrawInRect.
    CLabelCtrl label = PageLabel(QStringLiteral("rit."), 0, 0);
    label.SetColor(0x00123456);
    struct Case {
        int selected;
        int printable;
        std::uint32_t colour;
    };
    // Selected and hidden-in-print colours of the symbol base.
    for (const Case& c : {Case{0, 1, 0x00123456u}, Case{1, 1, 0x00E83824u}, Case{0, 0, 0x00989898u}}) {
        label.SetSelected(m_scene, c.selected != 0);
        label.SetPrintable(c.printable);
        gdi::CDcState dc;
        label.DrawInRect(m_scene, dc, {300, 400, 380, 430});
        const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].pos, QPoint(300, 400));
        EXPECT_EQ(texts[0].colour, c.colour) << c.selected << c.printable;
    }
}

TEST_F(LabelTempoMarks, ALabelOnATickStaysWithinThreeHundredPixelsOfIt) {
    CSongBuilder(m_song).NewSong();
    MakeGrid(4, 4, 8);
    m_song.SetCurrentTrack(1);
    const int tickX = X(1, 0, 0);
    for (const double offset : {300.0, -300.0, 301.0, -450.0}) {
        SCOPED_TRACE(offset);
        CLabelCtrl label(kOnTick, kNumberedRows);
        label.SetTick(Tick(1, 0, 0));
        label.SetXOffset(offset);
        // Both limits are included, and an offset beyond them is dropped rather than cut to the
        // limit: 300 puts the label 300 pixels right of the tick, 301 puts it on the tick itself.
        const bool kept = offset >= -300.0 && offset <= 300.0;
        EXPECT_EQ(label.GetLeft(m_scene, nullptr), tickX + (kept ? offset : 0.0));
        EXPECT_EQ(label.GetXOffset(), offset) << "the stored offset is left for the file";
    }
    CLabelCtrl label(kOnTick, kNumberedRows);
    // Placing turns a pixel position back into a tick and a remainder: three pixels right of the
    // first beat of measure 1 gives that beat's tick and an offset of 3.
    label.SetBounds(m_scene, tickX + 3, 40, tickX + 500, 400, nullptr);
    EXPECT_EQ(label.GetTick(), Tick(1, 0, 0));
    EXPECT_EQ(label.GetXOffset(), 3.0);
    const QRect text = MeasureScoreText(nullptr, label.GetFont(), label.GetLabelText(), 0);
    // A label on a tick is at least 12 wide and 18 high, so one with little or no text still has
    // an area.
    EXPECT_EQ(label.GetWidth(), std::max(text.width(), 12)) << "the text's size, not the rectangle's";
    EXPECT_EQ(label.GetHeight(), std::max(text.height(), 18));
}

TEST_F(LabelTempoMarks, APageTempoMarkIsWiderAndTallerThanItsStoredText) {
    CTempoCtrl tempo(kTempoItem, kNoRow);
    const QRect text = MeasureScoreText(nullptr, tempo.GetFont(), QStringLiteral("120 "), 0);
    // The extent is set to sizes that differ from the measured ones, to show that placing the mark
    // on the page changes its rectangle and leaves the extent alone.
    tempo.SetExtent(44, 55);
    tempo.SetBounds(m_scene, 66.9, 126.1, 0, 0, nullptr);
    // The rectangle allows 26 pixels beside the stored text and 10 below it. The 26 matches the
    // distance at which the number is drawn to the right of the sign.
    EXPECT_EQ(tempo.GetPageRect(), (platform::Rect{66, 126, 66 + text.width() + 26, 126 + text.height() + 10}));
    EXPECT_EQ(tempo.GetWidth(), 44.0);
    EXPECT_EQ(tempo.GetHeight(), 55.0);
}

TEST_F(LabelTempoMarks, TheTempoMarkShowsTheSignAndTheTempoAtTheSongsStart) {
    struct Case {
        const char* what;
        int tempoTick;
        int tempo;
        const char* shown;
    };
    // A tempo is stored as microseconds per quarter note, so the number shown is 60000000 divided
    // by it: 400000 gives 150 and 500000 gives 120. With no tempo in force at tick 0 the mark
    // shows 120, even if one follows at tick 96.
    const Case cases[] = {{"no tempo event", -1, 0, "120"},
                          {"500000 at the start", 0, 500000, "120"},
                          {"400000 at the start", 0, 400000, "150"},
                          {"a first tempo after the start", 96, 400000, "120"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongBuilder(m_song).NewSong();
        // Clears whatever tempo the new song may have brought, so that each case starts from an
        // empty map and the first one really has no event.
        CSongBuilder(m_song).TempoMap().RemoveAllTempoEvents();
        // A tick of -1 stands for a case without a tempo event.
        if (c.tempoTick >= 0)
            CSongBuilder(m_song).TempoMap().SetTempo(c.tempoTick, c.tempo, 0);
        CTempoCtrl tempo(kTempoItem, kNoRow);
        tempo.SetColor(0x00204060);
        tempo.SetBounds(m_scene, 30, 40, 0, 0, nullptr);
        gdi::CDcState dc;
        tempo.Draw(m_scene, dc, nullptr);
        const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].code, 233);
        EXPECT_EQ(texts[0].face, QStringLiteral("Notavera Symbol"));
        EXPECT_EQ(texts[0].pos, QPoint(30, 40));
        EXPECT_EQ(texts[1].text, QString::fromLatin1(c.shown));
        // The number starts 26 right of and 8 below the sign, which itself stands at the mark's
        // corner.
        EXPECT_EQ(texts[1].pos, QPoint(56, 48));
        for (const DrawCommand& text : texts)
            EXPECT_EQ(text.colour, 0x00204060u);
        // The number drawn comes from the song's tempo map. The text stored in the mark is not
        // rewritten, even when 150 is shown.
        EXPECT_EQ(tempo.GetText(), QStringLiteral("120 ")) << "the stored text stays";
        EXPECT_EQ(dc.GetBkMode(), gdi::kOpaque) << "restored";
        EXPECT_FALSE(tempo.GetFont().IsRealised());
    }
}

TEST_F(LabelTempoMarks, ASelectedTempoMarkShowsItsHandlesAndTheSelectionColour) {
    CTempoCtrl tempo(kTempoItem, kNoRow);
    tempo.SetBounds(m_scene, 30, 40, 0, 0, nullptr);
    for (const int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        tempo.SetSelected(m_scene, selected != 0);
        gdi::CDcState dc;
        tempo.Draw(m_scene, dc, nullptr);
        EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).empty(), selected == 0);
        // The last text is the tempo number. Unselected, the mark keeps its initial black;
        // selected, it takes the same colour as a selected label drawn into a rectangle.
        EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Text).back().colour, selected != 0 ? 0x00E83824u : 0u);
    }
}

TEST_F(LabelTempoMarks, TheTempoMarkOpensTheTitleBlockDialog) {
    struct Case {
        std::int32_t pageRole;
        int dialogResult;
        std::vector<int> fields;
        int runs;
        int result;
    };
    // A title item answers the title block dialog's result; any other mark runs
    // the song information dialog on its own and answers 1.
    for (const Case& c : {Case{kTempoItem, 0, {kTempoItem}, 0, 0}, Case{kTempoItem, 1, {kTempoItem}, 0, 1},
                          Case{kOnTick, 0, {}, 1, 1}, Case{kOnPage, 0, {}, 1, 1}}) {
        SCOPED_TRACE(c.pageRole);
        // The scene is shared by all the cases, so its records are emptied before each one;
        // otherwise fields and runs would add up.
        m_scene.titleDialogFields.clear();
        m_scene.songInfoRuns = 0;
        m_scene.titleDialogResult = c.dialogResult;
        CTempoCtrl tempo(c.pageRole, kNoRow);
        EXPECT_EQ(tempo.EditProperties(m_scene, nullptr, 1), c.result);
        EXPECT_EQ(m_scene.titleDialogFields, c.fields);
        EXPECT_EQ(m_scene.songInfoRuns, c.runs);
    }
}

} // namespace
