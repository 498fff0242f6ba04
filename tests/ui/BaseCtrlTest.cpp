#include "ui/BaseCtrl.h"

#include "tests/support/EventWait.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

// What a drawing operation found in its painter.
struct PainterState {
    QPen pen;
    QBrush brush;
    QFont font;
    bool antialiased = false;
    QSize surfaceSize;

    static PainterState Of(QPainter& painter) {
        return {painter.pen(), painter.brush(), painter.font(),
            painter.testRenderHint(QPainter::Antialiasing),
            QSize(painter.device()->width(), painter.device()->height())};
    }
};

const QColor kMarkColour(0, 200, 0);

// A control that counts its drawings, remembers its painters and draws a small
// mark in the foreground.
class CProbeCtrl : public CBaseCtrl {
public:
    using CBaseCtrl::ControlFont;
    using CBaseCtrl::ControlFontHeight;
    using CBaseCtrl::GetDirtyFlag;
    using CBaseCtrl::GetForceRebuildFlag;
    using CBaseCtrl::RepaintAll;
    using CBaseCtrl::RepaintForeground;
    using CBaseCtrl::SetDirtyFlag;
    using CBaseCtrl::TextColor;

    int backgroundDraws = 0;
    int foregroundDraws = 0;
    int forceFlagInBackground = 0;
    QColor textColourInBackground;
    PainterState background;
    PainterState foreground;
    int markX = 5;
    // Leaves another pen, brush and font in the background painter.
    bool scribbleOnBackgroundState = false;

protected:
    void OnDrawBackground(QPainter& painter) override {
        ++backgroundDraws;
        forceFlagInBackground = GetForceRebuildFlag();
        textColourInBackground = TextColor();
        background = PainterState::Of(painter);
        if (scribbleOnBackgroundState) {
            painter.setPen(QPen(Qt::red, 4));
            painter.setBrush(Qt::blue);
            painter.setFont(QFont(QStringLiteral("Serif"), 30, QFont::Bold));
        }
    }
    void OnDrawForeground(QPainter& painter) override {
        ++foregroundDraws;
        foreground = PainterState::Of(painter);
        painter.fillRect(markX, 5, 2, 2, kMarkColour);
    }
};

QColor ScreenPixel(const QWidget& widget, QPoint at) {
    // The window's backing store as it stands, without painting again.
    return widget.screen()->grabWindow(widget.winId()).toImage().pixelColor(at);
}

const QColor kDefaultBackground(236, 233, 216);

// Background and foreground drawings.
using Draws = std::pair<int, int>;

class BaseCtrlPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctrl.resize(40, 30);
        m_ctrl.show();
        WaitExposed();
        m_ctrl.repaint();
    }

    void WaitExposed() {
        for (int i = 0; i < 100 && !m_ctrl.windowHandle()->isExposed(); ++i)
            QApplication::processEvents();
        ASSERT_TRUE(m_ctrl.windowHandle()->isExposed());
    }

    // The drawings since the last call.
    Draws TakeDraws() {
        const Draws draws{m_ctrl.backgroundDraws, m_ctrl.foregroundDraws};
        m_ctrl.backgroundDraws = 0;
        m_ctrl.foregroundDraws = 0;
        return draws;
    }

    CProbeCtrl m_ctrl;
};

TEST_F(BaseCtrlPaintTest, AFreshControlPaintsTheDefaultBackgroundOverEveryPixel) {
    EXPECT_TRUE(m_ctrl.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(ScreenPixel(m_ctrl, {0, 0}), kDefaultBackground);
    EXPECT_EQ(ScreenPixel(m_ctrl, {39, 29}), kDefaultBackground);
    EXPECT_EQ(ScreenPixel(m_ctrl, {5, 5}), kMarkColour);
}

TEST_F(BaseCtrlPaintTest, AControlThatNeverClearsTheFlagRebuildsOnEveryPaint) {
    TakeDraws();
    for (int paint = 0; paint < 3; ++paint) {
        m_ctrl.repaint();
        EXPECT_EQ(TakeDraws(), Draws(1, 1));
        EXPECT_EQ(m_ctrl.GetDirtyFlag(), 1);
    }
}

TEST_F(BaseCtrlPaintTest, AForegroundRepaintReusesTheBackgroundForOnePaintOnly) {
    TakeDraws();
    m_ctrl.RepaintForeground();
    EXPECT_EQ(TakeDraws(), Draws(0, 1));
    EXPECT_EQ(m_ctrl.GetDirtyFlag(), 1);

    m_ctrl.repaint();
    EXPECT_EQ(TakeDraws(), Draws(1, 1));
}

TEST_F(BaseCtrlPaintTest, AForegroundRepaintDrawsOnACleanCopyOfTheBackground) {
    m_ctrl.markX = 20;
    m_ctrl.RepaintForeground();

    EXPECT_EQ(ScreenPixel(m_ctrl, {20, 5}), kMarkColour);
    EXPECT_EQ(ScreenPixel(m_ctrl, {5, 5}), kDefaultBackground);
}

TEST_F(BaseCtrlPaintTest, AResizeRebuildsAtTheNewSizeEvenWithTheFlagCleared) {
    TakeDraws();
    m_ctrl.SetDirtyFlag(0);
    m_ctrl.resize(60, 50);
    m_ctrl.repaint();

    EXPECT_EQ(TakeDraws(), Draws(1, 1));
    const QSize expected = QSize(60, 50) * m_ctrl.devicePixelRatioF();
    EXPECT_EQ(m_ctrl.background.surfaceSize, expected);
    EXPECT_EQ(m_ctrl.foreground.surfaceSize, expected);
    EXPECT_EQ(ScreenPixel(m_ctrl, {59, 49}), kDefaultBackground);
}

TEST_F(BaseCtrlPaintTest, AControlShownAgainDrawsItsBackgroundAnew) {
    // Hidden with the flag cleared: the surface before the hide would serve the
    // next paint, were it kept.
    m_ctrl.SetDirtyFlag(0);
    m_ctrl.hide();
    EXPECT_TRUE(m_ctrl.HasSurface());
    m_ctrl.SetBkColor(0x00FF0000, false);
    TakeDraws();
    m_ctrl.show();
    WaitExposed();
    for (int i = 0; i < 100 && m_ctrl.foregroundDraws == 0; ++i)
        QApplication::processEvents();
    ASSERT_GT(m_ctrl.foregroundDraws, 0);

    m_ctrl.markX = 20;
    m_ctrl.RepaintForeground();
    const QColor blue(0, 0, 255);
    EXPECT_EQ(ScreenPixel(m_ctrl, {0, 0}), blue);
    EXPECT_EQ(ScreenPixel(m_ctrl, {39, 29}), blue);
    EXPECT_EQ(ScreenPixel(m_ctrl, {5, 5}), blue);
    EXPECT_EQ(ScreenPixel(m_ctrl, {20, 5}), kMarkColour);
    EXPECT_TRUE(m_ctrl.HasSurface());
}

TEST_F(BaseCtrlPaintTest, AnIdleControlGivesItsSurfaceBackAndDrawsItAnewWhenNext) {
    // With the flag cleared the surface would serve the next paint, were it kept.
    m_ctrl.SetDirtyFlag(0);
    EXPECT_TRUE(m_ctrl.HoldsBackground());
    m_ctrl.SetBkColor(0x00FF0000, false);
    ASSERT_TRUE(nvtest::WaitFor([this] { return !m_ctrl.HoldsBackground(); }));
    EXPECT_TRUE(m_ctrl.HasSurface());
    TakeDraws();

    m_ctrl.markX = 20;
    m_ctrl.RepaintForeground();
    EXPECT_EQ(TakeDraws(), Draws(1, 1));
    EXPECT_TRUE(m_ctrl.HoldsBackground());
    const QColor blue(0, 0, 255);
    EXPECT_EQ(ScreenPixel(m_ctrl, {0, 0}), blue);
    EXPECT_EQ(ScreenPixel(m_ctrl, {5, 5}), blue);
    EXPECT_EQ(ScreenPixel(m_ctrl, {20, 5}), kMarkColour);

    // The new surface serves foreground repaints again.
    m_ctrl.RepaintForeground();
    EXPECT_EQ(TakeDraws(), Draws(0, 1));
}

TEST_F(BaseCtrlPaintTest, RepaintAllRebuildsEvenWithTheFlagCleared) {
    TakeDraws();
    m_ctrl.SetDirtyFlag(0);
    m_ctrl.RepaintAll();

    EXPECT_EQ(TakeDraws(), Draws(1, 1));
    EXPECT_EQ(m_ctrl.forceFlagInBackground, 1);
    EXPECT_EQ(m_ctrl.GetForceRebuildFlag(), 0);
}

TEST_F(BaseCtrlPaintTest, TheBackgroundPainterHoldsTheLinePenAndTheControlFont) {
    EXPECT_EQ(m_ctrl.background.pen, QPen(Qt::black, 1));
    EXPECT_EQ(m_ctrl.background.font.families(), m_ctrl.ControlFont().families());
    EXPECT_EQ(m_ctrl.background.font.pointSizeF(), m_ctrl.ControlFont().pointSizeF());
    EXPECT_TRUE(m_ctrl.background.antialiased);
}

TEST_F(BaseCtrlPaintTest, TheForegroundPainterStartsInTheDefaultState) {
    m_ctrl.scribbleOnBackgroundState = true;
    m_ctrl.repaint();

    QPixmap surface(1, 1);
    QPainter fresh(&surface);
    EXPECT_EQ(m_ctrl.foreground.pen, fresh.pen());
    EXPECT_EQ(m_ctrl.foreground.brush, fresh.brush());
    EXPECT_EQ(m_ctrl.foreground.font, fresh.font());
    EXPECT_TRUE(m_ctrl.foreground.antialiased);
}

struct BkColourCase {
    const char* name;
    bool clearFlagFirst;
    bool redraw;
    bool shownAtOnce;

    friend void PrintTo(const BkColourCase& c, std::ostream* os) { *os << c.name; }
};

class BaseCtrlBkColourTest : public BaseCtrlPaintTest,
                             public ::testing::WithParamInterface<BkColourCase> {};

TEST_P(BaseCtrlBkColourTest, TheNewColourShowsFromTheNextRebuild) {
    const BkColourCase& c = GetParam();
    const QColor blue(0, 0, 255);
    if (c.clearFlagFirst)
        m_ctrl.SetDirtyFlag(0);
    m_ctrl.SetBkColor(0x00FF0000, c.redraw);

    EXPECT_EQ(ScreenPixel(m_ctrl, {30, 20}), c.shownAtOnce ? blue : kDefaultBackground);
    m_ctrl.repaint();
    EXPECT_EQ(ScreenPixel(m_ctrl, {30, 20}), blue);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseCtrlBkColourTest,
    ::testing::Values(BkColourCase{"WithoutRedraw", false, false, false},
        BkColourCase{"WithRedraw", false, true, true},
        BkColourCase{"WithRedrawAfterTheFlagWasCleared", true, true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BaseCtrlPaintTest, TheTextColourReachesTheNextBackground) {
    EXPECT_EQ(m_ctrl.TextColor(), QGuiApplication::palette().color(QPalette::WindowText));
    TakeDraws();

    m_ctrl.SetTextColor(0x000000FF, true);

    EXPECT_EQ(TakeDraws(), Draws(1, 1));
    EXPECT_EQ(m_ctrl.textColourInBackground, QColor(255, 0, 0));
}

TEST_F(BaseCtrlPaintTest, AnotherFaceKeepsTheSizeAndWeightAndRedrawsWithIt) {
    const QFont before = m_ctrl.ControlFont();
    const int heightBefore = m_ctrl.ControlFontHeight();

    m_ctrl.SetFontFaceName(QStringLiteral("Gulim"), true);

    const QFont& after = m_ctrl.ControlFont();
    EXPECT_EQ(after.families(), QStringList{QStringLiteral("Gulim")});
    EXPECT_EQ(after.pointSizeF(), before.pointSizeF());
    EXPECT_EQ(after.pixelSize(), before.pixelSize());
    EXPECT_EQ(after.weight(), before.weight());
    EXPECT_EQ(m_ctrl.ControlFontHeight(), heightBefore);
    EXPECT_EQ(m_ctrl.background.font.families(), QStringList{QStringLiteral("Gulim")});
}

TEST(BaseCtrlFontTest, StartsWithTheApplicationFontAndItsPixelHeight) {
    CProbeCtrl ctrl;
    EXPECT_EQ(ctrl.ControlFont(), QGuiApplication::font());
    EXPECT_EQ(ctrl.ControlFontHeight(), QFontInfo(QGuiApplication::font()).pixelSize());
    EXPECT_GT(ctrl.ControlFontHeight(), 0);
}

TEST(BaseCtrlFontTest, SetFontTakesTheFontAndItsHeight) {
    CProbeCtrl ctrl;
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(23);

    EXPECT_TRUE(ctrl.SetFont(font, false));

    EXPECT_EQ(ctrl.ControlFont(), font);
    EXPECT_EQ(ctrl.ControlFontHeight(), 23);
}

class BaseCtrlInPlaceTest : public ::testing::Test {
protected:
    QWidget m_dialog;
    QPointer<QWidget> m_placeholder = new QWidget(&m_dialog);
    CProbeCtrl* m_ctrl = new CProbeCtrl;

    void SetUp() override {
        m_placeholder->setObjectName(QStringLiteral("keyboardPlace"));
        m_placeholder->setGeometry(10, 20, 30, 40);
    }
};

TEST_F(BaseCtrlInPlaceTest, TakesThePlaceholdersPlaceAndDeletesIt) {
    ASSERT_TRUE(m_ctrl->CreateInPlaceOf(m_placeholder));

    EXPECT_TRUE(m_placeholder.isNull());
    EXPECT_EQ(m_dialog.findChild<QWidget*>(QStringLiteral("keyboardPlace")), nullptr);
    EXPECT_EQ(m_ctrl->parentWidget(), &m_dialog);
    EXPECT_EQ(m_ctrl->geometry(), QRect(10, 20, 30, 40));
    EXPECT_TRUE(m_ctrl->isVisibleTo(&m_dialog));
    EXPECT_EQ(m_dialog.findChild<CBaseCtrl*>(), m_ctrl);
}

TEST_F(BaseCtrlInPlaceTest, TakesThePlaceholdersSlotInALayout) {
    auto* layout = new QVBoxLayout(&m_dialog);
    layout->addWidget(new QWidget);
    layout->addWidget(m_placeholder);

    ASSERT_TRUE(m_ctrl->CreateInPlaceOf(m_placeholder));

    EXPECT_TRUE(m_placeholder.isNull());
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->indexOf(m_ctrl), 1);
}

TEST_F(BaseCtrlInPlaceTest, APlaceholderWithoutParentFailsAndIsStillDeleted) {
    std::unique_ptr<CProbeCtrl> ctrl(m_ctrl);
    QPointer<QWidget> lonely = new QWidget;

    EXPECT_FALSE(ctrl->CreateInPlaceOf(lonely));

    EXPECT_TRUE(lonely.isNull());
    EXPECT_EQ(ctrl->parentWidget(), nullptr);
}

} // namespace
