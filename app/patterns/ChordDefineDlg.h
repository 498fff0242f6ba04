#pragma once

#include "app/patterns/PatternEditorDlg.h"
#include "model/ChordBase.h"

#include <array>

class QAbstractButton;

// The chord pattern editor (tool window 322): captured figures are written in
// C and carry a chord kind, and for the custom kind a second name that is
// their chord.
class CChordDefineDlg final : public CPatternEditorDlg<midi::CChord> {
public:
    enum : int {
        kRangeGroup = 2592, kSourceLabel = 2593, kSourceBox = 2469, kRefresh = 2470, kShowOnly = 2254,
        kMeterLabel = 2594, kNumeratorBox = 2474, kDenominatorBox = 2475, kStartLabel = 2595, kStartEdit = 2417,
        kStartSpin = 2471, kCountLabel = 2596, kCountEdit = 2472, kCountSpin = 2473, kPrevious = 2494, kNext = 2491,
        kPlay = 2495, kStop = 2496, kNameGroup = 2597, kNameLabel = 2598, kNameEdit = 2476, kAliasLabel = 2599,
        kAliasEdit = 2523, kImport = 2480, kModify = 2479, kAdd = 2477, kList = 2522, kPreview = 2481,
        kDelete = 2482, kClearAll = 2483, kExport = 2484
    };
    // The chord kinds' buttons in the order of the kinds: major, major seventh,
    // major ninth, minor, minor seventh, minor ninth, ending, other.
    static constexpr std::array<int, 8> kKindButtons = {2485, 2487, 2490, 2486, 2488, 2492, 2489, 2493};

    CChordDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                    midi::CChordManager& engine, Actions actions);

    int KindIndex() const { return nKindIndex; }
    const QString& Alias() const { return strAlias; }

protected:
    bool IsSourceChannel(int channel) const override;
    void ExchangeOwnFields(bool save) override;
    void ShapeNewPattern(midi::CChord& pattern) const override;
    void TakeOwnFields(const midi::CChord& pattern) override;
    void ModifyOwnFields(midi::CChord& pattern) const override;

private:
    static const ControlText kControlTexts[];
    static const PatternEditorLayout kLayout;

    int nKindIndex = 0;
    QString strAlias;
    std::array<QAbstractButton*, 8> m_kinds{};
};
