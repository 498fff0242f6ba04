#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/PageRowPlace.h"
#include "dialogs/SpinEdit.h"
#include "ui/GridCtrl.h"

#include <QString>

#include <array>

class CMonoRow;
class CMultiRow;
class CMusicScore;
class QCheckBox;
class QLineEdit;

// The properties of one system of the page layout: its indents, the widths
// kept at the line start for the key and the time signature, whether the line
// joining its rows is hidden, and for each track row whether its
// numbered-notation and staff rows show (default, shown, hidden). The apply
// buttons change this system or every system at once, each as one undo step;
// OK applies what differs as one more. A field that cannot be read is refused:
// the data-exchange box names it and nothing is applied.
class CMultiRowPropertyDlg : public CDialogImpl, public CGridCtrl::CListener {
public:
    static constexpr int kDialogId = 363;
    static constexpr int kLeftIndentId = 2890;
    static constexpr int kLeftSpinId = 2892;
    static constexpr int kRightIndentId = 2896;
    static constexpr int kRightSpinId = 2898;
    static constexpr int kKeyWidthId = 2893;
    static constexpr int kTimeWidthId = 2895;
    static constexpr int kHideStaffSymbolsId = 2254;
    static constexpr int kUseBraceId = 2255;
    static constexpr int kFirstPartLeadId = 2259;
    static constexpr int kApplyIndentsId = 3114;
    static constexpr int kIndentsToAllId = 3115;
    static constexpr int kWidthsToAllId = 3116;
    static constexpr int kApplyWidthsId = 3117;
    static constexpr int kInstrumentGroupsId = 3118;
    static constexpr int kModesToAllId = 3119;
    static constexpr int kGridId = 3120;
    // The grid's columns in the order they are added; the dialog finds each by
    // its title.
    static constexpr int kNameColumn = 0;
    static constexpr int kLengthColumn = 1;
    static constexpr int kNumberedColumn = 2;
    static constexpr int kStaffColumn = 3;
    // "至少需要显示一行数据"
    static constexpr int kNothingShownRow = 1493;

    CMultiRowPropertyDlg(const PageRowServices& services, CMultiRow& system, QWidget* parent = nullptr);
    ~CMultiRowPropertyDlg() override;

    CGridCtrl& Grid() { return m_grid; }
    // Writes every working value into the system (and the layout record's two
    // flags) and the grid's display modes into its rows; whether anything
    // written so far while the dialog exists differed from what was there.
    bool ApplyToSystem();

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 975;
    static constexpr int kLeftLabelId = 2891;
    static constexpr int kRightLabelId = 2897;
    static constexpr int kKeyLabelId = 2894;
    static constexpr int kTimeLabelId = 2899;
    static constexpr int kApplyRow = 978;
    static constexpr int kToAllRow = 979;
    static const ControlText kControlTexts[];
    // The grid's columns (title row, width) and the display-mode choices.
    struct ColumnSpec {
        int titleRow;
        int width;
    };
    static constexpr std::array<ColumnSpec, 4> kColumns{{{980, 128}, {981, 90}, {982, 105}, {983, 105}}};
    static constexpr std::array<int, 3> kModeRows{984, 985, 986};
    // The title that names one of the grid's columns.
    static QString ColumnTitle(int column);

    struct Values {
        int leftIndent = 0;
        int rightIndent = 0;
        int hideStaffSymbols = 0;
        int keySigWidth = 0;
        int timeSigWidth = 0;
        int useBrace = 0;
        int firstPartLead = 0;
    };

    // The system as the layout now holds it; null when it no longer does.
    CMultiRow* System() const;
    // The grid's index of one of the columns above.
    int GridColumn(int column) const;
    void FillGrid(CMultiRow& system);
    // The working values into the controls.
    void WriteControls();
    void ReadChecks();
    // The four edits, then the check boxes; false at the first edit that is no
    // number, which is reported.
    bool Read();
    // Notes a value written that differs from what was there.
    void NoteChange(bool differs);
    // The change of the live layout as one step, which then holds every change
    // made so far; nothing without a readable form or when the change answers
    // false. The views are redrawn after a step; whether one was recorded.
    bool RunStep(const std::function<bool(CMusicScore&)>& change);
    // ApplyToSystem, and the system's rows placed again when that changed
    // something not yet recorded; whether it did.
    bool ApplyAndLayout();
    // The display modes into the track row's two rows, noting a change.
    void SetModes(CMonoRow& trackRow, int numbered, int staff);
    void ForEachSystem(const std::function<void(CMultiRow&)>& action);
    // The track-name labels placed again while the song shows them.
    void RelayoutShownNames();

    void OnApplyIndents();
    void OnIndentsToAll();
    void OnApplyWidths();
    void OnWidthsToAll();
    void OnModesToAll();
    void OnSpun();

    const PageRowServices m_services;
    const CPageRowPlace m_place;
    Values m_values;
    bool m_changed = false;
    // A change made since the last step recorded.
    bool m_unrecorded = false;
    CSpinEdit m_left;
    CSpinEdit m_right;
    QLineEdit* m_keyWidth;
    QLineEdit* m_timeWidth;
    QCheckBox* m_hideStaffSymbols;
    QCheckBox* m_useBrace;
    QCheckBox* m_firstPartLead;
    CGridCtrl m_grid;
};
