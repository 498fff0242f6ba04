/*
 * Checks the curves, beams and system brackets of the notation painter on three levels. Shape
 * functions return the control points and an optional clip, which are compared as numbers. Drawing
 * calls are recorded on a device state and checked by kind, code and colour. Where smoothing or
 * real ink matters, the result is painted into an image and its pixels are measured. Layout
 * factors and font metrics are changed through the fixture before the shape is asked for, since
 * the heights depend on them.
 */
#include "render/NotationPainter.h"

#include "tests/render/GlyphImages.h"
#include "tests/render/PainterFixture.h"

#include <gtest/gtest.h>

namespace {

using gdi::DrawCommand;

constexpr std::uint32_t kBlack = 0xFF000000;

class Curves : public nvtest::PainterFixture {
protected:
    // Reads the present layout, changes two values and writes it back, so the other settings keep
    // what they had.
    void SetLayout(float flatness, float heightFactor) {
        NotationLayout layout = global.Drawing().GetNotationLayout();
        layout.slurFlatness = flatness;
        layout.slurHeightFactor = heightFactor;
        global.Drawing().SetNotationLayout(layout);
    }

    // Fixes the height of the ends at y 100 and the thickness at 2. Note that part comes before
    // clipX here but after it in SlurShape.
    ClippedCurve Slur(int x1, int x2, bool below, int endOffset, int part = 0, int clipX = 0) {
        const auto slur = painter.SlurShape(x1, 100, x2, 0, 2.0f, below, endOffset, clipX, part);
        EXPECT_TRUE(slur);
        // If there is no shape the failure is reported above and an empty curve is returned, so
        // the test goes on without reading an absent value.
        return slur.value_or(ClippedCurve{});
    }
};

struct HeightCase {
    int span;
    float base;
};

TEST_F(Curves, SlurHeightFollowsTheSpanTableTheDigitHeightAndTheFactor) {
    struct Scale {
        int digitHeight;
        float factor;
    };
    for (const Scale scale : {Scale{18, 1.0f}, Scale{26, 1.2f}}) {
        painter.Metrics().DigitHeight = scale.digitHeight;
        SetLayout(0.2f, scale.factor);
        // Gives 1.0 for a digit height of 18 and 1.2 for 26. With the layout factor of 1.2 on top,
        // a base of 9 becomes 9 * 1.2 * 1.2 = 12.96.
        const float digitFactor = static_cast<float>(scale.digitHeight) * 0.025f + 0.55f;
        // The spans stand on both sides of the table's steps: 12 still gives 4 and 13 gives 5.
        // Above 600 the values follow 9 + span / 100, so 601 gives 15.01 and 800 gives 17.
        for (const HeightCase c : {HeightCase{1, 4}, HeightCase{12, 4}, HeightCase{13, 5}, HeightCase{100, 9},
                                   HeightCase{600, 14}, HeightCase{601, 15.01f}, HeightCase{800, 17}})
            EXPECT_NEAR(painter.GetSlurHeight(c.span), digitFactor * c.base * scale.factor, 1e-4)
                << c.span << " at digit height " << scale.digitHeight;
    }
}

TEST_F(Curves, ASlurIsTheSameWhicheverEndComesFirst) {
    for (const bool below : {false, true})
        for (const int offset : {-20, -5, 0, 7, 20}) {
            const ClippedCurve forward = Slur(40, 190, below, offset);
            // The end offset is passed unchanged although the ends are swapped, so it belongs to
            // the right end and not to the second argument.
            const ClippedCurve backward = Slur(190, 40, below, offset);
            EXPECT_EQ(forward.shape.outer, backward.shape.outer) << below << " " << offset;
            EXPECT_EQ(forward.shape.inner, backward.shape.inner) << below << " " << offset;
        }
}

TEST_F(Curves, WithoutAnEndOffsetTheEndsAreLevelAndTheCurveBulgesAwayFromTheNotes) {
    const ClippedCurve above = Slur(40, 190, false, 0);
    EXPECT_EQ(above.shape.outer[0].y(), above.shape.outer[3].y());
    // y grows downwards, so a smaller y of the control point means a curve that rises.
    EXPECT_LT(above.shape.outer[1].y(), above.shape.outer[0].y());
    const ClippedCurve below = Slur(40, 190, true, 0);
    EXPECT_EQ(below.shape.outer[0].y(), below.shape.outer[3].y());
    EXPECT_GT(below.shape.outer[1].y(), below.shape.outer[0].y());
    EXPECT_EQ(above.shape.outer[0], QPointF(40, 100));
    EXPECT_EQ(above.shape.outer[3], QPointF(190, 100));
    EXPECT_EQ(below.shape.outer[0], QPointF(40, 103)) << "a slur below stands 3 pixels lower";
}

TEST_F(Curves, AnEndOffsetAboveRaisesTheRightEndAndLeansTheControlPoints) {
    const ClippedCurve level = Slur(40, 190, false, 0);
    const ClippedCurve raised = Slur(40, 190, false, 20);
    EXPECT_EQ(raised.shape.outer[0], level.shape.outer[0]);
    // A positive offset lifts the right end by its full amount, while the left end stays.
    EXPECT_EQ(raised.shape.outer[3].y(), level.shape.outer[3].y() - 20);
    for (const int i : {1, 2})
        EXPECT_DOUBLE_EQ(raised.shape.outer[static_cast<std::size_t>(i)].x(),
                         level.shape.outer[static_cast<std::size_t>(i)].x() - 1)
            << "control point " << i;
    const ClippedCurve slight = Slur(40, 190, false, 11);
    EXPECT_DOUBLE_EQ(slight.shape.outer[1].x(), level.shape.outer[1].x()) << "no lean up to 11 pixels";
}

TEST_F(Curves, TheInnerCurveRunsBackTheThicknessBelowTheOuter) {
    const ClippedCurve slur = Slur(40, 190, false, 0);
    const auto& o = slur.shape.outer;
    const auto& i = slur.shape.inner;
    // The inner curve starts where the outer one ends, so the two join into one closed outline. At
    // the ends they are 0.1 apart and at the control points the full thickness of 2, which makes
    // the slur taper.
    EXPECT_EQ(i[0], QPointF(o[3].x(), o[3].y() + 0.1));
    EXPECT_EQ(i[1], QPointF(o[2].x(), o[2].y() + 2.0));
    EXPECT_EQ(i[2], QPointF(o[1].x(), o[1].y() + 2.0));
    EXPECT_EQ(i[3], QPointF(o[0].x(), o[0].y() + 0.1));
}

TEST_F(Curves, SlurPartsClipAtTheClipXAndUnknownPartsDrawNothing) {
    // Part 0 ignores the clip x it is given. Part 1 keeps what is left of it and part 3 what is
    // right of it.
    const ClippedCurve whole = Slur(40, 190, false, 0, 0, 100);
    EXPECT_FALSE(whole.clip);
    const ClippedCurve leftPart = Slur(40, 190, false, 0, 1, 100);
    ASSERT_TRUE(leftPart.clip);
    EXPECT_EQ(leftPart.clip->left(), 40);
    EXPECT_EQ(leftPart.clip->right(), 100);
    const ClippedCurve rightPart = Slur(40, 190, false, 0, 3, 100);
    ASSERT_TRUE(rightPart.clip);
    EXPECT_EQ(rightPart.clip->left(), 100);
    EXPECT_EQ(rightPart.clip->right(), 190);
    for (const int part : {2, 4, -1})
        EXPECT_FALSE(painter.SlurShape(40, 100, 190, 0, 0.0f, false, 0, 100, part)) << part;
    EXPECT_FALSE(painter.SlurShape(40, 100, 40, 0, 0.0f, false, 0, 0, 0)) << "equal x";
}

TEST_F(Curves, AFilledSlurIsSmoothedAndItsPartStaysLeftOfTheClip) {
    const QImage whole =
        Paint(240, 140, [&](gdi::CDcState& dc) { painter.FillSlur(dc, 40, 100, 190, 0, 3.0f, false, 0, kBlack); });
    const QRect ink = nvtest::InkBounds(whole);
    ASSERT_FALSE(ink.isEmpty());
    // The ends taper to a tenth of a pixel.
    EXPECT_NEAR(ink.left(), 40, 8);
    EXPECT_NEAR(ink.right(), 190, 8);
    // The span is 190 - 40 = 150, and the ink has to rise above the ends by more than the slur
    // height for it.
    EXPECT_LT(ink.top(), 100 - static_cast<int>(painter.GetSlurHeight(150))) << "it rises over the notes";
    EXPECT_GT(GreyPixels(whole), 0) << "anti-aliased edges";

    const QImage left = Paint(240, 140, [&](gdi::CDcState& dc) {
        painter.FillSlurPart(dc, 40, 100, 190, 0, 3.0f, false, 0, 100, 1, kBlack);
    });
    const QRect leftInk = nvtest::InkBounds(left);
    ASSERT_FALSE(leftInk.isEmpty());
    EXPECT_LE(leftInk.right(), 100);
}

TEST_F(Curves, ATieClipsByItsPartAndAMiddlePartBetweenEqualClipsIsEmpty) {
    struct TieCase {
        int part;
        float left;
        float right;
    };
    // The two clip values are 60 and 90. Part 1 runs from the tie's start to the second, part 2
    // lies between them, and part 3 begins 3 before the first, at 57, and runs to the end.
    for (const TieCase c : {TieCase{1, 20, 90}, TieCase{2, 60, 90}, TieCase{3, 57, 180}}) {
        const auto tie = painter.TieShape(20, 50, 180, 70, 60, 90, c.part, 0.0f);
        ASSERT_TRUE(tie && tie->clip) << c.part;
        EXPECT_FLOAT_EQ(tie->clip->left(), c.left) << c.part;
        EXPECT_FLOAT_EQ(tie->clip->right(), c.right) << c.part;
        EXPECT_FLOAT_EQ(tie->clip->top(), 50) << c.part;
        EXPECT_FLOAT_EQ(tie->clip->bottom(), 70) << c.part;
    }
    const auto whole = painter.TieShape(20, 50, 180, 70, 60, 90, 0, 0.0f);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->clip);
    EXPECT_EQ(whole->shape.outer[1].y(), 50) << "the control points stand at the apex";

    // An empty clip is not the same as no clip: without one the whole tie is drawn, with an empty
    // one nothing may appear, as the painted image below confirms.
    const auto empty = painter.TieShape(20, 50, 180, 70, 80, 80, 2, 0.0f);
    ASSERT_TRUE(empty && empty->clip);
    EXPECT_TRUE(empty->clip->isEmpty());
    const QImage image =
        Paint(200, 100, [&](gdi::CDcState& dc) { painter.FillTie(dc, 20, 50, 180, 70, 80, 80, 2, 3.0f, kBlack); });
    EXPECT_TRUE(nvtest::InkBounds(image).isEmpty());
    EXPECT_EQ(GreyPixels(image), 0);
}

TEST_F(Curves, AnOpenTieShowsOnlyItsWindowAtTheChosenEnd) {
    for (const bool leftEnd : {true, false}) {
        const ClippedCurve tie = painter.OpenTieShape(180, 100, 40, 30, leftEnd, 12);
        ASSERT_TRUE(tie.clip);
        // The window is 30 wide at either end of the span from 40 to 180, so at the right it
        // begins at 180 - 30 = 150. It reaches from 12 above the ends down to them: 88 to 100.
        EXPECT_EQ(tie.clip->left(), leftEnd ? 40 : 150);
        EXPECT_EQ(tie.clip->width(), 30);
        EXPECT_EQ(tie.clip->top(), 88);
        EXPECT_EQ(tie.clip->height(), 12);
        EXPECT_EQ(tie.shape.outer[0], QPointF(40, 100));
        EXPECT_EQ(tie.shape.outer[3], QPointF(180, 100));
    }
}

TEST_F(Curves, ATupletArcOverAHundredPixelsTakesTheSlurHeightOfItsSpanUndoubled) {
    SetLayout(0.2f, 1.1f);
    // The ends are given right to left and the height as 0, which leaves the height to be worked
    // out from the span of 100.
    const TupletArcLayout arc = painter.TupletArcShape(150, 200, 50, 0, QSize(10, 20));
    EXPECT_FLOAT_EQ(arc.height, painter.GetSlurHeight(100));
    EXPECT_NEAR(arc.height, 9 * 1.1f, 1e-4) << "base 9 at the default digit height";
    EXPECT_NEAR(arc.textPos.x(), 100 - 6.4, 1e-4);
    EXPECT_NEAR(arc.textPos.y(), 200 - arc.height - 7.2, 1e-4);
    // The gap for the number: half the span less half the text and 2 pixels.
    ASSERT_TRUE(arc.left.clip && arc.right.clip);
    // Half the span is 50, less 5 for half the text and 2, which leaves 43. The left piece ends at
    // 93 and the right one starts at 104.
    EXPECT_FLOAT_EQ(arc.left.clip->right(), 50 + 43);
    EXPECT_FLOAT_EQ(arc.right.clip->left(), 150 - 43 - 3);
    EXPECT_FLOAT_EQ(arc.left.shape.outer[1].y(), 200 - arc.height);
    EXPECT_FLOAT_EQ(arc.left.shape.outer[0].y(), 200 + arc.height);
    // A height that is not 0 is taken as it is.
    EXPECT_FLOAT_EQ(painter.TupletArcShape(50, 200, 150, 7, QSize(10, 20)).height, 7.0f);
}

TEST_F(Curves, ATupletArcDrawsItsNumberAndTwoPieces) {
    gdi::CDcState dc;
    painter.DrawTupletArc(dc, 50, 200, 150, 0, 0xFF102030);
    ASSERT_EQ(dc.Commands().size(), 3u);
    EXPECT_EQ(dc.Commands()[0].text, QStringLiteral("3"));
    // The colour goes in with red above blue and is recorded with the two swapped: 0xFF102030
    // becomes 0x00302010.
    EXPECT_EQ(dc.Commands()[0].colour, 0x00302010u);
    EXPECT_EQ(dc.Commands()[1].kind, DrawCommand::Kind::FillPath);
    EXPECT_EQ(dc.Commands()[2].kind, DrawCommand::Kind::FillPath);
    // Whatever drawing the number opened has been closed again.
    EXPECT_EQ(painter.BracketDepth(), 0);
    gdi::CDcState none;
    painter.DrawTupletArc(none, 50, 200, 50, 0, kBlack);
    EXPECT_TRUE(none.Commands().empty());
}

TEST_F(Curves, ARoundedSlurKeepsItsEndsInsideItsSpan) {
    struct RoundCase {
        float radius;
        float right;
    };
    // The ends are passed right to left. A radius of 40 is exactly half the span of 80, the
    // largest at which two corners still fit side by side.
    for (const RoundCase c : {RoundCase{5, 100}, RoundCase{40, 100}}) {
        const QRectF bounds = CNotationPainter::RoundedSlurPath(100, 80, 20, c.radius, 3).boundingRect();
        EXPECT_NEAR(bounds.left(), 20, 0.5) << c.radius;
        EXPECT_NEAR(bounds.right(), c.right, 0.5) << c.radius;
        EXPECT_LE(bounds.bottom(), 80.01) << c.radius;
    }
    const QRectF flat = CNotationPainter::RoundedSlurPath(20, 80, 100, 5, 4).boundingRect();
    EXPECT_NEAR(flat.top(), 80 - 5 - 3, 0.01) << "the top line lies 0.75 of the thickness above the radius";
    const auto part = CNotationPainter::RoundedSlurPartPath(20, 60, 100, 70, 50, 50, 2, 2);
    ASSERT_TRUE(part && part->clip);
    EXPECT_TRUE(part->clip->isEmpty());
    // The clip is widened by the thickness of 2 above and below: 60 - 2 = 58, and 10 + 2 * 2 = 14
    // high, even though it has no width.
    EXPECT_FLOAT_EQ(part->clip->top(), 58);
    EXPECT_FLOAT_EQ(part->clip->height(), 14);
}

struct BeamCase {
    float x1, y1, x2, y2, width;
    DrawCommand::Kind kind;
    // Measured straight up and down, not across the bar. For the step of 30 by 40 the length is
    // 50, so a width of 4 becomes 4 * 50 / 30, about 6.67.
    float thickness;
};

TEST_F(Curves, ABeamLineIsALineUpToWidthOneElseABarOfItsVerticalThickness) {
    for (const BeamCase c : {BeamCase{10, 50, 60, 50, 1.0f, DrawCommand::Kind::StrokePath, 1.0f},
                             BeamCase{10, 50, 60, 50, 4.0f, DrawCommand::Kind::FillPath, 4.0f},
                             BeamCase{10, 50, 40, 90, 4.0f, DrawCommand::Kind::FillPath, 4.0f * 50 / 30},
                             BeamCase{30, 10, 30, 14, 1.0f, DrawCommand::Kind::StrokePath, 1.0f}}) {
        gdi::CDcState dc;
        painter.FillBeamLine(dc, c.x1, c.y1, c.x2, c.y2, c.width, kBlack);
        ASSERT_EQ(dc.Commands().size(), 1u);
        EXPECT_EQ(dc.Commands()[0].kind, c.kind);
        if (c.kind == DrawCommand::Kind::StrokePath) {
            EXPECT_FLOAT_EQ(dc.Commands()[0].penWidth, c.width);
            continue;
        }
        const QPolygonF bar = CNotationPainter::BeamPolygon(c.x1, c.y1, c.x2, c.y2, c.width);
        // Four corners and the first one again, which closes the bar.
        ASSERT_EQ(bar.size(), 5);
        EXPECT_NEAR(bar[0].y() - bar[1].y(), c.thickness, 1e-4);
        // The bar reaches half a pixel beyond either end.
        EXPECT_EQ(bar[0].x(), c.x1 - 0.5);
        EXPECT_EQ(bar[2].x(), c.x2 + 0.5);
        EXPECT_EQ(bar[4], bar[0]);
    }
    // An upright beam has no horizontal run to scale the width by, so half of the plain width, 2
    // of 4, lies on this side.
    EXPECT_EQ(CNotationPainter::BeamPolygon(30, 10, 30, 40, 4.0f)[0].y() - 10, 2.0) << "upright: the width itself";
    gdi::CDcState point;
    painter.FillBeamLine(point, 30, 10, 30, 10, 1.0f, kBlack);
    EXPECT_TRUE(point.Commands().empty()) << "nothing between one point and itself";
}

TEST_F(Curves, SystemBracketStyleZeroOrNoHeightDrawsNothing) {
    // Styles 0 and 6 have a height of 200 and still draw nothing, while styles 1 and 3 fail for
    // want of height.
    for (const auto& [style, y2] : {std::pair{0, 300}, std::pair{1, 100}, std::pair{3, 100}, std::pair{6, 300}}) {
        gdi::CDcState dc;
        painter.DrawSystemBracket(dc, 20, 100, y2, SystemBracketStyle{style, 0, 0, 0}, 0);
        EXPECT_TRUE(dc.Commands().empty()) << style << " " << y2;
    }
}

TEST_F(Curves, SystemBracketStylesDrawTheirBarsHooksAndLines) {
    struct StyleCase {
        int style;
        std::vector<DrawCommand::Kind> kinds;
        std::vector<int> codes;
    };
    const auto fill = DrawCommand::Kind::FillPath;
    const auto text = DrawCommand::Kind::Text;
    // The order of the kinds counts too: the bar is recorded before its two hooks.
    for (const StyleCase& c : {StyleCase{1, {fill}, {}}, StyleCase{2, {fill, text, text}, {'R', 'S'}},
                               StyleCase{3, {text}, {57}}, StyleCase{4, {fill, text, text}, {'P', 'Q'}},
                               StyleCase{5, {DrawCommand::Kind::StrokePath}, {}}}) {
        gdi::CDcState dc;
        painter.DrawSystemBracket(dc, 20, 100, 300, SystemBracketStyle{c.style, 6, 10, 4}, 0x00112233);
        std::vector<DrawCommand::Kind> kinds;
        std::vector<int> codes;
        for (const DrawCommand& command : dc.Commands()) {
            kinds.push_back(command.kind);
            if (command.kind == text) {
                codes.push_back(command.code);
                EXPECT_EQ(command.face, QStringLiteral("Notavera Symbol"));
                EXPECT_EQ(command.colour, 0x00112233u);
                EXPECT_EQ(command.pos.x(), 26) << "x plus the x offset";
            } else {
                EXPECT_EQ(command.colour, 0x00112233u);
            }
        }
        EXPECT_EQ(kinds, c.kinds) << c.style;
        EXPECT_EQ(codes, c.codes) << c.style;
    }
    gdi::CDcState bar;
    painter.DrawSystemBracket(bar, 20, 100, 300, SystemBracketStyle{1, 6, 10, 4}, 0);
    // With offsets of 6, 10 and 4 the bar starts at 20 + 6 and 100 - 10 and ends at 300 - 4 = 296,
    // so a positive bottom value shortens it.
    EXPECT_EQ(bar.Commands()[0].path.boundingRect(), QRectF(26, 90, 4, 206)) << "height y2 - y1 + top - bottom";
}

TEST_F(Curves, TheBraceIsStretchedToTheSystemAndDrawnSmoothed) {
    // Painted into an image because the recorded glyph's code and position say nothing about how
    // far it was stretched.
    const QImage image = Paint(120, 360, [&](gdi::CDcState& dc) {
        painter.DrawSystemBracket(dc, 20, 40, 320, SystemBracketStyle{3, 0, 0, 0}, 0);
    });
    const QRect ink = nvtest::InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.top(), 40, 4) << "the brace spans the system";
    EXPECT_NEAR(ink.bottom(), 320, 4);
    EXPECT_LT(ink.width(), 60);
    EXPECT_GT(GreyPixels(image), 0) << "drawn anti-aliased";
}

// A hook glyph stands wholly off its baseline: its recorded ink is where it
// shows, so that a page read back from its recording ends where its ink does.
TEST_F(Curves, TheHooksRecordTheInkTheyPaint) {
    for (const int style : {2, 4}) {
        SCOPED_TRACE(style);
        // One lambda serves both the painted and the recorded run, so they differ only in where
        // the drawing goes.
        const auto draw = [&](gdi::CDcState& dc) {
            painter.DrawSystemBracket(dc, 20, 60, 340, SystemBracketStyle{style, -8, 0, 0}, 0);
        };
        const QRect painted = nvtest::InkBounds(Paint(120, 420, draw));
        gdi::CDcState dc;
        draw(dc);
        // Starts as a null rectangle, which a union ignores, so the first command sets the bounds.
        QRectF recorded;
        for (const DrawCommand& command : dc.Commands())
            recorded |= command.kind == DrawCommand::Kind::Text ? command.ink : command.path.boundingRect();
        ASSERT_FALSE(painted.isEmpty());
        EXPECT_NEAR(recorded.top(), painted.top(), 2);
        // The bottom of a QRect is its last row of pixels and that of a QRectF its lower edge,
        // hence the 1 added.
        EXPECT_NEAR(recorded.bottom(), painted.bottom() + 1, 2);
    }
}

} // namespace
