#pragma once

#include "model/TimeGrid.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"

#include <cstdint>
#include <optional>

class CSelectionMarks;
namespace midi {
class CMidiTrack;
} // namespace midi

// Where the controller lane lays out its value symbols: the lane view's client
// top and bottom, the x its ticks are measured from (the scroll view's origin
// moved by where the lane view stands in its window, so that its bars line up
// with the piano roll's above it), and the value range of the kind it shows. The values run
// from the bottom line, 10 pixels above the client bottom (the minimum), up to
// the top line, 40 pixels below the client top (the maximum).
struct LaneArea {
    static constexpr int kTopMargin = 40;
    static constexpr int kBottomMargin = 10;

    int top = 0;
    int bottom = 0;
    int originX = kScrollViewOriginX;
    int minimum = 0;
    int maximum = 127;

    int ValueTop() const { return top + kTopMargin; }
    int ValueBottom() const { return bottom - kBottomMargin; }
    int ValueHeight() const { return bottom - top - kTopMargin - kBottomMargin; }
    // Pitch bend (a range past 7 bits) is drawn from the middle line, its
    // values below the centre under it; the others from the bottom line.
    bool IsCentred() const { return maximum > 127; }
    double BaselineY() const { return IsCentred() ? ValueBottom() - ValueHeight() * 0.5 : ValueBottom(); }
};

// One value of the controller lane: a vertical line from the lane's zero line
// up to the height of its value, at the x of its tick. It stands for the event
// at its event index in the current track (-1 for a value drawn in the lane
// and not written back yet) and remembers that event's channel (-1: none), so
// that a commit writes it back where it was. The value is the base's class
// value: 0..127, or 0..16383 for pitch bend (8192 the centre).
//
// The lane rebuilds its values from the track; the records (base, tool value,
// line width) serve the clipboard and files. User-interface thread only.
class CLineEventCtrl final : public CRecordSymbol<CLineEventCtrl> {
public:
    static constexpr int kWidth = 4;

    // A value laid out in the area (not owned; null lays it out in an empty one),
    // with the symbol tool's colour, catalogue code (its tool value) and line width.
    explicit CLineEventCtrl(const LaneArea* area = nullptr, const NewSymbolStyle& style = {});

    int GetValue() const { return GetClassValue(); }
    void SetValue(int value) { SetClassValue(value); }
    int GetEventIndex() const { return m_eventIndex; }
    void SetEventIndex(int index) { m_eventIndex = index; }
    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }
    std::int32_t GetToolValue() const { return m_toolValue; }
    std::int32_t GetLineWidth() const { return m_lineWidth; }
    void SetArea(const LaneArea* area) { m_area = area; }

    int IsResizable() const override { return 1; }
    platform::Rect GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // The value from y (the nearest, clamped to the range), the tick from x;
    // the height is the distance of y above the bottom line.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetTop(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // A line symbol's hit: 7 in the bottom-right handle, 2 within a pixel of
    // the line from the top-left to the bottom-right corner or in the
    // top-left handle; never the body.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    // The line in the rectangle; when selected its top handle and the value
    // ("%d", pitch bend as -8192..8191) above it.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // The lane draws its values itself, through DrawInRect.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The hand over the body, the sizing cursor over handles 2 and 7, none elsewhere.
    std::optional<QCursor> GetHandleCursor(int hit) const override;
    void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) override;

    // The selection, and for a velocity the selection of the note-on it stands
    // for in the track (none for a value of no event).
    void SetSelectedWithNote(int state, const midi::CMidiTrack* track, bool velocities, CSelectionMarks& marks);
    // The view's own selection of the object.
    int GetSelected() const { return HasOwnMark() ? 1 : 0; }
    void SetSelected(int selected) { SetOwnMark(selected != 0); }

private:
    friend CRecordSymbol<CLineEventCtrl>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        io.Int(self.m_toolValue);
        io.Int(self.m_lineWidth);
    }
    // The tool value, line width and value; the area too, where it is laid out.
    void CopyClassFrom(const CLineEventCtrl& other);
    const LaneArea& Area() const;

    const LaneArea* m_area;
    std::int32_t m_toolValue;
    std::int32_t m_lineWidth;
    int m_eventIndex = -1;
    int m_channel = -1;
};
