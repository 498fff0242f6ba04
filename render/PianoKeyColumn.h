#pragma once

#include "symbols/KeyLanes.h"

#include <QPoint>
#include <QPolygon>
#include <QRegion>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace gdi {
class CDcState;
}

// One key of the piano roll's key column: its shape (a polygon, lowest key at
// the bottom, the key reaching up from its start y), the lane to its right in
// which the notes of its key lie, and whether it is held down. The base shape
// and lane are where the column laid them out; the current ones are moved by
// the column's vertical scroll (Offset). User-interface thread only.
class CPianoKey {
public:
    // Where the column lays a key out: the unit (a quarter of a white key's
    // height), the key's length across the column, the lanes' length, the
    // key's start y (its bottom edge) and its key number.
    struct Placement {
        double unit = 0.0;
        int keyLength = 0;
        int laneLength = 0;
        double start = 0.0;
        int key = 0;
    };

    virtual ~CPianoKey() = default;
    CPianoKey(const CPianoKey&) = delete;
    CPianoKey& operator=(const CPianoKey&) = delete;

    int Key() const { return m_key; }
    double Start() const { return m_start; }
    bool IsPressed() const { return m_pressed; }
    // The shape and lane as laid out, moved by (x, y).
    void Offset(int x, int y);
    const QPolygon& Polygon() const { return m_current; }
    const QRegion& Region() const { return m_currentRegion; }
    const platform::Rect& Lane() const { return m_currentLane; }
    // Whether the point lies on the key or in its lane.
    bool HitTest(QPoint point) const;
    // Held down (drawn in the colour) or let go; the area to redraw.
    QRegion Press(std::uint32_t colour);
    QRegion Release();

    // The key filled (the press colour while held), outlined in black, and
    // every C labelled with its octave ("C5" for key 60) left of its lane.
    void DrawKey(gdi::CDcState& dc) const;
    virtual void DrawLane(gdi::CDcState& dc) const = 0;

protected:
    CPianoKey(const Placement& placement, const QPolygon& shape, const platform::Rect& lane, std::uint32_t fill);
    // Fills the current lane, `shorter` pixels less high.
    void FillLane(gdi::CDcState& dc, std::uint32_t colour, int shorter) const;
    int PitchClass() const { return m_key % 12; }

private:
    int m_key;
    double m_start;
    std::uint32_t m_fill;
    std::uint32_t m_pressColour = 0;
    bool m_pressed = false;
    QPolygon m_base;
    platform::Rect m_baseLane;
    QPolygon m_current;
    QRegion m_currentRegion;
    platform::Rect m_currentLane;
};

// The five shapes: a short black key, and white keys without a notch, notched
// at the top, at both ends, or at the bottom where black keys overlap them.
class CBlackKey final : public CPianoKey {
public:
    explicit CBlackKey(const Placement& placement);
    void DrawLane(gdi::CDcState& dc) const override;
};
class CWhiteKeyFull final : public CPianoKey {
public:
    explicit CWhiteKeyFull(const Placement& placement);
    void DrawLane(gdi::CDcState& dc) const override;
};
class CWhiteKeyLeft final : public CPianoKey {
public:
    explicit CWhiteKeyLeft(const Placement& placement);
    void DrawLane(gdi::CDcState& dc) const override;
};
class CWhiteKeyMiddle final : public CPianoKey {
public:
    explicit CWhiteKeyMiddle(const Placement& placement);
    void DrawLane(gdi::CDcState& dc) const override;
};
class CWhiteKeyRight final : public CPianoKey {
public:
    explicit CWhiteKeyRight(const Placement& placement);
    // Nothing: the view's background shows through.
    void DrawLane(gdi::CDcState& dc) const override;
};

class CPianoKeyColumn;

// Told of keys pressed and let go on the column.
class CPianoKeyListener {
public:
    virtual ~CPianoKeyListener() = default;
    virtual void OnKeyDown(const CPianoKeyColumn& column, int key) = 0;
    virtual void OnKeyUp(const CPianoKeyColumn& column, int key) = 0;
};

// The vertical piano keyboard along the piano roll's left edge, and with it
// the vertical geometry of the whole roll: one key per MIDI key of the range,
// lowest at the bottom, each with its lane. Seven white keys share an octave
// of 28 units (a unit is a quarter of a white key's height); the lanes of C to
// E are 2.4 units high and those of F to B 16/7 units, so that they tile the
// octave. The view that owns the column lays it out, scrolls it, draws it and
// presses its keys.
//
// Threads: everything but the listener list belongs to the user-interface
// thread. The listener list is guarded by m_listenerLock, so listeners may be
// added, removed and told from any thread; a listener is told with the lock
// held and must not add or remove listeners from inside.
class CPianoKeyColumn final : public CKeyLanes {
public:
    // The column's width, which is also the x at which the lanes start.
    static constexpr int kKeyLength = 100;
    static constexpr int kDefaultWhiteKeyHeight = 15;
    // A white key is held within these heights: below a few pixels the column
    // collapses, far above it one octave fills the window.
    static constexpr int kMinWhiteKeyHeight = 8;
    static constexpr int kMaxWhiteKeyHeight = 40;
    static constexpr std::uint32_t kPressColour = 0xFA9600;

    CPianoKeyColumn() = default;
    ~CPianoKeyColumn() override;
    CPianoKeyColumn(const CPianoKeyColumn&) = delete;
    CPianoKeyColumn& operator=(const CPianoKeyColumn&) = delete;

    // Lays the keys out for a client width (the lanes reach its right edge)
    // over the range, held keys drawn in the colour. Whether the column is
    // built; a refused range leaves the keys as they were.
    bool SetLayout(int lowKey, int highKey, std::uint32_t pressColour, int clientWidth);
    // A range of white keys up to 127, its low key below its high one, is
    // applied (and built); any other is refused.
    bool SetKeyRange(int lowKey, int highKey);
    void BuildKeyColumn();
    // Frees the shapes.
    void ClearKeys();
    bool IsBuilt() const { return m_built; }

    // The vertical zoom: the height is held within the bounds above and takes
    // effect at the next layout. The height held.
    int SetWhiteKeyHeight(int height);
    int WhiteKeyHeight() const { return m_whiteKeyHeight; }
    int WhiteKeyCount() const { return m_whiteKeyCount; }
    // The column's height: white key height × white key count.
    int KeyboardLength() const { return m_whiteKeyHeight * m_whiteKeyCount; }
    int LowKey() const { return m_lowKey; }
    int HighKey() const { return m_highKey; }

    static bool IsWhiteKey(int key);
    // The white keys of the range.
    int CountWhiteKeys() const;

    // Moves every key and lane to the vertical scroll position.
    void SetScrollPosition(int y);
    // A seam of a pixel between two lanes belongs to the lane under it.
    int KeyAtY(int y, int defaultKey) const override;
    platform::Rect GetKeyLaneRect(int key) const override;
    // The index of the key (or lane) under the point; the top key's when none is.
    int KeyIndexAt(QPoint point) const;
    int KeyCount() const { return static_cast<int>(m_keys.size()); }
    const CPianoKey& KeyAtIndex(int index) const { return *m_keys.at(static_cast<std::size_t>(index)); }

    void DrawLanes(gdi::CDcState& dc) const;
    void DrawKeys(gdi::CDcState& dc) const;

    // A key of the range held down or let go, and the listeners told; the
    // area to redraw. Nothing before the column is built or outside the range.
    QRegion PressKey(int key);
    QRegion ReleaseKey(int key);
    // Every key let go, without telling the listeners; the area to redraw.
    QRegion ResetKeys();

    // Any thread; a listener is not owned and is added as often as it is given.
    void AddKeyListener(CPianoKeyListener* listener);
    // Every entry of the listener goes.
    void RemoveKeyListener(CPianoKeyListener* listener);
    void NotifyKeyDown(int key) const;
    void NotifyKeyUp(int key) const;

private:
    bool InRange(int key) const { return m_built && key >= m_lowKey && key <= m_highKey; }
    std::unique_ptr<CPianoKey> MakeKey(int key, const CPianoKey::Placement& placement, int& advance) const;

    int m_whiteKeyHeight = kDefaultWhiteKeyHeight;
    int m_whiteKeyCount = 75;
    int m_laneLength = 0;
    int m_lowKey = 0;
    int m_highKey = 127;
    int m_scrollY = 0;
    bool m_built = false;
    std::uint32_t m_pressColour = kPressColour;
    std::vector<std::unique_ptr<CPianoKey>> m_keys;

    mutable std::mutex m_listenerLock;
    std::list<CPianoKeyListener*> m_listeners;
};
