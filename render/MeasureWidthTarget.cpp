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
    const int area = CGridQueries(m_context).HitTestMeasurePart(x, m_measure, m_beat, m_split, row, kScrollViewOriginX);
    m_kind = bandPart == kWholeMeasureBand ? kWholeMeasure : static_cast<Kind>(area);
}

MeasureStepInfo* CMeasureWidthTarget::Record() const {
    CMusicScore* song = m_context.Song();
    if (m_kind == kNone || song == nullptr)
        return nullptr;
    CMeasureInfo& grid = song->GetMeasureInfo();
    return m_measure >= 0 && m_measure < grid.GetMeasureCount() ? &grid.GetMeasure(m_measure) : nullptr;
}

std::int32_t* CMeasureWidthTarget::WidthField() const {
    MeasureStepInfo* record = Record();
    if (record == nullptr)
        return nullptr;
    switch (m_kind) {
    case kBeatOrStep: {
        const bool beatMode = m_context.Song()->GetMeasureInfo().GetLayoutMode() == CMeasureInfo::kBeatMode;
        std::vector<std::int32_t>& widths = beatMode ? record->beatWidths : record->splitWidths;
        const int index = beatMode ? m_beat : m_beat * record->nSplitsPerBeat + m_split;
        return index >= 0 && index < static_cast<int>(widths.size()) ? &widths[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    }
    case kLeadGap:
        return &record->leftMargin;
    case kKeyArea:
        return &record->keySteps;
    case kMeterArea:
        return &record->meterSteps;
    case kTailGap:
        return &record->rightMargin;
    default:
        return nullptr;
    }
}

std::optional<int> CMeasureWidthTarget::Read() const {
    if (m_kind == kWholeMeasure) {
        const MeasureStepInfo* record = Record();
        if (record == nullptr)
            return std::nullopt;
        return static_cast<int>(record->widthFactor * kFactorScale);
    }
    const std::int32_t* field = WidthField();
    return field != nullptr ? std::optional<int>(*field) : std::nullopt;
}

bool CMeasureWidthTarget::Write(int value) {
    if (m_kind == kWholeMeasure) {
        MeasureStepInfo* record = Record();
        if (record == nullptr)
            return false;
        record->widthFactor = static_cast<float>(value / static_cast<double>(kFactorScale));
        return true;
    }
    std::int32_t* field = WidthField();
    if (field == nullptr)
        return false;
    *field = value;
    return true;
}

QString CMeasureWidthTarget::Text() const {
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
    return MeasureBeatStepToX(grid, m_measure, m_beat, 0, row, kScrollViewOriginX, m_context.XScale());
}
