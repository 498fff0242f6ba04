// Shows every code of every music face in a grid labelled by face and code:
// nv_glyph_sheet [--png FILE]
#include "model/ScoreFont.h"
#include "platform/gdi/DcState.h"
#include "render/GlyphTable.h"
#include "render/NotationPainter.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include <cstdio>

namespace {

constexpr int kColumns = 16;
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 96;
constexpr int kGlyphPoints = 24;

QImage DrawSheet() {
    // The painter adds the music fonts, which must be there before a font of
    // theirs is made.
    CNotationPainter& glyphPainter = g_NotationPainter();
    const auto glyphs = render::MusicGlyphs();
    const int rows = static_cast<int>((glyphs.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    gdi::CDcState dc(&painter);
    dc.SetBkMode(gdi::kTransparent);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(9);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCellWidth;
        const int y = static_cast<int>(i / kColumns) * kCellHeight;
        painter.setPen(Qt::lightGray);
        painter.drawRect(x, y, kCellWidth - 1, kCellHeight - 1);
        painter.setPen(Qt::darkBlue);
        painter.setFont(label);
        const QString face = QString::fromLatin1(glyphs[i].face).remove(QStringLiteral("Notavera "));
        painter.drawText(x + 3, y + 11, QStringLiteral("%1 %2").arg(face).arg(glyphs[i].code));
        CScoreFont font(1.0f);
        font.Describe(LogFont::PointFont(kGlyphPoints * 10, QString::fromLatin1(glyphs[i].face), false, false));
        dc.SelectFont(font.Font());
        // The baseline sits two thirds down the cell, so that clefs and flags fit.
        glyphPainter.DrawGlyph(&dc, x + 16, y + kCellHeight * 2 / 3 - dc.Ascent(), glyphs[i].code);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QImage sheet = DrawSheet();
    const QStringList arguments = QApplication::arguments();
    const qsizetype png = arguments.indexOf(QStringLiteral("--png"));
    if (png >= 0) {
        if (png + 1 >= arguments.size() || !sheet.save(arguments[png + 1], "PNG")) {
            std::fprintf(stderr, "usage: nv_glyph_sheet [--png FILE]\n");
            return 1;
        }
        return 0;
    }
    QScrollArea window;
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(sheet));
    window.setWidget(picture);
    window.resize(sheet.width() + 24, 800);
    window.show();
    return QApplication::exec();
}
