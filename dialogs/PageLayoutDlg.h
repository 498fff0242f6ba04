#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "layout/PagesUndo.h"

#include <array>
#include <functional>
#include <memory>

class CPagesManager;
class CSongDocument;
class QCheckBox;

// What the overall layout dialog asks of the window around it.
struct PageLayoutActions {
    // Runs the main frame's command behind a command button (kTitleInfoId,
    // kTrackSelectionId, kRulerModeId or kTrackLayoutId) while the dialog
    // stays open; the frame knows which command each stands for.
    std::function<void(int buttonId)> runButtonCommand;
    // The score refresh of the current track.
    std::function<void()> refreshScore;
    // Both score views redrawn after the pages were laid out anew.
    std::function<void()> redrawViews;
};

// How the song's lines are filled (by bars, beats or note density), the
// spacing of rows and systems, the title height, bar numbers, blank rows and
// page breaking. The dialog shows a working copy of those eleven values of the
// song's layout record; every edit keeps to its range as it is typed, so a
// stored value outside it opens held to it. "应用" and OK write the working
// copy into the record as one undo step each (none when nothing differs);
// "默认设置" puts the record's values back to their defaults and drops the fixed
// lines after asking, without an undo step; Cancel leaves what those did. A
// field that holds no number is refused: the data-exchange box names it, it
// takes the focus and nothing is stored.
class CPageLayoutDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 370;
    static constexpr int kBarsId = 3003;
    static constexpr int kBeatsId = 3001;
    static constexpr int kDensityId = 3015;
    static constexpr int kTitleHeightId = 2991;
    static constexpr int kRowSpacingId = 2994;
    static constexpr int kSystemSpacingId = 2997;
    static constexpr int kIntervalId = 3010;
    static constexpr int kBarsSpinId = 3004;
    static constexpr int kBeatsSpinId = 3002;
    static constexpr int kDensitySpinId = 3018;
    static constexpr int kTitleHeightSpinId = 2992;
    static constexpr int kRowSpacingSpinId = 2995;
    static constexpr int kSystemSpacingSpinId = 2998;
    static constexpr int kIntervalSpinId = 3011;
    static constexpr int kByBarsId = 3091;
    static constexpr int kByBeatsId = 3092;
    static constexpr int kByDensityId = 3093;
    static constexpr int kShowBarNumbersId = 3009;
    static constexpr int kBuildPagesId = 3012;
    static constexpr int kHideBlankRowsId = 3013;
    static constexpr int kTitleInfoId = 3081;
    static constexpr int kTrackSelectionId = 3082;
    static constexpr int kRulerModeId = 3083;
    static constexpr int kTrackLayoutId = 3084;
    static constexpr int kDefaultsId = 3085;
    static constexpr int kApplyId = 3086;
    // The question before the defaults are put back.
    static constexpr int kDefaultsQuestionRow = 1478;

    CPageLayoutDlg(CSongDocument& document, CPagesManager& pages, PageLayoutActions actions,
                   QWidget* parent = nullptr);
    ~CPageLayoutDlg() override;

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 928;
    static constexpr int kFillGroupId = 3126;
    static constexpr int kTitleHeightLabelId = 2990;
    static constexpr int kRowSpacingLabelId = 2993;
    static constexpr int kSystemSpacingLabelId = 2996;
    static constexpr int kIntervalNoteId = 2999;
    static const ControlText kControlTexts[];

    static constexpr std::size_t kEditCount = 7;
    static constexpr std::size_t kCheckCount = 3;

    void LoadFromRecord();
    void WriteControls();
    // Every control into the working copy; false at the first edit that holds
    // no number, the controls after it not read.
    bool ReadControls();
    // The working copy into the record, one undo step when it differs.
    void Store();
    void OnApply();
    void OnDefaults();

    CSongDocument& m_document;
    CPagesManager& m_pages;
    const PageLayoutActions m_actions;
    std::array<std::unique_ptr<CSpinEdit>, kEditCount> m_edits;
    std::array<QCheckBox*, kCheckCount> m_checks{};
    std::array<QAbstractButton*, 3> m_fillModes{};
    LayoutParams m_values;
};
