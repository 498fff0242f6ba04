/*
 * Keeps one note of the piano roll as a start tick, an end tick and a key, and turns these into a
 * pixel rectangle and back. GetBounds computes the rectangle afresh from the tick grid and the key
 * lanes, and hit testing and the edge getters go through it. SetBounds, MoveTo and ShiftBy go the
 * other way and change the ticks and the key. None of them touches the changed flag:
 * UpdateSnapshot has to run after an edit for the note to be marked.
 */
#include "symbols/PianoRollEventCtrl.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SelectionMarks.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "symbols/KeyLanes.h"
#include "symbols/ScrollTicks.h"

#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace {

const QColor kOutline(66, 86, 102);
constexpr double kOutlineWidth = 1.8;
const QColor kFill(116, 136, 172);
constexpr int kEdgeHandleWidth = 4;

} // namespace

CPianoRollEventCtrl::CPianoRollEventCtrl(const CKeyLanes* lanes) : m_lanes(lanes) {
    SetKind(kSymbolPianoRollNote);
    SetExtent(kMinWidth, 10.0);
    SizeLimits().SetMinSize(kMinWidth, kMinHeight);
    SizeLimits().SetHandleSize(kEdgeHandleWidth, kEdgeHandleWidth);
    SetExtraText(QStringLiteral("3"));
}

// The copy constructor is private, so the copy is made with new here. Ticks, key, velocity,
// snapshot and changed flag come along; with index -1, FindNoteOn answers null for the copy.
std::unique_ptr<CSymbolBase> CPianoRollEventCtrl::Clone() const {
    std::unique_ptr<CPianoRollEventCtrl> copy(new CPianoRollEventCtrl(*this));
    copy->m_eventIndex = -1;
    return copy;
}

void CPianoRollEventCtrl::WriteToFile(std::ostream& os, const midi::FileContext& context) const {
    (void)os;
    (void)context;
}

platform::Rect CPianoRollEventCtrl::Lane() const {
    return m_lanes != nullptr ? m_lanes->GetKeyLaneRect(m_key) : platform::Rect{};
}

// Without lanes the key stays as it is, so MoveTo then changes only the ticks and GetMoveDelta
// gives a key delta of 0.
int CPianoRollEventCtrl::KeyAt(int y) const { return m_lanes != nullptr ? m_lanes->KeyAtY(y, m_key) : m_key; }

platform::Rect CPianoRollEventCtrl::GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const {
    (void)row;
    if (GetPageRole() != kOnTick)
        return GetPageRect();
    const platform::Rect lane = Lane();
    return {static_cast<int>(ScrollXOfTick(scene, GetTick(), kScrollViewOriginX) + GetXOffset()), lane.top,
            ScrollXOfTick(scene, m_endTick, kScrollViewOriginX), lane.bottom - 1};
}

void CPianoRollEventCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                                    const CSymbolRow* row) {
    const int tick = ScrollTickOfX(scene, static_cast<int>(left), kScrollViewOriginX);
    m_endTick = ScrollTickOfX(scene, static_cast<int>(right), kScrollViewOriginX);
    SetTick(tick);
    // What snapping took from the left edge is kept as an offset: a left of 153 whose tick lies at
    // x 150 stores 3, and GetBounds adds it back.
    SetXOffset(left - ScrollXOfTick(scene, tick, kScrollViewOriginX));
    m_rightOffset = right - ScrollXOfTick(scene, m_endTick, kScrollViewOriginX);
    const CMusicScore* song = scene.GetLiveSong();
    if (GetTrackIndex() == -1 && song != nullptr)
        SetTrackIndex(song->GetCurrentTrack());
    SetYOffset(top - GetRowBaseY(scene, row));
    // The minimum applies to the stored extent alone: a width of 4 is stored as 10, while the
    // ticks keep the edges given.
    SetExtent(std::max(std::abs(right - left), static_cast<double>(kMinWidth)),
              std::max(std::abs(bottom - top), static_cast<double>(kMinHeight)));
    // Looks up the key 2 pixels below the top, so that a top lying right on a lane's edge is read
    // as inside the lane.
    m_key = KeyAt(static_cast<int>(top) + 2);
}

double CPianoRollEventCtrl::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetBounds(scene, row).left;
}
double CPianoRollEventCtrl::GetRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetBounds(scene, row).right;
}
double CPianoRollEventCtrl::GetTop(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetBounds(scene, row).top;
}
double CPianoRollEventCtrl::GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetBounds(scene, row).bottom;
}

void CPianoRollEventCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    QPainterPath outline;
    outline.addRect(rect.left, rect.top, width - 1, height);
    dc.StrokePath(outline, QPen(kOutline, kOutlineWidth));
    // For a rectangle 100 to 140 wide and 50 to 60 high, the outline runs from 100 to 139 and the
    // fill starts at (101, 51), 38 by 9.
    dc.FillRectArgb(QRect(rect.left + 1, rect.top + 1, width - 2, height - 1), kFill);
    if (GetSelected() != 0)
        DrawHandles(scene, dc, rect);
}

void CPianoRollEventCtrl::DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    (void)scene;
    for (int handle : {kLeftEdge, kRightEdge}) {
        const platform::Rect r = GetHandleRect(handle, bounds);
        QPainterPath outline;
        outline.addRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        dc.StrokePath(outline, QPen(QColor(0, 0, 255), m_handlePenWidth));
    }
}

platform::Rect CPianoRollEventCtrl::GetHandleRect(int hit, const platform::Rect& bounds) const {
    if (hit == kLeftEdge)
        return {bounds.left, bounds.top, bounds.left + kEdgeHandleWidth, bounds.bottom};
    if (hit == kRightEdge)
        return {bounds.right - kEdgeHandleWidth, bounds.top, bounds.right, bounds.bottom};
    return CSymbolBase::GetHandleRect(hit, bounds);
}

int CPianoRollEventCtrl::HitTestHandles(const CSymbolScene& scene, QPoint point) const {
    const platform::Rect bounds = GetBounds(scene, nullptr);
    // The right edge is tried first because the handles overlap on bars under 8 pixels wide: on a
    // bar from 100 to 106, x 103 lies in both and counts as the right edge.
    for (int handle : {kRightEdge, kLeftEdge}) {
        if (GetHandleRect(handle, bounds).Contains(point.x(), point.y()))
            return handle;
    }
    return bounds.Contains(point.x(), point.y()) ? kHitBody : kHitNone;
}

void CPianoRollEventCtrl::MoveTo(const CSymbolScene& scene, int x, int y) {
    const int tick = ScrollTickOfX(scene, x, kScrollViewOriginX);
    // The end moves before SetTick, as the difference needs the old start: a note from 96 to 192
    // moved to 144 ends at 240.
    m_endTick += tick - GetTick();
    SetTick(tick);
    m_key = KeyAt(y);
}

void CPianoRollEventCtrl::ShiftBy(int tickDelta, int keyDelta) {
    SetTick(GetTick() + tickDelta);
    m_endTick += tickDelta;
    m_key += keyDelta;
}

// Passing both results to ShiftBy gives the same ticks and key as MoveTo at this point.
void CPianoRollEventCtrl::GetMoveDelta(const CSymbolScene& scene, int x, int y, int& tickDelta, int& keyDelta) const {
    tickDelta = ScrollTickOfX(scene, x, kScrollViewOriginX) - GetTick();
    keyDelta = KeyAt(y) - m_key;
}

// A note newly filled with values that differ from its snapshot is marked too, so ClearChangedFlag
// has to follow for it to count as unchanged.
void CPianoRollEventCtrl::UpdateSnapshot() {
    const Snapshot now{GetTick(), GetLength(), m_key, m_velocity};
    if (now == m_snapshot)
        return;
    m_snapshot = now;
    m_changed = true;
}

void CPianoRollEventCtrl::SetNoteSelected(int state, const midi::CMidiTrack* track, CSelectionMarks& marks) {
    SetSelected(state);
    if (const midi::CNoteOnMessage* note = track != nullptr ? FindNoteOn(*track) : nullptr)
        marks.Select(*track, *note, state != 0);
}

// The index is checked against the track's present events, and an event that is no note-on gives
// null. Another note-on that has come to stand at the index would be returned, so the index must
// be set again when events are inserted or removed before it.
midi::CNoteOnMessage* CPianoRollEventCtrl::FindNoteOn(const midi::CMidiTrack& track) const {
    if (m_eventIndex < 0 || m_eventIndex >= track.GetEventCount())
        return nullptr;
    const midi::CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(m_eventIndex)];
    return event.IsNoteOn() ? midi::NoteOnOf(event) : nullptr;
}
