/*
 * Turns a key's origin, unit and height into one or two rectangles, tests points against them and
 * paints them. The constructors fix the geometry for the key's life; pressing, releasing and
 * marking only flip flags, so a new look appears when Draw next runs. Upper and lower parts share
 * the BlackBottom edge, which keeps them touching without a gap.
 */
#include "app/toolwindows/PianoKeyShapes.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"

#include <QPen>

namespace {

// COLORREF values.
constexpr std::uint32_t kWhiteKeyColour = 0xFFFFFF;
constexpr std::uint32_t kBlackKeyColour = 0x202020;
constexpr std::uint32_t kPressedWhiteColour = 0xE0B070;
constexpr std::uint32_t kPressedBlackColour = 0x905020;
constexpr std::uint32_t kOutlineColour = 0x404040;

int Px(double value) { return static_cast<int>(value); }

// A rectangle by its corners as GDI gives them (right and bottom outside).
QRect Corners(double left, double top, double right, double bottom) {
    // QRect's corner constructor takes the last pixel inside, so 1 comes off the outer edges: 0
    // and 20 give pixels 0 to 19.
    return QRect(QPoint(Px(left), Px(top)), QPoint(Px(right) - 1, Px(bottom) - 1));
}

double BlackBottom(const CPianoCtrl::KeyPlace& place) { return 0.7 * place.height; }

} // namespace

bool CPianoCtrl::CPianoKey::HitTest(const QPoint& point) const {
    // The null check matters for one-part keys: a default QRect has left 0 and right -1, so with
    // the 1 added back the point (0, 0) would hit it.
    const auto inside = [&point](const QRect& part) {
        // Edges included, the right and bottom ones as well.
        return !part.isNull() && point.x() >= part.left() && point.x() <= part.right() + 1 &&
               point.y() >= part.top() && point.y() <= part.bottom() + 1;
    };
    return inside(m_upper) || inside(m_lower);
}

QRect CPianoCtrl::CPianoKey::Press() {
    m_pressed = true;
    return Bounds();
}

QRect CPianoCtrl::CPianoKey::Release() {
    m_pressed = false;
    return Bounds();
}

void CPianoCtrl::CPianoKey::Draw(gdi::CDcState& dc, CNotationPainter& painter, bool numberedLabels) const {
    const std::uint32_t fill = IsWhite() ? (m_pressed ? kPressedWhiteColour : kWhiteKeyColour)
                                         : (m_pressed ? kPressedBlackColour : kBlackKeyColour);
    const QPen previousPen = dc.SelectPen(QPen(ColorFromColorRef(kOutlineColour)));
    // No right edge is drawn here; the neighbouring key closes it with its own left line.
    for (const QRect* part : {&m_upper, &m_lower}) {
        if (part->isNull())
            continue;
        dc.FillRect(*part, fill);
        dc.DrawLine(part->left(), part->top(), part->left(), part->bottom() + 1);
    }
    const QRect& foot = m_lower.isNull() ? m_upper : m_lower;
    dc.DrawLine(foot.left(), foot.bottom() + 1, foot.right() + 1, foot.bottom() + 1);
    // SelectPen handed back the pen in use before; restoring it keeps the outline colour out of
    // later drawing.
    dc.SelectPen(previousPen);
    if (IsWhite())
        painter.DrawPianoKeyLabel(dc, foot, m_note, m_marked ? 1 : 0, numberedLabels);
}

CPianoCtrl::CBlackKey::CBlackKey(int note, const CPianoCtrl::KeyPlace& p)
    : CPianoKey(note, Corners(p.x, 0, p.x + 2 * p.unit, BlackBottom(p)), QRect()) {}

CPianoCtrl::CWhiteKeyLeft::CWhiteKeyLeft(int note, const CPianoCtrl::KeyPlace& p)
    : CPianoKey(note, Corners(p.x, 0, p.x + 2 * p.unit, BlackBottom(p)),
                Corners(p.x, BlackBottom(p), p.x + 3 * p.unit, p.height - 1)) {}

// At origin 30 with unit 10 and height 101, the upper part covers columns 40 to 49 and rows 0 to
// 69, the foot columns 30 to 59 and rows 70 to 99. Draw's foot line then falls on row 100, the
// last one.
CPianoCtrl::CWhiteKeyMiddle::CWhiteKeyMiddle(int note, const CPianoCtrl::KeyPlace& p)
    : CPianoKey(note, Corners(p.x + p.unit, 0, p.x + 2 * p.unit, BlackBottom(p)),
                Corners(p.x, BlackBottom(p), p.x + 3 * p.unit, p.height - 1)) {}

CPianoCtrl::CWhiteKeyRight::CWhiteKeyRight(int note, const CPianoCtrl::KeyPlace& p)
    : CPianoKey(note, Corners(p.x + p.unit, 0, p.x + 3 * p.unit, BlackBottom(p)),
                Corners(p.x, BlackBottom(p), p.x + 3 * p.unit, p.height - 1)) {}

CPianoCtrl::CWhiteKeyFull::CWhiteKeyFull(int note, const CPianoCtrl::KeyPlace& p)
    : CPianoKey(note, Corners(p.x, 0, p.x + 3 * p.unit, p.height - 1), QRect()) {}
