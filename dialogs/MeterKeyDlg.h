#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "model/MeasureInfo.h"

#include <QString>

class CMusicScore;
class CSongEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

// The song's list of time and key signature changes: a change of the meter and
// key chosen is added at a start measure (replacing the one that starts there)
// or the selected one deleted, and whether the score draws the changes is set.
// The dialog edits a copy of the list and of that flag; after OK the caller
// puts them into the song (ApplyTo), which rebuilds the bar grid, the signature
// events and the notes from them as one edit. Escape and the close box change
// nothing. A start measure that is no number, below 1 or past the song's measure
// limit is refused with the data-exchange box and nothing is added.
class CMeterKeyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 259;
    // The controls.
    enum : int {
        kNumerator = 2220, kDenominator = 2221, kKey = 2222, kStartEdit = 2224, kStartSpin = 2225,
        kShowChanges = 2254, kAdd = 2208, kDelete = 2227, kList = 2228
    };
    static constexpr int kKeyCount = 15;
    // The highest start measure the spin offers.
    static constexpr int kSpinMax = 1000;

    // Opens at the measure (0-based): its meter and key chosen.
    CMeterKeyDlg(CMusicScore& song, int measure, QWidget* parent = nullptr);

    // The key combo's text of a key, -7 (seven flats) .. 7 (seven sharps).
    static QString KeyText(int key);
    // The key's tonic: "bC" .. "#C"; "C" for a value outside -7 .. 7.
    static QString GetKeyName(int key);

    // The edited list and flag into the edit's song, which is rebuilt from them
    // and committed: one undo step.
    void ApplyTo(CSongEdit& edit) const;
    // What the dialog holds: the edited list and flag.
    const std::vector<MeterKeyEntry>& GetChanges() const { return m_working.GetChanges(); }
    int GetShowChanges() const { return m_working.GetShowChanges(); }
    int GetStartMeasure() const { return m_startMeasure; }

    // The list from the edited changes: index, start measure, meter and key in
    // force there.
    void FillChangeList();
    // The measure's meter and key into the controls, and the start measure to it.
    void LoadMeasure(int measure);

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 625;
    static constexpr int kKeyLabel = 2641;
    static constexpr int kMeterLabel = 2642;
    static constexpr int kStartLabel = 2643;
    static constexpr int kColumnTitleRows[] = {632, 633, 634, 635};
    static constexpr int kColumnWidths[] = {60, 60, 60, 112};
    static const ControlText kControlTexts[];

    void InitControls();
    // The start measure from its edit; false, with the box shown, when it is refused.
    bool ReadStartMeasure();
    // The combos to the meter and key, and the start measure (1-based).
    void ShowChange(int numerator, int denominator, int key, int startMeasure);
    void OnChangeChosen();
    void OnAdd();
    void OnDelete();
    // The highest start measure the rebuild after OK covers.
    int LastStartMeasure() const;
    int SelectedRow() const;

    const CMusicScore& m_song;
    // The copy of the song's bar grid whose change list and flag the dialog edits.
    CMeasureInfo m_working;
    // 1-based.
    int m_startMeasure;

    QComboBox* m_keyCombo = nullptr;
    QComboBox* m_numeratorCombo = nullptr;
    QComboBox* m_denominatorCombo = nullptr;
    CSpinEdit m_start;
    QCheckBox* m_showChanges = nullptr;
    QPushButton* m_delete = nullptr;
    QTreeWidget* m_list = nullptr;
};
