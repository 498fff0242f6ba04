#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"

// The x of a tick's grid point and the tick under an x in the scroll view's
// scale from the key column's edge, where the piano roll and the controller
// lane lay out their symbols; the origin and tick 0 without a song.
inline int ScrollXOfTick(const CSymbolScene& scene, int tick) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return kScrollViewOriginX;
    return TickToX(song->GetMeasureInfo(), tick, GridRounding::kNearest, nullptr, kScrollViewOriginX,
                   scene.GetXScale());
}

inline int ScrollTickOfX(const CSymbolScene& scene, int x) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return 0;
    return XToTick(song->GetMeasureInfo(), x, nullptr, kScrollViewOriginX, scene.GetXScale());
}
