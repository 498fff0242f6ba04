// The key marking and the time signature: how they draw in both styles,
// where they place themselves on the page, and which dialog they open.
#include "model/MeasureInfo.h"
#include "model/TextMeasure.h"
#include "render/NotationPainter.h"
#include "symbols/KeyCtrl.h"
#include "symbols/MeterCtrl.h"
#include "tests/render/PainterHost.h"
#include "tests/support/TestScene.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::CommandsOfKind;
using nvtest::DrawnTexts;

// Draws key markings and time signatures on a gdi::CDcState, which records the drawing as
// commands, and compares the recorded texts, positions and colours with values worked out here.
// Expected positions are measured with the font the symbol itself holds, so they follow that
// font's real widths and heights. The fixture supplies the scene, the measure grid and the
// painter, and SetKeys must run before a test that depends on the grid's keys. The dialog tests
// read what the scene noted: the title fields asked for, the symbols given a property dialog, and
// the runs of the song information dialog.
int Width(CScoreFont& font, const QString& text) { return MeasureTextExtent(nullptr, font.Font(), text).width(); }

struct KeyNameCase {
    int key;
    const char* accidental;
    const char* letter;
    int result;
};

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

// GetKeyName fills both strings and returns how many characters the name has: -7 gives "b" and
// "C", so 2, while 4 gives "E" alone, so 1.
TEST_P(KeyNames, NameTheTonicOfTheKey) {
    // Starting from "x" proves that a key without an accidental empties the string instead of
    // leaving it as it was.
    QString accidental = QStringLiteral("x");
    QString letter;
    EXPECT_EQ(CKeyCtrl::GetKeyName(GetParam().key, accidental, letter), GetParam().result);
    EXPECT_EQ(accidental, QString::fromLatin1(GetParam().accidental));
    EXPECT_EQ(letter, QString::fromLatin1(GetParam().letter));
}

// Keys count sharps above 0 and flats below. The range ends at 7 and -7, so 9 and -8 fall back to
// the name of C with no accidental.
INSTANTIATE_TEST_SUITE_P(Keys, KeyNames,
                         ::testing::Values(KeyNameCase{-7, "b", "C", 2}, KeyNameCase{-2, "b", "B", 2},
                                           KeyNameCase{-1, "", "F", 1}, KeyNameCase{0, "", "C", 1},
                                           KeyNameCase{4, "", "E", 1}, KeyNameCase{6, "#", "F", 2},
                                           KeyNameCase{7, "#", "C", 2}, KeyNameCase{9, "", "C", 1},
                                           KeyNameCase{-8, "", "C", 1}));

class KeyMeterMarks : public nvtest::PainterTest {
protected:
    // Puts the key "first" at the start and the key "later" at laterMeasure, in 4/4 throughout.
    // ApplyMeterKey comes last, when the entry and the measure count are both in place for it to
    // spread over the measures.
    void SetKeys(int first, int later, int laterMeasure) {
        Grid().ResetMeterKey(first, 4, 4);
        Grid().SetMeterKey({4, 4, 0, later, 0, 1, laterMeasure, 0}, 0);
        Grid().UpdateMeasureCount(1, 8);
        Grid().ApplyMeterKey();
    }
};

struct KeyTextCase {
    int key;
    std::vector<QString> texts;
    bool raised;
};

TEST_F(KeyMeterMarks, TheKeyTextIsOneEqualsTheRaisedAccidentalAndTheLetter) {
    const KeyTextCase cases[] = {{-2, {"1=", "b", "B"}, true}, {4, {"1=", "E"}, false}, {7, {"1=", "#", "C"}, true}};
    for (const KeyTextCase& c : cases) {
        SCOPED_TRACE(c.key);
        CKeyCtrl key;
        key.SetColor(0x00336699);
        gdi::CDcState dc;
        key.DrawKeyText(&dc, 100, 50, c.key);
        // Drawing must not leave the symbol's font realised. This is checked before the test
        // itself calls Font() on the same object for its measurements.
        EXPECT_FALSE(key.GetFont().IsRealised());
        const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
        // A fatal check, because the lines below index into the texts and would read past the end
        // if one were missing.
        ASSERT_EQ(DrawnTexts(dc), c.texts);
        CScoreFont& font = key.GetFont();
        const int oneWidth = Width(font, QStringLiteral("1="));
        // The accidental sits half a font height, less one pixel, above the other texts: with a
        // height of 20 the raise is 9, so it is drawn at y 41 while "1=" and the letter stay at
        // 50.
        const int raise = QFontMetrics(font.Font()).height() / 2 - 1;
        EXPECT_EQ(texts.front().pos, QPoint(101, 50));
        // For key 4 the second text is the letter itself, which is not raised, so the position of
        // an accidental is checked just for the keys that have one.
        if (c.raised) {
            EXPECT_EQ(texts[1].pos, QPoint(101 + oneWidth, 50 - raise));
        }
        EXPECT_EQ(texts.back().pos.y(), 50);
        // The letter follows directly after what precedes it: the one pixel inset, the width of
        // "1=", and the accidental's width if there is one.
        EXPECT_EQ(texts.back().pos.x(), 101 + oneWidth + (c.raised ? Width(font, texts[1].text) : 0));
        for (const DrawCommand& text : texts)
            EXPECT_EQ(text.colour, 0x00336699u);
        // The background mode must be opaque again after the drawing, so that whatever is drawn
        // next on this surface is not affected.
        EXPECT_EQ(dc.GetBkMode(), gdi::kOpaque);
    }
}

TEST_F(KeyMeterMarks, TheMarkingShowsTheFirstMeasuresKeyWithHandlesOnlyWhenSelected) {
    SetKeys(-2, 4, 3);
    // Makes sure the second key really took hold in measure 3. Otherwise the marking would show B
    // flat simply because the song had no other key.
    ASSERT_EQ(Grid().GetKey(3), 4);
    CKeyCtrl key;
    key.SetBounds(m_scene, 40, 30, 0, 0, nullptr);
    for (const int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        key.SetSelected(m_scene, selected != 0);
        gdi::CDcState dc;
        const int flushes = dc.FlushCount();
        key.Draw(m_scene, dc, nullptr);
        EXPECT_EQ(DrawnTexts(dc), (std::vector<QString>{"1=", "b", "B"}));
        EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Text).front().pos, QPoint(41, 30));
        // Handles are recorded as lines and the marking itself draws none, so the presence of
        // lines tells whether the handles were drawn.
        EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).empty(), selected == 0);
        // One draw flushes the surface exactly once, and the bracket depth of 0 below shows that
        // the painter's bracket was closed again.
        EXPECT_EQ(dc.FlushCount(), flushes + 1);
        EXPECT_EQ(Painter().BracketDepth(), 0);
    }
}

TEST_F(KeyMeterMarks, TheMarkingsRectangleStaysSizedForTheStoredText) {
    CKeyCtrl key;
    // The rectangle is measured from "1=C" whatever the song's key is, which is why the keys tried
    // below all expect the same size.
    const QRect stored = MeasureScoreText(nullptr, key.GetFont(), QStringLiteral("1=C"), 0);
    for (const int songKey : {0, -7, 6}) {
        SCOPED_TRACE(songKey);
        SetKeys(songKey, songKey, 1);
        // The corner is cut to whole pixels, 12.7 to 12 and 20.2 to 20, and the right and bottom
        // given here, 500 and 600, have no effect on the size.
        key.SetBounds(m_scene, 12.7, 20.2, 500, 600, nullptr);
        EXPECT_EQ(key.GetPageRect(), (platform::Rect{12, 20, 12 + stored.width(), 20 + stored.height()}));
        EXPECT_EQ(key.GetBounds(m_scene, nullptr), key.GetPageRect());
        EXPECT_EQ(key.GetBottom(m_scene, nullptr), 20 + stored.height());
        EXPECT_EQ(key.GetWidth(), 30.0);
    }
    // What seven flats show is wider than the rectangle.
    EXPECT_GT(Width(key.GetFont(), QStringLiteral("1=bC")), stored.width());
}

// The title block's key opens the title block's dialog on its field; any
// other runs the song information dialog on its own and answers 1.
TEST_F(KeyMeterMarks, TheKeyOpensTheTitleBlockDialogOnItsField) {
    // The song information path answers 1, so a dialog result of 2 shows that the title path hands
    // back the dialog's own answer.
    m_scene.titleDialogResult = 2;
    CKeyCtrl key;
    EXPECT_EQ(key.EditProperties(m_scene, nullptr, 1), 2);
    EXPECT_EQ(m_scene.songInfoRuns, 0);
    key.SetPageRole(kOnPage);
    EXPECT_EQ(key.EditProperties(m_scene, nullptr, 1), 1);
    // Still a single entry after the second call, so the marking with the page role did not go
    // through the title block's dialog as well.
    EXPECT_EQ(m_scene.titleDialogFields, (std::vector<int>{kKeyItem}));
    EXPECT_EQ(m_scene.songInfoRuns, 1);
}

// The line lies 12 pixels below the given y and is 4 wider than the wider number, leaving 2 on
// each side. The narrower number is centred over the wider one: if "12" were 16 wide and "8" 8
// wide, they would start at 202 and 206. The numbers stand 18 pixels apart, 9 either way from the
// line less the ascent.
TEST_F(KeyMeterMarks, ANumberedTimeSignatureCentresItsNumbersAboutItsLine) {
    struct Case {
        int numerator;
        int denominator;
    };
    for (const Case c : {Case{3, 4}, Case{12, 8}}) {
        SCOPED_TRACE(c.numerator);
        CMeterCtrl meter;
        meter.SetMeter(c.numerator, c.denominator);
        meter.SetColor(0x00102030);
        gdi::CDcState dc;
        meter.DrawMeterText(&dc, 200, 100, c.numerator, c.denominator);
        const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
        const std::vector<DrawCommand> lines = CommandsOfKind(dc, DrawCommand::Kind::Line);
        ASSERT_EQ(DrawnTexts(dc), (std::vector<QString>{QString::number(c.numerator), QString::number(c.denominator)}));
        ASSERT_EQ(lines.size(), 1u);
        CScoreFont& font = meter.GetFont();
        const int top = Width(font, texts[0].text);
        const int bottom = Width(font, texts[1].text);
        const int wide = std::max(top, bottom);
        const int ascent = QFontMetrics(font.Font()).ascent();
        EXPECT_EQ(lines[0].pos, QPoint(200, 112));
        EXPECT_EQ(lines[0].end, QPoint(200 + wide + 4, 112));
        EXPECT_EQ(lines[0].colour, 0x00102030u);
        EXPECT_EQ(texts[0].pos, QPoint(202 + (wide - top) / 2, 112 - ascent - 9));
        EXPECT_EQ(texts[1].pos, QPoint(202 + (wide - bottom) / 2, 112 - ascent + 9));
        // Halving odd widths drops half a pixel, so the two centres may differ by one.
        EXPECT_LE(std::abs((texts[0].pos.x() + top / 2) - (texts[1].pos.x() + bottom / 2)), 1);
    }
}

// Unlike the numbered form, the staff form takes the given y itself as its middle, without the 12
// pixel shift, and sets the numbers 8 above and 8 below it, less the ascent.
TEST_F(KeyMeterMarks, AStaffTimeSignatureStacksItsNumbersWithoutALine) {
    CMeterCtrl meter;
        meter.SetMeter(6, 8);
    gdi::CDcState dc;
    const gdi::CDcState::SelectedFont before = dc.CurrentFont();
    meter.DrawStaffMeterText(&dc, 10, 60, 6, 8);
    EXPECT_TRUE(CommandsOfKind(dc, DrawCommand::Kind::Line).empty());
    const std::vector<DrawCommand> texts = CommandsOfKind(dc, DrawCommand::Kind::Text);
    ASSERT_EQ(DrawnTexts(dc), (std::vector<QString>{"6", "8"}));
    const int ascent = QFontMetrics(meter.GetFont().Font()).ascent();
    EXPECT_EQ(texts[0].pos.y(), 60 - ascent - 8);
    EXPECT_EQ(texts[1].pos.y(), 60 - ascent + 8);
    // The font that was selected before the call has to be selected again afterwards.
    EXPECT_EQ(dc.CurrentFont().font, before.font);
}

// DrawTimeSignature and DrawKeyMark each flush once, as drawing inside a bracket does.
// DrawTimeSignatureOnDC does not flush and draws the staff form, which has no line.
TEST_F(KeyMeterMarks, ThePaintersMarksDrawTemporarySymbolsInTheSizeAndColourGiven) {
    gdi::CDcState dc;
    Painter().DrawTimeSignature(dc, 5, 40, 3, 4, 10, 0x000000FF);
    EXPECT_EQ(dc.FlushCount(), 1);
    EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).size(), 1u);
    for (const DrawCommand& text : CommandsOfKind(dc, DrawCommand::Kind::Text)) {
        EXPECT_EQ(text.colour, 0x000000FFu);
        EXPECT_EQ(text.face, QStringLiteral("Notavera Staff"));
    }
    gdi::CDcState staff;
    Painter().DrawTimeSignatureOnDC(&staff, 5, 40, 6, 8, 10, 0x0000FF00);
    EXPECT_EQ(staff.FlushCount(), 0);
    EXPECT_TRUE(CommandsOfKind(staff, DrawCommand::Kind::Line).empty());
    EXPECT_EQ(DrawnTexts(staff), (std::vector<QString>{"6", "8"}));
    gdi::CDcState key;
    Painter().DrawKeyMark(key, 5, 40, 3, 24, 0x00FF0000);
    EXPECT_EQ(DrawnTexts(key), (std::vector<QString>{"1=", "A"}));
    EXPECT_EQ(CommandsOfKind(key, DrawCommand::Kind::Text).front().colour, 0x00FF0000u);
    EXPECT_EQ(key.FlushCount(), 1);
    EXPECT_EQ(Painter().BracketDepth(), 0);
}

TEST_F(KeyMeterMarks, ATimeSignatureDraggedLeftOfThePageComesBackAtTheLeftEdge) {
    CMeterCtrl meter;
        meter.SetMeter(3, 4);
    const int w = MeasureScoreText(nullptr, meter.GetFont(), QStringLiteral("4"), 0).width();
    meter.SetBounds(m_scene, 30, 40, 0, 0, nullptr);
    // The rectangle is two digits wide and 3.2 digit widths high, with the bottom cut to a whole
    // pixel: for a digit 9 wide, the right is 30 + 18 = 48 and the bottom 28.8 + 40, cut to 68.
    EXPECT_EQ(meter.GetPageRect(), (platform::Rect{30, 40, 30 + 2 * w, static_cast<int>(w * 3.2 + 40)}));
    // Three digit widths left of the page, a mark two digits wide lies wholly outside it, so it is
    // placed at x 1 with its size and its top unchanged.
    meter.SetBounds(m_scene, -3.0 * w, 40, 0, 0, nullptr);
    EXPECT_EQ(meter.GetPageRect(), (platform::Rect{1, 40, 1 + 2 * w, static_cast<int>(w * 3.2 + 40)}));
}

TEST_F(KeyMeterMarks, DrawingATimeSignatureLeftOfThePageLeavesItsRectangleAlone) {
    CMeterCtrl meter;
        meter.SetMeter(3, 4);
    const platform::Rect offPage{-60, 10, -20, 70};
    meter.SetPageRect(offPage);
    // GetBounds answers a shifted copy: the width of 40 is kept and the left becomes 1. The stored
    // rectangle must stay as it was, even after a draw that uses the shifted one.
    EXPECT_EQ(meter.GetBounds(m_scene, nullptr), (platform::Rect{1, 10, 41, 70}));
    gdi::CDcState dc;
    meter.Draw(m_scene, dc, nullptr);
    EXPECT_EQ(meter.GetPageRect(), offPage);
    ASSERT_FALSE(CommandsOfKind(dc, DrawCommand::Kind::Line).empty());
    // The line starts at the shifted left edge, 12 below the top of 10, so the mark is drawn where
    // GetBounds puts it.
    EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).front().pos, QPoint(1, 22));
    // A rectangle on the page is returned as it is.
    meter.SetPageRect({-5, 10, 20, 70});
    // The right edge at 20 is still on the page, so the negative left is not corrected.
    EXPECT_EQ(meter.GetBounds(m_scene, nullptr), (platform::Rect{-5, 10, 20, 70}));
}

TEST_F(KeyMeterMarks, TheTitleTimeSignatureOpensTheTitleBlockDialogAnyOtherItsOwn) {
    CMeterCtrl title;
        title.SetMeter(3, 4);
    title.SetTitleFlag(1);
    m_scene.titleDialogResult = 2;
    // Answers 1 although the title block's dialog returned 2, unlike the key marking, which passes
    // that result on.
    EXPECT_EQ(title.EditProperties(m_scene, nullptr, 1), 1);
    EXPECT_EQ(m_scene.titleDialogFields, std::vector<int>{kMeterItem});
    EXPECT_TRUE(m_scene.propertyDialogSymbols.empty());

    CMeterCtrl catalogue;
        catalogue.SetMeter(3, 4);
        EXPECT_EQ(catalogue.EditProperties(m_scene, nullptr, 1), 1);
        title.SetPageRole(kOnPage);
        // The title flag is still set, but the page role now decides, so the mark opens its own
        // property dialog.
        EXPECT_EQ(title.EditProperties(m_scene, nullptr, 1), 1);
        EXPECT_EQ(m_scene.propertyDialogSymbols, (std::vector<const CSymbolBase*>{&catalogue, &title}));
        EXPECT_EQ(m_scene.titleDialogFields.size(), 1u);
}

TEST_F(KeyMeterMarks, ATimeSignatureDrawsInARectangleAtItsCorner) {
    CMeterCtrl meter;
        meter.SetMeter(5, 8);
    gdi::CDcState dc;
    meter.DrawInRect(m_scene, dc, {70, 80, 120, 160});
    EXPECT_EQ(DrawnTexts(dc), (std::vector<QString>{"5", "8"}));
    ASSERT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).size(), 1u);
    // The mark starts at the rectangle's top left corner and is not centred in it: x is 70 and the
    // line is at 80 + 12.
    EXPECT_EQ(CommandsOfKind(dc, DrawCommand::Kind::Line).front().pos, QPoint(70, 92));
}

// Below the painter (no scene hands one out) the symbols draw straight on the
// DC they are given, with no bracket to close.
TEST(SymbolMarksWithoutAPainter, DrawStraightOnTheirDc) {
    const nvtest::CTestScene scene{nullptr};
    CKeyCtrl key;
    CMeterCtrl meter;
    gdi::CDcState dc;
    key.DrawKeyAt(scene, dc, 10, 20, 4);
    meter.DrawMeterAt(scene, dc, 60, 20, 3, 4);
    EXPECT_EQ(DrawnTexts(dc), (std::vector<QString>{"1=", "E", "3", "4"}));
    // No flush is recorded, since flushing belongs to the painter's bracket and this scene has no
    // painter.
    EXPECT_EQ(dc.FlushCount(), 0);
}

} // namespace
