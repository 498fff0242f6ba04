// Pictures painted with QPainter onto the metafile device and read back with
// our record reader: the header, the page mapping, the objects' life cycle
// and where each shape landed.
#include "platform/emf/EmfDevice.h"
#include "platform/emf/EmfFormat.h"
#include "platform/emf/EmfReader.h"

#include "tests/platform/emf/OfficeRender.h"
#include "tests/platform/emf/SamplePicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using emf::EmfDrawing;
using emf::EmfPicture;

// The painter lives in an inner block because its destructor ends the painting, and the device's
// bytes are read only after that. If the reader refuses them, the failure is noted with its
// message and an empty picture is returned, so the calling test goes on. Callers that take the
// first drawing or record type therefore assert beforehand that there is one.
EmfPicture Paint(QSize page, const std::function<void(QPainter&)>& draw) {
    emf::CEmfDevice device(page);
    {
        QPainter painter(&device);
        draw(painter);
    }
    emf::EmfReadResult read = emf::ReadEmf(device.Bytes());
    EXPECT_TRUE(read.picture.has_value()) << read.error.toStdString();
    return read.picture.value_or(EmfPicture{});
}

// The drawings of the picture made by one kind of record.
std::vector<EmfDrawing> OfType(const EmfPicture& picture, std::uint32_t type) {
    std::vector<EmfDrawing> found;
    std::copy_if(picture.drawings.begin(), picture.drawings.end(), std::back_inserter(found),
                 [type](const EmfDrawing& d) { return d.type == type; });
    return found;
}

// Each point counts as a rectangle of one by one, since an empty rectangle would add nothing to
// the union. QRect's right and bottom edges are inclusive, so points at x 10 and 60 give left 10,
// right 60 and a width of 51. No points at all give the null rectangle.
QRect BoundsOf(const std::vector<QPoint>& points) {
    QRect bounds;
    for (QPoint p : points)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

TEST(EmfDevice, APageCarriesItsTotalsMappingAndObjectLifeCycle) {
    const QSize page = nvtest::kSamplePage;
    const EmfPicture picture = Paint(page, nvtest::PaintSamplePicture);

    EXPECT_EQ(picture.header.version, emf::kVersion);
    // The header's own count must match the records met on reading, the header and the end record
    // included.
    EXPECT_EQ(picture.header.records, picture.recordTypes.size());
    ASSERT_FALSE(picture.recordTypes.empty());
    EXPECT_EQ(picture.recordTypes.front(), emf::kHeader);
    EXPECT_EQ(picture.recordTypes.back(), emf::kEof);
    EXPECT_EQ(picture.header.bounds, QRect(QPoint(0, 0), page));
    // The frame in hundredths of a millimetre at 96 units per inch.
    EXPECT_EQ(picture.header.frame.width(), std::lround(page.width() * 2540.0 / 96));
    EXPECT_EQ(picture.header.frame.height(), std::lround(page.height() * 2540.0 / 96));
    // The same size in whole millimetres: a page 400 units wide would measure 105.83 mm and be
    // given as 106, while its frame would be 10583 wide.
    EXPECT_EQ(picture.header.millimetres, QSize(std::lround(page.width() * 25.4 / 96), std::lround(page.height() * 25.4 / 96)));

    EXPECT_EQ(picture.mapMode, emf::kMapModeIsotropic);
    EXPECT_EQ(picture.windowExtent, page);
    EXPECT_EQ(picture.viewportExtent, page);

    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(picture.objectFaults.empty()) << picture.objectFaults.front().toStdString();
    // More than four objects, together with the limit of four handles below, can only hold if the
    // handles of deleted objects are used again.
    EXPECT_GT(picture.objectsCreated, 4);
    EXPECT_EQ(picture.objectsDeleted, picture.objectsCreated);
    // The sum leaves no room for objects of another kind: whatever is created is a pen or a brush.
    EXPECT_EQ(picture.Count(emf::kCreatePen) + picture.Count(emf::kCreateBrushIndirect), picture.objectsCreated);
    // Replaced objects are deleted, so the table stays small: a pen and a
    // brush, and the one about to replace one of them.
    EXPECT_GE(picture.header.handles, 3);
    EXPECT_LE(picture.header.handles, 4);

    // Every kind the sample draws: lines, polygons, filled and stroked paths
    // with curves (ellipses, the curve and the text's outlines), the image,
    // and the clip it draws one shape through.
    for (std::uint32_t kind : {emf::kPolyline16, emf::kPolygon16, emf::kFillPath, emf::kStrokePath,
                               emf::kPolyBezierTo16, emf::kPolylineTo16, emf::kStretchDibits, emf::kSelectClipPath,
                               emf::kExtSelectClipRgn}) {
        EXPECT_GT(picture.Count(kind), 0) << "record kind " << kind;
    }
    EXPECT_EQ(picture.Count(emf::kBeginPath), picture.Count(emf::kEndPath));
    // No text records: a player without the score's fonts shows the outlines.
    EXPECT_EQ(picture.Count(83) + picture.Count(84), 0);
}

TEST(EmfDevice, ShapesLandWhereTheyWereDrawnWithTheirPenAndBrush) {
    const QRgb red = qRgb(200, 0, 0), blue = qRgb(0, 0, 180), green = qRgb(0, 120, 0);
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        std::uint32_t type;
        std::vector<QPoint> points;
        // Without a value, the reader must report that the drawing used no pen; the same goes for
        // the brush, except that it is not compared for polylines.
        std::optional<emf::LogPen> pen;
        std::optional<emf::LogBrush> brush;
    };
    // Each case must come out as a single drawing, with its points in page units. The rectangle is
    // expected as a closed path: it starts at 50,60, reaches 150 and 100 by adding its width of
    // 100 and height of 40, and names its first corner again as a fifth point.
    const std::vector<Case> cases = {
        {"a line", [&](QPainter& p) { p.setPen(QPen(QColor(red), 3)); p.drawLine(10, 20, 300, 20); },
         emf::kPolyline16, {{10, 20}, {300, 20}}, emf::LogPen{emf::kPenSolid, 3, red}, std::nullopt},
        {"a dashed polyline",
         [&](QPainter& p) {
             p.setPen(QPen(QColor(blue), 1, Qt::DashLine));
             const QPoint points[] = {{5, 5}, {50, 80}, {90, 5}};
             p.drawPolyline(points, 3);
         },
         emf::kPolyline16, {{5, 5}, {50, 80}, {90, 5}}, emf::LogPen{emf::kPenDash, 1, blue}, std::nullopt},
        {"a filled polygon with an outline",
         [&](QPainter& p) {
             p.setPen(QPen(QColor(red), 2));
             p.setBrush(QColor(green));
             const QPoint points[] = {{100, 100}, {200, 100}, {150, 180}};
             p.drawPolygon(points, 3);
         },
         emf::kPolygon16, {{100, 100}, {200, 100}, {150, 180}}, emf::LogPen{emf::kPenSolid, 2, red},
         emf::LogBrush{green}},
        {"a rectangle filled without an outline",
         [&](QPainter& p) { p.setPen(Qt::NoPen); p.setBrush(QColor(blue)); p.drawRect(50, 60, 100, 40); },
         emf::kFillPath, {{50, 60}, {150, 60}, {150, 100}, {50, 100}, {50, 60}}, std::nullopt, emf::LogBrush{blue}},
        {"a line moved and scaled, its pen scaled with it",
         [&](QPainter& p) {
             // The scale applies to the shape before the shift does, so the end 10,5 becomes 20,10
             // and lands at 120,210. The pen's width of 2 doubles to 4.
             p.translate(100, 200);
             p.scale(2, 2);
             p.setPen(QPen(QColor(green), 2));
             p.drawLine(0, 0, 10, 5);
         },
         emf::kPolyline16, {{100, 200}, {120, 210}}, emf::LogPen{emf::kPenSolid, 4, green}, std::nullopt},
        {"a cosmetic pen keeps its width under scaling",
         [&](QPainter& p) {
             // The points are still scaled, from 1,1 and 10,1 to 3,3 and 30,3; only the width
             // stays at 1.
             p.scale(3, 3);
             QPen pen(QColor(red), 1);
             pen.setCosmetic(true);
             p.setPen(pen);
             p.drawLine(1, 1, 10, 1);
         },
         emf::kPolyline16, {{3, 3}, {30, 3}}, emf::LogPen{emf::kPenSolid, 1, red}, std::nullopt},
        {"a stroked curve keeps its control points",
         [&](QPainter& p) {
             // Four points are expected back, the start, two control points and the end, which
             // rules out a curve flattened into short lines.
             QPainterPath curve(QPointF(10, 10));
             curve.cubicTo(20, 90, 80, 90, 90, 10);
             p.setPen(QPen(QColor(blue), 1));
             p.drawPath(curve);
         },
         emf::kStrokePath, {{10, 10}, {20, 90}, {80, 90}, {90, 10}}, emf::LogPen{emf::kPenSolid, 1, blue},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmfPicture picture = Paint(QSize(400, 400), c.draw);
        // Clip changes are listed among the drawings too, so a count of one also shows that no
        // clip was written for a painter that never set one. It must hold before front() is taken.
        ASSERT_EQ(picture.drawings.size(), 1u);
        const EmfDrawing& drawn = picture.drawings.front();
        EXPECT_EQ(drawn.type, c.type);
        EXPECT_EQ(drawn.points, c.points);
        EXPECT_EQ(drawn.pen, c.pen);
        // A line draws with the pen alone, whatever brush is selected.
        if (c.type != emf::kPolyline16) {
            EXPECT_EQ(drawn.brush, c.brush);
        }
        EXPECT_TRUE(picture.objectFaults.empty());
    }
}

// The clip as QPainter keeps it: set, narrowed, dropped, and restored with
// the painter's state. Each change is written once, in page units.
TEST(EmfDevice, ClipsFollowThePainter) {
    // The corners each clip path reaches; none when the clip goes back to the page.
    const QRect outer(QPoint(10, 10), QPoint(60, 60));
    // The clip starts at 10,10 and is shifted by 100,200, which gives 110,210; adding its size of
    // 50 gives the far corner 160,260. The far corner is a point of the path and is inclusive
    // here, as in BoundsOf, so this rectangle is 51 wide although the clip is 50.
    const QRect moved(QPoint(110, 210), QPoint(160, 260));
    // BoundsOf returns this null rectangle for a record without points, which is how a clip put
    // back to the whole page shows up.
    const QRect none;
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        std::vector<QRect> clips;
    };
    const std::vector<Case> cases = {
        {"a clip rectangle", [](QPainter& p) { p.setClipRect(10, 10, 50, 50); p.drawLine(0, 0, 5, 5); }, {outer}},
        {"a clip set under a transform",
         [](QPainter& p) {
             p.translate(100, 200);
             p.setClipRect(10, 10, 50, 50);
             p.drawLine(0, 0, 5, 5);
         },
         {moved}},
        {"a clip narrowed by a second",
         [](QPainter& p) {
             // Both clips are expected although nothing is drawn between them. The second is
             // written as what is left of the two: x from 40 to 140 cut by 10 to 60 leaves 40 to
             // 60, and y from 0 to 30 cut by 10 to 60 leaves 10 to 30.
             p.setClipRect(10, 10, 50, 50);
             p.setClipRect(QRect(40, 0, 100, 30), Qt::IntersectClip);
             p.drawLine(0, 0, 5, 5);
         },
         {outer, QRect(QPoint(40, 10), QPoint(60, 30))}},
        {"clipping switched off",
         [](QPainter& p) {
             p.setClipRect(10, 10, 50, 50);
             p.drawLine(0, 0, 5, 5);
             p.setClipping(false);
             p.drawLine(0, 0, 5, 5);
         },
         {outer, none}},
        {"a clip ended with the painter's state",
         [](QPainter& p) {
             // The state is saved before any clip is set, so restoring it has to lift the clip
             // even though the painter's code never switches clipping off.
             p.save();
             p.setClipRect(10, 10, 50, 50);
             p.drawLine(0, 0, 5, 5);
             p.restore();
             p.drawLine(0, 0, 5, 5);
         },
         {outer, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmfPicture picture = Paint(QSize(400, 400), c.draw);
        std::vector<QRect> clips;
        for (const EmfDrawing& drawn : picture.drawings) {
            // The lines drawn by the cases are in the same list and are passed over. Every clip
            // record is kept in order, so one written twice would make the lists differ.
            if (drawn.type == emf::kSelectClipPath || drawn.type == emf::kExtSelectClipRgn)
                clips.push_back(BoundsOf(drawn.points));
        }
        EXPECT_EQ(clips, c.clips);
    }
}

// A signed 16-bit coordinate runs from -32768 to 32767, and the cases stand on either side of both
// ends, on x and on y. A single point out of range must move the whole record to the 32-bit form.
TEST(EmfDevice, CoordinatesBeyondSixteenBitsUseThirtyTwoBitRecords) {
    struct Case {
        QPoint far;
        bool small;
    };
    for (const Case& c : {Case{{32767, 100}, true}, Case{{32768, 100}, false}, Case{{100, -32768}, true},
                          Case{{100, -32769}, false}, Case{{70000, 90000}, false}}) {
        SCOPED_TRACE(testing::Message() << c.far.x() << "," << c.far.y());
        const EmfPicture picture = Paint(QSize(100000, 100000), [&](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPoint(0, 0), c.far);
            QPainterPath curve(QPointF(0, 0));
            // The other points of the curve are small, so the far end alone decides which form is
            // used.
            curve.cubicTo(QPointF(1, 1), QPointF(2, 2), QPointF(c.far));
            p.strokePath(curve, QPen(Qt::black, 1));
        });
        EXPECT_EQ(picture.Count(emf::kPolyline16), c.small ? 1 : 0);
        EXPECT_EQ(picture.Count(emf::kPolyline), c.small ? 0 : 1);
        EXPECT_EQ(picture.Count(emf::kPolyBezierTo16), c.small ? 1 : 0);
        EXPECT_EQ(picture.Count(emf::kPolyBezierTo), c.small ? 0 : 1);
        // The line and the stroked curve, nothing else. Both must end exactly at the far point:
        // 32768 squeezed into 16 bits would read back as -32768.
        ASSERT_EQ(picture.drawings.size(), 2u);
        for (const EmfDrawing& drawn : picture.drawings)
            EXPECT_EQ(drawn.points.back(), c.far);
    }
}

TEST(EmfDevice, TextBecomesFilledOutlinesInsideItsBox) {
    const QRgb ink = qRgb(10, 20, 200);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the resolution of the device painted on, so the outlines
    // can be compared with a path built without any device.
    font.setPixelSize(40);
    const QString text = QStringLiteral("Ag");
    const EmfPicture picture = Paint(QSize(400, 200), [&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColor(ink));
        p.drawText(QPoint(30, 100), text);
    });
    const std::vector<EmfDrawing> fills = OfType(picture, emf::kFillPath);
    ASSERT_FALSE(fills.empty());
    // Equal counts mean that the text produced filled paths and no other drawing. The painter's
    // pen colour has to arrive as the brush of these fills, with no pen around them.
    EXPECT_EQ(picture.drawings.size(), fills.size());
    QRect outline;
    for (const EmfDrawing& drawn : fills) {
        EXPECT_EQ(drawn.brush, emf::LogBrush{ink});
        EXPECT_EQ(drawn.pen, std::nullopt);
        outline |= BoundsOf(drawn.points);
    }
    // The outlines fill the text's own box, a pixel of rounding aside.
    QPainterPath expected;
    // Built from the same font, text and baseline point as the drawing. The aligned rectangle then
    // rounds the box outwards to whole units, which is where the tolerance of one on each side
    // comes in.
    expected.addText(QPointF(30, 100), font, text);
    const QRect box = expected.boundingRect().toAlignedRect();
    EXPECT_LE(std::abs(outline.left() - box.left()), 1);
    EXPECT_LE(std::abs(outline.right() - box.right()), 1);
    EXPECT_LE(std::abs(outline.top() - box.top()), 1);
    EXPECT_LE(std::abs(outline.bottom() - box.bottom()), 1);
    // The round parts of the letters must stay curves and not be broken into straight pieces.
    EXPECT_GT(picture.Count(emf::kPolyBezierTo16), 0);
}

TEST(EmfDevice, ImagesKeepTheirPixelsAndPlace) {
    QImage opaque(3, 2, QImage::Format_RGB32);
    QImage translucent(3, 2, QImage::Format_ARGB32);
    const QRgb colours[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                             qRgb(9, 8, 7), qRgb(200, 100, 50), qRgb(255, 255, 255)};
    for (int i = 0; i < 6; ++i) {
        opaque.setPixel(i % 3, i / 3, colours[i]);
        // The alpha runs from 30 to 230 in steps of 40, so no pixel is fully opaque or fully
        // clear, and no two share a value. As the six colours differ as well, a flipped or shifted
        // bitmap would show.
        translucent.setPixel(i % 3, i / 3, (colours[i] & 0x00FFFFFF) | (static_cast<QRgb>(40 * i + 30) << 24));
    }
    struct Case {
        const char* name;
        QImage image;
        std::uint32_t type;
    };
    for (const Case& c : {Case{"opaque", opaque, emf::kStretchDibits}, Case{"translucent", translucent, emf::kAlphaBlend}}) {
        SCOPED_TRACE(c.name);
        // The image of 3 by 2 is stretched to 30 by 40. The record has to carry the target
        // rectangle and the original pixels, not a bitmap already scaled up.
        const EmfPicture picture = Paint(QSize(200, 200), [&](QPainter& p) { p.drawImage(QRect(10, 20, 30, 40), c.image); });
        ASSERT_EQ(picture.drawings.size(), 1u);
        const EmfDrawing& drawn = picture.drawings.front();
        EXPECT_EQ(drawn.type, c.type);
        EXPECT_EQ(drawn.destination, QRect(10, 20, 30, 40));
        // Both sides are compared premultiplied, because that form loses detail which cannot be
        // brought back: at alpha 150 the colour values 9 and 8 both become 5.
        const QImage expected = c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(drawn.bitmap.size(), expected.size());
        const QImage read = drawn.bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(read.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

// The same device is painted on twice, with fewer lines the second time. Records left from the
// first picture would give four polylines instead of one, and handles carried over could show up
// as object faults.
TEST(EmfDevice, EachPaintMakesAPictureOfItsOwn) {
    emf::CEmfDevice device(QSize(100, 100));
    EXPECT_TRUE(device.Bytes().isEmpty());
    for (int lines : {3, 1}) {
        {
            QPainter painter(&device);
            for (int i = 0; i < lines; ++i)
                painter.drawLine(0, i, 50, i);
        }
        const emf::EmfReadResult read = emf::ReadEmf(device.Bytes());
        ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
        EXPECT_EQ(read.picture->Count(emf::kPolyline16), lines);
        EXPECT_TRUE(read.picture->objectFaults.empty());
    }
}

} // namespace

namespace {

// Compares two renderings of the same sample: the metafile as drawn by the office program, and an
// image painted directly by QPainter. Without such a program the test is skipped, not failed.
TEST(EmfDevice, AnOfficeSuiteDrawsThePictureAsQPainterPaintsIt) {
    const QString office = nvtest::OfficeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << nvtest::kNoOfficeSuite;
    emf::CEmfDevice device(nvtest::kSamplePage);
    {
        QPainter painter(&device);
        nvtest::PaintSamplePicture(painter);
    }
    QImage painted(nvtest::kSamplePage, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        nvtest::PaintSamplePicture(painter);
    }
    nvtest::ExpectOfficeDrawsAsPainted(office, device.Bytes(), painted);
}

} // namespace

namespace {

// The comparison the office check rests on: a shift of a pixel passes, a
// shape left out does not.
TEST(EmfDevice, TheInkComparisonTellsAMissingShapeFromAShiftedOne) {
    // Paints the sample moved by the given shift. Without the title, a white band is laid over y
    // 60 to 119 across the page, which stands in for a shape that was never drawn.
    const auto paint = [](QPoint shift, bool withTitle) {
        QImage image(nvtest::kSamplePage, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.translate(shift);
        nvtest::PaintSamplePicture(painter);
        if (!withTitle)
            painter.fillRect(QRect(0, 60, nvtest::kSamplePage.width(), 60), Qt::white);
        return image;
    };
    const QImage painted = paint({0, 0}, true);
    EXPECT_TRUE(nvtest::MostCellsAgree(nvtest::CompareInkPerCell(paint({1, 1}, true), painted)));
    // Nothing is shifted here, so the missing band alone has to make the comparison fail.
    EXPECT_FALSE(nvtest::MostCellsAgree(nvtest::CompareInkPerCell(paint({0, 0}, false), painted)));
}

} // namespace
