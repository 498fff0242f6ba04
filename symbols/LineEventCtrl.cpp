/*
 * Turns controller values into vertical bars in the lane and pointer positions back into values.
 * The tick and the value are what place a bar: the getters work out its edges from them and the
 * lane's area at each call, and SetBounds is the way back from x and y. The area is shared with
 * the lane by pointer, so a changed layout shows at the next call without touching the symbols.
 * DrawInRect does the painting, and SetSelectedWithNote carries a bar's selection over to its
 * note.
 */
#include "symbols/LineEventCtrl.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/SelectionMarks.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/ScrollTicks.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPitchBendCentre = 8192;
constexpr int kValueTextPixels = 14;
constexpr int kValueTextRise = 12;

// Through the program's face substitution, which stands in a sans-serif face
// where the face is missing.
QFont ValueFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kValueTextPixels);
    return font;
}

} // namespace

// The area is kept as a pointer and must outlive the symbol. The event index and channel stay at
// -1 until the lane sets them.
CLineEventCtrl::CLineEventCtrl(const LaneArea* area, const NewSymbolStyle& style)
    : m_area(area), m_toolValue(style.catalogueCode), m_lineWidth(static_cast<std::int32_t>(style.lineWidth)) {
    SetKind(kSymbolLaneValue);
    SetPageRole(kOnTick);
    SetRowBinding(kNumberedRows);
    SetColor(style.colour);
    SizeLimits().SetMinSize(3, 2);
}

// The event index and channel are left as they are, so a copy does not claim the event of its
// source.
void CLineEventCtrl::CopyClassFrom(const CLineEventCtrl& other) {
    m_area = other.m_area;
    m_toolValue = other.m_toolValue;
    m_lineWidth = other.m_lineWidth;
    SetValue(other.GetValue());
}

// Stands in for a null area, so the other methods can use the result without a test.
const LaneArea& CLineEventCtrl::Area() const {
    static const LaneArea kEmpty;
    return m_area != nullptr ? *m_area : kEmpty;
}

// For pitch bend below the centre the top lies under the bottom, so the rectangle may be upside
// down. In a lane from 0 to 150, value 4096 has its top at 115 and its bottom at the middle line,
// 90.
platform::Rect CLineEventCtrl::GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const {
    return {static_cast<int>(GetLeft(scene, row)), static_cast<int>(GetTop(scene, row)),
            static_cast<int>(GetRight(scene, row)), static_cast<int>(GetBottom(scene, row))};
}

void CLineEventCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                               const CSymbolRow* row) {
    (void)right;
    (void)bottom;
    (void)row;
    const LaneArea& area = Area();
    // Measured from the bottom line, also for pitch bend, and negative when y is below it. The
    // extent keeps this raw distance; only the value is clamped.
    const double rise = area.ValueBottom() - top;
    SetExtent(GetWidth(), rise);
    const int range = area.maximum - area.minimum;
    const int height = area.ValueHeight();
    // With a range of 127 and a height of 100, a rise of 50 gives 63.5 and so 64; a rise of 120
    // gives 152, which the clamp brings to 127. A lane with no height would divide by zero and
    // takes the minimum instead.
    const int value = height != 0 ? static_cast<int>(std::lround(range * rise / height)) : area.minimum;
    SetValue(std::clamp(value, area.minimum, area.maximum));
    // Must use the same origin as GetLeft, or a bar would jump sideways when placed.
    SetTick(ScrollTickOfX(scene, static_cast<int>(left), area.originX));
}

int CLineEventCtrl::HitTest(QPoint point, const platform::Rect& bounds) const {
    return HitTestLineEnds(point, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

double CLineEventCtrl::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    (void)row;
    return ScrollXOfTick(scene, GetTick(), Area().originX);
}

// The width is the constant, not the stored extent, so a resize cannot widen a bar.
double CLineEventCtrl::GetRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetLeft(scene, row) + kWidth;
}

double CLineEventCtrl::GetTop(const CSymbolScene& scene, const CSymbolRow* row) const {
    (void)scene;
    (void)row;
    const LaneArea& area = Area();
    const int range = area.maximum - area.minimum;
    // The cast keeps the division from being done in integers, which would flatten each value
    // below the range to 0. Value 64 of 127 over 100 pixels rises 50; an empty range puts the top
    // on the bottom line.
    const int rise = range != 0 ? static_cast<int>(GetValue() / static_cast<double>(range) * area.ValueHeight()) : 0;
    return area.ValueBottom() - rise;
}

double CLineEventCtrl::GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const {
    (void)scene;
    (void)row;
    return Area().BaselineY();
}

int CLineEventCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int mode) {
    (void)scene;
    (void)parent;
    (void)mode;
    return 1;
}

void CLineEventCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    // The line runs down the middle of the rectangle: from left 100 to right 104 it stands at 102.
    const int x = (rect.left + rect.right) / 2;
    QPainterPath line;
    line.moveTo(x, rect.bottom);
    line.lineTo(x, rect.top);
    dc.StrokePath(line, QPen(ColorFromColorRef(GetColor()), m_lineWidth));
    if (GetSelected() == 0)
        return;
    DrawHandles(scene, dc, rect);
    // Pitch bend is shown relative to its centre: 0 reads -8192, 8192 reads 0 and 16383 reads
    // 8191.
    const int shown = Area().IsCentred() ? GetValue() - kPitchBendCentre : GetValue();
    const auto previousFont = dc.SelectFont(ValueFont());
    const auto previousColour = dc.SetTextColor(MakeColorRef(0, 0, 0));
    const auto previousMode = dc.SetBkMode(gdi::kTransparent);
    dc.TextOut(rect.left + 2, rect.top - kValueTextRise, QString::number(shown));
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

void CLineEventCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    (void)scene;
    (void)dc;
    (void)row;
}

std::optional<QCursor> CLineEventCtrl::GetHandleCursor(int hit) const {
    if (hit == kHitBody || hit == kHitTopLeft || hit == kHitBottomRight)
        return CSymbolBase::GetHandleCursor(hit);
    return std::nullopt;
}

void CLineEventCtrl::DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    (void)scene;
    // One handle is drawn, in fixed blue but with the line's own pen width, so a thicker line also
    // gets a thicker handle outline.
    const platform::Rect handle = GetHandleRect(kHitTop, bounds);
    QPainterPath outline;
    outline.addRect(handle.left, handle.top, handle.right - handle.left, handle.bottom - handle.top);
    dc.StrokePath(outline, QPen(QColor(0, 0, 255), m_lineWidth));
}

void CLineEventCtrl::SetSelectedWithNote(int state, const midi::CMidiTrack* track, bool velocities,
                                         CSelectionMarks& marks) {
    // The bar's own mark is set in any case; the checks after it only decide whether a note
    // follows. An index of -1, or one past the track's present events, has no note to mark.
    SetSelected(state);
    if (!velocities || track == nullptr || m_eventIndex < 0 || m_eventIndex >= track->GetEventCount())
        return;
    // An event that is not a note-on yields null and leaves the marks alone.
    if (const midi::CNoteOnMessage* note = midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(m_eventIndex)]))
        marks.Select(*track, *note, state != 0);
}
