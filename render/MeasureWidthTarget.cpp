/*
 * Turns a horizontal point into one editable width, or the width factor, of a measure's record,
 * then reads, writes and formats that number. Aim stores a kind with measure, beat and split
 * indices; the other methods look the record up again from these, so no pointer into the grid is
 * held between calls. FieldOf picks the integer field for reading and writing alike, while the
 * factor, a fraction, is handled apart.
 */
#include "render/MeasureWidthTarget.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"

#include <vector>

void CMeasureWidthTarget::Aim(int x, int bandPart, const CScoreRowGeometry* row) {
    m_kind = kNone;
    const CMusicScore* song = m_context.Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    // The hit test runs for the upper band too, since the factor needs m_measure. The cast relies
    // on Kind numbering the parts as the hit test does.
    const int area = CGridQueries(m_context).HitTestMeasurePart(x, m_measure, m_beat, m_split, row, kScrollViewOriginX);
    m_kind = bandPart == kWholeMeasureBand ? kWholeMeasure : static_cast<Kind>(area);
}

namespace {

// The field of a measure's record that the target's kind edits.
template <class Record>
auto FieldOf(Record& record, CMeasureWidthTarget::Kind kind, bool beatMode, int beat, int split)
    -> decltype(&record.leftMargin) {
    switch (kind) {
    case CMeasureWidthTarget::kBeatOrStep: {
        auto& widths = beatMode ? record.beatWidths : record.splitWidths;
        // Step widths lie beat after beat in one list: with 8 splits per beat, beat 2 and split 3
        // give index 19. Beat mode ignores the split.
        const int index = beatMode ? beat : beat * record.nSplitsPerBeat + split;
        return index >= 0 && index < static_cast<int>(widths.size()) ? &widths[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    }
    case CMeasureWidthTarget::kLeadGap:
        return &record.leftMargin;
    case CMeasureWidthTarget::kKeyArea:
        return &record.keySteps;
    case CMeasureWidthTarget::kMeterArea:
        return &record.meterSteps;
    case CMeasureWidthTarget::kTailGap:
        return &record.rightMargin;
    default:
        return nullptr;
    }
}

} // namespace

const MeasureStepInfo* CMeasureWidthTarget::Record() const {
    const CMusicScore* song = m_context.Song();
    if (m_kind == kNone || song == nullptr)
        return nullptr;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    return m_measure >= 0 && m_measure < grid.GetMeasureCount() ? &grid.GetMeasure(m_measure) : nullptr;
}

// Dereferences the song unchecked, so callers first make sure that Record() is not null.
bool CMeasureWidthTarget::InBeatMode() const {
    return m_context.Song()->GetMeasureInfo().GetLayoutMode() == CMeasureInfo::kBeatMode;
}

std::int32_t* CMeasureWidthTarget::WidthField(MeasureStepInfo& record) const {
    return FieldOf(record, m_kind, InBeatMode(), m_beat, m_split);
}

const std::int32_t* CMeasureWidthTarget::WidthField(const MeasureStepInfo& record) const {
    return FieldOf(record, m_kind, InBeatMode(), m_beat, m_split);
}

std::optional<int> CMeasureWidthTarget::Read() const {
    const MeasureStepInfo* record = Record();
    if (record == nullptr)
        return std::nullopt;
    // The cast drops the fraction: a factor of 1.255 gives 225.9 and reads as 225.
    if (m_kind == kWholeMeasure)
        return static_cast<int>(record->widthFactor * kFactorScale);
    const std::int32_t* field = WidthField(*record);
    return field != nullptr ? std::optional<int>(*field) : std::nullopt;
}

bool CMeasureWidthTarget::Write(CMeasureInfo& grid, int value) const {
    // The index is checked against the song's grid but used on the one passed in, so both must
    // hold the measure.
    if (Record() == nullptr)
        return false;
    MeasureStepInfo& record = grid.GetMeasure(m_measure);
    if (m_kind == kWholeMeasure) {
        record.widthFactor = static_cast<float>(value / static_cast<double>(kFactorScale));
        return true;
    }
    std::int32_t* field = WidthField(record);
    if (field == nullptr)
        return false;
    *field = value;
    return true;
}

QString CMeasureWidthTarget::Text() const {
    // Printed straight from the record, so a factor of 1.25 shows as 1.250 and not as the
    // trackbar's 225.
    if (m_kind == kWholeMeasure) {
        const MeasureStepInfo* record = Record();
        return record != nullptr ? QString::asprintf("%.3f", record->widthFactor) : QString();
    }
    const std::optional<int> value = Read();
    return value ? QString::number(*value) : QString();
}

int CMeasureWidthTarget::AnchorX(int x, const CScoreRowGeometry* row) const {
    if (m_kind != kBeatOrStep || Record() == nullptr)
        return x;
    const CMeasureInfo& grid = m_context.Song()->GetMeasureInfo();
    if (grid.GetLayoutMode() != CMeasureInfo::kBeatMode)
        return x;
    // Step 0 gives the beat's start, whichever split was hit.
    return MeasureBeatStepToX(grid, m_measure, m_beat, 0, row, kScrollViewOriginX, m_context.XScale());
}
