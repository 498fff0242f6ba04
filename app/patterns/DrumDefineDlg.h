/*
 * Declares the drum form of the pattern editor, which fills in the base's hooks: the channel test
 * and the new pattern's shape do work, while the hooks for extra fields stay empty because a drum
 * pattern adds none.
 */
#pragma once

#include "app/patterns/PatternEditorDlg.h"
#include "model/ChordBase.h"

// The drum pattern editor (tool window 323): patterns from a drum track, fixed
// so that their keys are never fitted to a chord.
class CDrumDefineDlg final : public CPatternEditorDlg<midi::CDrum> {
public:
    enum : int {
        kRangeGroup = 2618, kSourceLabel = 2614, kSourceBox = 2429, kRefresh = 2433, kShowOnly = 2254,
        kMeterLabel = 2615, kNumeratorBox = 2434, kDenominatorBox = 2430, kStartLabel = 2616, kStartEdit = 2418,
        kStartSpin = 2218, kCountLabel = 2617, kCountEdit = 2419, kCountSpin = 2219, kPrevious = 2487, kNext = 2486,
        kPlay = 2488, kStop = 2489, kNameLabel = 2619, kNameEdit = 2431, kImport = 2426, kModify = 2438, kAdd = 2421,
        kList = 2420, kPreview = 2423, kDelete = 2422, kClearAll = 2432, kExport = 2427
    };

    CDrumDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                   midi::CChordManager& engine, Actions actions);

protected:
    bool IsSourceChannel(int channel) const override;
    void ExchangeOwnFields(bool) override {}
    // OnAdd calls this before CaptureFromTrack, so the flag is already in the header that the
    // capture receives.
    void ShapeNewPattern(midi::CDrum& pattern) const override { pattern.header.bFixed = 1; }
    void TakeOwnFields(const midi::CDrum&) override {}
    void ModifyOwnFields(midi::CDrum&) const override {}

private:
    static const ControlText kControlTexts[];
    static const PatternEditorLayout kLayout;
};
