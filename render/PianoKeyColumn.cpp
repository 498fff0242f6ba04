#include "render/PianoKeyColumn.h"

#include "platform/gdi/DcState.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhiteFill = 0xF5F3E4;
constexpr std::uint32_t kBlackFill = 0x000000;
constexpr std::uint32_t kBlackLane = 0xDBD4CB;
constexpr std::uint32_t kCLane = 0xABA8A3;
constexpr std::uint32_t kFLane = 0xE5DED5;
constexpr std::uint32_t kWhiteLane = 0xF2F0E1;

// Lanes of C to E are 2.4 units high, those of F to B 16/7: each group tiles
// its part of the octave (12 and 16 units).
constexpr double kLowLane = 2.4;
constexpr double kHighLane = 16.0 / 7.0;

// Every step of the layout is kept in whole pixels, cut toward zero.
int Whole(double value) { return static_cast<int>(value); }

// The x where the notch of a black key ends.
int NotchX(int keyLength) { return Whole(0.56 * keyLength); }

QPolygon Points(std::initializer_list<std::pair<int, double>> points) {
    QPolygon polygon;
    for (const auto& [x, y] : points)
        polygon << QPoint(x, Whole(y));
    return polygon;
}

// A lane from its bottom (or top) edge and its height in units.
platform::Rect LaneUp(const CPianoKey::Placement& p, double bottom, double units) {
    const int b = Whole(bottom);
    return {p.keyLength, Whole(b - units * p.unit), p.keyLength + p.laneLength, b};
}
platform::Rect LaneDown(const CPianoKey::Placement& p, double top, double units) {
    const int t = Whole(top);
    return {p.keyLength, t, p.keyLength + p.laneLength, Whole(t + units * p.unit)};
}

platform::Rect BlackLane(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    switch (p.key % 12) {
    case 1:
        return LaneUp(p, e + 0.6 * u, kLowLane);
    case 3:
        return LaneDown(p, e - 2.6 * u, kLowLane);
    case 6:
        return LaneUp(p, e + 5.0 / 7.0 * u, kHighLane);
    case 8:
        return LaneUp(p, e + 1.0 / 7.0 * u, kHighLane);
    default:
        return LaneDown(p, e - 19.0 / 7.0 * u, kHighLane);
    }
}

platform::Rect LeftLane(const CPianoKey::Placement& p) {
    switch (p.key % 12) {
    case 0:
        return LaneUp(p, p.start, kLowLane);
    case 5:
        return LaneUp(p, p.start, kHighLane);
    default:
        return {};
    }
}

platform::Rect MiddleLane(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    switch (p.key % 12) {
    case 2:
        return LaneUp(p, e - 0.8 * u, kLowLane);
    case 7:
        return LaneUp(p, e - 4.0 / 7.0 * u, kHighLane);
    case 9:
        return LaneDown(p, e - 24.0 / 7.0 * u, kHighLane);
    default:
        return {};
    }
}

platform::Rect RightLane(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    switch (p.key % 12) {
    case 4:
        return LaneDown(p, e - 4 * u, kLowLane);
    case 11:
        return LaneDown(p, e - 4 * u, kHighLane);
    case 7: // a G closing the range
        return LaneUp(p, e - u, kHighLane);
    default:
        return {};
    }
}

QPolygon BlackShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int h = NotchX(p.keyLength);
    return Points({{0, e}, {h, e}, {h, e - 2 * u}, {0, e - 2 * u}});
}
QPolygon FullShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    return Points({{0, e}, {l, e}, {l, e - 4 * u}, {0, e - 4 * u}});
}
QPolygon LeftShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    const int h = NotchX(l);
    return Points({{0, e}, {l, e}, {l, e - 4 * u}, {h, e - 4 * u}, {h, e - 3 * u}, {0, e - 3 * u}});
}
QPolygon MiddleShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    const int h = NotchX(l);
    return Points(
        {{l, e}, {h, e}, {h, e - u}, {0, e - u}, {0, e - 3 * u}, {h, e - 3 * u}, {h, e - 4 * u}, {l, e - 4 * u}});
}
QPolygon RightShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    const int h = NotchX(l);
    return Points({{0, e - 4 * u}, {l, e - 4 * u}, {l, e}, {h, e}, {h, e - u}, {0, e - u}});
}

platform::Rect Moved(const platform::Rect& rect, int x, int y) {
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

} // namespace

CPianoKey::CPianoKey(const Placement& placement, const QPolygon& shape, const platform::Rect& lane, std::uint32_t fill)
    : m_key(placement.key), m_start(placement.start), m_fill(fill), m_base(shape), m_baseLane(lane) {
    Offset(0, 0);
}

void CPianoKey::Offset(int x, int y) {
    m_current = m_base.translated(x, y);
    m_currentRegion = QRegion(m_current, Qt::WindingFill);
    m_currentLane = Moved(m_baseLane, x, y);
}

bool CPianoKey::HitTest(QPoint point) const {
    return m_currentRegion.contains(point) || m_currentLane.Contains(point.x(), point.y());
}

QRegion CPianoKey::Press(std::uint32_t colour) {
    m_pressed = true;
    m_pressColour = colour;
    return m_currentRegion;
}

QRegion CPianoKey::Release() {
    m_pressed = false;
    return m_currentRegion;
}

void CPianoKey::DrawKey(gdi::CDcState& dc) const {
    dc.FillPolygon(m_current, m_pressed ? m_pressColour : m_fill);
    QPainterPath outline;
    outline.addPolygon(QPolygonF(m_current));
    outline.closeSubpath();
    dc.StrokePath(outline, QPen(QColor(Qt::black), 1));
    if (PitchClass() != 0)
        return;
    const int oldMode = dc.SetBkMode(gdi::kTransparent);
    dc.TextOut(m_currentLane.left - 30, m_currentLane.top - 2, QStringLiteral("C%1").arg(m_key / 12));
    dc.SetBkMode(oldMode);
}

void CPianoKey::FillLane(gdi::CDcState& dc, std::uint32_t colour, int shorter) const {
    const platform::Rect& lane = m_currentLane;
    dc.FillRect(QRect(lane.left, lane.top, lane.right - lane.left, lane.bottom - lane.top - shorter), colour);
}

CBlackKey::CBlackKey(const Placement& placement)
    : CPianoKey(placement, BlackShape(placement), BlackLane(placement), kBlackFill) {}
void CBlackKey::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kBlackLane, 0); }

CWhiteKeyFull::CWhiteKeyFull(const Placement& placement)
    : CPianoKey(placement, FullShape(placement), LaneUp(placement, placement.start, 2), kWhiteFill) {}
void CWhiteKeyFull::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kWhiteLane, 0); }

CWhiteKeyLeft::CWhiteKeyLeft(const Placement& placement)
    : CPianoKey(placement, LeftShape(placement), LeftLane(placement), kWhiteFill) {}
void CWhiteKeyLeft::DrawLane(gdi::CDcState& dc) const {
    // The C and F lanes mark the octave's halves, a pixel short of the next lane.
    FillLane(dc, PitchClass() == 0 ? kCLane : kFLane, 1);
}

CWhiteKeyMiddle::CWhiteKeyMiddle(const Placement& placement)
    : CPianoKey(placement, MiddleShape(placement), MiddleLane(placement), kWhiteFill) {}
void CWhiteKeyMiddle::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kWhiteLane, 0); }

CWhiteKeyRight::CWhiteKeyRight(const Placement& placement)
    : CPianoKey(placement, RightShape(placement), RightLane(placement), kWhiteFill) {}
void CWhiteKeyRight::DrawLane(gdi::CDcState& dc) const { (void)dc; }

CPianoKeyColumn::~CPianoKeyColumn() = default;

bool CPianoKeyColumn::SetLayout(int lowKey, int highKey, std::uint32_t pressColour, int clientWidth) {
    m_pressColour = pressColour;
    m_laneLength = clientWidth - kKeyLength;
    if (SetKeyRange(lowKey, highKey))
        m_built = true;
    return m_built;
}

bool CPianoKeyColumn::SetKeyRange(int lowKey, int highKey) {
    if (lowKey < 0 || highKey > 127 || lowKey >= highKey || !IsWhiteKey(lowKey) || !IsWhiteKey(highKey))
        return false;
    m_lowKey = lowKey;
    m_highKey = highKey;
    BuildKeyColumn();
    return true;
}

int CPianoKeyColumn::SetWhiteKeyHeight(int height) {
    m_whiteKeyHeight = std::clamp(height, kMinWhiteKeyHeight, kMaxWhiteKeyHeight);
    return m_whiteKeyHeight;
}

bool CPianoKeyColumn::IsWhiteKey(int key) {
    switch (key % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return false;
    default:
        return true;
    }
}

int CPianoKeyColumn::CountWhiteKeys() const {
    int count = 0;
    for (int key = m_lowKey; key <= m_highKey; ++key)
        count += IsWhiteKey(key) ? 1 : 0;
    return count;
}

std::unique_ptr<CPianoKey> CPianoKeyColumn::MakeKey(int key, const CPianoKey::Placement& placement,
                                                    int& advance) const {
    const int pitchClass = key % 12;
    if (key == m_lowKey) {
        if (pitchClass == 4 || pitchClass == 11) {
            advance = 4;
            return std::make_unique<CWhiteKeyFull>(placement);
        }
        advance = 3;
        return std::make_unique<CWhiteKeyLeft>(placement);
    }
    if (key == m_highKey) {
        advance = 0;
        if (pitchClass == 0 || pitchClass == 5)
            return std::make_unique<CWhiteKeyFull>(placement);
        return std::make_unique<CWhiteKeyRight>(placement);
    }
    switch (pitchClass) {
    case 0:
    case 5:
        advance = 3;
        return std::make_unique<CWhiteKeyLeft>(placement);
    case 2:
    case 7:
    case 9:
        advance = 3;
        return std::make_unique<CWhiteKeyMiddle>(placement);
    case 4:
    case 11:
        advance = 4;
        return std::make_unique<CWhiteKeyRight>(placement);
    default:
        advance = 1;
        return std::make_unique<CBlackKey>(placement);
    }
}

void CPianoKeyColumn::BuildKeyColumn() {
    m_whiteKeyCount = CountWhiteKeys();
    ClearKeys();
    m_keys.reserve(static_cast<std::size_t>(m_highKey - m_lowKey + 1));
    const double unit = static_cast<double>(KeyboardLength()) / m_whiteKeyCount / 4;
    double start = KeyboardLength();
    for (int key = m_lowKey; key <= m_highKey; ++key) {
        int advance = 0;
        m_keys.push_back(MakeKey(key, {unit, kKeyLength, m_laneLength, start, key}, advance));
        m_keys.back()->Offset(0, -m_scrollY);
        start -= advance * unit;
    }
}

void CPianoKeyColumn::ClearKeys() { m_keys.clear(); }

void CPianoKeyColumn::SetScrollPosition(int y) {
    m_scrollY = y;
    for (const auto& key : m_keys)
        key->Offset(0, -y);
}

int CPianoKeyColumn::KeyAtY(int y, int defaultKey) const {
    for (const auto& key : m_keys) {
        const platform::Rect& lane = key->Lane();
        if (lane.top <= y && y < lane.bottom)
            return key->Key();
    }
    return defaultKey;
}

platform::Rect CPianoKeyColumn::GetKeyLaneRect(int key) const {
    for (const auto& shape : m_keys) {
        if (shape->Key() == key)
            return shape->Lane();
    }
    return {};
}

int CPianoKeyColumn::KeyIndexAt(QPoint point) const {
    const int last = KeyCount() - 1;
    for (int index = 0; index < last; ++index) {
        if (m_keys[static_cast<std::size_t>(index)]->HitTest(point))
            return index;
    }
    return last;
}

void CPianoKeyColumn::DrawLanes(gdi::CDcState& dc) const {
    for (const auto& key : m_keys)
        key->DrawLane(dc);
}

void CPianoKeyColumn::DrawKeys(gdi::CDcState& dc) const {
    for (const auto& key : m_keys)
        key->DrawKey(dc);
}

QRegion CPianoKeyColumn::PressKey(int key) {
    if (!InRange(key))
        return {};
    const QRegion area = m_keys[static_cast<std::size_t>(key - m_lowKey)]->Press(m_pressColour);
    NotifyKeyDown(key);
    return area;
}

QRegion CPianoKeyColumn::ReleaseKey(int key) {
    if (!InRange(key))
        return {};
    const QRegion area = m_keys[static_cast<std::size_t>(key - m_lowKey)]->Release();
    NotifyKeyUp(key);
    return area;
}

QRegion CPianoKeyColumn::ResetKeys() {
    QRegion area;
    for (const auto& key : m_keys)
        area += key->Release();
    return area;
}

void CPianoKeyColumn::AddKeyListener(CPianoKeyListener* listener) {
    const std::lock_guard lock(m_listenerLock);
    m_listeners.push_back(listener);
}

void CPianoKeyColumn::RemoveKeyListener(CPianoKeyListener* listener) {
    std::list<CPianoKeyListener*> removed;
    {
        const std::lock_guard lock(m_listenerLock);
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            const auto next = std::next(it);
            if (*it == listener)
                removed.splice(removed.end(), m_listeners, it);
            it = next;
        }
    }
    // The nodes are freed outside the lock.
}

void CPianoKeyColumn::NotifyKeyDown(int key) const {
    const std::lock_guard lock(m_listenerLock);
    for (CPianoKeyListener* listener : m_listeners)
        listener->OnKeyDown(*this, key);
}

void CPianoKeyColumn::NotifyKeyUp(int key) const {
    const std::lock_guard lock(m_listenerLock);
    for (CPianoKeyListener* listener : m_listeners)
        listener->OnKeyUp(*this, key);
}
