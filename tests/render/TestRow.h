#pragma once

#include "model/SymbolRow.h"

namespace nvtest {

// A score row of a page with the values a test gives it; its x conversions are
// those of the scroll view unless it is given a system.
class CTestSymbolRow final : public CSymbolRow {
public:
    int GetBottom() const override { return bottom; }
    int GetBaseLineMargin() const override { return margin; }
    float GetPageZoom() const override { return zoom; }
    const CScoreRowGeometry* GetSystem() const override { return system; }
    int GetFirstBar() const override { return firstBar; }
    int GetEndBar() const override { return firstBar + barCount; }
    int GetTrackIndex() const override { return track; }

    int bottom = 400;
    int margin = 30;
    float zoom = 1.0f;
    int firstBar = 0;
    int barCount = 2;
    int track = 0;
    const CScoreRowGeometry* system = nullptr;
};

} // namespace nvtest
