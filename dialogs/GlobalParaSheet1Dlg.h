#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/LayoutParameterEdits.h"
#include "ui/GridCtrl.h"

#include <array>
#include <functional>

class CScoreDrawing;
class CSongDocument;
class QListWidget;

// The page of the layout parameters with which the score is drawn (duration
// lines, dots, octave dots, chord notes, slurs, bar numbers), listed by type,
// one grid row per parameter with its value. It edits working values of every
// type: a value typed under one type survives the choice of another, and only
// the values the user changed are written, by Apply or by the owning dialog's
// OK. A value that is no number, or is outside the range the score file
// allows it, is refused with its row selected. User-interface thread only.
class CGlobalParaSheet1Dlg : public CDialogImpl, private CGridCtrl::CListener {
public:
    static constexpr int kDialogId = 400;
    enum : int { kTypeList = 3500, kTypeLabel = 3501, kApply = 3502, kNote = 3503, kGridId = 3504, kDefault = 3505 };
    static constexpr int kNameColumn = 0;
    static constexpr int kValueColumn = 1;

    // What the page writes to: the layout the score is drawn with, the document
    // whose score file carries it (marked modified when it changes), the
    // refresh of the score after a change, and the return of the dialog
    // colours to their defaults, which Default asks for as well.
    struct Target {
        CScoreDrawing& drawing;
        CSongDocument& document;
        std::function<void()> refreshScore;
        std::function<void()> restoreColours;
    };

    CGlobalParaSheet1Dlg(Target target, QWidget* parent);
    ~CGlobalParaSheet1Dlg() override;

    // Shows the parameters of the type (0 to 3) from the working values.
    void FillGrid(int type);
    // Takes the value being edited and the changed rows into the working
    // values. False when one is refused: its box is shown, its row selected
    // and the value stays in the grid for the user to mend.
    bool TakeEdits();
    // Writes the changed working values into the layout; a change marks the
    // song modified and refreshes the score. After Default the dialog colours
    // return to their defaults too. Call after TakeEdits.
    void ApplyParameters();
    // Every parameter's working value becomes its default, and the dialog
    // colours are to return to theirs; nothing is written.
    void RestoreDefaults();

    CGridCtrl& Grid() { return m_grid; }
    QListWidget& TypeList() { return *m_types; }
    int ShownType() const { return m_shownType; }

protected:
    void LoadTexts() override;

private:
    // Texts of the page: its caption, the type names, the column titles.
    static constexpr int kCaptionRow = 1062;
    static constexpr std::array<int, kLayoutParameterTypes> kTypeRows = {1072, 1073, 1074, 1076};
    static constexpr int kNameTitleRow = 1065;
    static constexpr int kValueTitleRow = 1066;
    static const ControlText kControlTexts[];
    static constexpr int kNameWidth = 160;
    static constexpr int kValueWidth = 60;

    void OnTypeChanged(int type);
    void OnApply();
    // The parameter shown in the grid row.
    std::size_t ParameterOfRow(int row) const;
    bool OnValidate(int id) override;

    Target m_target;
    CLayoutParameterEdits m_edits;
    CGridCtrl m_grid;
    QListWidget* m_types;
    int m_shownType = -1;
    // Default was pressed since the last write.
    bool m_coloursToDefaults = false;
};
