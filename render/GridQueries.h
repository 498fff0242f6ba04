#pragma once

#include "model/TimeGrid.h"
#include "render/DrawContext.h"

class CScoreRowGeometry;
struct TripletGroup;
namespace midi {
struct AnalysisNote;
}

// Where the song of a drawing context puts its ticks, measures, beats and
// splits on the screen, at the context's zoom. The queries need a song: without
// one they raise std::logic_error, and positions outside the bar grid raise the
// grid's std::out_of_range. A system (the line a page row belongs to) gives
// positions in that row; none gives them in the scroll view, whose x origin is
// the indent (kScrollViewOriginX where none is passed).
// User-interface thread only.
class CGridQueries {
public:
    explicit CGridQueries(const CDrawContext& context) : m_context(context) {}

    // The tick under a scroll-view x: its grid point's tick and the ticks of the
    // part of the split from that point to x.
    int XToTick(int x) const;
    // The x of a tick, between grid points in proportion.
    int TickToXExact(int tick, const CScoreRowGeometry* system, int indent) const;
    // The tick moved to the note-input grid: while the snap toggle is on and
    // triplet input off, for input durations 1 to 6 odd splits 1, 3 and 5 fall
    // back to the even split before them and split 7 goes on to split 8.
    int SnapTickToInputGrid(int tick) const;
    // The x of the measure's key-signature (time-signature) area; -1 when the
    // measure shows none.
    int GetKeyAreaX(int measure, const CScoreRowGeometry* system, int indent) const;
    int GetMeterAreaX(int measure, const CScoreRowGeometry* system, int indent) const;
    // Pixel widths of one beat, of all beats of a measure and of one split.
    int GetStepWidth(int measure, int beat, const CScoreRowGeometry* system) const;
    int GetBeatsWidth(int measure, const CScoreRowGeometry* system) const;
    int GetSplitWidth(int measure, int beat, int split, const CScoreRowGeometry* system) const;
    // Where in a measure an x lies (the measure and its grid point at or left
    // of x come out too).
    enum MeasureArea : int { kAreaBeats = 0, kAreaHead = 1, kAreaKey = 2, kAreaMeter = 3, kAreaTail = 4 };
    int HitTestMeasurePart(int x, int& measure, int& beat, int& split, const CScoreRowGeometry* system,
                           int indent) const;
    // The x of an analysed note entry of the measure's beat.
    int GetNoteX(int measure, int beat, const midi::AnalysisNote& entry, const CScoreRowGeometry* system) const;
    // The x of the three notes of a triplet group.
    void GetTupletNoteXs(const TripletGroup& group, int& x0, int& x1, int& x2, const CScoreRowGeometry* system) const;
    // The key signature of the measure under a scroll-view x.
    int GetKeyAtX(int x) const;
    // The scroll view's header indent: wider when the rows show track names.
    int GetRowIndent() const;
    bool IsInLastBeat(int tick) const;
    bool IsInFirstBeat(int tick) const;
    // The grid position of a tick as the views see it: the nearest grid point,
    // or while the song plays the one at or before it.
    MeasurePos TickToGridPos(int tick) const;

    // Visible measures.
    // The scroll view's first visible measure and the last that starts within its
    // client width: 1, or 0 when the bar grid ends first (last is then the grid's
    // last measure).
    int GetVisibleMeasureRange(int& first, int& last) const;
    // The measures the song uses, at most the measure limit; 0 without a song.
    int GetSongMeasureCount() const;
    // The x of the first visible measure's first beat in the scroll view (the
    // standard indent without a song).
    int GetFirstVisibleMeasureX() const;

private:
    const CDrawContext& m_context;
};
