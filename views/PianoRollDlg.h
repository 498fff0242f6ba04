#pragma once

#include "dialogs/DialogImpl.h"
#include "views/TimeRulerCtrl.h"

#include <functional>

class CMeasureWidthPopup;
class CPianoRollModel;
class CPianoRollViewCtrl;
class CNotationPainter;
class CShellServices;
class QCheckBox;
class QPushButton;
namespace midi {
class CPlaybackEngine;
}

// The piano roll's window, a pane under the scroll view: a row of buttons
// across its top (the vertical zoom, select all, the switch of the controller
// lane under the roll, and the check box that puts
// the bar grid into the layout mode of piano-roll input, where every
// thirty-second is equally wide) over the piano-roll view, which fills the
// rest. User-interface thread only.
class CPianoRollDlg final : public CDialogImpl {
public:
    static constexpr int kDialogId = 413;
    static constexpr int kZoomInId = 3341;
    static constexpr int kZoomOutId = 3342;
    static constexpr int kSelectAllId = 3343;
    static constexpr int kLaneId = 3344;
    static constexpr int kInputModeId = 2254;
    // The height of the button row over the view.
    static constexpr int kButtonRow = 36;
    // The keys held down on the column are drawn in this colour.
    static constexpr std::uint32_t kPressColour = 0xFA9600;

    // The scroll window's lower-pane modes the lane switch chooses between.
    enum LanePanes { kRollOnly = 3, kRollAndLane = 5 };

    // The view is made with the window, a child of it, over the model's notes.
    // Its owner attaches it to the song (AttachToSong) while the clock is
    // stopped, as the clock's listener list asks: not when the window shows.
    // showLanePanes is the scroll window's ShowLowerPanes, which sets the work
    // state's lane flag with the panes.
    CPianoRollDlg(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                  CPianoRollModel& model, CMeasureWidthPopup& measureWidth, const CTimeRulerCtrl::RunOut& runOut,
                  std::function<void(int mode)> showLanePanes, QWidget* parent = nullptr);

    CPianoRollViewCtrl& View() const { return *m_view; }

    // The vertical zoom: every white key one pixel higher or lower, within the
    // key column's bounds.
    void OnZoomIn();
    void OnZoomOut();
    void OnSelectAll();
    // The controller lane under the roll shown (rebuilt from the current
    // track) or hidden, the button's text telling what the next click does.
    void OnToggleLane();
    bool IsLaneShown() const { return m_laneShown; }
    // The input-mode box: checked, the grid goes into the equal-width layout
    // (its mode before remembered); cleared, back to the remembered mode. The
    // widths are laid out again and the score refreshed.
    void OnInputModeCheck(bool checked);
    // The box shows the state without acting (the note display mode dialog
    // keeps it in step).
    void SetInputModeCheck(bool checked);
    // The window and its controls in the dialog colour of the settings.
    void SetSkinColour() { ApplyDialogColor(); }
    // The caption and the controls' texts in the interface language.
    void LoadTexts() override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The view under the button row, a little past the right and bottom edges,
    // its key column laid out again.
    void LayoutView();
    void Zoom(int step);
    void ShowLaneText();

    CPianoRollViewCtrl* m_view;
    QCheckBox* m_inputMode;
    QPushButton* m_lane;
    std::function<void(int mode)> m_showLanePanes;
    bool m_laneShown = false;
    // The bar grid's layout mode before the box changed it; -1 until then.
    int m_rememberedLayout = -1;
};
