// A laid-out score page of a generated song written through the metafile
// device as the page pictures will be, and read back by our reader.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "layout/PagesManager.h"
#include "platform/emf/EmfDevice.h"
#include "platform/emf/EmfFormat.h"
#include "platform/emf/EmfReader.h"
#include "platform/gdi/DcState.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/platform/emf/OfficeRender.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class EmfPage : public nvtest::CFrameTest {
protected:
    // Opens a generated song of three tracks and lays out its pages in the page window.
    void SetUp() override {
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(path, 3, 16, nvtest::Density::kTypical));
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        Frame().OnCommand(commands::kWindowPageView);
        ASSERT_GT(Global::Instance().Pages().GetPagesManager().GetPageCount(), 0);
        const platform::Rect page = Global::Instance().Pages().PageRect();
        m_page = QRect(page.left, page.top, page.right - page.left, page.bottom - page.top);
    }

    // Page 1 on white, the page's corner at the device's origin.
    void PaintFirstPage(QPaintDevice& device) const {
        QPainter painter(&device);
        painter.translate(-m_page.topLeft());
        painter.fillRect(m_page, Qt::white);
        gdi::CDcState dc(&painter);
        Global::Instance().Pages().GetPagesManager().DrawPage(0, dc);
    }

    QByteArray Metafile() const {
        emf::CEmfDevice device(m_page.size());
        PaintFirstPage(device);
        return device.Bytes();
    }

    QImage Painted() const {
        QImage image(m_page.size(), QImage::Format_RGB32);
        PaintFirstPage(image);
        return image;
    }

    QRect m_page;
};

// The box of the pixels darker than light grey.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(EmfPage, AScorePageReadsBackWithItsMappingObjectsAndShapes) {
    const QByteArray bytes = Metafile();
    const emf::EmfReadResult read = emf::ReadEmf(bytes);
    ASSERT_TRUE(read.picture.has_value()) << read.error.toStdString();
    const emf::EmfPicture& picture = *read.picture;

    EXPECT_EQ(picture.header.bytes, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(picture.header.records, picture.recordTypes.size());
    EXPECT_EQ(picture.header.bounds, QRect(QPoint(0, 0), m_page.size()));
    EXPECT_EQ(picture.mapMode, emf::kMapModeIsotropic);
    EXPECT_EQ(picture.windowExtent, m_page.size());
    EXPECT_EQ(picture.viewportExtent, m_page.size());
    EXPECT_TRUE(picture.objectFaults.empty()) << picture.objectFaults.front().toStdString();
    EXPECT_GT(picture.objectsCreated, 0);
    EXPECT_EQ(picture.objectsDeleted, picture.objectsCreated);

    // Glyphs and texts as filled outlines, no text records; a page's
    // coordinates fit the short records.
    EXPECT_GT(picture.Count(emf::kFillPath), 20);
    EXPECT_EQ(picture.Count(83) + picture.Count(84), 0);
    for (std::uint32_t wide : {emf::kPolyline, emf::kPolygon, emf::kPolyBezierTo, emf::kPolylineTo})
        EXPECT_EQ(picture.Count(wide), 0) << "record kind " << wide;

    // What the records draw covers the ink QPainter puts on the page, and
    // stays on the page.
    QRect drawn;
    for (const emf::EmfDrawing& drawing : picture.drawings) {
        // The white page itself is no ink, nor is a clip.
        const bool clip = drawing.type == emf::kSelectClipPath || drawing.type == emf::kExtSelectClipRgn;
        if (clip || (drawing.brush == emf::LogBrush{qRgb(255, 255, 255)} && !drawing.pen))
            continue;
        for (QPoint p : drawing.points)
            drawn |= QRect(p, QSize(1, 1));
    }
    const QRect ink = InkBox(Painted());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(drawn.adjusted(-2, -2, 2, 2).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " "
                                                           << ink.width() << "x" << ink.height();
    EXPECT_TRUE(QRect(QPoint(0, 0), m_page.size()).adjusted(-2, -2, 2, 2).contains(drawn));
}

TEST_F(EmfPage, AnOfficeSuiteDrawsTheScorePageAsQPainterPaintsIt) {
    const QString office = nvtest::OfficeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << nvtest::kNoOfficeSuite;
    nvtest::ExpectOfficeDrawsAsPainted(office, Metafile(), Painted());
}

} // namespace
