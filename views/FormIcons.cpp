/*
 * Paints the small button pictures in code and hands each out as an icon for its resource number.
 * A table pairs the numbers with drawing functions; the lookup prepares a transparent pixmap and a
 * painter with a thin dark pen, then lets the paired function draw. The functions change pen and
 * brush as they go and restore neither, which works because each picture gets a fresh painter.
 */
#include "views/FormIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// The drawing functions use literal pixel coordinates for a 20 by 20 square, so changing this
// number alone crops the pictures or leaves a margin; it does not scale them.
constexpr int kSize = 20;
const QColor kInk(32, 40, 64);
const QColor kAccent(200, 40, 40);

void DrawArrow(QPainter& p) {
    QPainterPath path;
    path.moveTo(5, 2);
    path.lineTo(5, 16);
    path.lineTo(8.5, 12.5);
    path.lineTo(11, 18);
    path.lineTo(13, 17);
    path.lineTo(10.5, 11.5);
    path.lineTo(15, 11.5);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The stem rises 12 pixels from near the head's right edge: a centre of (8, 15) puts it at x 11.2,
// from y 15 up to y 3. The dark brush stays set for whatever the caller draws next.
void DrawNoteHead(QPainter& p, QPointF centre) {
    p.setBrush(kInk);
    p.drawEllipse(centre, 3.5, 2.5);
    p.drawLine(QPointF(centre.x() + 3.2, centre.y()), QPointF(centre.x() + 3.2, centre.y() - 12));
}

void DrawNote(QPainter& p) {
    DrawNoteHead(p, {8, 15});
    // Set after the note, so that only the plus sign takes the accent colour.
    p.setPen(QPen(kAccent, 2));
    p.drawLine(14, 5, 18, 5);
    p.drawLine(16, 3, 16, 7);
}

void DrawSymbol(QPainter& p) {
    // A sharp sign.
    p.drawLine(7, 3, 7, 17);
    p.drawLine(12, 2, 12, 16);
    p.setPen(QPen(kInk, 2));
    p.drawLine(4, 8, 15, 6);
    p.drawLine(4, 13, 15, 11);
}

void DrawLyric(QPainter& p) {
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, kSize - 4, kSize), Qt::AlignCenter, QStringLiteral("A"));
    p.drawLine(3, 18, 17, 18);
}

void DrawDelete(QPainter& p) {
    p.setPen(QPen(kAccent, 2.5));
    p.drawLine(4, 4, 16, 16);
    p.drawLine(16, 4, 4, 16);
}

// The horizontal stroke belongs to both pictures: alone it is the minus, and the upright added for
// plus turns it into a cross.
void DrawLens(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 1.5));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(12, 12, 17, 17);
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(5, 8, 11, 8);
    if (plus)
        p.drawLine(8, 5, 8, 11);
}

void DrawZoomOut(QPainter& p) { DrawLens(p, false); }
void DrawZoomIn(QPainter& p) { DrawLens(p, true); }

void DrawShownTracks(QPainter& p) {
    for (int y : {4, 10, 16}) {
        p.drawRect(2, y - 2, 4, 4);
        p.drawLine(9, y, 18, y);
    }
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(2, 10, 4, 12);
    p.drawLine(4, 12, 7, 7);
}

void DrawTrackSettings(QPainter& p) {
    for (int y = 4; y <= 12; y += 2)
        p.drawLine(2, y, 18, y);
    p.setBrush(kAccent);
    // Without a pen the discs have no outline, and the white one on top leaves a ring of the
    // accent colour.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(14, 15), 3.5, 3.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14, 15), 1.3, 1.3);
}

void DrawRuler(QPainter& p) {
    p.drawRect(2, 6, 16, 8);
    // Marks stand at x 4, 7, 10, 13 and 16; the even ones reach down to y 11, the odd ones to y 9.
    for (int x = 4; x <= 16; x += 3)
        p.drawLine(x, 6, x, x % 2 == 0 ? 11 : 9);
}

void DrawTempo(QPainter& p) {
    // A metronome.
    QPainterPath body;
    body.moveTo(6, 18);
    body.lineTo(14, 18);
    body.lineTo(11.5, 3);
    body.lineTo(8.5, 3);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(10, 15, 15, 5);
}

void DrawTriangles(QPainter& p, bool right) {
    p.setBrush(kInk);
    // Each triangle is 7 wide, so the two meet at x 10 and end at x 17.
    for (int x : {3, 10}) {
        QPolygonF triangle;
        if (right)
            triangle << QPointF(x, 5) << QPointF(x + 7, 10) << QPointF(x, 15);
        else
            triangle << QPointF(x + 7, 5) << QPointF(x, 10) << QPointF(x + 7, 15);
        p.drawPolygon(triangle);
    }
}

void DrawSlower(QPainter& p) { DrawTriangles(p, false); }
void DrawFaster(QPainter& p) { DrawTriangles(p, true); }

void DrawPianoRoll(QPainter& p) {
    // Keys on the left, note bars to their right.
    p.drawRect(2, 3, 5, 14);
    for (int y = 6; y <= 14; y += 4)
        p.drawLine(2, y, 7, y);
    p.setBrush(kAccent);
    p.drawRect(9, 4, 6, 2);
    p.drawRect(11, 9, 7, 2);
    p.drawRect(9, 14, 4, 2);
}

void DrawSmartPosition(QPainter& p) {
    // A note head snapping onto a grid line.
    for (int x = 4; x <= 16; x += 6)
        p.drawLine(x, 3, x, 17);
    DrawNoteHead(p, {10, 15});
}

void DrawPitchDetect(QPainter& p) {
    // Steps going up.
    QPainterPath steps;
    steps.moveTo(2, 17);
    // Each round goes up and then right: round 1 draws from (6, 17) to (6, 13) and on to (10, 13).
    // In round 0 the first line has no length, as the path already starts there.
    for (int i = 0; i < 4; ++i) {
        steps.lineTo(2 + 4 * i, 17 - 4 * i);
        steps.lineTo(6 + 4 * i, 17 - 4 * i);
    }
    p.drawPath(steps);
}

struct IconPainter {
    int resource;
    void (*draw)(QPainter&);
};
// The stated size must grow with the table; a size larger than the list would leave entries with
// number 0 and a null function.
constexpr std::array<IconPainter, 16> kPainters = {{
    {280, DrawArrow},        {281, DrawNote},          {282, DrawSymbol}, {283, DrawLyric},
    {284, DrawDelete},       {230, DrawZoomOut},       {231, DrawZoomIn}, {232, DrawShownTracks},
    {1091, DrawTrackSettings}, {1092, DrawRuler},      {1095, DrawSlower}, {1096, DrawTempo},
    {1097, DrawFaster},      {381, DrawPianoRoll},     {337, DrawSmartPosition}, {1093, DrawPitchDetect},
}};

} // namespace

QIcon FormIcon(int resource) {
    for (const IconPainter& painter : kPainters) {
        if (painter.resource != resource)
            continue;
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.2));
        painter.draw(p);
        // Painting has to end before the pixmap is passed on, as an active painter still holds it
        // as its device.
        p.end();
        return QIcon(pixmap);
    }
    return {};
}
