/*
 * Lays out, draws and hit-tests a piano keyboard that stands upright, low keys at the bottom, with
 * a lane to the right of the keys. SetLayout comes first: it stores the colour and lane length and
 * builds the keys through SetKeyRange and BuildKeyColumn, where MakeKey picks a shape by pitch
 * class and by place in the range. A key holds an unscrolled base shape and lane, and Offset
 * derives from them the current ones that drawing and hit tests read. PressKey and ReleaseKey
 * change a key's state, tell the listeners and return the area to repaint.
 */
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

// The x values come in as whole pixels already; only the y values are cut here.
QPolygon Points(std::initializer_list<std::pair<int, double>> points) {
    QPolygon polygon;
    for (const auto& [x, y] : points)
        polygon << QPoint(x, Whole(y));
    return polygon;
}

// Where a shape's lane lies for a pitch class: its first edge `offset` units
// from the key's start, then `height` units up from there (the lane's bottom
// edge) or down (its top edge). Each edge is cut to a whole pixel as it is found.
struct LaneRule {
    // The key's start is its bottom edge and y grows downward, so a negative offset moves the
    // lane's edge up.
    int pitchClass;
    bool fromBottom;
    double offset;
    double height;
};

// The offsets make neighbouring lanes meet although the keys differ in height. With a unit of 5
// and a C starting at 280, the C lane spans 268 to 280. The next key starts at 265, its offset of
// 0.6 leads back to 268, and its lane spans 256 to 268.
constexpr LaneRule kBlackLanes[] = {{1, true, 0.6, kLowLane},
                                    {3, false, -2.6, kLowLane},
                                    {6, true, 5.0 / 7.0, kHighLane},
                                    {8, true, 1.0 / 7.0, kHighLane},
                                    {10, false, -19.0 / 7.0, kHighLane}};
constexpr LaneRule kLeftLanes[] = {{0, true, 0.0, kLowLane}, {5, true, 0.0, kHighLane}};
constexpr LaneRule kMiddleLanes[] = {
    {2, true, -0.8, kLowLane}, {7, true, -4.0 / 7.0, kHighLane}, {9, false, -24.0 / 7.0, kHighLane}};
// A G closing the range is a right shape too.
constexpr LaneRule kRightLanes[] = {
    {4, false, -4.0, kLowLane}, {11, false, -4.0, kHighLane}, {7, true, -1.0, kHighLane}};

platform::Rect LaneOf(const CPianoKey::Placement& p, const LaneRule& rule) {
    // The second edge is reckoned from this cut value, not from the exact one.
    const int first = Whole(p.start + rule.offset * p.unit);
    const int left = p.keyLength;
    const int right = p.keyLength + p.laneLength;
    if (rule.fromBottom)
        return {left, Whole(first - rule.height * p.unit), right, first};
    return {left, first, right, Whole(first + rule.height * p.unit)};
}

// The lane of the rule for the key's pitch class; none when the shape has none.
template <std::size_t N> platform::Rect LaneFor(const CPianoKey::Placement& p, const LaneRule (&rules)[N]) {
    for (const LaneRule& rule : rules) {
        if (rule.pitchClass == p.key % 12)
            return LaneOf(p, rule);
    }
    return {};
}

QPolygon BlackShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int h = NotchX(p.keyLength);
    // Two units high and only as long as the notch, so it fills the one-unit cuts of the white
    // keys on both sides.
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
    // Cut at the upper side only: 4 units high beyond the notch and 3 before it, where the black
    // key above takes the last unit.
    return Points({{0, e}, {l, e}, {l, e - 4 * u}, {h, e - 4 * u}, {h, e - 3 * u}, {0, e - 3 * u}});
}
QPolygon MiddleShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    const int h = NotchX(l);
    // Cut at both sides, which leaves the middle 2 units before the notch.
    return Points(
        {{l, e}, {h, e}, {h, e - u}, {0, e - u}, {0, e - 3 * u}, {h, e - 3 * u}, {h, e - 4 * u}, {l, e - 4 * u}});
}
QPolygon RightShape(const CPianoKey::Placement& p) {
    const double e = p.start;
    const double u = p.unit;
    const int l = p.keyLength;
    const int h = NotchX(l);
    // Cut at the lower side only, for the black key beneath it.
    return Points({{0, e - 4 * u}, {l, e - 4 * u}, {l, e}, {h, e}, {h, e - u}, {0, e - u}});
}

platform::Rect Moved(const platform::Rect& rect, int x, int y) {
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

} // namespace

CPianoKey::CPianoKey(const Placement& placement, const QPolygon& shape, const platform::Rect& lane, std::uint32_t fill)
    : m_key(placement.key), m_start(placement.start), m_fill(fill), m_base(shape), m_baseLane(lane) {
    // Fills the current shape, region and lane, so that a key is usable before it is scrolled.
    Offset(0, 0);
}

void CPianoKey::Offset(int x, int y) {
    // Always moved from the base, so a new offset replaces the last one and does not add to it.
    m_current = m_base.translated(x, y);
    m_currentRegion = QRegion(m_current, Qt::WindingFill);
    m_currentLane = Moved(m_baseLane, x, y);
}

bool CPianoKey::HitTest(QPoint point) const {
    // A point in the lane beside the key counts as well as one on the key.
    return m_currentRegion.contains(point) || m_currentLane.Contains(point.x(), point.y());
}

QRegion CPianoKey::Press(std::uint32_t colour) {
    m_pressed = true;
    m_pressColour = colour;
    // The area to repaint is the key's shape alone; the lane does not change with pressing.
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
    // The polygon does not repeat its first point, so without this the last edge would be missing
    // from the outline.
    outline.closeSubpath();
    dc.StrokePath(outline, QPen(QColor(Qt::black), 1));
    if (PitchClass() != 0)
        return;
    const int oldMode = dc.SetBkMode(gdi::kTransparent);
    // Only the C keys are named, counting octaves from key 0: key 60 reads C5. The text starts 30
    // pixels left of the lane, on the key itself.
    dc.TextOut(m_currentLane.left - 30, m_currentLane.top - 2, QStringLiteral("C%1").arg(m_key / 12));
    dc.SetBkMode(oldMode);
}

void CPianoKey::FillLane(gdi::CDcState& dc, std::uint32_t colour, int shorter) const {
    const platform::Rect& lane = m_currentLane;
    dc.FillRect(QRect(lane.left, lane.top, lane.right - lane.left, lane.bottom - lane.top - shorter), colour);
}

CBlackKey::CBlackKey(const Placement& placement)
    : CPianoKey(placement, BlackShape(placement), LaneFor(placement, kBlackLanes), kBlackFill) {}
void CBlackKey::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kBlackLane, 0); }

CWhiteKeyFull::CWhiteKeyFull(const Placement& placement)
    : CPianoKey(placement, FullShape(placement), LaneOf(placement, {0, true, 0.0, 2.0}), kWhiteFill) {}
void CWhiteKeyFull::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kWhiteLane, 0); }

CWhiteKeyLeft::CWhiteKeyLeft(const Placement& placement)
    : CPianoKey(placement, LeftShape(placement), LaneFor(placement, kLeftLanes), kWhiteFill) {}
void CWhiteKeyLeft::DrawLane(gdi::CDcState& dc) const {
    // The C and F lanes mark the octave's halves, a pixel short of the next lane.
    FillLane(dc, PitchClass() == 0 ? kCLane : kFLane, 1);
}

CWhiteKeyMiddle::CWhiteKeyMiddle(const Placement& placement)
    : CPianoKey(placement, MiddleShape(placement), LaneFor(placement, kMiddleLanes), kWhiteFill) {}
void CWhiteKeyMiddle::DrawLane(gdi::CDcState& dc) const { FillLane(dc, kWhiteLane, 0); }

CWhiteKeyRight::CWhiteKeyRight(const Placement& placement)
    : CPianoKey(placement, RightShape(placement), LaneFor(placement, kRightLanes), kWhiteFill) {}
// Paints nothing, so the background shows through; the lane's rectangle still takes part in hit
// tests.
void CWhiteKeyRight::DrawLane(gdi::CDcState& dc) const { (void)dc; }

CPianoKeyColumn::~CPianoKeyColumn() = default;

bool CPianoKeyColumn::SetLayout(int lowKey, int highKey, std::uint32_t pressColour, int clientWidth) {
    m_pressColour = pressColour;
    // Stored before the range is set, because BuildKeyColumn puts it into the placement of every
    // key.
    m_laneLength = clientWidth - kKeyLength;
    if (SetKeyRange(lowKey, highKey))
        m_built = true;
    // Tells whether a column exists, not whether this range was taken: after a refused range the
    // earlier keys stay and the answer is still true.
    return m_built;
}

bool CPianoKeyColumn::SetKeyRange(int lowKey, int highKey) {
    // Both ends must be white, since MakeKey gives the end keys white shapes without looking
    // further: 48 to 72 is taken, 49 to 72 refused. A refused range changes nothing.
    if (lowKey < 0 || highKey > 127 || lowKey >= highKey || !IsWhiteKey(lowKey) || !IsWhiteKey(highKey))
        return false;
    m_lowKey = lowKey;
    m_highKey = highKey;
    BuildKeyColumn();
    return true;
}

int CPianoKeyColumn::SetWhiteKeyHeight(int height) {
    // Keys already built keep their shapes until SetLayout or SetKeyRange builds them again.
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
    // The lowest key has no black key beneath it, so its lower side is never cut. E and B have
    // none above either and become full keys.
    if (key == m_lowKey) {
        if (pitchClass == 4 || pitchClass == 11) {
            advance = 4;
            return std::make_unique<CWhiteKeyFull>(placement);
        }
        advance = 3;
        return std::make_unique<CWhiteKeyLeft>(placement);
    }
    // The highest key has nothing above it, so C and F are full and the others are cut only below.
    // No key follows, hence no advance.
    if (key == m_highKey) {
        advance = 0;
        if (pitchClass == 0 || pitchClass == 5)
            return std::make_unique<CWhiteKeyFull>(placement);
        return std::make_unique<CWhiteKeyRight>(placement);
    }
    // The advance is where the next key starts, in units. C starts at 0 and its black key at 3;
    // that one advances by 1, so D starts at 4, inside the black key's span of 3 to 5.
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
    // A quarter of a white key's height: a length of 800 with 8 white keys gives 25. The range
    // check guarantees at least two white keys, so there is no division by zero.
    const double unit = static_cast<double>(KeyboardLength()) / m_whiteKeyCount / 4;
    // The sum runs in double from the bottom edge upward and is cut only in the shapes, so the
    // error does not grow from key to key.
    double start = KeyboardLength();
    for (int key = m_lowKey; key <= m_highKey; ++key) {
        int advance = 0;
        m_keys.push_back(MakeKey(key, {unit, kKeyLength, m_laneLength, start, key}, advance));
        // A column built while scrolled has to appear at the current position.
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
        // The bottom edge is outside the lane, so a pixel shared by two lanes belongs to the lower
        // one.
        if (lane.top <= y && y < lane.bottom)
            return key->Key();
    }
    // Lanes cut to whole pixels one by one can leave a pixel's seam between
    // two of them; it belongs to the lane under it, so that a click there
    // does not fall through to the default key.
    for (const auto& key : m_keys) {
        // If one lane ends at 119 and the next starts at 120, row 119 is in neither and goes to
        // the lane that starts at 120.
        if (key->Lane().top == y + 1)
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
    // The last key is not tested: its index is also the answer for a point that hits none.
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
    // The keys are stored in order without gaps, so the distance from the lowest key is the index.
    // The state changes before the listeners are told, so they already find the key pressed.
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

// Releases without telling the listeners, unlike ReleaseKey, and returns the areas of all keys
// together.
QRegion CPianoKeyColumn::ResetKeys() {
    QRegion area;
    for (const auto& key : m_keys)
        area += key->Release();
    return area;
}

void CPianoKeyColumn::AddKeyListener(CPianoKeyListener* listener) {
    const std::lock_guard lock(m_listenerLock);
    // The list holds the pointer without owning it, so a listener must be removed before it is
    // destroyed. One added twice is called twice.
    m_listeners.push_back(listener);
}

void CPianoKeyColumn::RemoveKeyListener(CPianoKeyListener* listener) {
    std::list<CPianoKeyListener*> removed;
    {
        const std::lock_guard lock(m_listenerLock);
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            // Taken before the splice, which moves the node into the other list and would lead the
            // loop there.
            const auto next = std::next(it);
            if (*it == listener)
                removed.splice(removed.end(), m_listeners, it);
            it = next;
        }
    }
    // The nodes are freed outside the lock.
}

void CPianoKeyColumn::NotifyKeyDown(int key) const {
    // The lock is held through the whole round, so a removal on another thread waits until it is
    // over. A listener must not remove itself from inside the call, as the loop still stands on
    // its node.
    const std::lock_guard lock(m_listenerLock);
    for (CPianoKeyListener* listener : m_listeners)
        listener->OnKeyDown(*this, key);
}

void CPianoKeyColumn::NotifyKeyUp(int key) const {
    const std::lock_guard lock(m_listenerLock);
    for (CPianoKeyListener* listener : m_listeners)
        listener->OnKeyUp(*this, key);
}
