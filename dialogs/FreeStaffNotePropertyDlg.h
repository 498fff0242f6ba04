#pragma once

#include "dialogs/DialogImpl.h"
#include "model/ScoreFont.h"
#include "symbols/FreeStaffNoteCtrl.h"

class CColorStatic;
class CListCtrlEx;
class CSongDocument;
class CSymbolScene;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The builder of a free staff-note group: one table line per note (its step
// or a separator, accidental, octave, dots, duration, cell width, chord flag
// and note head), the group's flags, stem direction and colour, and the
// default width that "Reset Width" measures the cells with. The row commands
// work on the dialog's own copy of the group; Apply and OK write what the
// table shows into the group it was opened on, Cancel keeps what was applied
// and drops the rest. The default width is remembered in the settings as it is
// typed. "Color Apply To Trk" gives the group's font to every free note of the
// song's current track as one edit of the document. User-interface thread
// only.
class CFreeStaffNotePropertyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 431;
    static constexpr int kSelectedRowLabelId = 3474;
    static constexpr int kInsertBelowId = 3475;
    static constexpr int kInsertAboveId = 3476;
    static constexpr int kDeleteRowId = 3477;
    static constexpr int kTableId = 3479;
    static constexpr int kResetWidthId = 3480;
    static constexpr int kSoundsId = 3478;
    static constexpr int kVisibleId = 3481;
    static constexpr int kTupletId = 3485;
    static constexpr int kGraceId = 3486;
    static constexpr int kShortGraceId = 2254;
    static constexpr int kPlayBeforeId = 2255;
    static constexpr int kFixedKeyId = 3581;
    static constexpr int kStemLabelId = 3482;
    static constexpr int kStemId = 3483;
    static constexpr int kDefaultWidthLabelId = 3484;
    static constexpr int kDefaultWidthId = 3494;
    static constexpr int kColourSwatchId = 3198;
    static constexpr int kColourId = 3491;
    static constexpr int kFontToTrackId = 3488;
    static constexpr int kApplyId = 3489;

    // The table's columns.
    enum Column { kIndexColumn, kStepColumn, kAccidentalColumn, kOctaveColumn, kDotsColumn, kDurationColumn,
                  kWidthColumn, kChordColumn, kNoteHeadColumn };

    // The settings that keep the default width between runs.
    static constexpr const char* kDefaultWidthKey = "GLOBAL_SETING/DEFSTF_WIDTH";
    // The step column's last choice: a line that ends its beam group.
    static const QString& SeparatorText();

    // What the dialog reaches; none is owned.
    struct Services {
        // Where the group is laid out.
        const CSymbolScene& scene;
        // Whose song's current track takes the font.
        CSongDocument& document;
    };
    CFreeStaffNotePropertyDlg(CFreeStaffNoteCtrl& symbol, const Services& services, QWidget* parent = nullptr);
    ~CFreeStaffNotePropertyDlg() override;

    CListCtrlEx& Table() const { return *m_table; }
    // The copy the row commands work on.
    const CFreeStaffNoteCtrl& Working() const { return m_work; }

    // Empties the table and adds one line per row of the working copy.
    void FillTable();
    // Appends one line for the row.
    void AddTableLine(const StaffNoteRow& row);
    // The line into the row; the row's other fields stay. 0 for a line
    // outside the table. The callers read the check boxes and the default
    // width once for all lines, so that a bad width is told once.
    int ReadTableLine(int item, StaffNoteRow& row) const;
    // The table, the flags, the stem direction and the font into the group,
    // laid out again.
    int ApplyToSymbol(CFreeStaffNoteCtrl& target);

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId};

    static constexpr int kNoteCaptionRow = 1035;
    static constexpr int kGraceCaptionRow = 1036;
    static const ControlText kControlTexts[];
    // The column titles, each column 55 pixels wide.
    static constexpr int kColumnTitleRows[] = {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031};
    static constexpr int kColumnWidth = 55;
    // The choices of the columns and the stem box the staff builder adds; a
    // choice's position is the index a row holds.
    static constexpr int kLongDurationRows[] = {1468, 1469};
    static constexpr int kChordRows[] = {1470, 1471};
    static constexpr int kNoteHeadRows[] = {1472, 1473, 1474};
    static constexpr int kStemRows[] = {967, 968};

    struct State {
        int tuplet = 0;
        int grace = 0;
        int shortGrace = 1;
        int sounds = 0;
        int playBefore = 0;
        int visible = 0;
        int fixedKey = 0;
        int defaultWidth = 0;
    };

    // The check boxes and the default width into the state (a width that is
    // no number is refused: it says so and the width before it stays), or the
    // state into them.
    void ExchangeState(bool save);
    // The default width alone; one that is no number says so, shows the width
    // before it again and answers false.
    bool ReadDefaultWidth();
    void OnDefaultWidthEdited();
    void OnApply();
    void OnInsertRow(bool below);
    void OnDeleteRow();
    void OnResetWidth();
    void OnColour();
    void OnFontToTrack();

    CFreeStaffNoteCtrl& m_symbol;
    const CSymbolScene& m_scene;
    CSongDocument& m_document;
    CFreeStaffNoteCtrl m_work;
    // What Apply last wrote into the group, which Cancel then keeps.
    bool m_applied = false;
    // The group's own font, which apply gives back to it.
    CScoreFont m_font;
    State m_state;
    CListCtrlEx* m_table;
    CColorStatic* m_swatch;
    QComboBox* m_stem;
    QLineEdit* m_defaultWidth;
    QCheckBox* m_sounds;
    QCheckBox* m_visible;
    QCheckBox* m_tuplet;
    QCheckBox* m_grace;
    QCheckBox* m_shortGrace;
    QCheckBox* m_playBefore;
    QCheckBox* m_fixedKey;
};
