#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "views/LineEventsViewCtrl.h"

class CDrawContext;
class CLineEventsModel;
class CNotationPainter;
class CShellServices;
class QComboBox;

// The controller lane's window, the pane under the piano roll: a column of
// controls on the left (the data kind, Clear, the stroke precision with its
// up-down control) and the lane view filling the rest. The kind and the
// precision are the model's; the list and the field show them.
// User-interface thread only.
class CLineEventsDlg final : public CDialogImpl {
public:
    static constexpr int kDialogId = 379;
    static constexpr int kKindListId = 3117;
    static constexpr int kKindLabelId = 3118;
    static constexpr int kClearId = 3119;
    static constexpr int kPrecisionLabelId = 3120;
    static constexpr int kPrecisionId = 2263;
    static constexpr int kPrecisionSpinId = 2216;
    // The width of the control column left of the view.
    static constexpr int kControlColumn = 100;

    // The model and the painter outlive the window; the view is made with the
    // window, a child of it.
    CLineEventsDlg(CShellServices& services, CNotationPainter& painter, CLineEventsModel& model,
                   const CLineEventsViewCtrl::Peers& peers,
                   QWidget* parent = nullptr);

    CLineEventsViewCtrl& View() const { return *m_view; }

    // The labels and the kind names in the interface language, the model's
    // kind still the one selected.
    void LoadTexts() override;
    // The window and its controls in the dialog colour of the settings.
    void SetSkinColour() { ApplyDialogColor(); }

    // The kind chosen in the list becomes the lane's, rebuilt from the
    // current track.
    void OnKindChanged();
    // Asked first, every event of the chosen kind leaves the current track.
    void OnClear();
    // The field's number, held to 1..5, becomes the stroke precision.
    void OnPrecisionChanged(int precision);
    // A step of the up-down control: the field takes the focus.
    void OnSpin(int position);
    // The precision between the field and the model: saving reads the field
    // (a text that is no number is reported and keeps the precision).
    bool ExchangePrecision(bool save);

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutView();
    void FillKindList();

    CLineEventsModel& m_model;
    CLineEventsViewCtrl* m_view;
    QComboBox* m_kinds;
    CSpinEdit m_precision;
};
