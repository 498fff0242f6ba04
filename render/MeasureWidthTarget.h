#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class CDrawContext;
class CMeasureInfo;
class CScoreRowGeometry;
struct MeasureStepInfo;

// The part of one measure of a drawing context's song whose width the measure
// scale window edits: a beat (input mode) or a thirty-second step (the other
// layout modes), the gap before the notes, the key signature area, the time
// signature area, the gap after the notes, or the width factor of the whole
// measure. Values are those the window's trackbar shows: widths in layout
// units, the factor times kFactorScale. It is aimed at from a point of a page
// row, or of the scroll view when there is no row. User-interface thread only.
class CMeasureWidthTarget {
public:
    // The parts the grid's hit test finds (CGridQueries::MeasureArea), then the
    // whole measure.
    enum Kind : int { kNone = -1, kBeatOrStep = 0, kLeadGap, kKeyArea, kMeterArea, kTailGap, kWholeMeasure };
    // The ruler band's upper part aims at the whole measure, the lower at the
    // part under the point.
    static constexpr int kWholeMeasureBand = 2;
    // The value that stands for the width factor 1.0.
    static constexpr int kFactorScale = 180;

    explicit CMeasureWidthTarget(CDrawContext& context) : m_context(context) {}

    // Aims at the part of the measure under x in the row (the scroll view
    // without one), or at that measure's factor in the upper band. Without a
    // grid to aim at the target is none.
    void Aim(int x, int bandPart, const CScoreRowGeometry* row);
    Kind GetKind() const { return m_kind; }
    int GetMeasure() const { return m_measure; }
    int GetBeat() const { return m_beat; }
    int GetSplit() const { return m_split; }

    // The target's value; none when there is no target or its measure is no
    // longer in the grid.
    std::optional<int> Read() const;
    // Writes the value into the target of the grid, the song's as an edit
    // hands it out; false when there is nothing to write to.
    bool Write(CMeasureInfo& grid, int value) const;
    // The value as the window's number shows it: the factor with three decimals
    // for the whole measure, else the width.
    QString Text() const;
    // Where the window is placed for a point at x: at the start of the aimed
    // beat in input mode, else at x.
    int AnchorX(int x, const CScoreRowGeometry* row) const;

private:
    const MeasureStepInfo* Record() const;
    // The width field the target edits in the record; null for the whole
    // measure, for no target, and for a beat or step outside the measure's widths.
    std::int32_t* WidthField(MeasureStepInfo& record) const;
    const std::int32_t* WidthField(const MeasureStepInfo& record) const;
    bool InBeatMode() const;

    CDrawContext& m_context;
    Kind m_kind = kNone;
    int m_measure = 0;
    int m_beat = 0;
    int m_split = 0;
};
