#pragma once

// A metafile drawn by an office suite, where one is installed, and compared
// with the same picture painted by QPainter: ink per cell of a grid, so that
// anti-aliasing and a pixel's shift do not count, but a missing or misplaced
// shape does.

#include "tests/support/ScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace nvtest {

// The office suite's program, empty when none is installed.
inline QString OfficeProgram() {
    for (const char* name : {"libreoffice", "soffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

inline constexpr const char* kNoOfficeSuite =
    "LibreOffice is not installed (neither libreoffice nor soffice is on the PATH): "
    "the check that another program draws our metafile as we painted it is skipped";

// The metafile converted to PNG by the office suite, on white and scaled to
// the page; nullopt (after a failure is recorded) when the conversion fails.
inline std::optional<QImage> RenderWithOffice(const QString& office, const QByteArray& metafile, QSize page) {
    const QString folder = QString::fromStdString(CScratchFolder::ForRunningTest("", ".office").string());
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/page.emf");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(metafile) != metafile.size()) {
        ADD_FAILURE() << "cannot write " << source.toStdString();
        return std::nullopt;
    }
    file.close();
    QProcess run;
    run.start(office, {QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(),
                       QStringLiteral("--convert-to"), QStringLiteral("png"), QStringLiteral("--outdir"), folder, source});
    if (!run.waitForFinished(300000) || run.exitCode() != 0) {
        ADD_FAILURE() << "the office suite did not convert the picture: " << run.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QImage png(folder + QStringLiteral("/page.png"));
    if (png.isNull()) {
        ADD_FAILURE() << "the office suite wrote no PNG";
        return std::nullopt;
    }
    QImage onWhite(page, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), page), png);
    return onWhite;
}

// How many cells of the grid hold clearly different amounts of ink (pixels
// darker than light grey) in the two pictures of one size, out of how many.
struct InkCells {
    int differing = 0;
    int cells = 0;
};

inline InkCells CompareInkPerCell(const QImage& a, const QImage& b, int cell = 32) {
    const auto inkIn = [cell](const QImage& image, int cx, int cy) {
        int ink = 0;
        for (int y = cy; y < std::min(cy + cell, image.height()); ++y) {
            for (int x = cx; x < std::min(cx + cell, image.width()); ++x)
                ink += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        }
        return ink;
    };
    InkCells result;
    for (int cy = 0; cy < a.height(); cy += cell) {
        for (int cx = 0; cx < a.width(); cx += cell) {
            const int inkA = inkIn(a, cx, cy);
            const int inkB = inkIn(b, cx, cy);
            ++result.cells;
            // A line a pixel wider or a shape a pixel further stays within this.
            const int allowed = std::max(cell * 3 / 2, std::max(inkA, inkB) / 3);
            result.differing += std::abs(inkA - inkB) > allowed ? 1 : 0;
        }
    }
    return result;
}

// All but one cell in two hundred hold about the same ink: a page's title or
// a system left out is more.
inline bool MostCellsAgree(const InkCells& compared) { return compared.differing * 200 <= compared.cells; }

// Expects the office suite's picture to hold the ink of QPainter's.
inline void ExpectOfficeDrawsAsPainted(const QString& office, const QByteArray& metafile, const QImage& painted) {
    const std::optional<QImage> rendered = RenderWithOffice(office, metafile, painted.size());
    if (!rendered)
        return;
    const InkCells compared = CompareInkPerCell(*rendered, painted);
    EXPECT_TRUE(MostCellsAgree(compared)) << compared.differing << " of " << compared.cells << " cells";
}

} // namespace nvtest
