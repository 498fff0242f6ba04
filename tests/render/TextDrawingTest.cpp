/*
 * Checks how the notation painter measures and draws texts: smallest sizes, turned texts, font
 * styles, colours and the labels of piano keys. The tests share one painter, so each builds its
 * own fonts and fresh device states and reads the recorded commands back. Several expected sizes
 * are computed with QFontMetrics from the same font, so they follow the installed face. The tests
 * also check that the painter puts back the font and the colour it changed.
 */
#include "render/NotationPainter.h"
#include "tests/support/SharedPainter.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using gdi::DrawCommand;

// The height goes in with its sign; the tests of measuring and turning pass negative values, the
// scaling test a positive one.
CScoreFont HeightFont(const char* face, int height) {
    CScoreFont font(1.0f);
    font.Describe(CScoreFont::PlainDescription(QString::fromUtf8(face), height));
    return font;
}

TEST(TextDrawing, TextRectanglesHaveTheirFloorAndExchangeWhenVertical) {
    CNotationPainter& painter = nvtest::SharedPainter();
    CScoreFont font = HeightFont("DejaVu Sans", -20);
    const int cell = QFontMetrics(font.Font()).height();
    QRect rect;
    painter.MeasureTextRect(rect, nullptr, font, QString(), 0);
    EXPECT_EQ(rect, QRect(0, 0, cell / 2, cell)) << "an empty text is half its height wide";

    // So small a font would measure less than the floor, so the result is the floor itself, 6 by
    // 10.
    CScoreFont tiny = HeightFont("DejaVu Sans", -3);
    painter.MeasureTextRect(rect, nullptr, tiny, QStringLiteral("i"), 0);
    EXPECT_EQ(rect.size(), QSize(6, 10));

    QRect across;
    painter.MeasureTextRect(across, nullptr, font, QStringLiteral("Andante"), 0);
    font.SetVertical(1);
    // This time a device state is passed, while the level text was measured with null. The two
    // sizes must still match once exchanged.
    QRect turned;
    gdi::CDcState dc;
    painter.MeasureTextRect(turned, &dc, font, QStringLiteral("Andante"), 0);
    EXPECT_EQ(turned.size(), across.size().transposed());
    // The text must be wider than high, or the exchange of width and height would not be visible.
    EXPECT_GT(across.width(), across.height());
}

TEST(TextDrawing, TextSizesHaveTheirFloorAndExchangeOnRequest) {
    CNotationPainter& painter = nvtest::SharedPainter();
    CScoreFont font = HeightFont("DejaVu Sans", -16);
    QSize size;
    painter.GetTextSize(size, nullptr, font, QString(), 0);
    // An empty text gets the smallest size, 4 by 8. The last argument exchanges the sides
    // afterwards, so the floor is turned too.
    EXPECT_EQ(size, QSize(4, 8));
    painter.GetTextSize(size, nullptr, font, QString(), 1);
    EXPECT_EQ(size, QSize(8, 4));
    painter.GetTextSize(size, nullptr, font, QStringLiteral("W"), 0);
    EXPECT_EQ(size, QSize(QFontMetrics(font.Font()).horizontalAdvance(QLatin1Char('W')), QFontMetrics(font.Font()).height()));
    // The size still holds the values of the W. It must come back as 0 by 0, so here no floor
    // applies.
    painter.MeasureCharSize(size, nullptr, font, 0);
    EXPECT_EQ(size, QSize(0, 0));
}

TEST(TextDrawing, VerticalTextsAreTurnedAndPlacedByTheirOffset) {
    CNotationPainter& painter = nvtest::SharedPainter();
    CScoreFont font = HeightFont("DejaVu Sans", -20);
    font.SetTextColor(0x00FF00);
    gdi::CDcState dc;
    painter.DrawVerticalLabel(&dc, 100, 200, QStringLiteral("歌词"), font);
    ASSERT_EQ(dc.Commands().size(), 1u);
    const DrawCommand& label = dc.Commands()[0];
    const int h = QFontMetrics(font.Font()).height();
    // Escapement counts tenths of a degree counterclockwise, so -900 is a quarter turn clockwise.
    EXPECT_EQ(label.escapement, -900);
    // The turned text is shifted right by 0.8 of its height, cut to a whole pixel, and up by half
    // its height.
    EXPECT_EQ(label.pos, QPoint(100 + static_cast<int>(h * 0.8f), 200 - h / 2));
    EXPECT_EQ(label.colour, 0x00FF00u);
    EXPECT_EQ(dc.GetTextColor(), 0u) << "the colour is restored";

    gdi::CDcState graphics;
    painter.DrawVerticalText(graphics, QRect(10, 20, 30, 40), QStringLiteral("Track"), font);
    ASSERT_EQ(graphics.Commands().size(), 1u);
    // QRect::right() is the last column inside the rectangle, 10 + 30 - 1 = 39, and the text hangs
    // from there.
    EXPECT_EQ(graphics.Commands()[0].pos, QPoint(39, 20));
    EXPECT_EQ(graphics.Commands()[0].escapement, -900);
    EXPECT_FALSE(font.IsRealised());
}

TEST(TextDrawing, TheStyleOfAnAntialiasedTextFollowsWeightAndItalic) {
    CNotationPainter& painter = nvtest::SharedPainter();
    struct Case {
        int weight;
        int italic;
        bool bold;
        bool slanted;
    };
    // Only an italic value of exactly 1 slants the text. The pair 700 and 2 gives neither bold nor
    // italic, so the two fields are read together and not each on its own.
    for (const Case& c : {Case{700, 1, true, true}, Case{700, 0, true, false}, Case{700, 2, false, false},
                          Case{400, 1, false, true}, Case{400, 0, false, false}}) {
        LogFont description = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), -18);
        description.weight = c.weight;
        description.italic = static_cast<std::uint8_t>(c.italic);
        CScoreFont font(1.0f);
        font.Describe(description);
        gdi::CDcState graphics;
        painter.DrawTextGdiPlus(graphics, 0, 50, QStringLiteral("mf"), font, 0x0000FF, 2);
        ASSERT_EQ(graphics.Commands().size(), 1u);
        // A fresh state supplies the font to compare with, since nothing was selected before the
        // call.
        EXPECT_EQ(graphics.CurrentFont().font, gdi::CDcState().CurrentFont().font) << "the previous font is back";
        EXPECT_EQ(graphics.Commands()[0].colour, 0x0000FFu);
        EXPECT_LT(graphics.Commands()[0].pos.y(), 50) << "bottom alignment puts the text above y";
        EXPECT_EQ(graphics.Commands()[0].bold, c.bold) << c.weight << " " << c.italic;
        EXPECT_EQ(graphics.Commands()[0].italic, c.slanted) << c.weight << " " << c.italic;
    }
}

TEST(TextDrawing, ColouredTextsAndScaledFonts) {
    CNotationPainter& painter = nvtest::SharedPainter();
    gdi::CDcState graphics;
    // Without a font nothing is recorded.
    painter.DrawColoredText(&graphics, 3, 4, QStringLiteral("1"), nullptr, 0);
    EXPECT_TRUE(graphics.Commands().empty());
    CScoreFont& noteFont = painter.Font(CNotationPainter::kViewTextFont);
    painter.DrawColoredText(&graphics, 3, 4, QStringLiteral("1234567"), &noteFont, 0x0000C0);
    ASSERT_EQ(graphics.Commands().size(), 1u);
    EXPECT_EQ(graphics.Commands()[0].face, QStringLiteral("Notavera CHWJP4C"));
    EXPECT_EQ(graphics.Commands()[0].colour, 0x0000C0u);
    // The count must be back at 0 because the painter is shared and later tests go on using it.
    EXPECT_EQ(painter.BracketDepth(), 0);

    CScoreFont derived = HeightFont("Notavera CHWJP4C", 10);
    CScoreFont source(0.8f);
    LogFont description = CScoreFont::PlainDescription(QStringLiteral("Notavera CHWJP4C"), 20);
    source.CreateScaled(description, 0.8f);
    // The derived font takes the scale of the source, 0.8, and 0.75 of its height: 20 x 0.75 = 15.
    // Its earlier height of 10 and scale of 1 are replaced.
    painter.ScaleFontFrom(derived, source, 0.75f);
    EXPECT_FLOAT_EQ(derived.GetScale(), 0.8f);
    EXPECT_EQ(derived.GetBaseHeight(), 15);
    EXPECT_EQ(derived.GetDescription().height, 15);
}

TEST(TextDrawing, MiddleCIsLabelledAndDigitsFollowTheOption) {
    CNotationPainter& painter = nvtest::SharedPainter();
    const QRect key(0, 0, 20, 100);
    gdi::CDcState plain;
    painter.DrawPianoKeyLabel(plain, key, 60, 0, false);
    ASSERT_EQ(plain.Commands().size(), 1u);
    EXPECT_EQ(plain.Commands()[0].text, QStringLiteral("C"));

    gdi::CDcState numbered;
    painter.DrawPianoKeyLabel(numbered, key, 60, 0, true);
    // The letter comes first and the digit second. Key 60 is in octave 60 / 12 = 5, which has no
    // dots.
    ASSERT_EQ(numbered.Commands().size(), 2u) << "no octave dots in octave 5";
    EXPECT_EQ(numbered.Commands()[1].text, QStringLiteral("1"));

    gdi::CDcState high;
    // Key 74 is 14 above middle C, an octave and a whole tone: the digit is 2 with one dot. It has
    // no letter, so the digit is the first command.
    painter.DrawPianoKeyLabel(high, key, 74, 0, true);
    ASSERT_EQ(high.Commands().size(), 2u);
    EXPECT_EQ(high.Commands()[0].text, QStringLiteral("2"));
    EXPECT_EQ(high.Commands()[1].kind, DrawCommand::Kind::FillRect) << "the painter's dot";
    EXPECT_EQ(high.Commands()[1].colour, 0x505050u);
    EXPECT_LT(high.Commands()[1].pos.y(), high.Commands()[0].pos.y()) << "a high octave's dot is above the digit";

    gdi::CDcState drum;
    // With the fourth argument at 1 the key gets a plain 0, without letter or dots, though 38 is
    // well below octave 5.
    painter.DrawPianoKeyLabel(drum, key, 38, 1, true);
    ASSERT_EQ(drum.Commands().size(), 1u);
    EXPECT_EQ(drum.Commands()[0].text, QStringLiteral("0"));
}

} // namespace
