#pragma once

#include "model/SymbolBase.h"

#include <cstdint>

class CKeyLanes;
class CSelectionMarks;
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi

// One note of the piano roll: a bar from the x of its start tick to the x of
// its end tick, lying in the lane of its key. It stands for the note-on at its
// event index in the current track and keeps a snapshot of the values it was
// last read with or written back with, so that a commit writes back only the
// notes a gesture changed. Its x follows the song's bar grid in the scroll
// view's scale from x 100 (the key column's width); its y follows the key
// lanes it is given. It is rebuilt from the track and never saved.
// User-interface thread only.
class CPianoRollEventCtrl final : public CSymbolBase {
public:
    // The least size a drag leaves a note.
    static constexpr int kMinWidth = 10;
    static constexpr int kMinHeight = 6;
    // The handles of the note's left and right edges, 4 pixels wide.
    static constexpr int kLeftEdge = kHitLeft;
    static constexpr int kRightEdge = kHitRight;

    // The values written back to the track.
    struct Snapshot {
        int tick = 0;
        int length = 96;
        int key = 60;
        int velocity = 127;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // A note of no event (index -1) placed through the lanes (not owned; null
    // gives every key an empty lane).
    explicit CPianoRollEventCtrl(const CKeyLanes* lanes);

    // A copy of no event: it stands for no note of any track until it is written back.
    std::unique_ptr<CSymbolBase> Clone() const override;
    // Nothing: the roll's notes are rebuilt from their track, never saved.
    void WriteToFile(std::ostream& os, const midi::FileContext& context) const override;
    int GetEndTick() const override { return m_endTick; }
    void SetEndTick(int tick) override { m_endTick = tick; }
    int IsResizable() const override { return 1; }

    platform::Rect GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Edges on the grid ticks under them (the key from the lane under the
    // top), the size raised to the least one.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetTop(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // The bar outlined and filled in the rectangle, its edge handles when selected.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) override;
    // Handles 8 and 9 are the left and right 4 pixels of the bar; 2 to 7 the base's.
    platform::Rect GetHandleRect(int hit, const platform::Rect& bounds) const override;
    // The right edge (9), else the left edge (8), else the body (1), else 0.
    int HitTestHandles(const CSymbolScene& scene, QPoint point) const;

    // The start on the grid tick under x, the length kept; the key from the lane under y.
    void MoveTo(const CSymbolScene& scene, int x, int y);
    void ShiftBy(int tickDelta, int keyDelta);
    // What MoveTo (x, y) would add to the tick and the key.
    void GetMoveDelta(const CSymbolScene& scene, int x, int y, int& tickDelta, int& keyDelta) const;

    // The snapshot takes what differs from it, and the note is marked changed
    // then; it stays so until the flag is cleared (or the note rebuilt), however
    // often the snapshot is brought up to date.
    void UpdateSnapshot();
    bool IsChanged() const { return m_changed; }
    void ClearChangedFlag() { m_changed = false; }
    const Snapshot& GetSnapshot() const { return m_snapshot; }

    // The note and its note-on in the track (when it stands for one there)
    // selected or not.
    void SetNoteSelected(int state, const midi::CMidiTrack* track, CSelectionMarks& marks);
    // The view's own selection of the object.
    int GetSelected() const { return HasOwnMark() ? 1 : 0; }
    void SetSelected(int selected) { SetOwnMark(selected != 0); }
    // The note-on it stands for in the track; null for a copy or a track
    // that does not hold it.
    midi::CNoteOnMessage* FindNoteOn(const midi::CMidiTrack& track) const;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    int GetEventIndex() const { return m_eventIndex; }
    void SetEventIndex(int index) { m_eventIndex = index; }
    int GetVelocity() const { return m_velocity; }
    void SetVelocity(int velocity) { m_velocity = velocity; }
    int GetLength() const { return m_endTick - GetTick(); }
    void SetLanes(const CKeyLanes* lanes) { m_lanes = lanes; }

private:
    CPianoRollEventCtrl(const CPianoRollEventCtrl&) = default;
    // The lane of the note's key; empty without lanes or a lane.
    platform::Rect Lane() const;
    int KeyAt(int y) const;

    const CKeyLanes* m_lanes;
    float m_handlePenWidth = 1.0f;
    Snapshot m_snapshot;
    int m_key = 60;
    int m_eventIndex = -1;
    int m_endTick = 0;
    int m_velocity = 127;
    double m_rightOffset = 0.0;
    bool m_changed = false;
};
