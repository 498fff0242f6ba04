#pragma once

#include "dialogs/DialogImpl.h"
#include "model/InstrumentGroups.h"
#include "model/ScoreFont.h"

#include <array>
#include <cstdint>
#include <functional>

class CSongDocument;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The instrument group dialog: adds, removes and edits the song's groups of
// adjacent tracks that the pages bracket together. It edits a working copy of
// the document's groups; OK and Apply write the copy to the document as one
// edit, Apply then redraws the pages; Cancel leaves the document as the last
// Apply left it. The bracket kinds are glyph buttons of the program's music font.
class CInstrumentGroupDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 416;
    static constexpr int kGroupList = 3346;
    static constexpr int kAddGroup = 3365;
    static constexpr int kDeleteGroup = 3366;
    static constexpr int kOneGroup = 2256;
    static constexpr int kFullName = 3369;
    static constexpr int kShortName = 3370;
    static constexpr int kTopStaff = 3361;
    static constexpr int kBottomStaff = 3362;
    static constexpr int kBracketDistance = 3355;
    static constexpr int kBracketTopAdjust = 3357;
    static constexpr int kBracketBottomAdjust = 3359;
    static constexpr int kSingleRowBracket = 2254;
    static constexpr int kBarLineMode = 3375;
    static constexpr int kAllBars = 3387;
    static constexpr int kBarRange = 3388;
    static constexpr int kFirstBar = 3349;
    static constexpr int kLastBar = 3350;
    static constexpr int kShowName = 2255;
    static constexpr int kNameOffsetX = 3371;
    static constexpr int kNameOffsetY = 3372;
    static constexpr int kApply = 3390;
    // The glyph buttons of bracket kinds 0..5 have the ids from this one on and
    // show the font's codes from kFirstBracketGlyph on.
    static constexpr int kFirstBracketButton = 3381;
    static constexpr int kBracketKinds = 6;
    static constexpr char16_t kFirstBracketGlyph = 0xF096;

    // Over the document's groups and tracks; redrawPages draws the page view
    // again after Apply.
    CInstrumentGroupDlg(CSongDocument& document, std::function<void()> redrawPages, QWidget* parent = nullptr);

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1149;
    static constexpr int kApplyRow = 1070;
    static constexpr int kOnlyOnStavesRow = 1167;
    static constexpr int kThroughStavesRow = 1168;

    static constexpr int kFullNameLabel = 3367;
    static constexpr int kShortNameLabel = 3368;
    static constexpr int kTopStaffLabel = 3363;
    static constexpr int kBottomStaffLabel = 3364;
    static constexpr int kBracketBox = 3352;
    static constexpr int kBarLineBox = 3353;
    static constexpr int kDistanceLabel = 3356;
    static constexpr int kTopAdjustLabel = 3358;
    static constexpr int kBottomAdjustLabel = 3360;
    static constexpr int kBarLineModeLabel = 3376;
    static constexpr int kRangeToLabel = 3351;
    static constexpr int kNameOffsetXLabel = 3373;
    static constexpr int kNameOffsetYLabel = 3374;
    static const ControlText kControlTexts[];

    // A group field a number edit shows.
    struct NumberField {
        int id;
        std::int32_t InstrumentGroup::*field;
    };
    static const NumberField kNumberFields[];

    void BuildControls();
    void ConnectControls();
    // The selected group while the user edits it; null without a valid
    // selection or while the controls are being filled.
    InstrumentGroup* EditedGroup();
    void ShowGroup(int index);
    void ResetControls();
    void FillGroupList(int selected);
    void PressBracketButton(int kind);
    void OnAddGroup();
    void OnDeleteGroup();
    void OnApply();
    // Reads the shown group's number edits, refusing one that is no whole
    // number, and writes the working groups to the document.
    bool WriteGroups();

    CSongDocument& m_document;
    std::function<void()> m_redrawPages;
    CInstrumentGroups m_groups;
    CScoreFont m_glyphFont{1.0f};
    bool m_filling = false;

    QComboBox* m_groupList = nullptr;
    QComboBox* m_topStaff = nullptr;
    QComboBox* m_bottomStaff = nullptr;
    QComboBox* m_barLineMode = nullptr;
    QLineEdit* m_fullName = nullptr;
    QLineEdit* m_shortName = nullptr;
    QCheckBox* m_oneGroup = nullptr;
    QCheckBox* m_showName = nullptr;
    QCheckBox* m_singleRowBracket = nullptr;
    QButtonGroup* m_brackets = nullptr;
    std::array<QAbstractButton*, 2> m_barRange{};
};
