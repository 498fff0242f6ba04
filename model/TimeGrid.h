#pragma once

#include <cstdint>

class CMeasureInfo;

// Conversions between ticks and grid positions (measure, beat, 32nd step) on a
// song's bar grid. A step is PPQ / 8 ticks; a beat holds the measure's splits per
// beat.

// How a tick falls onto the grid: edits round it to the nearest step; the play
// position is truncated to its step, so that it never runs ahead of the song.
enum class GridRounding { kNearest, kTruncate };

struct MeasurePos {
    std::int32_t measure = 0;
    std::int32_t beat = 0;
    std::int32_t split = 0;

    friend bool operator==(const MeasurePos&, const MeasurePos&) = default;
};

void TickToMeasureBeatStep(const CMeasureInfo& grid, int tick, GridRounding rounding, int& measure, int& beat,
                           int& step);
void TickToMeasurePos(const CMeasureInfo& grid, MeasurePos& pos, int tick, GridRounding rounding);

// The measures of rising ticks as TickToMeasureBeatStep gives them: the grid is
// searched only when a tick leaves the measure found last, so a walk over a
// track's notes costs a compare a note.
class CMeasureWalk {
public:
    CMeasureWalk(const CMeasureInfo& grid, GridRounding rounding) : m_grid(grid), m_rounding(rounding) {}
    int MeasureOf(int tick);

private:
    const CMeasureInfo& m_grid;
    GridRounding m_rounding;
    // Finds the measure the search gives the rounded tick and the ticks it
    // holds.
    void Enter(int t);

    // The measure found last, the rounded ticks the search places in it, and
    // the first of those past its beats, which go to the next measure.
    int m_measure = -1;
    int m_from = 0;
    int m_to = 0;
    int m_overflow = 0;
};
// Raises std::out_of_range on a grid without measures.
int MeasureBeatStepToTick(const CMeasureInfo& grid, int measure, int beat, int step);
int MeasurePosToTick(const CMeasureInfo& grid, MeasurePos pos);
// The tick of the grid point nearest the tick.
int SnapTickToGrid(const CMeasureInfo& grid, int tick);
// True when the grid point nearest the tick lies in the last (first) beat of an
// existing measure.
bool IsInLastBeat(const CMeasureInfo& grid, int tick);
bool IsInFirstBeat(const CMeasureInfo& grid, int tick);

// What the x conversions need of a score row of the page view: its left and right
// edges, its first bar, its lead-in width (and the extra lead-in of the song's first
// row) and its layout width. Page layout's rows implement it.
class CScoreRowGeometry {
public:
    virtual ~CScoreRowGeometry() = default;
    virtual int GetLeft() const = 0;
    virtual int GetRight() const = 0;
    virtual int GetFirstBar() const = 0;
    virtual int GetLeadInWidth() const = 0;
    virtual int GetFirstRowLeadIn() const = 0;
    virtual float GetLayoutWidth() const = 0;
};

// What the x conversions take from the view: the scroll view's horizontal zoom
// (the glyph painter's), and whether score rows begin with their lead-in, as
// they do for every score type but numbered notation alone.
struct GridXScale {
    float zoom = 1.0f;
    bool rowLeadIn = true;
};

// The x at which the scroll view's grid starts.
constexpr int kScrollViewOriginX = 100;

// x positions of grid points: in a score row when one is given, else in the
// scroll view, whose x origin is x0 and whose offsets are scaled by the zoom and
// the grid's scroll scale.
int MeasureBeatStepToX(const CMeasureInfo& grid, int measure, int beat, int step, const CScoreRowGeometry* row,
                       int x0, const GridXScale& scale);
// The pixel width of the split from its grid point to the next one, as above.
int SplitWidth(const CMeasureInfo& grid, int measure, int beat, int split, const CScoreRowGeometry* row, int x0,
               const GridXScale& scale);
// The x of a point of the measure given by its offset in the measure, as above.
int MeasureOffsetToX(const CMeasureInfo& grid, int measure, int inMeasure, const CScoreRowGeometry* row, int x0,
                     const GridXScale& scale);
// The x of one of a measure's points (CMeasureInfo::PointKind). Raises
// std::out_of_range on a grid without measures.
int MeasurePointToX(const CMeasureInfo& grid, int measure, int kind, const CScoreRowGeometry* row, int x0,
                    const GridXScale& scale);
// Raises std::out_of_range on a grid without measures.
int MeasureToX(const CMeasureInfo& grid, int measure, const CScoreRowGeometry* row, int x0, const GridXScale& scale);
// The x of the tick's grid point; the play position (kTruncate) moves on smoothly
// between grid points.
int TickToX(const CMeasureInfo& grid, int tick, GridRounding rounding, const CScoreRowGeometry* row, int x0,
            const GridXScale& scale);
// The grid point at or left of the x; returns 1.
int XToMeasureBeatStep(const CMeasureInfo& grid, int x, MeasurePos& pos, const CScoreRowGeometry* row, int x0,
                       const GridXScale& scale);
int XToTick(const CMeasureInfo& grid, int x, const CScoreRowGeometry* row, int x0, const GridXScale& scale);
