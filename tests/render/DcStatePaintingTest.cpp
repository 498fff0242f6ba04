// A surface that has its painter to itself (as a printed page has) draws what a
// surface sharing the painter draws, with texts from glyph runs shaped once and
// its texts, lines and paths in one colour drawn together, one run per font,
// while it tells the device of pen, brush and clip changes only when they
// change; and it gives the painter back as it found it.
#include "platform/gdi/DcState.h"
#include "platform/gdi/ShapedTexts.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// One drawn shape as the device got it: its kind, its bounds on the device,
// the pen and brush colours (0 for none), the clip's bounds on the device and
// its outline there.
struct DrawnItem {
    QString kind;
    QRectF bounds;
    QRgb pen = 0;
    QRgb brush = 0;
    // Left as a default, invalid rectangle when the painter does not clip, so isValid() tells
    // whether a clip was in force.
    QRectF clip;
    QPainterPath outline;
};

// Compares the four edges, so an error in position and one in size count alike. The tolerance of
// 0.05 absorbs rounding where glyph places and scaled shapes are worked out by different routes.
// Two unset rectangles compare as equal, which lets items without a clip match.
bool Near(const QRectF& a, const QRectF& b) {
    constexpr double kTolerance = 0.05;
    return std::abs(a.left() - b.left()) < kTolerance && std::abs(a.top() - b.top()) < kTolerance &&
           std::abs(a.right() - b.right()) < kTolerance && std::abs(a.bottom() - b.bottom()) < kTolerance;
}

// A paint engine that logs what it is asked to draw and counts the state
// changes it is told of; texts reach it as their glyphs' outlines, logged as
// "text", one item per run.
class CLoggingEngine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from breaking shapes down or transforming them first,
    // so they arrive in the painter's own coordinates and Log maps them to the device.
    CLoggingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    void drawTextItem(const QPointF& origin, const QTextItem& text) override {
        // The base class turns the glyphs into an outline and fills it through the same painter,
        // which comes back to drawPath while the flag is up. That is why a text is logged with no
        // pen and with its colour as the brush.
        m_inText = true;
        QPaintEngine::drawTextItem(origin, text);
        m_inText = false;
    }
    // A painter counts as active only if its engine's begin succeeds.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override {
        const DirtyFlags flags = changed.state();
        // QPainter gathers state changes and reports them before the next drawing, so this counts
        // reports and not setter calls: two setPen calls with nothing drawn between them add at
        // most one.
        penChanges += (flags & DirtyPen) != 0 ? 1 : 0;
        brushChanges += (flags & DirtyBrush) != 0 ? 1 : 0;
        // The three clip flags can come together for one change of clip, so they count once
        // between them.
        clipChanges += (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) != 0 ? 1 : 0;
    }
    // One item for each rectangle, so that a batch of rectangles and the same ones sent singly
    // leave the same log. Lines are split likewise.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            Log(QStringLiteral("rect"), path);
        }
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(lines[i].p1());
            path.lineTo(lines[i].p2());
            Log(QStringLiteral("line"), path);
        }
    }
    void drawEllipse(const QRectF& rect) override {
        QPainterPath path;
        path.addEllipse(rect);
        Log(QStringLiteral("ellipse"), path);
    }
    void drawPath(const QPainterPath& path) override { Log(QStringLiteral("path"), path); }
    // The mode is dropped, so neither the fill rule nor a closing edge is logged. The bounds,
    // which are what the tests compare, are the same either way.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        Log(QStringLiteral("polygon"), path);
    }
    // Pure virtual in QPaintEngine, so it must be defined; a pixmap leaves no item in the log.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void ForgetLog() {
        items.clear();
        penChanges = brushChanges = clipChanges = 0;
    }

    std::vector<DrawnItem> items;
    int penChanges = 0;
    int brushChanges = 0;
    int clipChanges = 0;

private:
    // Takes the state from the painter at the moment of drawing, not from updateState, so an item
    // shows the pen, brush, clip and scale it was really drawn with. Everything is mapped to the
    // device: under a painter scaled by 2, a line at y 30 is logged at y 60. Surfaces that reach
    // the same place by different transforms can thus be compared.
    void Log(const QString& kind, const QPainterPath& path) {
        const QPainter& p = *painter();
        const QTransform& device = p.transform();
        const QPainterPath outline = device.map(path);
        // The bounds are those of the bare outline, without the pen's width, so a level line has a
        // height of 0.
        DrawnItem item{m_inText ? QStringLiteral("text") : kind, outline.boundingRect()};
        item.outline = outline;
        // An opaque colour has its alpha byte set and so cannot be mistaken for the 0 that stands
        // for no pen.
        item.pen = p.pen().style() == Qt::NoPen ? 0 : p.pen().color().rgba();
        item.brush = p.brush().style() == Qt::NoBrush ? 0 : p.brush().color().rgba();
        // The painter gives its clip in its own coordinates, so it is mapped like the shape.
        // Without clipping the field must stay invalid, as a test below relies on that.
        if (p.hasClipping())
            item.clip = device.mapRect(p.clipBoundingRect());
        items.push_back(item);
    }

    bool m_inText = false;
};

// A device that keeps no pixels and owns the engine holding the log. It must outlive the painter
// opened on it, so the tests declare the device first and the painter after it.
class CLoggingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    CLoggingEngine& Engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // Larger than any place the tests draw at.
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return gdi::kLogicalDpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // This metric is the pixel ratio as a fixed-point integer, so a ratio of 1 is the
            // scale factor itself.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Mutable because paintEngine is const yet has to hand out an engine that can be changed.
    mutable CLoggingEngine m_engine;
};

// Sized in pixels, so the glyphs do not depend on the device's resolution. The face need not
// exist: one test asks for a missing one on purpose.
QFont PixelFont(const char* face, int pixels) {
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixels);
    return font;
}

// Every kind of call a page makes, with clips, a change of scale and texts in
// two fonts, opaque and turned among them.
void DrawEveryKind(gdi::CDcState& dc) {
    dc.SelectFont(PixelFont("DejaVu Sans", 16));
    dc.SetTextColor(0x000080);
    dc.SetBkMode(gdi::kTransparent);
    dc.TextOut(10, 20, QStringLiteral("1234"));
    dc.TextOut(60, 20, QStringLiteral("Andante"));
    dc.SelectPen(QPen(QColor(Qt::red), 2));
    dc.DrawLine(0, 0, 100, 40);
    // In force until ClearClip, so the shapes and texts up to there are all logged with a clip,
    // and the two lines outside that stretch show that it is set and lifted in time.
    dc.SetClip(QRect(5, 5, 300, 200));
    dc.FillRect(QRect(20, 30, 40, 10), 0x00FF00);
    dc.FillEllipse(QRect(50, 50, 20, 10), 0xFF0000);
    dc.FillPolygon(QPolygon({QPoint(0, 0), QPoint(30, 10), QPoint(10, 30)}), 0x808080);
    QPainterPath curve(QPointF(10, 100));
    curve.cubicTo(40, 60, 80, 140, 120, 100);
    // A colour that lets half of what is below through, and a further clip given for this one
    // call, on top of the clip already set.
    dc.FillPath(curve, QColor(0, 0, 255, 128), QRectF(0, 90, 60, 40));
    dc.StrokePath(curve, QPen(Qt::darkGreen, 1.5));
    dc.SetBkMode(gdi::kOpaque);
    dc.SetBkColor(0xFFFF00);
    dc.TextOut(10, 150, QStringLiteral("7"));
    dc.SelectFont(PixelFont("DejaVu Serif", 20), -900);
    dc.TextOut(200, 40, QStringLiteral("Verse"));
    dc.ClearClip();
    dc.DrawLine(0, 300, 400, 300);
    // A clip kept through a change of scale lands where the new scale puts it.
    dc.SetClip(QRect(0, 0, 100, 100));
    // Drawn before the change of scale, with its partner drawn after it while SetClip is not
    // called again. A surface that held this line too long, or left the clip at the old scale,
    // would log different bounds for one of them.
    dc.DrawLine(0, 40, 90, 40);
    dc.SetViewScale(1.5);
    dc.SelectFont(PixelFont("DejaVu Sans", 16));
    dc.TextOut(10, 20, QStringLiteral("1234"));
    dc.DrawLine(0, 50, 90, 50);
    dc.DrawPlaceholder(40, 60, 0xE100);
}

// The drawing as the device shows it. Shapes in one colour look the same in
// any order, so each run of texts, lines and paths in one colour and clip is
// shown as its texts' area and then its lines and paths ordered by kind and
// place; rectangles, ellipses and polygons stand one by one, in order.
std::vector<DrawnItem> AsShown(const std::vector<DrawnItem>& items) {
    // Lines carry their colour in the pen and texts in the brush, so taking whichever is set lets
    // a black text and a black line belong to the same run.
    const auto colourOf = [](const DrawnItem& item) { return item.pen != 0 ? item.pen : item.brush; };
    // Only these kinds may be reordered; any other kind ends the run before it.
    const auto inOneColour = [](const DrawnItem& item) {
        return item.kind == QStringLiteral("text") || item.kind == QStringLiteral("line") ||
               item.kind == QStringLiteral("path");
    };
    std::vector<DrawnItem> shown;
    std::vector<DrawnItem> run;
    // Closes the current run. One surface may log "1234" and "Andante" as two texts and another as
    // a single one, so the texts of a run are united into one area and their number drops out of
    // the comparison. The united item keeps the outline of its first text, so only its bounds
    // stand for the whole. With an empty run this adds nothing.
    const auto showRun = [&] {
        std::optional<DrawnItem> texts;
        std::vector<DrawnItem> others;
        for (const DrawnItem& item : run) {
            if (item.kind != QStringLiteral("text"))
                others.push_back(item);
            else if (texts)
                texts->bounds = texts->bounds.united(item.bounds);
            else
                texts = item;
        }
        // A surface that gathers shapes may send its lines and paths in another order than they
        // were asked for. Sorting by kind and then by the four edges gives both logs one order, so
        // they can be compared item by item.
        std::sort(others.begin(), others.end(), [](const DrawnItem& a, const DrawnItem& b) {
            return std::make_tuple(a.kind, a.bounds.left(), a.bounds.top(), a.bounds.right(), a.bounds.bottom()) <
                   std::make_tuple(b.kind, b.bounds.left(), b.bounds.top(), b.bounds.right(), b.bounds.bottom());
        });
        // The texts go first wherever they stood in the run, so that their place does not depend
        // on how the surface grouped them.
        if (texts)
            shown.push_back(*texts);
        shown.insert(shown.end(), others.begin(), others.end());
        run.clear();
    };
    for (const DrawnItem& item : items) {
        // Comparing with the front is enough, as each item was let in only by matching it. The
        // test for an empty run must come first, since front() needs an element.
        if (!run.empty() && (!inOneColour(item) || colourOf(item) != colourOf(run.front()) ||
                             !Near(item.clip, run.front().clip)))
            showRun();
        if (inOneColour(item))
            run.push_back(item);
        else
            shown.push_back(item);
    }
    // No further item comes to close the last run, which would otherwise be missing from the
    // result.
    showRun();
    return shown;
}

// Runs the drawing on a fresh device and returns a copy of the log, as the device ends with this
// function. A surface made inside draw is gone when draw returns, so what it held has reached the
// engine before the painter is ended and the log is read.
std::vector<DrawnItem> Drawn(const std::function<void(QPainter&)>& draw) {
    CLoggingDevice device;
    QPainter painter(&device);
    draw(painter);
    painter.end();
    return device.Engine().items;
}

TEST(ExclusivePainting, DrawsWhatASharedSurfaceDrawsAndShapesEachTextOnce) {
    const std::vector<DrawnItem> shared = AsShown(Drawn([](QPainter& painter) {
        gdi::CDcState dc(&painter);
        DrawEveryKind(dc);
    }));
    // Outlives both pages, so the second one draws from shapes that the first one left here.
    gdi::CShapedTexts shapes;
    const auto exclusive = [&shapes](QPainter& painter) {
        gdi::CDcState dc(painter, shapes);
        DrawEveryKind(dc);
    };
    const std::vector<DrawnItem> first = AsShown(Drawn(exclusive));
    // The second page finds its texts shaped.
    const std::vector<DrawnItem> second = AsShown(Drawn(exclusive));
    // Guards the comparison below, which two empty logs would pass.
    ASSERT_GT(shared.size(), 12u) << "every call draws, and texts as one outline per glyph run";
    for (const std::vector<DrawnItem>* drawn : {&first, &second}) {
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(drawn->size(), shared.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            const DrawnItem& want = shared[i];
            const DrawnItem& got = (*drawn)[i];
            EXPECT_EQ(got.kind, want.kind) << "item " << i;
            EXPECT_TRUE(Near(got.bounds, want.bounds)) << "item " << i << " (" << want.kind.toStdString() << ")";
            EXPECT_EQ(got.pen, want.pen) << "item " << i;
            EXPECT_EQ(got.brush, want.brush) << "item " << i;
            EXPECT_TRUE(Near(got.clip, want.clip)) << "item " << i;
        }
    }
}

TEST(ExclusivePainting, TellsTheDeviceOfPenBrushAndClipOnlyWhenTheyChange) {
    // Draws the same sixty shapes on either kind of surface and returns the changes of pen, brush
    // and clip, in that order.
    const auto counts = [](bool exclusiveSurface) {
        CLoggingDevice device;
        QPainter painter(&device);
        // The device's first state, which it is told whole, out of the count.
        painter.drawPoint(0, 0);
        device.Engine().ForgetLog();
        // Declared before the surface, so it is destroyed after it; the surface refers to it while
        // drawing.
        gdi::CShapedTexts shapes;
        // Both kinds of surface have the same type and differ only in the constructor: a reference
        // with shaped texts makes the exclusive one, a pointer the shared one.
        std::unique_ptr<gdi::CDcState> dc = exclusiveSurface ? std::make_unique<gdi::CDcState>(painter, shapes)
                                                              : std::make_unique<gdi::CDcState>(&painter);
        dc->SetClip(QRect(0, 0, 500, 500));
        dc->SelectPen(QPen(Qt::black, 1));
        for (int i = 0; i < 20; ++i)
            dc->DrawLine(0, i * 10, 400, i * 10);
        for (int i = 0; i < 20; ++i)
            dc->FillRect(QRect(i * 10, 300, 5, 5), 0x000000);
        for (int i = 0; i < 20; ++i)
            dc->DrawLine(i * 10, 0, i * 10, 200);
        // Counted before the surface gives the painter's state back, once the
        // lines it may hold are drawn, as they are when its painter is asked for.
        dc->Painter();
        const CLoggingEngine& engine = device.Engine();
        // Twenty level lines, twenty rectangles and twenty upright lines. The check ensures that
        // nothing is still held, as a change not yet reported would make the counts too low.
        EXPECT_EQ(engine.items.size(), 60u);
        // The list is filled before the locals are destroyed, so changes made while the surface
        // restores the painter stay out of it.
        return std::vector<int>{engine.penChanges, engine.brushChanges, engine.clipChanges};
    };
    const std::vector<int> exclusive = counts(true);
    // The line pen, no pen for the rectangles, the line pen again; one brush; one clip.
    EXPECT_LE(exclusive[0], 3);
    EXPECT_LE(exclusive[1], 2);
    EXPECT_LE(exclusive[2], 1);
    const std::vector<int> shared = counts(false);
    // There are forty lines in all, twenty on either side of the rectangles.
    EXPECT_GE(shared[0], 40) << "a shared surface sets its pen for every line";
}

TEST(ExclusivePainting, DrawsTextsLinesAndPathsOfOneColourTogetherAsOneRunPerFont) {
    CLoggingDevice device;
    QPainter painter(&device);
    gdi::CShapedTexts shapes;
    {
        gdi::CDcState dc(painter, shapes);
        dc.SetBkMode(gdi::kTransparent);
        dc.SetTextColor(0x000000);
        dc.SelectPen(QPen(Qt::black, 1));
        const QFont sans = PixelFont("DejaVu Sans", 16);
        const QFont serif = PixelFont("DejaVu Serif", 16);
        // The font changes with every text, so a surface that drew what it held at each change of
        // font would log twenty texts and not two.
        for (int i = 0; i < 10; ++i) {
            dc.SelectFont(sans);
            dc.TextOut(i * 30, 20, QStringLiteral("1"));
            dc.SelectFont(serif);
            dc.TextOut(i * 30, 60, QStringLiteral("2"));
            dc.DrawLine(i * 30, 90, i * 30 + 20, 90);
        }
        QPainterPath slur(QPointF(0, 100));
        slur.quadTo(150, 80, 300, 100);
        // Wider than the pen of the lines but of the same colour, which is what decides whether
        // shapes may be held together.
        dc.StrokePath(slur, QPen(Qt::black, 2));
        // Another colour, then another kind of shape: each draws what came before.
        dc.SetTextColor(0x0000FF);
        // The lowest byte of the colour is red, so 0x0000FF is expected below as Qt::red.
        dc.TextOut(0, 120, QStringLiteral("3"));
        // Black again like the first shapes, but a rectangle is not gathered with them and has to
        // come after the red text.
        dc.FillRect(QRect(0, 200, 30, 10), 0x000000);
    }
    const std::vector<DrawnItem>& items = device.Engine().items;
    ASSERT_EQ(items.size(), 15u) << "two runs, ten lines, the slur, the red text, the rectangle";
    const QRgb black = QColor(Qt::black).rgba();
    std::vector<DrawnItem> runs;
    int lines = 0;
    int paths = 0;
    // The first thirteen items are the black ones, 2 + 10 + 1. Their order among themselves is
    // left open, so they are counted by kind.
    for (std::size_t i = 0; i < 13; ++i) {
        if (items[i].kind == QStringLiteral("text"))
            runs.push_back(items[i]);
        lines += items[i].kind == QStringLiteral("line") ? 1 : 0;
        paths += items[i].kind == QStringLiteral("path") ? 1 : 0;
        EXPECT_EQ(items[i].kind == QStringLiteral("text") ? items[i].brush : items[i].pen, black) << "item " << i;
    }
    EXPECT_EQ(lines, 10);
    EXPECT_EQ(paths, 1);
    // Must hold before the loop, which would check nothing if there were no runs.
    ASSERT_EQ(runs.size(), 2u) << "one run per font";
    for (const DrawnItem& run : runs) {
        // The ten glyphs of a run keep their places along the row.
        EXPECT_LT(run.bounds.left(), 10.0);
        EXPECT_GT(run.bounds.right(), 270.0);
        // The rows start at y 20 and y 60. A run that mixed the fonts would reach from the first
        // row into the second and meet neither condition.
        EXPECT_TRUE(run.bounds.bottom() < 40.0 || run.bounds.top() >= 60.0);
    }
    EXPECT_EQ(items[13].kind, QStringLiteral("text"));
    EXPECT_EQ(items[13].brush, QColor(Qt::red).rgba());
    // The y given to TextOut is the top of the text and not its baseline, so no part of the glyphs
    // lies above it.
    EXPECT_GE(items[13].bounds.top(), 120.0);
    EXPECT_EQ(items[14].kind, QStringLiteral("rect"));
}

TEST(ExclusivePainting, DrawsWhatItHoldsBeforeWhatComesAfter) {
    const QFont sans = PixelFont("DejaVu Sans", 16);
    // Each case does one thing that must make the surface first draw the text it holds. Most of
    // them overlap that text, so a wrong order would show on the page: the white rectangle drawn
    // first, for one, would leave the text on top of it.
    const struct {
        const char* next;
        std::function<void(gdi::CDcState&)> draw;
    } cases[] = {
        {"a dashed line",
         [](gdi::CDcState& dc) {
             dc.SelectPen(QPen(Qt::black, 1, Qt::DashLine));
             dc.DrawLine(0, 30, 100, 30);
         }},
        {"a filled rectangle", [](gdi::CDcState& dc) { dc.FillRect(QRect(0, 20, 40, 20), 0xFFFFFF); }},
        {"a path in another colour",
         [](gdi::CDcState& dc) {
             QPainterPath path(QPointF(0, 30));
             path.lineTo(80, 35);
             dc.StrokePath(path, QPen(Qt::blue, 2));
         }},
        {"a path filled through a further clip",
         [](gdi::CDcState& dc) {
             // The clip belongs to this fill alone, so the fill cannot join shapes that are held
             // under the surface's own clip.
             QPainterPath path;
             path.addEllipse(QRectF(0, 20, 30, 20));
             dc.FillPath(path, QColor(Qt::black), QRectF(0, 0, 100, 100));
         }},
        {"a text on its background",
         [](gdi::CDcState& dc) {
             dc.SetBkMode(gdi::kOpaque);
             dc.TextOut(0, 20, QStringLiteral("5"));
         }},
        {"a turned text",
         [sans](gdi::CDcState& dc) {
             // The font is captured by value and selected again with a turn, so only the angle
             // differs from the held text.
             dc.SelectFont(sans, -900);
             dc.TextOut(0, 20, QStringLiteral("6"));
         }},
        {"a text in another clip",
         [](gdi::CDcState& dc) {
             // The clip is narrower than the held text, which would be cut if it were drawn after
             // this call.
             dc.SetClip(QRect(0, 0, 30, 30));
             dc.TextOut(0, 20, QStringLiteral("7"));
         }},
        {"a line in another colour",
         [](gdi::CDcState& dc) {
             dc.SelectPen(QPen(Qt::red, 1));
             dc.DrawLine(0, 30, 100, 30);
         }},
        {"a text at another scale",
         [](gdi::CDcState& dc) {
             dc.SetViewScale(2.0);
             dc.TextOut(0, 20, QStringLiteral("8"));
         }},
        {"the painter's own drawing", [](gdi::CDcState& dc) { dc.Painter()->drawLine(0, 30, 100, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        CLoggingDevice device;
        QPainter painter(&device);
        gdi::CShapedTexts shapes;
        {
            gdi::CDcState dc(painter, shapes);
            dc.SelectFont(sans);
            dc.SetBkMode(gdi::kTransparent);
            // Only the case with an opaque background makes use of this colour.
            dc.SetBkColor(0x00FFFF);
            dc.TextOut(0, 20, QStringLiteral("1234"));
            c.draw(dc);
        }
        // Read after the surface has gone out of scope, when nothing can be left in its hands.
        const std::vector<DrawnItem>& items = device.Engine().items;
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items.front().kind, QStringLiteral("text"));
        // The log keeps the clip of the moment of drawing, so a text drawn too late would carry
        // the 30 by 30 clip of the case that sets one.
        EXPECT_FALSE(items.front().clip.isValid()) << "drawn through the clip it was given";
        // At the scale of 2 set by one case, the text's top would move from y 20 to y 40, and its
        // bottom beyond that.
        EXPECT_LT(items.front().bounds.bottom(), 40.0) << "drawn at the scale it was given";
        EXPECT_GT(items.front().bounds.right(), 30.0) << "the whole text, not clipped";
    }
}

TEST(ExclusivePainting, FillsApartInOneColourReachTheDeviceAsOnePathFillingWhatEachWould) {
    // Builds a closed outline from its corners, under QPainterPath's default even-odd fill rule.
    const auto polygon = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        return path;
    };
    // Two beams apart and one across the first, whose overlap an even-odd
    // fill of the three as one path would leave empty; a ring, whose hole
    // its own fill rule keeps; a triangle filled by winding, apart from all;
    // an upright rectangle, which PDF viewers fit to pixels only on its own.
    std::vector<QPainterPath> fills = {
        polygon({{10, 10}, {60, 20}, {60, 26}, {10, 16}}),
        polygon({{80, 10}, {130, 10}, {130, 16}, {80, 16}}),
        polygon({{30, 0}, {36, 0}, {36, 40}, {30, 40}}),
    };
    QPainterPath ring;
    // Two nested ellipses under the even-odd rule: the centre at (30, 80) is inside both and so
    // stays empty.
    ring.addEllipse(QRectF(10, 60, 40, 40));
    ring.addEllipse(QRectF(20, 70, 20, 20));
    fills.push_back(ring);
    QPainterPath winding = polygon({{80, 60}, {130, 60}, {105, 100}});
    winding.setFillRule(Qt::WindingFill);
    fills.push_back(winding);
    // Lies between the ring, which ends at x 50, and the triangle, which starts at x 80, so it is
    // kept alone for its shape and not because it touches another fill.
    const QRectF bar(70, 80, 3, 20);
    QPainterPath upright;
    upright.addRect(bar);
    fills.push_back(upright);

    CLoggingDevice device;
    QPainter painter(&device);
    gdi::CShapedTexts shapes;
    {
        gdi::CDcState dc(painter, shapes);
        for (const QPainterPath& fill : fills)
            dc.FillPath(fill, QColor(Qt::black));
    }
    const std::vector<DrawnItem>& items = device.Engine().items;
    ASSERT_FALSE(items.empty());
    EXPECT_LT(items.size(), fills.size()) << "fills apart share a path";
    // Compares whole outlines, so a path that had taken in the rectangle along with other fills
    // would not match.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [&](const DrawnItem& item) { return item.outline == upright; }),
              1)
        << "the rectangle drawn alone";
    for (const DrawnItem& item : items) {
        EXPECT_EQ(item.kind, QStringLiteral("path"));
        EXPECT_EQ(item.brush, QColor(Qt::black).rgba());
        // These are fills, so a pen here would widen each shape by its outline.
        EXPECT_EQ(item.pen, 0u);
    }
    // Every point inside a fill is inside a drawn path, and no other point.
    for (double y = 0.5; y < 110.0; y += 1.0) {
        // Samples the centres of a grid of 110 rows by 140 columns, which covers every fill. The
        // point (33.5, 17.5) lies in both the slanted beam and the upright one across it: two
        // crossings under the even-odd rule, hence a hole if the two shared a path.
        for (double x = 0.5; x < 140.0; x += 1.0) {
            const QPointF point(x, y);
            const bool wanted = std::any_of(fills.begin(), fills.end(),
                                            [&](const QPainterPath& fill) { return fill.contains(point); });
            // Each outline is asked with its own fill rule, so a merged path is judged as the
            // device would fill it.
            const bool drawn = std::any_of(items.begin(), items.end(),
                                           [&](const DrawnItem& item) { return item.outline.contains(point); });
            // Asserted and not just expected, so that a wrong shape stops at its first point and
            // does not report thousands.
            ASSERT_EQ(drawn, wanted) << "at " << x << ", " << y;
        }
    }
}

TEST(ExclusivePainting, StrokesInOnePenReachTheDeviceAsOnePathDrawingWhatEachWould) {
    // Crossing and separate strokes in a thin pen with square caps, as beam
    // lines and underlines are drawn, one in a wider pen between them; the
    // sum must not join one stroke's end to the next one's start.
    const QPen thin(Qt::black, 0.9, Qt::SolidLine, Qt::SquareCap);
    // Stroked between the thin ones, to show that a held path of one pen survives a stroke in
    // another.
    const QPen wide(Qt::black, 3.0, Qt::SolidLine, Qt::SquareCap);
    const auto line = [](QPointF from, QPointF to) {
        QPainterPath path(from);
        path.lineTo(to);
        return path;
    };
    // A stroke with a corner, whose two parts must stay joined in one subpath while the strokes
    // around it stay separate.
    QPainterPath hook(QPointF(100, 60));
    hook.lineTo(130, 60);
    hook.lineTo(130, 70);
    const std::vector<std::pair<QPainterPath, QPen>> strokes = {
        {line({10, 10}, {60, 10}), thin},  {line({30, 0}, {30, 40}), thin},   {line({10, 50}, {60, 80}), wide},
        {line({80, 20}, {130, 25}), thin}, {hook, thin},
    };
    CLoggingDevice device;
    QPainter painter(&device);
    gdi::CShapedTexts shapes;
    {
        gdi::CDcState dc(painter, shapes);
        for (const auto& [path, pen] : strokes)
            dc.StrokePath(path, pen);
    }
    const std::vector<DrawnItem>& items = device.Engine().items;
    ASSERT_EQ(items.size(), 2u) << "one path per pen";
    // The area a stroke covers with square caps. Drawn and given strokes both go through it, so
    // its choice of joins cannot make a difference between them.
    const auto strokeArea = [](const QPainterPath& path, double width) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::SquareCap);
        return stroker.createStroke(path);
    };
    std::vector<QPainterPath> drawn;
    for (const DrawnItem& item : items) {
        EXPECT_EQ(item.kind, QStringLiteral("path"));
        EXPECT_EQ(item.pen, QColor(Qt::black).rgba());
        EXPECT_EQ(item.brush, 0u);
        // The log does not keep the pen's width, so the path is recognised by its subpaths: the
        // wide pen has a single stroke, the thin pen four. Were the hook joined to the stroke
        // before it, a line from (130, 25) to (100, 60) would show in the comparison below.
        const int subpaths = static_cast<int>(item.outline.toSubpathPolygons().size());
        drawn.push_back(strokeArea(item.outline, subpaths == 1 ? wide.widthF() : thin.widthF()));
    }
    std::vector<QPainterPath> given;
    for (const auto& [path, pen] : strokes)
        given.push_back(strokeArea(path, pen.widthF()));
    // Half steps, because the thin strokes are only 0.9 wide. The one at y 10 covers 9.55 to
    // 10.45: samples at 9.5 and 10.5 would miss it, while 9.75 and 10.25 both hit.
    for (double y = 0.25; y < 90.0; y += 0.5) {
        for (double x = 0.25; x < 140.0; x += 0.5) {
            const QPointF point(x, y);
            const bool wanted =
                std::any_of(given.begin(), given.end(), [&](const QPainterPath& area) { return area.contains(point); });
            const bool got =
                std::any_of(drawn.begin(), drawn.end(), [&](const QPainterPath& area) { return area.contains(point); });
            ASSERT_EQ(got, wanted) << "at " << x << ", " << y;
        }
    }
}

TEST(ExclusivePainting, GivesThePainterBackAsItFoundIt) {
    CLoggingDevice device;
    QPainter painter(&device);
    // The pen, brush, font and transform set here all differ from a new painter's defaults and
    // from what the surface uses, so resetting to defaults would not pass for restoring.
    const QPen pen(Qt::magenta, 3);
    painter.setPen(pen);
    painter.setBrush(Qt::cyan);
    const QFont font = PixelFont("DejaVu Serif", 11);
    painter.setFont(font);
    painter.translate(7, 9);
    gdi::CShapedTexts shapes;
    {
        // The inner scope ends the surface while the painter is still active, so that the painter
        // can be looked at afterwards.
        gdi::CDcState dc(painter, shapes);
        dc.SetClip(QRect(0, 0, 50, 50));
        dc.SelectPen(QPen(Qt::black, 1));
        dc.DrawLine(0, 0, 10, 10);
        dc.FillRect(QRect(0, 0, 5, 5), 0x0000FF);
        dc.SelectFont(PixelFont("DejaVu Sans", 16));
        dc.TextOut(0, 0, QStringLiteral("12"));
        // Changes the scale last, with no drawing after it, so the transform has to be put back
        // even when nothing more is drawn.
        dc.SetViewScale(2.0);
    }
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::cyan));
    EXPECT_EQ(painter.font(), font);
    EXPECT_FALSE(painter.hasClipping());
    // The translation made before the surface existed must be there again, with no trace of the
    // surface's scale.
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(7, 9));
}

TEST(ShapedTexts, AnswerWhetherAFontShowsACharacterOfItsOwnAsTheFontItselfDoes) {
    struct Case {
        const char* what;
        QFont font;
        QChar character;
        bool shown;
    };
    // As the music faces are made: their own glyphs only, never another font's.
    QFont unmerged = PixelFont("DejaVu Sans", 16);
    // Without this strategy Qt may take a missing character from another font, and the face would
    // seem to have it.
    unmerged.setStyleStrategy(QFont::NoFontMerging);
    const Case cases[] = {
        {"a letter of the face", unmerged, QLatin1Char('A'), true},
        {"a character the face lacks", unmerged, QChar(0xF0D6), false},
        {"a letter of another face", PixelFont("DejaVu Serif", 12), QLatin1Char('A'), true},
        {"a face not there, shown by a stand-in", PixelFont("Notavera No Such Face", 16), QLatin1Char('A'), false},
    };
    gdi::CShapedTexts shapes;
    // Twice over, the fonts taking turns, so that an answer kept for one font
    // or character and given for another shows.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(gdi::HasOwnGlyph(c.font, c.character), c.shown);
            EXPECT_EQ(shapes.HasOwnGlyph(c.font, c.character), c.shown);
            // A surface made without a painter or shaped texts, which still has to answer from its
            // selected font.
            gdi::CDcState recording;
            recording.SelectFont(c.font);
            EXPECT_EQ(recording.HasOwnGlyph(c.character), c.shown) << "a surface without shaped texts";
        }
    }
}

TEST(ShapedTexts, KeepOneShapePerFontAndTextWithTheFontsMeasures) {
    gdi::CShapedTexts shapes;
    const QFont sans = PixelFont("DejaVu Sans", 16);
    const QFont serif = PixelFont("DejaVu Serif", 16);
    const QString digits = QStringLiteral("1234");
    // Held by reference while other texts are shaped and read again afterwards, so adding entries
    // must not move those already there.
    const gdi::CShapedTexts::Shape& shape = shapes.ShapeOf(sans, digits);
    // Comparing addresses shows that the stored shape itself comes back, not an equal one made
    // anew.
    EXPECT_EQ(&shapes.ShapeOf(sans, digits), &shape) << "the same font and text are shaped once";
    EXPECT_NE(&shapes.ShapeOf(serif, digits), &shape);
    EXPECT_NE(&shapes.ShapeOf(sans, QStringLiteral("123")), &shape);

    const QFontMetrics metrics(sans);
    EXPECT_EQ(shape.advance, metrics.horizontalAdvance(digits));
    const gdi::CShapedTexts::Metrics& measures = shapes.MetricsOf(sans);
    EXPECT_EQ(measures.ascent, metrics.ascent());
    EXPECT_EQ(measures.height, metrics.height());
    EXPECT_EQ(measures.averageCharWidth, metrics.averageCharWidth());

    // Digits that the face has itself need no second font, so one run holds them all. It must
    // exist before front() is called.
    ASSERT_EQ(shape.runs.size(), 1);
    const QGlyphRun& run = shape.runs.front();
    // The glyph numbers belong to this face, so they would differ if the text had been shaped with
    // another one.
    EXPECT_EQ(run.glyphIndexes(), QRawFont::fromFont(sans).glyphIndexesForString(digits));
    ASSERT_EQ(run.positions().size(), digits.size());
    EXPECT_DOUBLE_EQ(run.positions().front().x(), 0.0);
    // Places are relative to the start of the baseline. As TextOut is given the top of a text, the
    // font's ascent lies between the two.
    EXPECT_DOUBLE_EQ(run.positions().front().y(), 0.0) << "placed on the baseline";
}

} // namespace
