#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"

// The x of a tick's grid point and the tick under an x in the scroll view's
// scale, measured from originX: where the piano roll and the controller lane
// lay out their symbols, each view from the x its first visible bar starts
// at. The origin and tick 0 without a song.
inline int ScrollXOfTick(const CSymbolScene& scene, int tick, int originX) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return originX;
    return TickToX(song->GetMeasureInfo(), tick, GridRounding::kNearest, nullptr, originX, scene.GetXScale());
}

inline int ScrollTickOfX(const CSymbolScene& scene, int x, int originX) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return 0;
    return XToTick(song->GetMeasureInfo(), x, nullptr, originX, scene.GetXScale());
}
