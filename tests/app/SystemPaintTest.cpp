// A system of two tracks, numbered notation above staff, drawn through the
// frame's row host at page zoom 1 and 2, against the images stored in
// tests/data/rows. After a deliberate change of the drawing, look at the new
// pictures and store them:
//   NV_STORE_ROW_IMAGES=tests/data/rows QT_QPA_PLATFORM=offscreen
//   build/asan/tests/nv_app_tests --gtest_filter='SystemPaint.*'
// (one command line).
#include "app/FrameScoreRowHost.h"
#include "layout/MonoRow.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "model/MeasureAnalyzer.h"
#include "model/SongBuilder.h"
#include "render/RowPainter.h"
#include "shell/Global.h"

#include "tests/render/PainterHost.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"
#include "tests/support/SystemRows.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TreePaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>

namespace {

// Two per cent of the dark pixels may differ: less than one glyph.
constexpr int kInkShare = 50;
using nvtest::kQuarter;

class SystemPaint : public nvtest::PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        for (int track = 0; track < 2; ++track) {
            midi::CMidiTrack& added = nvtest::AddTrack(m_song);
            added.AssignChannel(track);
            added.Settings().SetTrackClef(0);
            for (int beat = 0; beat < 16; ++beat)
                added.InsertNote(beat * kQuarter,
                                 nvtest::NoteOnEvent(track, 60 + (beat % 8) - 12 * track, 100, kQuarter));
            added.Events().UpdateNotation();
        }
        CSongBuilder(m_song).SetVisibleTracks({0, 1});
        SongOptions options = m_song.GetOptions();
        options.scoreType = 2;
        m_song.SetOptions(options);
        CMeasureAnalyzer analyzer(m_song);
        ASSERT_EQ(analyzer.AnalyzeTrack(0), 1);
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
        m_state.lastMeasure = Grid().GetMeasureCount();
        m_lines.SetLines({{0, 4, 0}});
    }

    // The page at the zoom, white, with the system laid out 20 units below the
    // top margin.
    QImage DrawSystem(float zoom) {
        const auto px = [zoom](int units) { return static_cast<int>(static_cast<float>(units) * zoom); };
        Global::Instance().Pages().SetPageZoom(zoom);
        Global::Instance().Pages().SetPageGeometry({0, 0, px(793), px(500)}, {px(56), px(56), px(56), px(56)});
        std::array<CMonoRow, 2> trackRows;
        CMultiRow system;
        nvtest::StackTrackRows(m_host, system, trackRows, m_lines, 0);
        system.SetPageRect({0, px(76), 0, px(76)});
        system.LayoutRows(false);
        QImage image(px(793), px(500), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::CDcState dc(&painter);
        // As a page draws its systems.
        dc.SetBkMode(gdi::kTransparent);
        system.DrawSystem(dc);
        return image;
    }

    // Compares with the stored image, or stores the drawn one when asked to.
    static void ExpectAsStored(const QImage& drawn, const QString& name) {
        nvtest::ExpectImageAsStored(drawn, QString::fromStdString(nvtest::SourcePath(NV_ROW_IMAGES)), name, "NV_STORE_ROW_IMAGES", kInkShare);
    }

    nvtest::CGlobalStateGuard m_guard;
    CRowPainter m_rows;
    CFrameScoreRowHost m_host{Global::Instance(), m_rows, Context()};
    CPagesManager m_lines;
};

TEST_F(SystemPaint, TwoTracksAtZoomOne) { ExpectAsStored(DrawSystem(1.0f), QStringLiteral("system-zoom1.png")); }

TEST_F(SystemPaint, TwoTracksAtZoomTwo) { ExpectAsStored(DrawSystem(2.0f), QStringLiteral("system-zoom2.png")); }

// The first page of the layout, drawn as the page view will draw it, is
// written out to be looked at (into NV_PAGE_PICTURE_DIR when set, else the
// scratch folder); every system it places carries ink.
TEST_F(SystemPaint, TheFirstPageDrawsEverySystemWhereTheLayoutPlacedIt) {
    Global::Instance().Pages().SetPageZoom(1.0f);
    Global::Instance().Pages().SetPageGeometry({0, 0, 793, 1122}, {56, 56, 56, 56});
    CPagesManager pages;
    CDetachedDrawContext drawing{Context().Painter()};
    pages.SetDrawContext(&drawing.Context());
    pages.SetHost(&m_host);
    pages.Relayout();
    ASSERT_GE(pages.GetPageCount(), 1);
    QImage image(793, 1122, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::CDcState dc(&painter);
        pages.DrawPage(0, dc);
    }
    const QString folder = qEnvironmentVariable("NV_PAGE_PICTURE_DIR");
    const QString file = folder.isEmpty()
                             ? QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", ".png").string())
                             : folder + QStringLiteral("/first-page.png");
    EXPECT_TRUE(image.save(file));
    for (const CMultiRow& system : pages.GetPages()[0].GetSystems()) {
        const platform::Rect box = system.GetPageRect();
        SCOPED_TRACE(box.top);
        ASSERT_LT(box.top, box.bottom);
        int ink = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        EXPECT_GT(ink, 100);
    }
}

} // namespace
