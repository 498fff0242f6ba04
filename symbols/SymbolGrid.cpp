/*
 * Converts between ticks, measures and x positions for one scene and row by handing the same grid,
 * system, origin and scale to the time grid functions. The constructor settles these once, and the
 * methods test the grid pointer, so a caller need not check for a song first. The object holds
 * bare pointers into the song and the row's system, so it must not outlive them.
 */
#include "symbols/SymbolGrid.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"

CSymbolGrid::CSymbolGrid(const CSymbolScene& scene, const CSymbolRow* row)
    : m_system(row != nullptr ? row->GetSystem() : nullptr), m_scale(scene.GetXScale()) {
    // A song without measures leaves the pointer null just as a missing song does, so one test
    // covers both.
    const CMusicScore* song = scene.GetLiveSong();
    if (song != nullptr && song->GetMeasureInfo().GetMeasureCount() > 0)
        m_grid = &song->GetMeasureInfo();
}

int CSymbolGrid::GetMeasureCount() const { return m_grid != nullptr ? m_grid->GetMeasureCount() : 0; }

int CSymbolGrid::TickToX(int tick) const {
    // The leading :: reaches the free function; the bare name would find this member instead.
    return m_grid != nullptr
               ? ::TickToX(*m_grid, tick, GridRounding::kNearest, m_system, kScrollViewOriginX, m_scale)
               : 0;
}

int CSymbolGrid::XToTick(int x) const {
    return m_grid != nullptr ? ::XToTick(*m_grid, x, m_system, kScrollViewOriginX, m_scale) : 0;
}

int CSymbolGrid::MeasureToX(int measure) const {
    return m_grid != nullptr ? ::MeasureToX(*m_grid, measure, m_system, kScrollViewOriginX, m_scale) : 0;
}

int CSymbolGrid::FirstPointX(int measure) const {
    return m_grid != nullptr ? MeasureBeatStepToX(*m_grid, measure, 0, 0, m_system, kScrollViewOriginX, m_scale) : 0;
}

MeasurePos CSymbolGrid::TickToPos(int tick) const {
    MeasurePos pos;
    if (m_grid != nullptr)
        TickToMeasurePos(*m_grid, pos, tick, GridRounding::kNearest);
    return pos;
}

bool CSymbolGrid::IsMeasureEnd(const MeasurePos& pos) const {
    // The range test comes first because GetMeasure is asked with this index.
    if (m_grid == nullptr || pos.measure < 0 || pos.measure >= m_grid->GetMeasureCount())
        return false;
    const MeasureStepInfo& measure = m_grid->GetMeasure(pos.measure);
    // Beats and splits count from 0: with 4 beats of 8 splits, only beat 3, split 7 is the end.
    return pos.beat == measure.numerator - 1 && pos.split == measure.nSplitsPerBeat - 1;
}
