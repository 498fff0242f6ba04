#pragma once

#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "render/StaffElements.h"
#include "shell/Global.h"
#include "shell/GlobalScoreState.h"
#include "shell/SongDocument.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/SharedPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace nvtest {

// The glyph painter as the program runs it: drawing the application state of
// an open document through a drawing context over the state the program
// gives its views (no views until a test gives some). The application state,
// the row metrics and the painter's fonts are put back afterwards.
class PainterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_metrics = painter.Metrics();
        global.Song().SetDocument(&document);
        painter.SetNotationLayout(&global.Drawing().GetNotationLayout());
    }
    void TearDown() override {
        painter.SetNotationLayout(nullptr);
        painter.Metrics() = m_metrics;
        painter.SetupFonts();
    }

    // What the drawing leaves on a white image.
    static QImage Paint(int width, int height, const std::function<void(gdi::CDcState&)>& draw) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter qpainter(&image);
        gdi::CDcState dc(&qpainter);
        draw(dc);
        return image;
    }
    // How many pixels are neither white nor black: the smoothed edge.
    static int GreyPixels(const QImage& image) {
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int level = qGray(image.pixel(x, y));
                grey += level > 16 && level < 240 ? 1 : 0;
            }
        return grey;
    }

    CNotationPainter& painter = nvtest::SharedPainter();
    CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    CGlobalScoreState state{global};
    CEmptyScoreViews noViews;
    CDrawContext context{nvtest::SharedPainter(), state, noViews};
    CDrawContext& Context() { return context; }

private:
    RowMetrics m_metrics;
};

} // namespace nvtest
