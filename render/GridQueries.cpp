// Time-grid queries of the glyph painter: ticks and x positions, the widths and
// areas of measures, beats and splits, and the font sizes of the track rows.
#include "render/NotationPainter.h"
#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TripletGroups.h"

#include <QSize>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kNamedRowIndent = 64;
constexpr int kPlainRowIndent = 10;
// The sharp, whose width the accidentals take, and the glyph whose height the
// marks above a numbered row take.
constexpr int kSharpGlyph = 210;
constexpr int kTallGlyph = 190;
constexpr float kSecondSymbolHeightRatio = 1.4f;

// Gives the font the size wanted unless it has it already.
void FollowSize(CScoreFont& font, float scale, int height) {
    if (font.GetScale() == scale && font.GetBaseHeight() == height)
        return;
    LogFont description = font.GetDescription();
    description.height = height;
    font.CreateScaled(description, scale);
}

} // namespace

const CMeasureInfo& CNotationPainter::Grid() const {
    const CMusicScore* song = Song();
    if (song == nullptr)
        throw std::logic_error("the time grid needs a song");
    return song->GetMeasureInfo();
}

MeasurePos CNotationPainter::TickToGridPos(int tick) const {
    MeasurePos pos;
    TickToMeasurePos(Grid(), pos, tick, State().IsPlaying() ? GridRounding::kTruncate : GridRounding::kNearest);
    return pos;
}

int CNotationPainter::XToTick(int x) const {
    const CMeasureInfo& grid = Grid();
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, nullptr, kScrollViewOriginX, XScale());
    const int tick = MeasurePosToTick(grid, pos);
    const int width = GetSplitWidth(pos.measure, pos.beat, pos.split, nullptr);
    if (width <= 0)
        return tick;
    const int pointX = MeasureBeatStepToX(grid, pos.measure, pos.beat, pos.split, nullptr, kScrollViewOriginX, XScale());
    return tick + grid.TicksPerQuarter() / 8 * (x - pointX) / width;
}

int CNotationPainter::TickToXExact(int tick, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = Grid();
    const int measure = grid.TickToMeasure(tick);
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    const int splitTicks = grid.TicksPerQuarter() / 8;
    const int offset = tick - record.nTicks;
    const int splits = offset / splitTicks;
    const int beat = splits / record.nSplitsPerBeat;
    const int split = splits % record.nSplitsPerBeat;
    const int x = MeasureBeatStepToX(grid, measure, beat, split, system, indent, XScale());
    return x + offset % splitTicks * GetSplitWidth(measure, beat, split, system) / splitTicks;
}

int CNotationPainter::SnapTickToInputGrid(int tick) const {
    const int duration = State().GetInputDuration();
    if (!State().IsInputSnapOn() || State().IsTripletInput() || duration < 1 || duration > 6)
        return tick;
    MeasurePos pos = TickToGridPos(tick);
    // Split 8 of a beat of eight splits is the next beat's first.
    if (pos.split == 1 || pos.split == 3 || pos.split == 5 || pos.split == 7)
        pos.split += pos.split == 7 ? 1 : -1;
    return MeasurePosToTick(Grid(), pos);
}

int CNotationPainter::GetKeyAreaX(int measure, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = Grid();
    if (!grid.IsKeyShown(measure))
        return -1;
    return MeasurePointToX(grid, measure, CMeasureInfo::kAfterMargin, system, indent, XScale());
}

int CNotationPainter::GetMeterAreaX(int measure, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = Grid();
    if (!grid.IsMeterShown(measure))
        return -1;
    return MeasurePointToX(grid, measure, CMeasureInfo::kAfterKey, system, indent, XScale());
}

int CNotationPainter::GetStepWidth(int measure, int beat, const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = Grid();
    const int splits = grid.GetMeasure(measure).nSplitsPerBeat;
    return MeasureBeatStepToX(grid, measure, beat, splits, system, kScrollViewOriginX, XScale()) -
           MeasureBeatStepToX(grid, measure, beat, 0, system, kScrollViewOriginX, XScale());
}

int CNotationPainter::GetBeatsWidth(int measure, const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = Grid();
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    return MeasureBeatStepToX(grid, measure, record.numerator - 1, record.nSplitsPerBeat, system, kScrollViewOriginX,
                              XScale()) -
           MeasureBeatStepToX(grid, measure, 0, 0, system, kScrollViewOriginX, XScale());
}

int CNotationPainter::GetSplitWidth(int measure, int beat, int split, const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = Grid();
    return MeasureBeatStepToX(grid, measure, beat, split + 1, system, kScrollViewOriginX, XScale()) -
           MeasureBeatStepToX(grid, measure, beat, split, system, kScrollViewOriginX, XScale());
}

int CNotationPainter::GetMeasureHitArea(int x, int& measure, int& beat, int& split, const CScoreRowGeometry* system,
                                        int indent) const {
    const CMeasureInfo& grid = Grid();
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, system, indent, XScale());
    measure = pos.measure;
    beat = pos.beat;
    split = pos.split;
    if (x < MeasureBeatStepToX(grid, measure, 0, 0, system, indent, XScale())) {
        const int meterX = GetMeterAreaX(measure, system, indent);
        if (meterX >= 0 && x >= meterX)
            return kAreaMeter;
        const int keyX = GetKeyAreaX(measure, system, indent);
        return keyX >= 0 && x >= keyX ? kAreaKey : kAreaHead;
    }
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    const int beatsEnd =
        MeasureBeatStepToX(grid, measure, record.numerator - 1, record.nSplitsPerBeat, system, indent, XScale());
    return x >= beatsEnd ? kAreaTail : kAreaBeats;
}

int CNotationPainter::GetNoteX(int measure, int beat, const midi::AnalysisNote& entry,
                               const CScoreRowGeometry* system) const {
    return MeasureBeatStepToX(Grid(), measure, beat, entry.StartSplit, system, kScrollViewOriginX, XScale());
}

void CNotationPainter::GetTupletNoteXs(const TripletGroup& group, int& x0, int& x1, int& x2,
                                       const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = Grid();
    const MeasureStepInfo& record = grid.GetMeasure(group.bar);
    x0 = MeasureBeatStepToX(grid, group.bar, group.beat, 0, system, kScrollViewOriginX, XScale());
    int width = 0;
    const bool halfBeat = (record.denominator == 2 || record.denominator == 4) && group.kind == 0;
    if (halfBeat) {
        const int middle = MeasureBeatStepToX(grid, group.bar, group.beat, 4, system, kScrollViewOriginX, XScale());
        width = middle - x0;
        if (group.firstHalf == 0) {
            width = GetStepWidth(group.bar, group.beat, system) - width;
            x0 = middle;
        }
    } else {
        const int last = std::min(group.beat + CRowPainter::GetTupletBeatSpan(group.kind, record.denominator), int{record.numerator});
        for (int beat = group.beat; beat < last; ++beat)
            width += GetStepWidth(group.bar, beat, system);
    }
    const double step = width * 0.9 / 3;
    x1 = static_cast<int>(x0 + step);
    x2 = static_cast<int>(x1 + step);
}

int CNotationPainter::GetKeyAtX(int x) const {
    const CMeasureInfo& grid = Grid();
    if (grid.GetMeasureCount() == 0)
        return 0;
    return grid.GetKey(TickToGridPos(XToTick(x)).measure);
}

int CNotationPainter::GetRowIndent() const { return State().IsTrackNamesShown() ? kNamedRowIndent : kPlainRowIndent; }

int CNotationPainter::GetChordDotX(int x) const { return static_cast<int>(x * 1.1 + m_metrics.DoubleDotSpace); }

bool CNotationPainter::IsInLastBeat(int tick) const { return ::IsInLastBeat(Grid(), tick); }

bool CNotationPainter::IsInFirstBeat(int tick) const { return ::IsInFirstBeat(Grid(), tick); }

void CNotationPainter::UpdateTrackFontMetrics() {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    for (int index : song->GetVisibleTracks()) {
        midi::CMidiTrack* track = song->GetTrack(index);
        if (track == nullptr)
            continue;
        midi::NotationSettings& notation = track->GetNotation();
        QSize size;
        GetTextSize(size, nullptr, notation.noteFont, QStringLiteral("7"), 0);
        notation.noteWidth = size.width();
        notation.noteHeight = size.height();
        GetTextSize(size, nullptr, notation.lyricFont, QStringLiteral("国"), 0);
        notation.lyricWidth = size.width();
        notation.lyricHeight = size.height();
        const float scale = notation.noteFont.GetScale();
        const int height = notation.noteFont.GetBaseHeight();
        FollowSize(notation.symbolFont, scale, height);
        FollowSize(notation.secondSymbolFont, scale, static_cast<int>(static_cast<float>(height) * kSecondSymbolHeightRatio));
        MeasureCharSize(size, nullptr, notation.symbolFont, kSharpGlyph);
        notation.symbolMetric = size.width();
        MeasureCharSize(size, nullptr, notation.secondSymbolFont, kTallGlyph);
        notation.secondSymbolMetric = size.height();
    }
}
